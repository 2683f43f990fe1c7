/*
 * Start looks up the backend connection before calling InitMainScreen, so the view controller can
 * already ask for it there. A missing connection is logged but does not hold the screen back.
 */
#include "shell/main_screen/main_screen_model.h"

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "shell/main_screen/main_screen_manager.h"

void MainScreenModel::Start() {
  m_backendConnection = engine::Object::FindObjectOfType<Game::Backend::BackendConnection>();
  if (!m_backendConnection) engine::Log::Error("MainScreenModel: the scene has no backend connection");
  MainScreenManager* screen = manager();
  if (auto* view = screen ? screen->mainViewController.Get() : nullptr)
    view->InitMainScreen();
  else
    engine::Log::Error("MainScreenModel: the screen has no view controller to start");
}

void MainScreenModel::OnDisable() {
  // Empties the whole event, including handlers added by others.
  if (auto* backend = m_backendConnection.Get()) backend->OnFacebookConnected.Clear();
}
