// The quests on the game's whole road, on virtual time with the embedded backend: a player whose
// daily mission is done collects it on the caravan screen, the rewards fly, and the balance and
// the list show what the service paid; a collect is sent once, and a refused one changes nothing.

#include <gtest/gtest.h>

#include <string>

#include "server/backend/database.h"
#include "server/backend/player_store.h"
#include "shell/feedback/currencies_feedback.h"
#include "shell/quests/popup_quests.h"
#include "shell/quests/quest_item.h"
#include "tests/shell/hub_fixture.h"

namespace shelltest {
namespace {

// The fixture edits the player's stored mission between two starts of the game, then lets the real
// service pay for it. CompleteFirstMission remembers which mission it finished and its gold, and
// the tests find the row and work out the payment from those two values.
class QuestsRoad : public HubTest {
 protected:
  // A player past the tutorial whose first daily mission is done, as the service's count after
  // its battles leaves it, on the main screen of a second start on `endpoint`.
  void StartWithADoneMission(const std::shared_ptr<backend::Endpoint>& endpoint) {
    // The first start exists to create the player and the daily missions; the edits below need
    // both in the database.
    Start(endpoint);
    ASSERT_TRUE(ReachMainScreen());
    const std::string user = LocalGameData::GeneralData().UserID();
    FinishTutorialInDocument(user);
    CompleteFirstMission(user);
    // The first game is torn down before the relaunch, so the second one has to load the edited
    // document and cannot go on with the missions it already held.
    setup_.reset();
    trace_.reset();
    Relaunch();
    Start(endpoint);
    ASSERT_TRUE(ReachMainScreen());
    // While the tutorial runs, the popup replaces the first daily mission with a fixed one, and
    // the row would no longer be the mission completed above.
    ASSERT_FALSE(Modals::HasInitTutorial());
  }

  // Writes straight to the service's database, without a request. The user id is first resolved to
  // the account's numeric id, which is the key the player store takes.
  void CompleteFirstMission(const std::string& userId) {
    server::Database db(DatabasePath());
    auto st = db.Prepare("SELECT id FROM accounts WHERE user_id = ?");
    st.Bind(1, userId);
    ASSERT_TRUE(st.Step());
    server::PlayerStore store(db, st.Int(0));
    auto general = *store.Section("general");
    ASSERT_TRUE(general["missions"].is_array() && !general["missions"].empty()) << general.dump();
    // A reference into the section, so the changes below are part of what SetSection writes back.
    auto& mission = general["missions"][0];
    mission_ = mission.value("type", std::string());
    // The target comes from the popup's own table, where an unknown type gives 0; the check after
    // it stops a mission that could not become collectable.
    const int target = PopupQuests::GetMaxProgress(mission_);
    ASSERT_GT(target, 0) << mission_;
    // Both forms of the progress are set to agree: for battle3 the share is 1.0 and the count is
    // 3.
    mission["progress"] = 1.0;
    mission["count"] = target;
    // The gold before the player's level bonus; the row shows the amount with the bonus added.
    missionGold_ = mission.value("gold", 0);
    store.SetSection("general", general);
  }

  // The caravan screen with the quests popup opened by its button and its lists built.
  PopupQuests& OpenQuestsOnTheCaravan() {
    SceneLoader::Load(SceneLoader::sceneCaravan);
    EXPECT_TRUE(ReachScene(SceneLoader::sceneCaravan));
    Step(2);
    Click(engine::GameObject::Find("QuestsButton"));
    auto* popup = engine::SceneManager::GetActiveScene().Exposed("PopupQuests")->GetComponent<PopupQuests>();
    EXPECT_TRUE(world().StepUntil([&] { return popup->HasPopulated(); }, 60, 0.05));
    return *popup;
  }
  // Null means that no row carries the code, which is how the tests notice that a collected row
  // has left the list.
  QuestItem* DailyRow(PopupQuests& popup, const std::string& code) {
    for (QuestItem* row : popup.DailyRows())
      if (row->QuestCode() == code) return row;
    return nullptr;
  }
  static const Game::Backend::DataModels::GeneralData::Mission* ModelMission(const std::string& type) {
    for (const auto& m : LocalGameData::GeneralData().Missions())
      if (m.Type == type) return &m;
    return nullptr;
  }
  // Tolerates a missing Modals or popup because it is polled while the feedback may not exist yet.
  static CurrenciesFeedback* Feedback() {
    engine::GameObject* go = Modals::Instance() ? Modals::Instance()->_currenciesFeedPopup.Get() : nullptr;
    return go ? go->GetComponent<CurrenciesFeedback>() : nullptr;
  }
  // Counts the collects that reach the service.
  std::shared_ptr<backend::Endpoint> Counting(std::shared_ptr<server::BackendService> service) {
    // Returning nullopt passes the request on to the service, so counting leaves the answers
    // unchanged. The lambda keeps a pointer to the fixture, which therefore has to outlive the
    // traffic on this endpoint.
    return std::make_shared<startup_test::Intercept>(service, [this](const backend::Json& in) -> std::optional<std::string> {
      if (in.value("key", "") == "COLLECT_QUEST") ++collects_;
      return std::nullopt;
    });
  }

  std::string mission_;
  int missionGold_ = 0;
  int collects_ = 0;
};

TEST_F(QuestsRoad, ADoneDailyMissionIsCollectedAndTheBalanceAndListShowWhatTheServicePaid) {
  auto service = OpenService();
  ASSERT_TRUE(service);
  StartWithADoneMission(Counting(service));
  // Read after the second start, so that the later comparison measures the collect alone.
  const int goldBefore = LocalGameData::CurrencyData().Gold();
  PopupQuests& popup = OpenQuestsOnTheCaravan();
  QuestItem* row = DailyRow(popup, mission_);
  ASSERT_NE(row, nullptr) << mission_;
  ASSERT_TRUE(row->CanCollect());
  const int shownGold = row->Gold();
  EXPECT_EQ(shownGold, LocalGameData::CurrencyData().GetCalculatedBonus(missionGold_));

  Click(&row->gameObject());
  // Checked with no step in between: the row stops being collectable in the tap itself, before an
  // answer can arrive, and this is what blocks a second send.
  EXPECT_FALSE(row->CanCollect()) << "taken at the tap";
  // The waits follow the order of the visible result: rewards in flight, then the row gone, then
  // the balance. From the second wait on, the row is looked up by code and the old pointer is not
  // used.
  ASSERT_TRUE(world().StepUntil([] { return Feedback() && Feedback()->running() > 0; }, 100, 0.05))
      << "the rewards fly";
  ASSERT_TRUE(world().StepUntil([&] { return DailyRow(popup, mission_) == nullptr; }, 200, 0.05))
      << "the collected row leaves the list";
  ASSERT_TRUE(world().StepUntil([&] { return LocalGameData::CurrencyData().Gold() == goldBefore + shownGold; }, 200,
                                0.05))
      << "the balance shows the gold the row promised";
  ASSERT_NE(ModelMission(mission_), nullptr);
  EXPECT_TRUE(ModelMission(mission_)->HasEarned) << "the general section came back with the mission taken";
  EXPECT_EQ(collects_, 1);
  ASSERT_TRUE(world().StepUntil([] { return !Feedback()->gameObject().activeInHierarchy(); }, 200, 0.05));
  EXPECT_EQ(Modals::Instance()->IsLoading(), false);
}

TEST_F(QuestsRoad, ACollectIsSentOnceEvenWhenThePopupIsHiddenBeforeItsFeedbackEnds) {
  auto service = OpenService();
  ASSERT_TRUE(service);
  StartWithADoneMission(Counting(service));
  const int goldBefore = LocalGameData::CurrencyData().Gold();
  PopupQuests& popup = OpenQuestsOnTheCaravan();
  QuestItem* row = DailyRow(popup, mission_);
  ASSERT_NE(row, nullptr);
  const int shownGold = row->Gold();

  // The handler is called directly, twice with no step between, so the second call meets a collect
  // that is still under way.
  row->OnClickedQuestItem();
  row->OnClickedQuestItem();
  popup.ClosePopup();
  ASSERT_TRUE(world().StepUntil([&] { return LocalGameData::CurrencyData().Gold() == goldBefore + shownGold; }, 200,
                                0.05));
  // The hidden popup has not removed the row yet, so the row still exists here, already paid and
  // refusing a third call.
  EXPECT_FALSE(row->CanCollect());
  row->OnClickedQuestItem();
  Step(20, 0.05);
  EXPECT_EQ(collects_, 1);

  // Shown again, the paid row goes; nothing is sent and nothing is paid twice.
  Click(engine::GameObject::Find("QuestsButton"));
  ASSERT_TRUE(world().StepUntil([&] { return DailyRow(popup, mission_) == nullptr; }, 20, 0.05));
  // The extra steps give a stray second request or payment time to show up before the totals are
  // compared.
  Step(40, 0.05);
  EXPECT_EQ(collects_, 1);
  EXPECT_EQ(LocalGameData::CurrencyData().Gold(), goldBefore + shownGold);
}

TEST_F(QuestsRoad, ARefusedCollectIsLoggedAndLeavesTheRowCollectableWithNothingFlown) {
  auto service = OpenService();
  ASSERT_TRUE(service);
  // The refusal is answered in place of the service, so the collect does not reach it and nothing
  // is paid; other requests pass through.
  StartWithADoneMission(std::make_shared<startup_test::Intercept>(
      service, [](const backend::Json& in) -> std::optional<std::string> {
        if (in.value("key", "") != "COLLECT_QUEST") return std::nullopt;
        return R"({"ok":false,"error":{"code":"refused","message":"not yet"}})";
      }));
  const int goldBefore = LocalGameData::CurrencyData().Gold();
  PopupQuests& popup = OpenQuestsOnTheCaravan();
  QuestItem* row = DailyRow(popup, mission_);
  ASSERT_NE(row, nullptr);
  // Capture starts before the tap so that the error logged on the refusal falls inside it.
  engine::LogCapture log;
  Click(&row->gameObject());
  // The tap has already made the row uncollectable, so this waits for the refusal to give that
  // state back.
  ASSERT_TRUE(world().StepUntil([&] { return row->CanCollect(); }, 100, 0.05)) << "the row is collectable again";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "QuestItem: "));
  EXPECT_FALSE(Modals::Instance()->IsLoading());
  Step(80, 0.05);
  EXPECT_EQ(DailyRow(popup, mission_), row) << "the row stays";
  EXPECT_EQ(LocalGameData::CurrencyData().Gold(), goldBefore);
  // The feedback popup may not have been created at all, which also counts as nothing flying.
  EXPECT_TRUE(!Feedback() || Feedback()->running() == 0) << "nothing flies";
}

}  // namespace
}  // namespace shelltest
