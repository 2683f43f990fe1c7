#pragma once
// The networked relay: the real-time relay's rules served over ENet (UDP, one reliable ordered
// channel). Either poll it from a loop of your own or let it run its own thread; never both.
//
//   relay::RelayServer server;
//   if (!server.Start(5056)) ...;     // port 0: the system picks one, read it from port()
//   server.StartThread();             // or: while (...) server.Poll(10);
//   ...
//   server.Stop();

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "platform/realtime/relay_core.h"

struct _ENetHost;
struct _ENetPeer;

namespace relay {

class RelayServer {
 public:
  struct Options {
    std::size_t maxPeers = 1024;  // at most 4095
    realtime::RelayCore::Options core;
  };

  RelayServer();
  explicit RelayServer(Options options);
  ~RelayServer();
  RelayServer(const RelayServer&) = delete;
  RelayServer& operator=(const RelayServer&) = delete;

  // Binds the port on that address (loopback unless told otherwise). False, with a logged
  // error, when the port cannot be had or the server already runs.
  bool Start(std::uint16_t port, const std::string& bindAddress = "127.0.0.1");
  std::uint16_t port() const { return m_port; }
  bool started() const { return m_host != nullptr; }

  // Services the network once, waiting up to `timeoutMs` for the first event, and sends what
  // the relay answered. Not while the server's own thread runs.
  void Poll(int timeoutMs = 0);
  // Runs Poll on a thread of its own until Stop.
  bool StartThread();
  // Drops every client and frees the port; harmless when repeated.
  void Stop();

  // Counts read from any thread.
  std::size_t roomCount() const { return m_rooms.load(); }
  std::size_t clientCount() const { return m_clients.load(); }
  std::uint64_t droppedFrames() const { return m_dropped.load(); }

 private:
  void SendTo(realtime::RelayCore::PeerId peer, const realtime::wire::Bytes& bytes);
  void DropPeer(realtime::RelayCore::PeerId peer, realtime::DisconnectCause cause);
  void UpdateCounts();

  Options m_options;
  _ENetHost* m_host = nullptr;
  std::uint16_t m_port = 0;
  std::unique_ptr<realtime::RelayCore> m_core;
  std::map<realtime::RelayCore::PeerId, _ENetPeer*> m_peers;
  realtime::RelayCore::PeerId m_nextPeer = 1;
  std::thread m_thread;
  std::atomic<bool> m_stop{false};
  std::atomic<std::size_t> m_rooms{0}, m_clients{0};
  std::atomic<std::uint64_t> m_dropped{0};
};

}  // namespace relay
