/*
 * Runs the Loading scene from the first connection attempts to the opening of the next scene.
 * Start launches a wait for the real-time service, a wait for the backend and the
 * ShowBadConnection watchdog. The backend wait then leads on through LoadScene, CheckAsyncProgress
 * and CheckActivateScene, each routine starting the next, with progress, async and loadSceneName
 * shared between them. LoadingSprites, a separate component, replays its tweens each time it is
 * enabled.
 */
#include "startup/loading_screen.h"

#include <cctype>
#include <cmath>
#include <string>

#include "data/connection/backend_connection.h"
#include "data/constants/zunt_url.h"
#include "data/local_game_data.h"
#include "data/localization/language_setup.h"
#include "foundation/local_save/local_save_data.h"
#include "foundation/popups/modals.h"
#include "foundation/popups/popup_modal.h"
#include "foundation/services/analytics/analytics_controller.h"
#include "platform/backend/client.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/realtime/network.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/tweener.h"
#include "startup/scene_loader.h"
#include "startup/startup_hooks.h"
#include "tutorial/tutorial_manager.h"

using Game::Backend::BackendConnection;
using Game::Backend::LocalGameData;

namespace {

bool BackendUp() {
  auto& client = backend::Client::Current();
  return client.available() && client.authenticated();
}

}  // namespace

// ---- creation -------------------------------------------------------------------------------

void LoadingScreen::Awake() {
  auto& local = LocalSaveData::LocalData();
  // The defaults are written only once, so later starts keep the volumes and the notification
  // choice the player has made since.
  if (!local.HasFirstAccess()) {
    local.SetHasFirstAccess(true);
    local.SetMusicVolume(1.f);
    local.SetSfxVolume(1.f);
    local.SetCanNotify(true);
    CheckSystem();
  }
  // Outside the first-access block, so any start that finds no chosen language sets one up.
  if (local.ChosenLanguage().empty()) SetupLanguage();
}

void LoadingScreen::CheckSystem() {
  const std::string os = engine::SystemInfo::operatingSystem();
  int apiLevel = 0;
  // Takes the last two characters of the system string as a number when both are digits: an ending
  // of "29" gives 2 * 10 + 9 = 29 and shadows are on, "22" turns them off. Any other ending leaves
  // 0, which also means no shadows. The cast is needed because isdigit is undefined for negative
  // char values.
  if (os.size() >= 2 && std::isdigit(static_cast<unsigned char>(os[os.size() - 2])) &&
      std::isdigit(static_cast<unsigned char>(os[os.size() - 1])))
    apiLevel = (os[os.size() - 2] - '0') * 10 + (os[os.size() - 1] - '0');
  auto& local = LocalSaveData::LocalData();
  local.SetCanSaveBattery(false);
  local.SetCanShowShadows(apiLevel > 22);
  engine::Application::SetTargetFrameRate(local.CanSaveBattery() ? 30 : 60);
}

// The choice itself belongs to the localisation, which also serves tools that have no Loading
// scene.
void LoadingScreen::SetupLanguage() { Game::Localization::SetupLanguage(); }

// ---- the sequence ---------------------------------------------------------------------------

void LoadingScreen::Start() {
  SceneLoader::GarbageCollector();
  if (auto& initPurchasing = startup::StartupHooks::Get().initPurchasing) initPurchasing();
  AnalyticsController::Init();
  SetBadConnectionVisible(false);
  // May find nothing this early; Backend() looks again whenever the handle is empty.
  backendConnection = engine::Object::FindObjectOfType<BackendConnection>();
  StartCoroutine("ShowBadConnection", ShowBadConnection());
  StartCoroutine("LoadRealtimeConnection", LoadRealtimeConnection());
  StartCoroutine("LoadBackendConnection", LoadBackendConnection());
}

BackendConnection* LoadingScreen::Backend() {
  if (!backendConnection) backendConnection = engine::Object::FindObjectOfType<BackendConnection>();
  return backendConnection.Get();
}

engine::Routine LoadingScreen::LoadRealtimeConnection() {
  while (!realtime::Network::connected()) co_await engine::WaitForSeconds(delay);
  // Only moves the bar. The scene load does not wait for the real-time connection; just a first
  // play needs it later, for its room.
  progress += 20;
  ShowProgress();
}

engine::Routine LoadingScreen::LoadBackendConnection() {
  while (true) {
    auto* backend = Backend();
    // Being signed in is not enough: LoadScene reads FirstPlay, which is meaningful only once the
    // player's data is in.
    if (backend::Client::Current().authenticated() && backend && backend->IsPlayerDataLoaded()) break;
    co_await engine::WaitForSeconds(delay);
  }
  // Together with the 20 of the real-time wait this adds 50, the value from which
  // CheckAsyncProgress counts on.
  progress += 30;
  ShowProgress();
  StartCoroutine("LoadScene", LoadScene());
}

engine::Routine LoadingScreen::LoadScene() {
  // The watchdog must not reload the Loading scene while the next one is being chosen;
  // CheckAsyncProgress starts it afresh.
  StopCoroutine("ShowBadConnection");
  // The second test keeps the tutorial from being initialised again when the Loading scene comes
  // up once more during it.
  if (LocalGameData::GeneralData().FirstPlay() && !Modals::HasInitTutorial()) {
    engine::Log::Info("<color=yellow>FIRST PLAY - INIT TUTORIAL</color>");
    if (auto* manager = TutorialManager::Instance(); manager && manager->controller)
      manager->controller->Init();
    else
      engine::Log::Error("The tutorial's manager has no controller");
  }
  SceneLoader* loader = SceneLoader::Instance();
  // A scene named by the loader wins; without a loader or a name the road leads to the main
  // screen.
  loadSceneName = loader && !loader->LevelLoaderScene().empty() ? loader->LevelLoaderScene()
                                                                 : SceneLoader::sceneMainScreen;
  co_await engine::WaitForSeconds(delay);
  async = engine::SceneManager::LoadSceneAsync(loadSceneName);
  if (!async) {
    engine::Log::Error("The scene " + loadSceneName + " cannot be loaded");
    co_return;
  }
  // Holds the loaded scene back until CheckActivateScene has checked the version and, on a first
  // play, the room.
  async->allowSceneActivation = false;
  StartCoroutine("CheckAsyncProgress", CheckAsyncProgress());
}

engine::Routine LoadingScreen::CheckAsyncProgress() {
  // Stopped and started again so that its 15 seconds count from the beginning of the scene load.
  StopCoroutine("ShowBadConnection");
  StartCoroutine("ShowBadConnection", ShowBadConnection());
  SetBadConnectionVisible(false);
  m_checkProgress = false;
  while (true) {
    // Seen one pass after it is set, so the activation check begins a delay later than the data's
    // arrival.
    if (m_checkProgress) {
      StartCoroutine("CheckActivateScene", CheckActivateScene());
      co_return;
    }
    asyncProgress = async->progress;
    // Maps the load onto the upper half of the bar: 0 gives 50, 0.5 gives 77 and 0.9 gives 99. The
    // test for 99 below is therefore met at about 0.9, without waiting for a full 1, which a held
    // scene does not reach.
    progress = std::floor(asyncProgress * 55.f + 50.f);
    ShowProgress();
    if (progress >= 99) {
      if (backend::Client::Current().authenticated()) {
        // The player's data is asked for too: after a recovery the flag goes down until the
        // recovered account's document is in, and the scene must not open on the previous one.
        auto* backend = Backend();
        m_checkProgress = m_checkProgress ||
                          (backend && backend->IsEssentialDataLoaded() && backend->IsPlayerDataLoaded());
      } else {
        // The session was lost during the load, so the whole sequence starts over instead of
        // opening a scene without a signed-in player.
        engine::SceneManager::LoadScene(SceneLoader::sceneLoading);
      }
    }
    co_await engine::WaitForSeconds(delay);
  }
}

engine::Routine LoadingScreen::CheckActivateScene() {
  // When the service reports a newer version the routine ends with activation still held, so the
  // player stays on the Loading screen with the update warning. An equal or lower version passes.
  if (ZuntURL::backendVersion < LocalGameData::MetaData().GameVersion()) {
    const std::string url = ZuntURL::GetStoreURL();
    Modals::ShowWarning(
        [url] {
          if (!url.empty()) engine::Application::OpenURL(url);
        },
        LangKeys::GameOutdated, LangKeys::Update);
    if (auto* modals = Modals::Instance())
      if (auto* popup = modals->currentPopupModal.Get()) popup->SetCanBlockClose(true);
    engine::Log::Warning("The backend's game version is newer than this client's: update needed");
    co_return;
  }
  // A returning player's scene opens at once; a first play goes on to wait for a real-time room.
  if (!LocalGameData::GeneralData().FirstPlay()) {
    async->allowSceneActivation = true;
    ShowProgressText("100%");
    co_return;
  }
  while (true) {
    if (realtime::Network::inRoom()) {
      async->allowSceneActivation = true;
      ShowProgressText("100%");
      co_return;
    }
    // Asked once a second: the connection asks again after a failed request.
    if (auto& createRoom = startup::StartupHooks::Get().createTutorialRoom) createRoom();
    co_await engine::WaitForSeconds(1.f);
  }
}

// Ten seconds of silence, then the label and, if the backend is down, a reconnect; five seconds
// later both connections are tested. If either is still down the Loading scene starts again, and
// with it a new watchdog.
engine::Routine LoadingScreen::ShowBadConnection() {
  co_await engine::WaitForSeconds(10.f);
  SetBadConnectionVisible(true);
  if (!BackendUp()) backend::Client::Current().Reconnect();
  co_await engine::WaitForSeconds(5.f);
  if (realtime::Network::connected() && BackendUp()) {
    SetBadConnectionVisible(false);
    co_return;
  }
  engine::Log::Info("Connections still down: starting the Loading scene again");
  engine::SceneManager::LoadScene(SceneLoader::sceneLoading);
}

void LoadingScreen::OnDisconnectedFromRealtime() {
  // Despite its name, the flag records that the warning has been shown: it goes up with the first
  // loss, and further losses add no second popup.
  if (canShowWarningPopup) return;
  canShowWarningPopup = true;
  Modals::ShowWarning({}, LangKeys::NoConnection, LangKeys::Ok);
  if (auto* modals = Modals::Instance())
    if (auto* popup = modals->currentPopupModal.Get()) popup->SetCanBlockClose(false);
}

// ---- showing --------------------------------------------------------------------------------

void LoadingScreen::ShowProgress() {
  // The bar takes a fraction and the label a whole percentage: 50 becomes 0.5 and "50%".
  if (auto* bar = progressBar.Get()) bar->SetValue(progress / 100.f);
  ShowProgressText(std::to_string(static_cast<int>(progress)) + "%");
}

void LoadingScreen::ShowProgressText(const std::string& text) {
  if (auto* label = progressLabel.Get()) label->SetText(text);
}

void LoadingScreen::SetBadConnectionVisible(bool visible) {
  if (auto* label = badConnectionLabel.Get()) label->gameObject().SetActive(visible);
}

// ---- the loading animation ------------------------------------------------------------------

void LoadingSprites::Awake() {
  // The list is built here and only read in OnEnable; a tweener destroyed in between leaves an
  // empty handle and is skipped.
  tweeners.clear();
  for (auto* t : GetComponentsInChildren<ui::Tweener>(true)) tweeners.emplace_back(t);
}

void LoadingSprites::OnEnable() {
  for (auto& handle : tweeners)
    if (auto* t = handle.Get()) {
      // Rewound before playing, so each showing starts from the beginning and not from where the
      // last one stopped.
      t->ResetToBeginning();
      t->PlayForward();
    }
}
