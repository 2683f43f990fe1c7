// The tutorial's last part on the game's whole road, on virtual time with the embedded backend:
// the king's farewell on the main screen, the closing event that ends the first play (tried
// again at the next start when it fails), and a new player who, with the parts' scripts still to
// come, is brought straight to that end and then plays in the arena.

#include <memory>
#include <string>
#include <vector>

#include "battle/fsm/match_fsm.h"
#include "battle/hand/deck_manager.h"
#include "foundation/popups/popup_modal.h"
#include "match/matchmaking/simple_match_maker.h"
#include "platform/engine/engine.h"
#include "platform/realtime/network.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "server/backend/database.h"
#include "server/backend/player_store.h"
#include "shell/heading/heading_ui.h"
#include "startup/scene_loader.h"
#include "tests/tutorial/tutorial_fixture.h"

namespace tutorial_test {
namespace {

using startup_test::Intercept;

class LastPart : public TutorialTest {
 protected:
  // Counts the closing events that reach the service and refuses them while `refuseFinish_`.
  std::shared_ptr<backend::Endpoint> CountingService() {
    auto service = OpenService();
    return std::make_shared<Intercept>(service, [this](const backend::Json& in) -> std::optional<std::string> {
      if (in.value("key", "") != "FINISH_TUTORIAL") return std::nullopt;
      ++finishes_;
      if (refuseFinish_) return R"({"ok": false, "error": {"code": "refused", "message": "the service is down"}})";
      return std::nullopt;
    });
  }

  // A new player's first start, up to the farewell on the main screen (left unconfirmed).
  void FirstStart(const std::function<void(zunt::Options&)>& configure = {}) {
    Start(CountingService(), configure);
    ASSERT_TRUE(ReachScene("Loading"));
    AnalyticsService::WaitForPendingTasks();
    ASSERT_TRUE(ReachMainScreen());
    ASSERT_TRUE(LocalGameData::GeneralData().FirstPlay());
    ASSERT_TRUE(WaitForFarewell());
  }

  // The next start, with `part` saved as the part the player reached.
  void StartAgainAt(int part) {
    setup_.reset();
    trace_.reset();
    Relaunch();
    LocalSaveData::TutorialData().SetTutorialPart(part);
    Start(CountingService());
    ASSERT_TRUE(ReachScene("Loading"));
    AnalyticsService::WaitForPendingTasks();
    MarkEvents();
    ASSERT_TRUE(ReachMainScreen());
  }

  static engine::GameObject* Farewell() {
    Modals* modals = Modals::Instance();
    engine::GameObject* popup = modals ? modals->_tutorialPopup.Get() : nullptr;
    return popup && popup->activeInHierarchy() ? popup : nullptr;
  }
  bool WaitForFarewell() { return world().StepUntil([] { return Farewell() != nullptr; }, 200); }

  // The player taps the farewell's button.
  void ConfirmFarewell() {
    engine::GameObject* popup = Farewell();
    ASSERT_NE(popup, nullptr);
    engine::Transform* button = popup->transform().Find("PositiveButton");
    ASSERT_NE(button, nullptr);
    button->gameObject().GetComponent<ui::Button>()->OnClick();
  }

  bool FirstPlayStored() {
    server::Database db(DatabasePath());
    auto st = db.Prepare("SELECT id FROM accounts WHERE user_id = ?");
    st.Bind(1, LocalGameData::GeneralData().UserID());
    EXPECT_TRUE(st.Step());
    server::PlayerStore store(db, st.Int(0));
    return store.Section("general")->value("firstPlay", true);
  }

  int finishes_ = 0;
  bool refuseFinish_ = false;
};

TEST_F(LastPart, FromASavedPartTenTheFarewellsConfirmationEndsTheFirstPlay) {
  FirstStart();
  StartAgainAt(10);
  ASSERT_TRUE(WaitForFarewell()) << "the main screen's start is the farewell's step";
  EXPECT_TRUE(Modals::HasInitTutorial());
  EXPECT_EQ(TutorialManager::RunningController()->CurrentTutorialPart(), 10);
  const std::string body = Farewell()->transform().Find("Body")->gameObject().GetComponent<ui::Label>()->text();
  EXPECT_EQ(body, LocalizationManager::GetKeys(LangKeys::TutorialPart_E1));
  const int before = finishes_;

  auto* heading = engine::Object::FindObjectOfType<HeadingUI>();
  ASSERT_NE(heading, nullptr);
  ui::Button* back = heading->btnBack.Get();
  ASSERT_NE(back, nullptr);
  EXPECT_FALSE(back->isEnabled()) << "the heading's buttons are locked in the first play";

  ConfirmFarewell();
  EXPECT_FALSE(Modals::HasInitTutorial()) << "the screens are the player's at once";
  EXPECT_TRUE(back->isEnabled()) << "the heading's buttons are unlocked";
  EXPECT_FALSE(realtime::Network::inRoom()) << "the tutorial's room is left";
  ASSERT_TRUE(world().StepUntil([] { return !LocalGameData::GeneralData().FirstPlay(); }, 100));
  EXPECT_EQ(finishes_, before + 1);
  EXPECT_FALSE(FirstPlayStored());
  Step(2);
  EXPECT_EQ(engine::Object::FindObjectOfType<TutorialManager>(), nullptr) << "the manager goes with the reply";
  EXPECT_EQ(NewEvents(), (std::vector<std::string>{"TUTORIAL_PART_11_STEP_1", "TUTORIAL_PART_11_STEP_2",
                                                   "TUTORIAL_FINISHED"}));
  EXPECT_EQ(LocalSaveData::TutorialData().TutorialPart(), 10);
}

TEST_F(LastPart, ARefusedClosingEventIsSentAgainAtTheNextStart) {
  FirstStart();
  refuseFinish_ = true;
  StartAgainAt(10);
  ASSERT_TRUE(WaitForFarewell());
  ConfirmFarewell();
  ASSERT_TRUE(world().StepUntil([&] { return finishes_ == 1; }, 100));
  Step(5);
  bool logged = false;
  for (const auto& e : trace_->Entries())
    logged = logged || (e.level == engine::LogLevel::Error && e.text.rfind("The tutorial's end was refused", 0) == 0);
  EXPECT_TRUE(logged);
  EXPECT_TRUE(LocalGameData::GeneralData().FirstPlay()) << "nothing changes on a refusal";
  EXPECT_TRUE(FirstPlayStored());
  EXPECT_NE(engine::Object::FindObjectOfType<TutorialManager>(), nullptr);
  // The arena's tap of a player still in the first play moves past the last part; what is saved
  // stays the last part.
  TutorialManager::RunningController()->ChangeTutorialPart();
  EXPECT_EQ(LocalSaveData::TutorialData().TutorialPart(), 10);

  refuseFinish_ = false;
  StartAgainAt(LocalSaveData::TutorialData().TutorialPart());
  ASSERT_TRUE(WaitForFarewell()) << "the next start closes the tutorial again";
  ConfirmFarewell();
  ASSERT_TRUE(world().StepUntil([] { return !LocalGameData::GeneralData().FirstPlay(); }, 100));
  EXPECT_EQ(finishes_, 2);
  EXPECT_FALSE(FirstPlayStored());
}

using NewPlayer = LastPart;

TEST_F(NewPlayer, IsToldTheTutorialIsOverAndThenFightsTheComputerInTheArena) {
  FirstStart([](zunt::Options& o) { o.arenaWaitSeconds = 1; });
  EXPECT_EQ(TutorialManager::RunningController()->CurrentTutorialPart(), 10) << "the first part has no script yet";
  ConfirmFarewell();
  ASSERT_TRUE(world().StepUntil([] { return !LocalGameData::GeneralData().FirstPlay(); }, 100));
  EXPECT_FALSE(FirstPlayStored());
  Step(20);
  EXPECT_FALSE(realtime::Network::inRoom()) << "no tutorial room is made again on the way back to the lobby";

  engine::GameObject* arenaButton = engine::GameObject::Find("GameplayButton");
  ASSERT_NE(arenaButton, nullptr);
  arenaButton->GetComponent<ui::Button>()->OnClick();
  auto arenaReady = [] {
    SimpleMatchMaker* arena = SimpleMatchMaker::Find();
    return arena && !arena->IsJoiningRoom() && arena->fightButton.Get() &&
           arena->fightButton->gameObject().activeInHierarchy() && arena->fightButton->isEnabled();
  };
  ASSERT_TRUE(ReachScene(SceneLoader::sceneGameplay));
  ASSERT_TRUE(world().StepUntil(arenaReady, 600, 0.05)) << "the arena opens for a search";
  SimpleMatchMaker::Find()->fightButton->OnClick();
  auto fighting = [] {
    MatchFSM* fsm = MatchFSM::Find();
    return fsm && (fsm->state() == FSMState::StartMatch || fsm->state() == FSMState::Fast);
  };
  ASSERT_TRUE(world().StepUntil(fighting, 40 * 20, 0.05)) << "the computer never came";
  // The pre-match has dealt the hand, as it does out of the first play.
  ASSERT_NE(DeckManager::Find(), nullptr);
  int dealt = 0;
  for (const auto& card : DeckManager::Find()->handCards) dealt += card ? 1 : 0;
  EXPECT_GT(dealt, 0);
  for (const auto& e : trace_->Entries()) EXPECT_NE(e.level, engine::LogLevel::Error) << e.text;
}

}  // namespace
}  // namespace tutorial_test
