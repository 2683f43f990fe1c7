// The start-up road end to end: the splash, the Loading scene, the login or the new player, the
// first load and the main screen, on virtual time with the embedded backend and offline
// real-time rooms.

#include <cctype>

#include "platform/services/ad_notice.h"
#include "tests/startup/road_fixture.h"

namespace {

using namespace startup_test;

TEST_F(RoadTest, AFreshDataFolderReachesTheMainScreenWithANewPlayerAndEveryModelFilled) {
  engine::LogCapture log;
  Start();
  ASSERT_TRUE(ReachMainScreen());

  auto& m = LocalGameData::Get();
  EXPECT_FALSE(m.generalData.UserID().empty());
  EXPECT_EQ(m.generalData.UserID(), backend::Client::Current().userId());
  EXPECT_TRUE(m.generalData.FirstPlay());
  EXPECT_EQ(m.metaData.GameVersion(), ZuntURL::backendVersion);
  EXPECT_TRUE(m.virtualGoodsData.IsRefreshed());
  EXPECT_FALSE(m.blacksmithData.ForgeList().empty());
  EXPECT_FALSE(m.caravanData.caravanSlots().empty());
  EXPECT_EQ(m.currencyData.Gold(), 500);
  EXPECT_EQ(m.currencyData.Diamond(), 50);
  EXPECT_FALSE(m.deckData.Decks().empty());
  EXPECT_FALSE(m.heroData.AllHeroes().empty());
  EXPECT_EQ(m.heroData.SelectedIndexes().size(), 6u);
  EXPECT_FALSE(m.achievementsData.Achievements().empty());
  EXPECT_GT(m.localizationData.Version(), 0);
  EXPECT_FALSE(m.storeData.CardSlots().empty());
  EXPECT_EQ(m.specialEventData.RewardGold(), 200);
  EXPECT_GE(m.rankingData.Ranking(), 1);
  // No section failed to parse on the way (ranking, personal data and the options carry only
  // defaults for a new player, so their parse is seen here).
  for (auto& e : log.Entries()) EXPECT_NE(e.level, engine::LogLevel::Error) << e.text;

  // The login secret, not the device's own identifier, is what the device logs in with next.
  const std::string stored = LocalSaveData::LocalData().DeviceId();
  EXPECT_FALSE(stored.empty());
  EXPECT_NE(stored, engine::SystemInfo::deviceUniqueIdentifier());
  EXPECT_EQ(LocalSaveData::TutorialData().TutorialPart(), 0);
  EXPECT_TRUE(Modals::HasInitTutorial());
  EXPECT_TRUE(realtime::Network::inRoom());  // the tutorial's one-player room
  EXPECT_EQ(engine::Application::targetFrameRate(), 60);

  EXPECT_TRUE(Printed("scene Splash"));
  EXPECT_TRUE(Printed("scene Loading"));
  EXPECT_TRUE(Printed("scene MainScreen"));
  EXPECT_TRUE(Printed(startup::PlayerLine()));
  EXPECT_EQ(SceneLoader::Instance()->PreviousScene(), "Splash");
}

TEST_F(RoadTest, ASecondStartLogsInAsTheSamePlayer) {
  Start();
  ASSERT_TRUE(ReachMainScreen());
  const std::string first = LocalGameData::GeneralData().UserID();
  setup_.reset();
  trace_.reset();
  Relaunch();

  engine::LogCapture log;
  Start();
  ASSERT_TRUE(ReachMainScreen());
  EXPECT_EQ(LocalGameData::GeneralData().UserID(), first);
  EXPECT_TRUE(log.Has(engine::LogLevel::Info, "REQUEST_PLAYER_DATA"));
  EXPECT_FALSE(log.Has(engine::LogLevel::Info, "NEW_PLAYER_CREATE"));
  // An existing player's balances come from the main screen's refresh.
  EXPECT_EQ(LocalGameData::CurrencyData().Gold(), 500);
}

TEST_F(RoadTest, AnUnreachableBackendShowsTheNoticeAndTheRoadGoesOnWhenItComesBack) {
  Start();
  setup_->embeddedTransport()->SetOnline(false);
  ASSERT_TRUE(world().StepUntil([] { return engine::GameObject::Find("BadConnectionLabel") != nullptr; }, 400, 0.05));
  EXPECT_EQ(ActiveScene(), "Loading");
  // Still down after the watchdog's second look: the Loading scene starts over, and waits.
  world().StepFrames(400, 0.05);
  EXPECT_EQ(ActiveScene(), "Loading");
  EXPECT_FALSE(backend::Client::Current().authenticated());

  setup_->embeddedTransport()->SetOnline(true);
  ASSERT_TRUE(ReachMainScreen());
  EXPECT_FALSE(LocalGameData::GeneralData().UserID().empty());
}

TEST_F(RoadTest, AnOutdatedClientIsHeldAtTheUpdatePopup) {
  auto service = OpenService();
  ASSERT_TRUE(service);
  Start(std::make_shared<NewerGameVersion>(service, ZuntURL::backendVersion + 1));

  const std::string outdated = LocalizationManager::GetKeys(LangKeys::GameOutdated);
  auto popupShown = [&] {
    auto* modals = engine::Object::FindObjectOfType<Modals>();
    auto* popup = modals ? modals->currentPopupModal.Get() : nullptr;
    return popup && popup->gameObject().activeInHierarchy() && popup->GetBodyText() == outdated ? popup : nullptr;
  };
  ASSERT_TRUE(world().StepUntil([&] { return popupShown() != nullptr; }, 1200, 0.05));
  PopupModal* popup = popupShown();
  EXPECT_TRUE(popup->CanBlockClose());
  popup->ClosePopup();  // refused
  world().StepFrames(1200, 0.05);
  EXPECT_EQ(ActiveScene(), "Loading");
  EXPECT_TRUE(popupShown() != nullptr);
}

TEST_F(RoadTest, MetadataAtTheClientsVersionPasses) {
  auto service = OpenService();
  ASSERT_TRUE(service);
  Start(std::make_shared<NewerGameVersion>(service, ZuntURL::backendVersion));
  EXPECT_TRUE(ReachMainScreen());
}

// Two devices share one service: the second makes an account whose recovery id the first then
// types. The first must end on the recovered account's document, under its user id.
class RecoveryTest : public RoadTest {
 protected:
  void SetUp() override {
    service_ = OpenService();
    ASSERT_TRUE(service_);
    Start(std::make_shared<Intercept>(service_, [this](const backend::Json& in) -> std::optional<std::string> {
      if (!refuseFullLoad_ || in.value("key", "") != "REQUEST_PLAYER_DATA") return std::nullopt;
      return R"({"ok":false,"error":{"code":"internal","message":"the document is not at hand"}})";
    }));
    ASSERT_TRUE(ReachMainScreen());
    firstUser_ = LocalGameData::GeneralData().UserID();
    MakeOtherAccount();
  }

  // The other device's account, its recovery id as its settings would show it, and a document
  // of its own.
  void MakeOtherAccount() {
    testsupport::TempDir otherDir;
    auto other = std::make_unique<engine::World>(testsupport::TestSettings(otherDir.path(), "other"));
    {
      engine::World::Scope scope(*other);
      zunt::Options options;
      options.splashSeconds = 0.5f;
      options.endpoint = service_;
      zunt::CompositionRoot otherSetup(options);
      ASSERT_TRUE(otherSetup.Install());
      ASSERT_TRUE(other->StepUntil([] { return ActiveScene() == "MainScreen"; }, 1200, 0.05));
      otherUser_ = LocalGameData::GeneralData().UserID();
      otherSecret_ = LocalSaveData::LocalData().DeviceId();
    }
    ASSERT_NE(otherUser_, firstUser_);
    server::Database db(DatabasePath());
    auto st = db.Prepare("SELECT id FROM accounts WHERE user_id = ?");
    st.Bind(1, otherUser_);
    ASSERT_TRUE(st.Step());
    const std::int64_t account = st.Int(0);
    code_ = server::IssueRecoveryCode(db, account, 0);
    server::PlayerStore store(db, account);
    auto balance = *store.Section("balance");
    balance["gold"] = 4321;
    store.SetSection("balance", balance);
  }

  std::optional<backend::Reply> Search(const std::string& id) {
    std::optional<backend::Reply> reply;
    backend::EventRequest("SEARCH_PLAYER").Set("userId", id).Send([&](const backend::Reply& r) { reply = r; });
    world().StepUntil([&] { return reply.has_value(); }, 100);
    return reply;
  }

  std::string FoundSecret() {
    auto found = Search(code_);
    EXPECT_TRUE(found && !found->hasErrors) << (found ? found->text : "no reply");
    return found ? found->scriptData.GetText("deviceId").value_or("") : "";
  }

  std::shared_ptr<server::BackendService> service_;
  bool refuseFullLoad_ = false;
  std::string firstUser_, otherUser_, otherSecret_, code_;
};

TEST_F(RecoveryTest, ThePublicUserIdFindsNothing) {
  for (const std::string& id : {otherUser_, firstUser_, std::string(), std::string(100, 'Z')}) {
    auto reply = Search(id);
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->hasErrors) << id;
    EXPECT_FALSE(reply->scriptData.Has("deviceId")) << id;
  }
  // Typed with other case and without its dashes it is the same id.
  std::string typed;
  for (char c : code_)
    if (c != '-') typed.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  auto reply = Search(typed);
  ASSERT_TRUE(reply);
  EXPECT_FALSE(reply->hasErrors) << reply->text;
}

TEST_F(RecoveryTest, TheRecoveredAccountMovesToTheDeviceThatRecoveredIt) {
  ASSERT_FALSE(FoundSecret().empty());
  std::optional<backend::Reply> old;
  Game::Backend::ExtendedDeviceAuthentication request;
  request.SetId(otherSecret_);
  request.Send([&](const backend::Reply& r) { old = r; });
  ASSERT_TRUE(world().StepUntil([&] { return old.has_value(); }, 100));
  EXPECT_TRUE(old->hasErrors);
  // This device is still its own player until it logs in with the secret it found.
  EXPECT_EQ(backend::Client::Current().userId(), firstUser_);
}

TEST_F(RecoveryTest, TheMainScreenShowsTheRecoveredAccount) {
  const std::string secret = FoundSecret();
  ASSERT_FALSE(secret.empty());
  Backend()->RecoverAuthentication(secret);
  ASSERT_TRUE(ReachScene("Loading", 5));
  ASSERT_TRUE(ReachMainScreen());
  EXPECT_EQ(userAtMainScreen_, otherUser_);
  EXPECT_EQ(LocalGameData::GeneralData().UserID(), otherUser_);
  EXPECT_EQ(backend::Client::Current().userId(), otherUser_);
  EXPECT_EQ(LocalGameData::CurrencyData().Gold(), 4321);
  EXPECT_EQ(LocalSaveData::LocalData().DeviceId(), secret);
  EXPECT_TRUE(Printed(startup::PlayerLine()));

  // From now on this device logs in as the recovered player.
  setup_.reset();
  trace_.reset();
  Relaunch();
  Start(service_);
  ASSERT_TRUE(ReachMainScreen());
  EXPECT_EQ(LocalGameData::GeneralData().UserID(), otherUser_);
}

TEST_F(RecoveryTest, TheLoadingSceneWaitsForTheRecoveredDocument) {
  const std::string secret = FoundSecret();
  ASSERT_FALSE(secret.empty());
  refuseFullLoad_ = true;
  Backend()->RecoverAuthentication(secret);
  ASSERT_TRUE(ReachScene("Loading", 5));
  userAtMainScreen_.clear();
  world().StepFrames(600, 0.05);
  // Without the recovered document the previous account's is never shown.
  EXPECT_EQ(ActiveScene(), "Loading");
  EXPECT_TRUE(userAtMainScreen_.empty());
  EXPECT_FALSE(Backend()->IsPlayerDataLoaded());
}

TEST_F(RoadTest, AFailedRecoveryWarnsAndKeepsThePlayer) {
  Start();
  ASSERT_TRUE(ReachMainScreen());
  const std::string user = LocalGameData::GeneralData().UserID();
  const std::string stored = LocalSaveData::LocalData().DeviceId();
  Backend()->RecoverAuthentication("zs1.not-a-secret-the-service-issued");
  world().StepFrames(40, 0.05);
  EXPECT_EQ(ActiveScene(), "MainScreen");
  EXPECT_EQ(LocalGameData::GeneralData().UserID(), user);
  EXPECT_EQ(LocalSaveData::LocalData().DeviceId(), stored);
  auto* popup = Modals::Instance()->currentPopupModal.Get();
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->GetBodyText(), LocalizationManager::GetKeys(LangKeys::RecoverIdNotFound));
}

}  // namespace

namespace startup_test {
namespace {

// The ad network's notice of a finished view reaches the embedded backend, which owes the player
// that view once.
TEST_F(RoadTest, AFinishedRewardedViewIsOwedToThePlayerByTheEmbeddedBackend) {
  Start();
  ASSERT_TRUE(ReachMainScreen());
  services::AdNotices::NotifyFinished({"builtin", "rewardedVideo", "gold", 10, "view-1"});
  const std::string user = backend::Client::Current().userId();
  EXPECT_FALSE(setup_->service()->RecordFinishedView(user, "builtin", "view-1")) << "already owed";
  EXPECT_TRUE(setup_->service()->RecordFinishedView(user, "builtin", "view-2"));
}

// A view that finishes while the backend is unreachable is the game's to reward at once; its
// notice waits in the client and the backend owes the view once it is back.
TEST_F(RoadTest, AViewFinishedWhileTheBackendIsDownIsToldAtOnceAndOwedOnceTheBackendIsBack) {
  Start();
  ASSERT_TRUE(ReachMainScreen());
  const std::string user = backend::Client::Current().userId();
  setup_->embeddedTransport()->SetOnline(false);
  bool told = false;
  services::AdNotices::NotifyFinished({"builtin", "rewardedVideo", "gold", 10, "view-3"}, [&] { told = true; });
  EXPECT_TRUE(told);
  world().StepFrames(100, 0.05);
  EXPECT_EQ(backend::Client::Current().pendingDurableCount(), 1u);
  setup_->embeddedTransport()->SetOnline(true);
  ASSERT_TRUE(world().StepUntil([] { return backend::Client::Current().pendingDurableCount() == 0; }, 400, 0.05));
  EXPECT_FALSE(setup_->service()->RecordFinishedView(user, "builtin", "view-3")) << "already owed";
}

// Once logged in, the game proves its player's account to the relay with the service's ticket,
// and again with a fresh one on a later connection; the relay beside the service counts no other
// name.
TEST_F(RoadTest, TheRealtimeConnectionProvesThePlayersAccountAfterTheLogin) {
  auto service = OpenService();
  std::vector<std::pair<std::string, bool>> claims;
  realtime::InProcessRelay::Settings settings;
  settings.core.verifyIdentity = [&](const std::string& userId, const std::string& ticket) {
    claims.emplace_back(userId, service->VerifyRelayTicket(userId, ticket));
    return claims.back().second;
  };
  realtime::InProcessRelay relay(settings);
  Start(service, [&](zunt::Options& o) { o.inProcessRelay = &relay; });
  ASSERT_TRUE(ReachMainScreen());
  const std::string user = backend::Client::Current().userId();
  ASSERT_FALSE(user.empty());
  ASSERT_FALSE(claims.empty());
  for (auto& claim : claims) EXPECT_EQ(claim, std::make_pair(user, true));

  const std::size_t before = claims.size();
  relay.Disconnect(world());
  ASSERT_TRUE(world().StepUntil([&] { return claims.size() > before; }, 2000, 0.05)) << "the reconnect proves it again";
  EXPECT_EQ(claims.back(), std::make_pair(user, true));
  setup_.reset();
}

}  // namespace
}  // namespace startup_test
