#pragma once
// The composition root: the one place that knows every part of the game and wires them into a
// world. Lower parts reach higher ones only through the hook bundles and scene extensions set
// here; at the end of the wiring every hook left empty is logged by name, so the list of what is
// not built yet is visible in every run.
//
//   engine::World world(settings);
//   engine::World::Scope scope(world);
//   zunt::Options options;
//   options.print = [](const std::string& line) { std::puts(line.c_str()); };
//   zunt::CompositionRoot game(options);  // kept as long as the world runs
//   if (!game.Install()) return 1;
//   // ...step the world...

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend/endpoint.h"
#include "platform/backend/transport.h"

namespace realtime {
class InProcessRelay;
}
namespace server {
class BackendService;
}

namespace zunt {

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

  // The road leads straight to the arena, which fights the computer at once (see battle_demo.h).
  bool battleDemo = false;
  // A scripted player (match/autoplay) with this seed plays battles; none when empty.
  std::optional<std::uint32_t> autoplaySeed;
  // Battles the scripted player plays before it quits the game; 0: no end.
  int autoplayBattles = 0;
  // Seconds the arena waits for another player before the computer comes; 0: its own wait.
  int arenaWaitSeconds = 0;
  // Seconds the splash shows before it releases the Loading scene.
  float splashSeconds = 1.f;
  // Each scene change and, on the main screen, the player's id and balances, one line each.
  std::function<void(const std::string& line)> print;
};

class CompositionRoot {
 public:
  explicit CompositionRoot(Options options);
  ~CompositionRoot();
  CompositionRoot(const CompositionRoot&) = delete;
  CompositionRoot& operator=(const CompositionRoot&) = delete;

  // In the current world: puts every service and hook in place, registers the scenes, templates
  // and scene extensions, installs the transports and loads the splash. False (with `error`
  // filled and logged) when the embedded backend cannot be opened.
  bool Install(std::string* error = nullptr);

  // The hooks this wiring left empty, "Bundle.hook" each, in wiring order.
  const std::vector<std::string>& EmptyHooks() const { return m_emptyHooks; }

  // The embedded service and its transport, when the backend runs in the process.
  std::shared_ptr<server::BackendService> service() const { return m_service; }
  std::shared_ptr<backend::EmbeddedTransport> embeddedTransport() const { return m_embedded; }

 private:
  std::string ContentFolder() const;
  bool InstallBackend(std::string* error);
  void InstallRealtime();
  void EmplaceServices();
  void WireFoundation();
  void WireData();
  void WireStartup();
  void WireTutorial();
  void RegisterSceneExtensions();
  // The quests button and popup on the caravan screen, and the fly-out behind the event popup.
  void WireQuests();
  void InstallAdNotices();
  // The store stand-in's receipts and the purchase manager's start and popup.
  bool InstallStore(std::string* error);
  void LogEmptyHooks();

  Options m_options;
  // The key the store's receipts are signed with when the backend runs in the process.
  std::string m_receiptKey;
  std::shared_ptr<server::BackendService> m_service;
  std::shared_ptr<backend::EmbeddedTransport> m_embedded;
  std::vector<std::string> m_emptyHooks;
};

// The file beside the embedded backend's database that keeps the key its store receipts are
// signed with, when no key is set ($ZUNT_STORE_RECEIPT_KEY): made once, so a purchase delivered
// again at a later start still verifies.
std::string StoreReceiptKeyFile(const std::string& databasePath);
// The key for an embedded backend on `databasePath`: the set one, else the file's (made once).
// Empty, with `error` filled, when neither is there and none can be made.
std::string EmbeddedStoreReceiptKey(const std::string& databasePath, std::string* error = nullptr);

// Reads "HOST:PORT" (a port from 1 to 65535), as the game's options name a server or a relay.
bool ParseAddress(std::string_view text, std::string& host, int& port);

}  // namespace zunt
