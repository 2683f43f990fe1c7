#pragma once
// The networked relay: the real-time relay's rules served over ENet (UDP, one reliable ordered
// channel). One thread talks to the network and keeps the books of who is where; the rooms are
// served on the core's fixed pool of threads. Either poll it from a loop of your own or let it
// run its own thread; never both.
//
//   relay::RelayServer server;
//   if (!server.Start(5056)) ...;     // port 0: the system picks one, read it from port()
//   server.StartThread();             // or: while (...) server.Poll(10);
//   ...
//   server.Stop();
//
// Against what an outsider can send it: a connection that does not say hello in time is
// dropped, and so is a handshake that never completes; connections from one address are
// limited; when a new connection finds every slot taken, the oldest connection that has been
// silent for longer than a grace without saying hello makes way for it, so a flood of silent
// connections cannot lock new players out; a client that lets more than a set amount of frames
// wait for its acknowledgement is dropped.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/realtime/relay_core.h"

struct _ENetAddress;
struct _ENetEvent;
struct _ENetHost;
struct _ENetPeer;
struct _ENetPacket;

namespace relay {

class RelayServer {
 public:
  // The core's options as a server wants them: rooms served on a pool of threads.
  static realtime::RelayCore::Options PooledCore(std::size_t workers = 4) {
    realtime::RelayCore::Options o;
    o.workers = workers;
    return o;
  }

  struct Options {
    std::size_t maxPeers = 1024;           // connection slots, at most 4095
    std::size_t maxPeersPerAddress = 32;   // 0: no limit; players behind one NAT share an address
    std::uint32_t helloTimeoutMs = 5000;   // from the first packet of a connection to its hello
    // Silent this long, a connection without hello may have to make way for a new one.
    std::uint32_t helloGraceMs = 1000;
    std::size_t maxBacklogBytesPerPeer = 8u << 20;  // sent and not yet acknowledged
    std::uint32_t reportIntervalMs = 0;    // a line of stats in the log this often; 0: never
    realtime::RelayCore::Options core = PooledCore();  // its onOutput is the server's own
  };

  // What the relay holds and has refused, to report and to check the bounds against.
  struct Stats {
    realtime::RelayCore::Stats core;
    std::size_t clients = 0;             // connected, with or without a hello
    std::size_t withoutHello = 0;        // connected, no hello yet
    std::size_t handshakes = 0;          // slots held by a connection not yet made
    std::size_t slotsInUse = 0;
    std::size_t backlogBytes = 0;        // sent, waiting for acknowledgement
    std::size_t largestBacklogBytes = 0; // of one client
    std::uint64_t refusedByAddress = 0;
    std::uint64_t helloTimeouts = 0;     // connections and handshakes
    std::uint64_t madeWay = 0;           // dropped to keep slots free
    std::uint64_t backlogDrops = 0;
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

  // Services the network once, waiting up to `timeoutMs` for traffic or for the rooms'
  // answers, and sends what the relay answered. Not while the server's own thread runs.
  void Poll(int timeoutMs = 0);
  // Runs Poll on a thread of its own until Stop.
  bool StartThread();
  // Drops every client and frees the port; harmless when repeated.
  void Stop();

  // Read from any thread. The stats are as of the last poll (on the server's own thread, as of
  // at most a tenth of a second ago).
  std::size_t roomCount() const { return m_rooms.load(); }
  std::size_t clientCount() const { return m_clients.load(); }
  std::uint64_t droppedFrames() const { return m_dropped.load(); }
  Stats stats() const;

 private:
  struct Record;
  using Clock = std::chrono::steady_clock;
  enum Tally { kRefusedByAddress, kHelloTimeout, kMadeWay, kBacklog, kTallies };

  void Round(int timeoutMs, bool refreshStats);
  void Wait(int timeoutMs);
  void Service();
  void OnConnect(_ENetPeer* peer);
  void Housekeeping(Clock::time_point now);
  void MakeRoom(const _ENetAddress& from);
  static int Intercept(_ENetHost* host, _ENetEvent* event);
  void PublishCounts();
  void SendTo(realtime::RelayCore::PeerId peer, const realtime::wire::Bytes& bytes);
  void DropPeer(realtime::RelayCore::PeerId peer, realtime::DisconnectCause cause);
  void Kill(realtime::RelayCore::PeerId peer, std::uint32_t reason);
  void Forget(realtime::RelayCore::PeerId peer);
  void Note(Tally tally, const std::string& text);
  void RefreshStats();
  void Report();
  void Log(engine::LogLevel level, const std::string& text) const;
  static void PacketFreed(_ENetPacket* packet);

  Options m_options;
  _ENetHost* m_host = nullptr;
  std::uint16_t m_port = 0;
  int m_wakeFd = -1;
  std::atomic<bool> m_more{false};  // a round stopped with events left, or the rooms answered
  std::unique_ptr<realtime::RelayCore> m_core;
  std::map<realtime::RelayCore::PeerId, std::unique_ptr<Record>> m_peers;
  std::vector<std::unique_ptr<Record>> m_retired;  // gone, with packets ENet still holds
  std::map<std::uint32_t, std::size_t> m_perAddress;
  std::deque<std::pair<Clock::time_point, realtime::RelayCore::PeerId>> m_awaitingHello;  // in connect order
  struct Slot {
    std::uint32_t connectID = 0;
    Clock::time_point since{};
  };
  std::vector<Slot> m_slots;  // by ENet peer slot: when a handshake that is not ours yet began
  std::vector<realtime::RelayCore::PeerId> m_doomed;
  realtime::RelayCore::PeerId m_nextPeer = 1;
  std::size_t m_backlog = 0;
  Clock::time_point m_lastHousekeeping{}, m_lastStats{}, m_lastReport{}, m_tallyWindow{};
  std::uint64_t m_tallies[kTallies] = {};
  std::uint64_t m_unlogged[kTallies] = {};
  bool m_logged[kTallies] = {};
  std::thread m_thread;
  std::atomic<bool> m_stop{false};
  std::atomic<std::size_t> m_rooms{0}, m_clients{0};
  std::atomic<std::uint64_t> m_dropped{0};
  mutable std::mutex m_statsMutex;
  Stats m_stats;
};

}  // namespace relay
