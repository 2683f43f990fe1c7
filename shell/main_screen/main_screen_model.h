#pragma once
// The main screen's model: the action of each building, by index, and the scene's backend
// connection. Its start is the screen's start: it finds the connection and hands over to the view
// controller's InitMainScreen.

#include <array>
#include <string>

#include "data/connection/backend_connection.h"
#include "platform/engine/handle.h"
#include "shell/main_screen/main_screen_element.h"

class MainScreenModel : public MainScreenElement {
 public:
  static constexpr std::size_t kBuildings = 8;
  // Building i runs the action SceneNames()[i]; the tutorial relies on 2 being the arena, 3 the
  // tavern, 4 the blacksmith and 5 the caravan.
  const std::array<std::string, kBuildings>& SceneNames() const { return _sceneNames; }

  Game::Backend::BackendConnection* BackendConnection() const { return m_backendConnection.Get(); }

  void Start() override;
  void OnDisable() override;

 private:
  std::array<std::string, kBuildings> _sceneNames = {"Shop",       "DeckScreen", "Gameplay", "Tavern",
                                                     "Blacksmith", "Caravan",    "Events",   "Exit"};
  engine::Handle<Game::Backend::BackendConnection> m_backendConnection;
};
