#include "startup/connection_watcher.h"

#include <string>

#include "data/connection/connection_hooks.h"
#include "foundation/popups/modals.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/realtime/network.h"
#include "startup/scene_loader.h"
#include "tutorial/tutorial_manager.h"

void ConnectionWatcher::Start() {
  if (realtime::Network::connected()) return;
  engine::Log::Info("ConnectionWatcher: not connected to the real-time service");
  const auto state = realtime::Network::connectionState();
  if (state == realtime::ClientState::Disconnected) {
    engine::Log::Info("ConnectionWatcher: the connection is gone");
    ChangeScene();
  } else {
    engine::Log::Info("ConnectionWatcher: connection state " + std::to_string(static_cast<int>(state)));
  }
}

void ConnectionWatcher::OnDisconnectedFromRealtime() {
  // The store's purchase flow takes the player out of the game and back; a loss meanwhile is
  // left alone.
  Modals* modals = engine::Object::FindObjectOfType<Modals>();
  engine::Component* store = modals ? modals->PopupStore() : nullptr;
  if (store && store->gameObject().activeInHierarchy()) return;
  engine::Log::Info("<color=red>" + name() + ": OnDisconnectedFromRealtime</color>");
  ChangeScene();
}

void ConnectionWatcher::ChangeScene() {
  if (Modals::HasInitTutorial()) {
    if (auto* manager = engine::Object::FindObjectOfType<TutorialManager>()) {
      Modals::SetHasInitTutorial(false);
      // At once, not at the end of the frame: the Loading scene may come up within this frame,
      // and its sequence must find no manager to initialise but a new one.
      engine::Object::DestroyImmediate(&manager->gameObject());
    }
    engine::SceneManager::LoadScene(SceneLoader::sceneLoading);
    return;
  }
  const std::string active = engine::SceneManager::GetActiveScene().name();
  if (active == SceneLoader::sceneGameplay || active == SceneLoader::sceneBlacksmith ||
      active == SceneLoader::sceneCaravan)
    return;
  SceneLoader::Load(SceneLoader::sceneLoading);
  if (auto& intro = Game::Backend::ConnectionHooks::Get().requestMainScreenIntro) intro();
}
