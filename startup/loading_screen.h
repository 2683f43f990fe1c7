#pragma once
// The Loading scene's controller. Every visit runs the same sequence: wait for the real-time
// connection and for the backend login with the player's data, load the target scene with its
// activation held while the progress moves, wait at 99 % for the essential data, hold outdated
// clients at the update popup, make the tutorial's one-player room on first play, then activate
// the scene. A watchdog shows a bad-connection notice and starts the Loading scene again when a
// connection stays down.

#include <memory>
#include <string>
#include <vector>

#include "data/connection/backend_connection.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene.h"
#include "platform/realtime/network_behaviour.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/tweener.h"

class LoadingScreen : public realtime::NetworkBehaviour {
 public:
  engine::Handle<ui::Label> progressLabel;
  engine::Handle<ui::Label> badConnectionLabel;
  engine::Handle<ui::ProgressBar> progressBar;
  float progress = 0;
  float asyncProgress = 0;
  std::string loadSceneName;
  std::shared_ptr<engine::AsyncOperation> async;
  engine::Handle<Game::Backend::BackendConnection> backendConnection;
  bool canShowWarningPopup = false;
  float delay = 0.1f;

  // Picks the language from the system's when none is saved.
  void SetupLanguage();
  // Saves the shadows and battery settings from the system and sets the frame rate.
  void CheckSystem();

  void Awake() override;
  void Start() override;
  void OnDisconnectedFromRealtime() override;

 private:
  void ShowProgress();
  void ShowProgressText(const std::string& text);
  void SetBadConnectionVisible(bool visible);
  Game::Backend::BackendConnection* Backend();

  engine::Routine ShowBadConnection();
  engine::Routine LoadRealtimeConnection();
  engine::Routine LoadBackendConnection();
  engine::Routine LoadScene();
  engine::Routine CheckAsyncProgress();
  engine::Routine CheckActivateScene();

  bool m_checkProgress = false;
};

// Restarts the loading animation every time the scene shows it.
class LoadingSprites : public engine::Component {
 public:
  std::vector<engine::Handle<ui::Tweener>> tweeners;
  void Awake() override;
  void OnEnable() override;
};
