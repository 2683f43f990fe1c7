#pragma once
// Puts the whole game into a world: its scenes and templates, the backend (the service embedded
// in the process, with its database in the data folder, or a remote `zunt-server`), the
// real-time transport (offline one-player rooms unless a relay is named) and the start of the
// road at the splash.
//
//   engine::World world(settings);
//   engine::World::Scope scope(world);
//   startup::Options options;
//   options.print = [](const std::string& line) { std::puts(line.c_str()); };
//   startup::GameSetup game(options);  // kept as long as the world runs
//   if (!game.Install()) return 1;
//   // ...step the world...

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/backend/endpoint.h"
#include "platform/backend/transport.h"

namespace realtime {
class InProcessRelay;
}
namespace server {
class BackendService;
}

namespace startup {

struct Options {
  // The backend. A port above 0 points the client at a `zunt-server`; otherwise the service runs
  // in the process on `databasePath` (empty: "backend.sqlite" in the data folder).
  std::string backendHost = "127.0.0.1";
  int backendPort = 0;
  std::string databasePath;
  std::string contentFolder;  // empty: the shipped content
  // Serves the embedded transport instead of a service of its own (tests share or wrap one).
  std::shared_ptr<backend::Endpoint> endpoint;

  // The real-time service. A relay port above 0 uses the networked relay; an in-process relay
  // serves simulations; otherwise offline one-player rooms.
  std::string relayHost = "127.0.0.1";
  std::uint16_t relayPort = 0;
  realtime::InProcessRelay* inProcessRelay = nullptr;

  // Seconds the splash shows before it releases the Loading scene.
  float splashSeconds = 1.f;
  // Each scene change and, on the main screen, the player's id and balances, one line each.
  std::function<void(const std::string& line)> print;
};

class GameSetup {
 public:
  explicit GameSetup(Options options);
  ~GameSetup();
  GameSetup(const GameSetup&) = delete;
  GameSetup& operator=(const GameSetup&) = delete;

  // In the current world: registers everything, installs the transports and loads the splash.
  // False (with `error` filled and logged) when the embedded backend cannot be opened.
  bool Install(std::string* error = nullptr);

  // The embedded service and its transport, when the backend runs in the process.
  std::shared_ptr<server::BackendService> service() const { return m_service; }
  std::shared_ptr<backend::EmbeddedTransport> embeddedTransport() const { return m_embedded; }

 private:
  void InstallAdNotices();
  Options m_options;
  std::shared_ptr<server::BackendService> m_service;
  std::shared_ptr<backend::EmbeddedTransport> m_embedded;
};

// Reads "HOST:PORT" (a port from 1 to 65535), as the game's options name a server or a relay.
bool ParseAddress(std::string_view text, std::string& host, int& port);

// The line the road prints for the player on the main screen.
std::string PlayerLine();

}  // namespace startup
