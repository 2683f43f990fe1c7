#include "app/zunt/composition_root.h"

#include "app/zunt/battle_demo.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include "battle/definitions/definition_templates.h"
#include "battle/widgets/action_card_visual.h"
#include "collection/blacksmith/blacksmith_layout.h"
#include "collection/caravan/caravan_layout.h"
#include "collection/deck/deck_screen_layout.h"
#include "collection/tavern/tavern_layout.h"
#include "data/catalogue/cached_resources.h"
#include "data/connection/connection_hooks.h"
#include "data/constants/zunt_url.h"
#include "data/definitions.h"
#include "data/local_game_data.h"
#include "data/service_clock.h"
#include "data/localization/language_setup.h"
#include "foundation/foundation_hooks.h"
#include "foundation/kit/kit_demo.h"
#include "foundation/kit/prototype/test_scene_layout.h"
#include "foundation/popups/modals.h"
#include "foundation/popups/popup_templates.h"
#include "foundation/services/audio/sound_clips.h"
#include "foundation/services/analytics/analytics_controller.h"
#include "foundation/services/games/game_service_ids.h"
#include "foundation/services/service_popups.h"
#include "foundation/text/shipped_localization.h"
#include "match/autoplay/auto_player.h"
#include "match/connection/realtime_connection.h"
#include "match/event/halloween_event.h"
#include "match/gameplay/gameplay_scene.h"
#include "match/matchmaking/simple_match_maker.h"
#include "platform/backend/client.h"
#include "platform/backend/http_transport.h"
#include "platform/engine/engine.h"
#include "platform/engine/services.h"
#include "platform/realtime/network.h"
#include "platform/services/ad_notice.h"
#include "platform/services/store_stand_in.h"
#include "server/backend/service.h"
#include "shell/card_description/show_card_description.h"
#include "shell/feedback/currencies_feedback.h"
#include "shell/heading/heading_builder.h"
#include "shell/level/level_up_feedback.h"
#include "shell/news/news_layout.h"
#include "shell/quests/quests_layout.h"
#include "shell/shell_templates.h"
#include "shell/store/iap_manager.h"
#include "shell/store/starter_pack.h"
#include "shell/main_screen/main_screen_layout.h"
#include "shell/main_screen/main_screen_view_controller.h"
#include "startup/scene_loader.h"
#include "startup/scenes.h"
#include "startup/social_login.h"
#include "startup/splash_behaviour.h"
#include "startup/startup_hooks.h"
#include "tutorial/scripts/tutorial_main_screen_handler.h"
#include "tutorial/scripts/tutorial_part_scripts.h"
#include "tutorial/tutorial_hand_panel.h"
#include "tutorial/tutorial_scripts.h"

namespace zunt {

using Game::Backend::ConnectionHooks;
using Game::Backend::LocalGameData;
using Game::Backend::DataModels::Currency;
using Game::Backend::DataModels::DefinitionLookup;
using startup::StartupHooks;

bool ParseAddress(std::string_view text, std::string& host, int& port) {
  const auto colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0 || colon + 1 == text.size()) return false;
  long value = 0;
  for (char c : text.substr(colon + 1)) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
    if (value > 65535) return false;
  }
  if (value == 0) return false;
  host = std::string(text.substr(0, colon));
  port = static_cast<int>(value);
  return true;
}

std::string StoreReceiptKeyFile(const std::string& databasePath) {
  const std::filesystem::path folder = std::filesystem::path(databasePath).parent_path();
  return (folder.empty() ? std::filesystem::path("store_receipt.key") : folder / "store_receipt.key").string();
}

std::string EmbeddedStoreReceiptKey(const std::string& databasePath, std::string* error) {
  if (const char* key = std::getenv("ZUNT_STORE_RECEIPT_KEY"); key && *key) return key;
  return services::LoadOrMakeReceiptKey(StoreReceiptKeyFile(databasePath), error);
}

CompositionRoot::CompositionRoot(Options options) : m_options(std::move(options)) {}

std::string CompositionRoot::ContentFolder() const {
  return m_options.contentFolder.empty() ? engine::ContentFolder() : m_options.contentFolder;
}

CompositionRoot::~CompositionRoot() = default;

bool CompositionRoot::Install(std::string* error) {
  std::string dummy;
  if (!error) error = &dummy;
  // The backend first: without it there is no road to walk.
  if (!InstallBackend(error)) return false;
  InstallRealtime();

  EmplaceServices();
  WireFoundation();
  WireData();
  WireStartup();
  WireTutorial();
  RegisterSceneExtensions();
  InstallAdNotices();
  InstallStore(error);
  LogEmptyHooks();

  // The router sees every scene load from the first one on, so the previous scene is known at
  // once.
  SceneLoader::Instance();
  if (m_options.battleDemo) InstallBattleDemo();
  if (m_options.autoplaySeed) match::InstallAutoPlayer(*m_options.autoplaySeed, m_options.autoplayBattles);
  if (!m_options.startScene.empty()) {
    if (!engine::SceneManager::IsRegistered(m_options.startScene)) {
      *error = "no scene is named " + m_options.startScene;
      engine::Log::Error(*error);
      return false;
    }
    engine::SceneManager::LoadScene(m_options.startScene);
    return true;
  }
  engine::SceneManager::LoadScene(0);
  return true;
}

// ---- transports -------------------------------------------------------------------------------

bool CompositionRoot::InstallBackend(std::string* error) {
  auto& client = backend::Client::Current();
  // ---- service clock: learned from the very first answer, before any screen counts down
  Game::Backend::ServiceClock::Listen();
  // ---- end service clock
  if (m_options.backendPort > 0) {
    backend::HttpTransportOptions http;
    http.host = m_options.backendHost;
    http.port = m_options.backendPort;
    client.SetTransport(std::make_shared<backend::HttpTransport>(http));
    return true;
  }
  std::shared_ptr<backend::Endpoint> endpoint = m_options.endpoint;
  const std::string databasePath = m_options.databasePath.empty()
                                       ? engine::Application::persistentDataPath() + "/backend.sqlite"
                                       : m_options.databasePath;
  // The game holds the receipt key only when the backend is its own: it signs as the store.
  m_receiptKey = EmbeddedStoreReceiptKey(databasePath, error);
  if (m_receiptKey.empty()) engine::Log::Error("The game cannot sign store receipts, so nothing can be bought: " + *error);
  if (!endpoint) {
    server::ServiceOptions service;
    service.databasePath = databasePath;
    if (!m_options.contentFolder.empty()) service.contentFolder = m_options.contentFolder;
    service.storeReceiptKey = m_receiptKey;
    service.adStandIn = true;  // local play: the service stands in for the ad network
    m_service = server::BackendService::Open(std::move(service), error);
    if (!m_service) {
      engine::Log::Error("The game cannot start its backend: " + *error);
      return false;
    }
    endpoint = m_service;
  }
  m_embedded = std::make_shared<backend::EmbeddedTransport>(endpoint);
  client.SetTransport(m_embedded);
  return true;
}

void CompositionRoot::InstallRealtime() {
  if (m_options.relayPort > 0)
    realtime::Network::UseServer(m_options.relayHost, m_options.relayPort);
  else if (m_options.inProcessRelay)
    realtime::Network::UseInProcessRelay(*m_options.inProcessRelay);
  else
    realtime::Network::SetOfflineMode(true);
}

void CompositionRoot::InstallAdNotices() {
  // The rewarded-video stand-ins tell the backend that a view finished through the game's own
  // backend client, on either transport; the service stands in for the ad network (the embedded
  // one always, a zunt-server only when started so) and records the view. The game holds no key
  // to sign a network's notice with. The client keeps the notice until the service has it, even
  // through an outage or a restart, and sends the durable claims queued after it (a battle's
  // video gold) only once it is answered; a plain claim (the event's doubling) follows it on the
  // same ordered transport when the notice goes out at once. So the game hears of the view at
  // once, and the player never waits for the service to finish watching a video.
  services::AdNotices::SetFinishedViewReporter([](const services::FinishedView& view, std::function<void()> acknowledged) {
    backend::Client::Current().ReportFinishedView(
        view.network, view.placement, view.viewId, [viewId = view.viewId](const backend::Reply& reply) {
          if (reply.hasErrors)
            engine::Log::Warning("The backend did not record the finished view " + viewId + " (" + reply.errorCode + ")");
        });
    acknowledged();
  });
}

// ---- store: receipts, the purchase manager and the starter pack ---------------------------------

bool CompositionRoot::InstallStore(std::string*) {
  if (m_options.backendPort > 0) {
    // Against a remote server no player holds the key: the server completes and signs the
    // order where it stands in for the store, and refuses it anywhere else.
    services::StoreStandIn::SetReceiptSigner(
        [](const std::string& productId, std::function<void(std::optional<services::SignedReceipt>)> done) {
          backend::Client::Current().RequestStandInOrder(productId, [done](const backend::Reply& reply) {
            auto receipt = reply.baseData.GetDocument("receipt");
            if (reply.hasErrors || !receipt || !receipt->IsText("json") || !receipt->IsText("signature")) {
              engine::Log::Warning("The server did not complete the store order (" +
                                   (reply.hasErrors ? reply.errorCode : std::string("no receipt")) + ")");
              return done(std::nullopt);
            }
            done(services::SignedReceipt{*receipt->GetText("json"), *receipt->GetText("signature")});
          });
        });
  } else if (!m_receiptKey.empty()) {
    services::StoreStandIn::SetReceiptSigner(services::LocalReceiptSigner(m_receiptKey));
  }
  StartupHooks::Get().initPurchasing = [] { IAPManager::Init(); };
  shell::RegisterStarterPackTemplate();
  return true;
}

// ---- services and hooks -----------------------------------------------------------------------

void CompositionRoot::EmplaceServices() {
  engine::Service<FoundationHooks>::Emplace();
  engine::Service<ServicePopups>::Emplace();
  engine::Service<AnalyticsInputs>::Emplace();
  engine::Service<DefinitionLookup>::Emplace();
  engine::Service<ConnectionHooks>::Emplace();
  engine::Service<StartupHooks>::Emplace();
  engine::Service<TutorialScripts>::Emplace();
  engine::Service<GameServiceIds>::Emplace();
}

void CompositionRoot::WireFoundation() {
  // Texts first, in the language the player chose last time, so the splash already reads in it.
  LoadShippedLocalization();
  Game::Localization::ApplySavedLanguage();
  RegisterPopupTemplates();
  shell::RegisterNewsPopupTemplate();
  sound_clips::RegisterSoundManagerTemplate();
  Modals::InstallServiceHooks();
  GameServiceIds::Get().Load(ContentFolder() + "/games_service.json");

  auto& foundation = FoundationHooks::Get();
  foundation.balance = [](Currency currency) {
    const auto& money = LocalGameData::CurrencyData();
    switch (currency) {
      case Currency::Gold: return money.Gold();
      case Currency::Diamond: return money.Diamond();
      case Currency::HeroExp: return money.HeroExp();
      case Currency::PlayerExp: return money.PlayerExp();
      case Currency::Money: return 0;
    }
    return 0;
  };
  foundation.storeUrl = [] { return ZuntURL::GetStoreURL(); };

  AnalyticsController::Inputs().userId = [] { return LocalGameData::GeneralData().UserID(); };
}

void CompositionRoot::WireData() {
  // The battle's templates first: the hero and card definitions name their effects, conditions
  // and items.
  match::RegisterBattle(ContentFolder());
  RegisterDefinitionTemplates(ContentFolder());
  CachedResources::InstallLookup();
  shell::RegisterShellTemplates();
  // A level rise of the currency model opens the level-up popup and reports the new level.
  shell::ListenToLevelUps();
  // ---- card description: a card face's information button opens the shell's popup for its card
  CardDescriptionHooks::Get().showCardDescription = shell::ShowCardDescriptionOf;
  // ---- end card description

  auto& hooks = ConnectionHooks::Get();
  hooks.heroCount = [] { return static_cast<int>(CachedResources::GetCachedHeroes().size()); };
  hooks.refreshHero = [](int i) {
    const auto& heroes = CachedResources::GetCachedHeroes();
    if (i < 0 || static_cast<std::size_t>(i) >= heroes.size()) return;
    if (auto* hero = heroes.at(static_cast<std::size_t>(i)).second.Get()) hero->Refresh();
  };
  hooks.cardCount = [] { return static_cast<int>(CachedResources::GetCachedCards().size()); };
  hooks.refreshCard = [](int i) {
    const auto& cards = CachedResources::GetCachedCards();
    if (i < 0 || static_cast<std::size_t>(i) >= cards.size()) return;
    if (auto* card = cards.at(static_cast<std::size_t>(i)).second.Get()) card->Refresh();
  };
  hooks.socialLogin = std::make_shared<startup::PlatformSocialLogin>();
  // After a connection loss or an account recovery the player comes back to the title.
  hooks.requestMainScreenIntro = [] { MainScreenViewController::SetCanShowIntro(true); };
  hooks.trackPlayerGender = [](const std::string& gender) { AnalyticsController::TrackPlayerGender(gender); };
}

void CompositionRoot::WireStartup() {
  auto& hooks = StartupHooks::Get();
  hooks.createTutorialRoom = [] {
    if (auto* connection = engine::Object::FindObjectOfType<RealtimeConnection>()) connection->CreateTutorialRoom();
  };
  if (auto print = m_options.print) {
    hooks.onMainScreen = [print] { print(startup::PlayerLine()); };
    engine::SceneManager::sceneLoaded().Add([print](engine::Scene& scene) { print("scene " + scene.name()); });
  }
  // The hub first: the start-up keeps the builders already in place.
  shell::RegisterMainScreen();
  // The deck editor, entered from the hub's deck building and from the arena.
  collection::RegisterDeckScreen();
  // ---- tavern: the team editor and its hero information panel, in place of the placeholder
  tavern::RegisterTavern();
  // ---- end tavern
  // ---- kit: the maker's kit demonstration, outside the build list (zunt --scene KitDemo)
  com::qor::standards::RegisterKitDemo();
  // ---- end kit
  // ---- prototype: the top-down movement prototype, outside the build list (zunt --scene TestScene)
  com::qor::standards::RegisterTestScene();
  // ---- end prototype
  // ---- blacksmith: the forges, boosters, reveal and card upgrade list, in place of the placeholder;
  // its countdowns and rush prices follow the service's clock (InstallBackend listens for it)
  blacksmith::RegisterBlacksmith();
  // ---- end blacksmith
  // ---- caravan: the market of heroes and chests, in place of the placeholder
  caravan::RegisterCaravan();
  // ---- end caravan
  startup::RegisterScenes();
}

void CompositionRoot::WireTutorial() {
  // Only the parts whose scripts are written fill their hooks; a part left empty ends the
  // tutorial when reached, and shows in the list of empty hooks.
  RegisterTutorialHandPanelTemplate();
  RegisterTutorialManagerTemplate();
  InstallTutorialPartScripts(TutorialScripts::Get());
}

void CompositionRoot::RegisterSceneExtensions() {
  const float splashSeconds = m_options.splashSeconds;
  engine::SceneManager::AddSceneExtension("Splash", [splashSeconds](engine::Scene& scene) {
    if (auto* splash = scene.Exposed("Splash"))
      if (auto* timer = splash->GetComponent<SplashTimer>()) timer->duration = splashSeconds;
  });
  if (const int wait = m_options.arenaWaitSeconds; wait > 0)
    engine::SceneManager::AddSceneExtension(SceneLoader::sceneGameplay, [wait](engine::Scene&) {
      if (auto* arena = SimpleMatchMaker::Find()) arena->timeToFindOponent = wait;
    });
  // The tutorial's hook on the main screen steps the running part each time the screen starts.
  engine::SceneManager::AddSceneExtension(SceneLoader::sceneMainScreen, AddTutorialMainScreenHandler);
  // The real-time connection belongs to the match, above the start-up screens that need it up.
  for (const char* name : {SceneLoader::sceneLoading, SceneLoader::sceneMainScreen})
    engine::SceneManager::AddSceneExtension(name, [](engine::Scene&) {
      engine::GameObject::Create("RealtimeConnection").AddComponent<RealtimeConnection>();
    });
  // The placeholder meta screens get the shell's heading bar.
  for (const char* name : startup::kMetaScreens) shell::AddHeadingToScreen(name);
  WireQuests();
}

// ---- quests and rewards -------------------------------------------------------------------------

void CompositionRoot::WireQuests() {
  // The quests popup is a panel of the caravan screen, with its button, after the heading bar the
  // fly-out aims at.
  shell::AddQuestsToScreen(SceneLoader::sceneCaravan);
  // The event popup's rewards fly with the shell's fly-out.
  EventPopupHooks::Get().showCurrenciesFeedback = shell::ShowCurrenciesFeedback;
}

void CompositionRoot::LogEmptyHooks() {
  m_emptyHooks.clear();
  auto collect = [this](const char* bundle, const engine::HookList& hooks) {
    for (const auto& h : hooks)
      if (!h.set) m_emptyHooks.push_back(std::string(bundle) + "." + h.name);
  };
  collect(FoundationHooks::kServiceName, FoundationHooks::Get().Hooks());
  collect(ServicePopups::kServiceName, ServicePopups::Get().Hooks());
  collect(AnalyticsInputs::kServiceName, AnalyticsController::Inputs().Hooks());
  collect(DefinitionLookup::kServiceName, DefinitionLookup::Get().Hooks());
  collect(ConnectionHooks::kServiceName, ConnectionHooks::Get().Hooks());
  collect(StartupHooks::kServiceName, StartupHooks::Get().Hooks());
  collect(TutorialScripts::kServiceName, TutorialScripts::Get().Hooks());
  collect("AdNotices", {{"finishedView", services::AdNotices::HasFinishedViewHook()}});
  collect("EventPopupHooks", {{"showCurrenciesFeedback", static_cast<bool>(EventPopupHooks::Get().showCurrenciesFeedback)}});
  collect("CardDescriptionHooks",
          {{"showCardDescription", static_cast<bool>(CardDescriptionHooks::Get().showCardDescription)}});
  for (const auto& name : m_emptyHooks) engine::Log::Info("Hook left empty: " + name);
}

}  // namespace zunt
