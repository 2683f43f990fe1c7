/*
 * Wires the game together before its first scene runs. Install chooses the backend and real-time
 * transports from the options, registers texts, templates and scenes, fills the hooks that reach
 * the cached heroes and cards, the social login and analytics, and finally loads scene 0. The
 * order matters: the notices depend on which backend was chosen, and the scene callbacks must be
 * in place before the first load. Callbacks that may outlive GameSetup capture copies or a weak
 * pointer, never the object itself.
 */
#include "startup/game_setup.h"

#include <httplib.h>

#include <cstdlib>
#include <thread>

#include "data/catalogue/cached_resources.h"
#include "data/connection/connection_hooks.h"
#include "data/local_game_data.h"
#include "foundation/popups/popup_templates.h"
#include "foundation/services/analytics/analytics_controller.h"
#include "foundation/text/shipped_localization.h"
#include "platform/backend/client.h"
#include "platform/backend/http_transport.h"
#include "platform/engine/engine.h"
#include "platform/realtime/network.h"
#include "server/backend/ad_notice.h"
#include "server/backend/service.h"
#include "platform/backend/protocol.h"
#include "platform/services/ad_notice.h"
#include "startup/scene_loader.h"
#include "startup/scenes.h"
#include "startup/social_login.h"
#include "startup/splash_behaviour.h"
#include "battle/definitions/definition_templates.h"

namespace startup {

using Game::Backend::ConnectionHooks;
using Game::Backend::LocalGameData;

std::string PlayerLine() {
  const auto& currency = LocalGameData::CurrencyData();
  return "player " + LocalGameData::GeneralData().UserID() + ": gold " + std::to_string(currency.Gold()) +
         ", diamonds " + std::to_string(currency.Diamond()) + ", hero experience " +
         std::to_string(currency.HeroExp()) + ", player experience " + std::to_string(currency.PlayerExp());
}

// Splits at the last colon and writes host and port only on success, so a failed call leaves both
// untouched. "localhost:8080" gives "localhost" and 8080; ":80", "localhost:" and "localhost:0"
// are refused.
bool ParseAddress(std::string_view text, std::string& host, int& port) {
  const auto colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0 || colon + 1 == text.size()) return false;
  long value = 0;
  for (char c : text.substr(colon + 1)) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
    // Tested after each digit, so a long run of digits stops early and cannot overflow value:
    // "655360" is refused at its last digit, "99999999999" at its fifth.
    if (value > 65535) return false;
  }
  if (value == 0) return false;
  host = std::string(text.substr(0, colon));
  port = static_cast<int>(value);
  return true;
}

GameSetup::GameSetup(Options options) : m_options(std::move(options)) {}

GameSetup::~GameSetup() = default;

void GameSetup::InstallAdNotices() {
  // The rewarded-video networks tell the backend themselves that a view finished; the game's
  // stand-ins do it here: straight to the service in the process, or, like a real network,
  // signed over HTTP to a zunt-server.
  if (m_service) {
    // The hook is registered outside this object and may outlive it. A weak pointer lets the
    // service close with its owner; a view finished after that is dropped without a warning.
    std::weak_ptr<server::BackendService> service = m_service;
    services::AdNotices::SetFinishedViewHook([service](const services::FinishedView& view) {
      if (auto s = service.lock()) {
        if (!s->RecordFinishedView(backend::Client::Current().userId(), view.network, view.viewId))
          engine::Log::Warning("The backend did not record the finished view " + view.viewId);
      }
    });
    return;
  }
  // Reached whenever no service was opened here. With an endpoint supplied through the options and
  // no port, no hook is installed at all.
  if (m_options.backendPort <= 0) return;
  const char* key = std::getenv("ZUNT_AD_NOTICE_KEY");
  if (!key || !*key) {
    engine::Log::Warning("No ZUNT_AD_NOTICE_KEY: finished rewarded views are not reported to the backend");
    return;
  }
  // Copied because the hook runs later, when the environment's buffer may have changed and this
  // object may be gone.
  const std::string secret = key;
  const std::string host = m_options.backendHost;
  const int port = m_options.backendPort;
  services::AdNotices::SetFinishedViewHook([secret, host, port](const services::FinishedView& view) {
    // The user id is read when the view finishes, not when the hook is installed, so the notice
    // names the player of that moment. The body is built before the thread starts, which leaves
    // the thread with nothing but its own copies.
    server::AdNotice notice{backend::Client::Current().userId(), view.network, view.placement, view.viewId, ""};
    std::string body = server::SignedAdNotice(secret, notice);
    // Off the main thread: the notice is the network's, and nothing in the game waits for it.
    std::thread([host, port, body = std::move(body)] {
      httplib::Client http(host, port);
      http.set_connection_timeout(5);
      http.Post(backend::protocol::kAdNoticePath, body, "application/json");
    }).detach();
  });
}

bool GameSetup::Install(std::string* error) {
  std::string dummy;
  // A caller that passes no error string gets a local one, so the code below can write and read
  // *error without testing it.
  if (!error) error = &dummy;

  // The backend first: without it there is no road to walk.
  auto& client = backend::Client::Current();
  // A port above 0 wins over everything else: the supplied endpoint and the database path are then
  // ignored.
  if (m_options.backendPort > 0) {
    backend::HttpTransportOptions http;
    http.host = m_options.backendHost;
    http.port = m_options.backendPort;
    client.SetTransport(std::make_shared<backend::HttpTransport>(http));
  } else {
    std::shared_ptr<backend::Endpoint> endpoint = m_options.endpoint;
    // A service is opened only when no endpoint was supplied. With a supplied one m_service stays
    // null, and so does the result of service().
    if (!endpoint) {
      server::ServiceOptions service;
      service.databasePath = m_options.databasePath.empty()
                                 ? engine::Application::persistentDataPath() + "/backend.sqlite"
                                 : m_options.databasePath;
      if (!m_options.contentFolder.empty()) service.contentFolder = m_options.contentFolder;
      m_service = server::BackendService::Open(std::move(service), error);
      // The only failing exit. It comes before any transport, template or scene is installed.
      if (!m_service) {
        engine::Log::Error("The game cannot start its backend: " + *error);
        return false;
      }
      endpoint = m_service;
    }
    m_embedded = std::make_shared<backend::EmbeddedTransport>(endpoint);
    client.SetTransport(m_embedded);
  }

  // The first match wins: the networked relay, then the in-process one, then offline mode.
  if (m_options.relayPort > 0) {
    realtime::Network::UseServer(m_options.relayHost, m_options.relayPort);
  } else if (m_options.inProcessRelay) {
    realtime::Network::UseInProcessRelay(*m_options.inProcessRelay);
  } else {
    realtime::Network::SetOfflineMode(true);
  }

  LoadShippedLocalization();
  RegisterPopupTemplates();
  // A folder named in the options also goes to a service opened above, so the two read the same
  // content.
  RegisterDefinitionTemplates(m_options.contentFolder.empty() ? DefinitionContentFolder() : m_options.contentFolder);
  CachedResources::InstallLookup();

  // Has to follow the backend choice, because it looks at m_service to decide between a direct
  // call and HTTP.
  InstallAdNotices();

  auto& hooks = ConnectionHooks::Get();
  hooks.heroCount = [] { return static_cast<int>(CachedResources::GetCachedHeroes().size()); };
  // The index counts from 0 within the same cached list that heroCount measures; an entry whose
  // object is gone is skipped.
  hooks.refreshHero = [](int i) {
    if (auto* hero = CachedResources::GetCachedHeroes().at(static_cast<std::size_t>(i)).second.Get()) hero->Refresh();
  };
  hooks.cardCount = [] { return static_cast<int>(CachedResources::GetCachedCards().size()); };
  hooks.refreshCard = [](int i) {
    if (auto* card = CachedResources::GetCachedCards().at(static_cast<std::size_t>(i)).second.Get()) card->Refresh();
  };
  hooks.socialLogin = std::make_shared<PlatformSocialLogin>();
  hooks.trackPlayerGender = [](const std::string& gender) { AnalyticsController::TrackPlayerGender(gender); };
  AnalyticsController::Inputs().userId = [] { return LocalGameData::GeneralData().UserID(); };

  // Copied so that the scene callbacks do not refer to this object. They test it before use, since
  // calling an empty std::function throws.
  auto print = m_options.print;
  RegisterScenes([print] {
    if (print) print(PlayerLine());
  });
  if (print)
    engine::SceneManager::sceneLoaded().Add([print](engine::Scene& scene) { print("scene " + scene.name()); });

  const float splashSeconds = m_options.splashSeconds;
  engine::SceneManager::sceneLoaded().Add([splashSeconds](engine::Scene& scene) {
    if (scene.name() != "Splash") return;
    if (auto* timer = engine::Object::FindObjectOfType<SplashTimer>()) timer->duration = splashSeconds;
  });
  // The router sees every scene load from the first one on, so the previous scene is known at
  // once.
  SceneLoader::Instance();
  // Comes last: scene 0 exists only after RegisterScenes, and a sceneLoaded callback added later
  // would miss the splash.
  engine::SceneManager::LoadScene(0);
  return true;
}

}  // namespace startup
