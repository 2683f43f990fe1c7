// The special event along the game's whole road, on virtual time with the embedded backend: a
// player past the first play taps the main screen's event button, the popup's fight opens a
// one-player room and the event battle against the boss team, the match runs to its end, the
// score panel shows what the service recorded, the video doubles it once, and Continue leads back
// to the main screen through the Loading scene, where the popup shows again. The service's event
// section changes once for the play and once for the doubling.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/local_game_data.h"
#include "match/event/halloween_battle.h"
#include "match/event/halloween_event.h"
#include "match/results/victory_showdown.h"
#include "server/backend/database.h"
#include "server/backend/player_store.h"
#include "startup/scene_loader.h"
#include "tests/startup/road_fixture.h"

namespace eventroad {
namespace {

using backend::Json;
using Game::Backend::LocalGameData;

class EventRoad : public startup_test::RoadTest {
 protected:
  Json StoredEvent(const std::string& userId) {
    server::Database db(DatabasePath());
    auto st = db.Prepare("SELECT id FROM accounts WHERE user_id = ?");
    st.Bind(1, userId);
    EXPECT_TRUE(st.Step()) << "no account " << userId;
    server::PlayerStore store(db, st.Int(0));
    return *store.Section("specialEvent");
  }
  // A tap on an active, enabled button, as the pointer's click delivers it.
  static bool Tap(engine::GameObject* go) {
    if (!go || !go->activeInHierarchy()) return false;
    auto* button = go->GetComponent<ui::Button>();
    if (!button || !button->isEnabled()) return false;
    button->OnClick();
    return true;
  }
  static engine::GameObject* Under(engine::GameObject* parent, std::string_view path) {
    engine::Transform* t = parent ? parent->transform().Find(path) : nullptr;
    return t ? &t->gameObject() : nullptr;
  }
  static HalloweenEvent* ShownPopup() {
    auto* popup = engine::Object::FindObjectOfType<HalloweenEvent>();
    return popup && popup->gameObject().activeInHierarchy() ? popup : nullptr;
  }
};

TEST_F(EventRoad, FromTheEventButtonThroughTheBossBattleToTheDoubledScoreAndBackToTheMainScreen) {
  StartPastTheTutorial();
  if (HasFatalFailure()) return;
  const std::string userId = LocalGameData::GeneralData().UserID();
  const Json before = StoredEvent(userId);
  ASSERT_EQ(before["playedCount"], 0);

  ASSERT_TRUE(Tap(engine::GameObject::Find("EventButton")));
  ASSERT_TRUE(world().StepUntil([] { return ShownPopup() && ShownPopup()->canFight; }, 200, 0.05))
      << "the popup offers the fight";
  ASSERT_TRUE(world().StepUntil([] { return Tap(engine::GameObject::Find("FightButton")); }, 200, 0.05))
      << "the fight button comes alive once the client is in a lobby";
  ASSERT_TRUE(ReachScene(SceneLoader::sceneGameplayHalloween, 30)) << "the one-player room opens the event battle";
  ASSERT_NE(HalloweenBattle::Find(), nullptr);

  // The match runs to its end by itself: the heroes fight, the clock runs out at the latest.
  VictoryShowdown* showdown = nullptr;
  ASSERT_TRUE(world().StepUntil(
      [&] {
        showdown = VictoryShowdown::Find();
        return showdown && showdown->scorePanel.Get() && showdown->scorePanel->activeInHierarchy();
      },
      5 * 60 * 30, 1.0 / 30))
      << "the event battle never came to its score panel";
  const int score = HalloweenBattle::Find()->Score();
  ASSERT_GT(score, 0) << "the player's heroes felled none of the boss's team: nothing to double";
  EXPECT_EQ(showdown->scoreLabel->text(), std::to_string(score));
  ASSERT_TRUE(world().StepUntil([] { return backend::Client::Current().pendingDurableCount() == 0; }, 600, 0.05));
  ASSERT_TRUE(world().StepUntil([&] { return StoredEvent(userId)["playedCount"] == 1; }, 600, 0.05))
      << "the service counted the play";
  Json played = StoredEvent(userId);
  EXPECT_EQ(played["score"], before["score"].get<int>() + score);
  EXPECT_EQ(played["highestScore"], std::max(before["highestScore"].get<int>(), score));

  // The video doubles the shown score and the service adds it once more.
  ASSERT_TRUE(Tap(Under(showdown->scorePanel.Get(), "VideoButton")));
  ASSERT_TRUE(world().StepUntil(
      [&] { return StoredEvent(userId)["score"] == before["score"].get<int>() + 2 * score; }, 60 * 20, 0.05))
      << "the doubling never reached the service";
  EXPECT_EQ(showdown->scoreLabel->text(), std::to_string(2 * score));
  world().StepFrames(60, 0.05);
  Json doubled = StoredEvent(userId);
  EXPECT_EQ(doubled["playedCount"], 1) << "the doubling is not a play";
  EXPECT_EQ(doubled["score"], before["score"].get<int>() + 2 * score) << "doubled once";
  EXPECT_EQ(LocalGameData::SpecialEventData().Score(), doubled["score"].get<int>()) << "the client shows it";

  ASSERT_TRUE(Tap(Under(showdown->scorePanel.Get(), "CloseButton")));
  ASSERT_TRUE(ReachScene(SceneLoader::sceneLoading, 10)) << "through the Loading scene";
  ASSERT_TRUE(ReachMainScreen());
  EXPECT_TRUE(world().StepUntil([] { return ShownPopup() != nullptr; }, 200, 0.05))
      << "the popup shows again after the event battle";

  for (const auto& e : trace_->Entries()) {
    EXPECT_NE(e.level, engine::LogLevel::Error) << e.text;
    EXPECT_NE(e.level, engine::LogLevel::Exception) << e.text;
  }
}

}  // namespace
}  // namespace eventroad
