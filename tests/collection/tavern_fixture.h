#pragma once
// The tavern on the game's whole road, on virtual time with the embedded backend: a player past
// the first play whose stored document was given more heroes and balances, the screen reached
// through the router, and the pointer driven as a player drives it.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "collection/hero_info/hero_description_handler.h"
#include "collection/tavern/drag_drop_hero_card.h"
#include "collection/tavern/drag_drop_hero_surface.h"
#include "collection/tavern/faction_plate.h"
#include "collection/tavern/tavern_controller.h"
#include "collection/tavern/tavern_manager.h"
#include "collection/tavern/tavern_model.h"
#include "collection/tavern/tavern_view.h"
#include "platform/ui/ui.h"
#include "server/backend/database.h"
#include "server/backend/player_store.h"
#include "tests/startup/road_fixture.h"

namespace collectiontest {

using Game::Backend::LocalGameData;

class TavernRoad : public startup_test::RoadTest {
 protected:
  // Edits one section of the player's stored document, as the service's handlers would.
  void EditSection(const std::string& section, const std::function<void(backend::Json&)>& edit) {
    server::Database db(DatabasePath());
    auto st = db.Prepare("SELECT id FROM accounts WHERE user_id = ?");
    st.Bind(1, LocalGameData::GeneralData().UserID());
    ASSERT_TRUE(st.Step());
    server::PlayerStore store(db, st.Int(0));
    auto json = *store.Section(section);
    edit(json);
    store.SetSection(section, json);
  }

  // A player past the first play who also owns `extraHeroes` outside the team, with the balances
  // given, back on the main screen of a new start.
  void StartWith(const std::vector<int>& extraHeroes, int gold = 500, int diamond = 50, int heroExp = 0) {
    Start();
    ASSERT_TRUE(ReachMainScreen());
    FinishTutorialInDocument(LocalGameData::GeneralData().UserID());
    EditSection("heroes", [&](backend::Json& heroes) {
      for (int id : extraHeroes) {
        heroes["allHeroes"].push_back({{"heroID", id}});
        heroes["levels"].push_back({{"heroID", id}, {"level", 0}});
      }
    });
    EditSection("balance", [&](backend::Json& balance) {
      balance["gold"] = gold;
      balance["diamond"] = diamond;
      balance["heroExp"] = heroExp;
    });
    setup_.reset();
    trace_.reset();
    Relaunch();
    // Every event the game sends is recorded on its way to the service.
    Start(std::make_shared<startup_test::Intercept>(OpenService(), [this](const backend::Json& in) -> std::optional<std::string> {
      if (in.is_object() && in.contains("key")) sent_.push_back(in.value("key", ""));
      return std::nullopt;
    }));
    ASSERT_TRUE(ReachMainScreen());
  }
  int SentCount(const std::string& key) const { return static_cast<int>(std::count(sent_.begin(), sent_.end(), key)); }

  // Into the tavern through the router, once its grid is built.
  void EnterTavern() {
    SceneLoader::Load(SceneLoader::sceneTavern);
    ASSERT_TRUE(ReachScene(SceneLoader::sceneTavern));
    ASSERT_TRUE(world().StepUntil([&] { return !View().FactionCards().empty(); }, 100, 0.05)) << "no grid";
    Step(2);
  }
  // Into the tavern and the information panel of the hero on the first surface.
  void OpenFirstTeamHeroInfo() {
    EnterTavern();
    ASSERT_TRUE(Tap("Surface0"));
    Step();
    ASSERT_TRUE(Tap("InfoButton0"));
    Step(2);
  }

  static TavernManager& Manager() { return *TavernManager::Find(); }
  static TavernController& Controller() { return *Manager().controller(); }
  static TavernModel& Model() { return *Manager().model(); }
  static TavernView& View() { return *Manager().view(); }
  static DragDropHeroSurface& Surface(int i) { return *Controller().surfaces[static_cast<std::size_t>(i)].Get(); }
  static engine::GameObject* Find(std::string_view name) { return engine::GameObject::Find(name); }
  static bool Shown(std::string_view name) {
    auto* go = Find(name);
    return go && go->activeInHierarchy();
  }
  // The heroes on the six surfaces (-1 for an empty one).
  static std::vector<int> TeamIds() {
    std::vector<int> ids;
    for (int i = 0; i < 6; ++i) ids.push_back(Surface(i).HeroID());
    return ids;
  }
  static std::vector<int> StoredTeamIds() {
    std::vector<int> ids;
    const auto& heroes = LocalGameData::HeroData().AllHeroes();
    for (int k : LocalGameData::HeroData().SelectedIndexes())
      ids.push_back(k < 0 ? -1 : heroes[static_cast<std::size_t>(k)].HeroID());
    return ids;
  }
  static std::vector<engine::Handle<FactionPlate>> ShownPlates() {
    std::vector<engine::Handle<FactionPlate>> shown;
    for (auto& p : Controller().factionPlates)
      if (p && p->gameObject().activeSelf()) shown.push_back(p);
    return shown;
  }

  // A press on `from`, a move in steps to `to` with the button held and the release there, each
  // step a frame, fed as the window feeds the mouse (the first button is also the touch).
  void DragPointer(engine::Vector2 from, engine::Vector2 to) {
    engine::InputFeed::MouseMove(from);
    engine::InputFeed::MouseDown(0, from);
    Step();
    constexpr int kSteps = 8;
    for (int i = 1; i <= kSteps; ++i) {
      const float t = static_cast<float>(i) / kSteps;
      engine::InputFeed::MouseMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
      Step();
    }
    engine::InputFeed::MouseUp(0, to);
    Step(2);
  }
  void DragPointer(engine::GameObject& from, engine::GameObject& to) {
    DragPointer(ui::Camera::ScreenCenterOf(from), ui::Camera::ScreenCenterOf(to));
  }
  // Taps the object where it is drawn: whatever lies on top there gets it.
  static bool Tap(std::string_view name) {
    engine::GameObject* go = Find(name);
    return go && go->activeInHierarchy() && ui::Camera::ClickObject(*go);
  }
  static std::string WarningText() {
    auto* warning = Modals::Instance()->_warningPopup.Get();
    return warning && warning->activeInHierarchy() ? warning->GetComponent<PopupModal>()->GetBodyText() : "";
  }
  static bool Loading() { return Modals::Instance()->IsLoading(); }
  bool WaitWhileLoading() { return world().StepUntil([] { return !Loading(); }, 200, 0.05); }

  std::vector<std::string> sent_;
};

}  // namespace collectiontest
