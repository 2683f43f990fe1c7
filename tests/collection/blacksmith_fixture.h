#pragma once
// The blacksmith on the game's whole road, on virtual time with the embedded backend: a player
// past the first play whose stored document was given balances, cards and a rank, the screen
// reached through the router, and both clocks — the device's and the service's — held at one
// moment that the test moves on ("hours later") or moves apart (a device clock running ahead).

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "collection/blacksmith/blacksmith_manager.h"
#include "data/models/ranking_data.h"
#include "foundation/popups/popup_modal.h"
#include "platform/savefile/date_time.h"
#include "platform/ui/ui.h"
#include "server/backend/database.h"
#include "server/backend/player_store.h"
#include "tests/startup/road_fixture.h"
#include "tests/support/player_document.h"

namespace collectiontest {

using Game::Backend::LocalGameData;

class BlacksmithRoad : public startup_test::RoadTest {
 public:
  // Both clocks start at one moment, whole seconds.
  static constexpr std::int64_t kStartUnix = 1'800'000'000;

 protected:
  using Status = ForgeObj::ForgeStatus;

  BlacksmithRoad() : serviceOffset_(std::make_shared<std::atomic<std::int64_t>>(0)) {}

  std::shared_ptr<server::BackendService> OpenClockedService() {
    std::string error;
    server::ServiceOptions options;
    options.databasePath = DatabasePath();
    options.adStandIn = true;
    options.randomSeed = 22;
    auto offset = serviceOffset_;
    options.clock = [offset] { return kStartUnix + offset->load(); };
    auto service = server::BackendService::Open(options, &error);
    EXPECT_TRUE(service) << error;
    return service;
  }
  static savefile::DateTime StartTime() {
    return savefile::DateTime(savefile::DateTime::kUnixEpochTicks + kStartUnix * savefile::DateTime::kTicksPerSecond,
                              savefile::DateTimeKind::Utc);
  }
  // Moves both clocks on.
  void Later(std::chrono::seconds span) {
    serviceOffset_->fetch_add(span.count());
    savefile::WallClock::Advance(span);
  }
  // Moves the device's clock only.
  void DeviceClockAhead(std::chrono::seconds span) { savefile::WallClock::Advance(span); }

  // Edits one section of the player's stored document, as the service's handlers would.
  void EditSection(const std::string& section, const std::function<void(backend::Json&)>& edit) {
    testsupport::EditSectionInDocument(DatabasePath(), LocalGameData::GeneralData().UserID(), section, edit);
  }

  // A player past the first play with the balances given and whatever else `edit` gives the
  // stored document, back on the main screen of a new start with every sent event recorded.
  void StartWith(int gold, int diamond, const std::function<void()>& edit = {}) {
    savefile::WallClock::Freeze(StartTime());
    Start(OpenClockedService());
    ASSERT_TRUE(ReachMainScreen());
    FinishTutorialInDocument(LocalGameData::GeneralData().UserID());
    EditSection("balance", [&](backend::Json& balance) {
      balance["gold"] = gold;
      balance["diamond"] = diamond;
    });
    if (edit) edit();
    setup_.reset();
    trace_.reset();
    Relaunch();
    savefile::WallClock::Freeze(StartTime() + std::chrono::seconds(serviceOffset_->load()));
    Start(std::make_shared<startup_test::Intercept>(OpenClockedService(), [this](const backend::Json& in) -> std::optional<std::string> {
      if (in.is_object() && in.contains("key")) sent_.push_back(in.value("key", ""));
      return std::nullopt;
    }));
    ASSERT_TRUE(ReachMainScreen());
  }
  // A new player, still in the first play, on the main screen with every sent event recorded.
  void StartNewPlayer() {
    savefile::WallClock::Freeze(StartTime());
    Start(std::make_shared<startup_test::Intercept>(OpenClockedService(), [this](const backend::Json& in) -> std::optional<std::string> {
      if (in.is_object() && in.contains("key")) sent_.push_back(in.value("key", ""));
      return std::nullopt;
    }));
    ASSERT_TRUE(ReachMainScreen());
    ASSERT_TRUE(LocalGameData::GeneralData().FirstPlay());
  }
  // Copies of cards in the stored deck section, by card id (new cards are added).
  void GiveCopies(const std::vector<std::pair<int, int>>& copies) {
    EditSection("deck", [&](backend::Json& deck) {
      for (auto [id, amount] : copies) {
        bool found = false;
        for (auto& c : deck["allCards"])
          if (c["cardID"] == id) {
            c["amount"] = amount;
            found = true;
          }
        if (!found) deck["allCards"].push_back({{"cardID", id}, {"amount", amount}});
      }
    });
  }
  void SetCardLevel(int cardId, int level) {
    EditSection("deck", [&](backend::Json& deck) {
      if (!deck.contains("levels")) deck["levels"] = backend::Json::array();
      for (auto& l : deck["levels"])
        if (l["cardID"] == cardId) {
          l["level"] = level;
          return;
        }
      deck["levels"].push_back({{"cardID", cardId}, {"level", level}});
    });
  }
  // The stars that reach `rank`.
  static int StarsForRank(int rank) {
    int stars = 0;
    const auto& required = Game::Backend::DataModels::RankingData::requiredStars();
    for (int r = 0; r + 1 < rank && r < static_cast<int>(required.size()); ++r) stars += required[static_cast<std::size_t>(r)];
    return stars + 1;
  }

  int SentCount(const std::string& key) const { return static_cast<int>(std::count(sent_.begin(), sent_.end(), key)); }

  // Into the blacksmith through the router, once its forges are made and the first is selected.
  void EnterBlacksmith() {
    SceneLoader::Load(SceneLoader::sceneBlacksmith);
    ASSERT_TRUE(ReachScene(SceneLoader::sceneBlacksmith));
    ASSERT_TRUE(world().StepUntil([&] { return Controller().ForgeObjList().size() == 5 && Shown("Forge0"); }, 100, 0.05))
        << "no forges";
    Step(2);
  }

  static BlacksmithManager& Manager() { return *BlacksmithManager::Find(); }
  static BlacksmithController& Controller() { return *Manager().controller(); }
  static BlacksmithView& View() { return *Manager().view(); }
  static BlacksmithModel& Model() { return *Manager().model(); }
  static CardBoosterViewController& Booster() { return *Manager().cardBoosterVC(); }
  static CardCollectViewController& Collect() { return *Manager().cardCollectVC(); }
  static CardSellViewController& Sell() { return *Manager().cardSellVC(); }
  static ForgeObj& Forge(int i) { return *Controller().Forge(i); }
  static engine::GameObject* Find(std::string_view name) { return engine::GameObject::Find(name); }
  static bool Shown(std::string_view name) {
    auto* go = Find(name);
    return go && go->activeInHierarchy();
  }
  static bool Shown(engine::GameObject* go) { return go && go->activeInHierarchy(); }
  static bool Shown(engine::Component* c) { return c && c->gameObject().activeInHierarchy(); }
  static bool Shown(const engine::Handle<engine::GameObject>& h) { return Shown(h.Get()); }
  template <class T>
  static bool Shown(const engine::Handle<T>& h) {
    return Shown(static_cast<engine::Component*>(h.Get()));
  }
  // Taps the object where it is drawn: whatever lies on top there gets it.
  static bool Tap(std::string_view name) {
    engine::GameObject* go = Find(name);
    return go && go->activeInHierarchy() && ui::Camera::ClickObject(*go);
  }
  static bool Tap(engine::Component* c) { return c && c->gameObject().activeInHierarchy() && ui::Camera::ClickObject(c->gameObject()); }
  // Taps a control of the selected forge's widget.
  static bool TapForge(std::string_view child) {
    engine::Transform* t = Forge(Controller().CurForge()).transform().Find(std::string(child));
    return t && t->gameObject().activeInHierarchy() && ui::Camera::ClickObject(t->gameObject());
  }
  // The device's back key, which the heading bar turns into the screen's back action.
  void PressBack() {
    engine::InputFeed::TapKey(engine::KeyCode::Escape);
    Step(3);
  }
  static bool Loading() { return Modals::Instance()->IsLoading(); }
  bool WaitWhileLoading() { return world().StepUntil([] { return !Loading(); }, 200, 0.05); }
  // Confirms the open payment confirmation.
  bool Confirm() {
    Step();
    if (!Tap("PositiveButton")) return false;
    Step();
    return WaitWhileLoading();
  }
  static std::string WarningText() {
    auto* warning = Modals::Instance()->_warningPopup.Get();
    return warning && warning->activeInHierarchy() ? warning->GetComponent<PopupModal>()->GetBodyText() : "";
  }

  std::shared_ptr<std::atomic<std::int64_t>> serviceOffset_;
  std::vector<std::string> sent_;
};

}  // namespace collectiontest
