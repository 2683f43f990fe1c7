#include "server/relay/relay_server.h"

#include <enet/enet.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <thread>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/engine/log.h"
#include "platform/realtime/enet_transport.h"

namespace relay {

using realtime::ENetDropReason;
using realtime::RelayCore;

namespace {

// A round hands at most this many events to the core before the rooms get their work and the
// answers go out, so a flood cannot hold back the traffic of everyone else.
constexpr int kEventsPerRound = 4096;
// ENet must be serviced this often for its resends and pings, whatever the traffic.
constexpr int kLongestWaitMs = 5;
constexpr auto kSpinForAnswers = std::chrono::microseconds(100);
constexpr auto kHousekeepingEvery = std::chrono::milliseconds(1);
constexpr auto kStatsEvery = std::chrono::milliseconds(100);
constexpr auto kTallyWindow = std::chrono::seconds(1);
// Data waiting in ENet for one client to be handed over; past it ENet stops acknowledging, and
// the client waits and sends again.
constexpr std::size_t kWaitingDataPerPeer = 256 * 1024;
// A burst from a thousand clients at once must not overflow the socket (the system caps this at
// its own maximum).
constexpr int kSocketBuffer = 4 << 20;

RelayCore::PeerId IdOf(ENetPeer* peer) {
  return static_cast<RelayCore::PeerId>(reinterpret_cast<std::uintptr_t>(peer->data));
}

std::string AddressText(const ENetAddress& address) {
  char text[64] = "?";
  enet_address_get_host_ip(&address, text, sizeof text);
  return text;
}

// The server whose host is being serviced on this thread, for ENet's intercept, which gets no
// context of its own.
thread_local RelayServer* t_serving = nullptr;

// Whether a datagram asks for a new connection: addressed to no peer yet, its first command a
// connect.
bool AsksToConnect(const ENetHost& host) {
  if (host.receivedDataLength < 4) return false;
  const enet_uint8* data = host.receivedData;
  const enet_uint16 header = static_cast<enet_uint16>((data[0] << 8) | data[1]);
  const enet_uint16 peerID = header & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
  if (peerID != ENET_PROTOCOL_MAXIMUM_PEER_ID) return false;
  const std::size_t command = (header & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? 4 : 2;
  return command < host.receivedDataLength &&
         (data[command] & ENET_PROTOCOL_COMMAND_MASK) == ENET_PROTOCOL_COMMAND_CONNECT;
}

const char* const kTallyNames[] = {"connections refused over the limit per address",
                                   "connections dropped without a hello", "connections dropped to make way for new ones",
                                   "clients dropped for their backlog"};

}  // namespace

// A connected client as the server knows it.
struct RelayServer::Record {
  RelayServer* server = nullptr;
  ENetPeer* peer = nullptr;
  ENetAddress address{};
  RelayCore::PeerId id = 0;
  std::size_t backlog = 0;  // bytes of our packets ENet still holds for it
  bool doomed = false;
};

RelayServer::RelayServer() : RelayServer(Options{}) {}

RelayServer::RelayServer(Options options) : m_options(std::move(options)) {}

RelayServer::~RelayServer() { Stop(); }

void RelayServer::Log(engine::LogLevel level, const std::string& text) const {
  if (m_options.core.log)
    m_options.core.log(level, text);
  else
    engine::Log::Write(level, text);
}

bool RelayServer::Start(std::uint16_t port, const std::string& bindAddress) {
  if (m_host) {
    Log(engine::LogLevel::Error, "relay: already serving on port " + std::to_string(m_port));
    return false;
  }
  if (!realtime::EnsureENet()) {
    Log(engine::LogLevel::Error, "relay: the network library could not start");
    return false;
  }
  ENetAddress address{};
  if (enet_address_set_host(&address, bindAddress.c_str()) != 0) {
    Log(engine::LogLevel::Error, "relay: the address " + bindAddress + " cannot be resolved");
    return false;
  }
  address.port = port;
  const std::size_t slots = std::clamp<std::size_t>(m_options.maxPeers, 1, ENET_PROTOCOL_MAXIMUM_PEER_ID);
  m_host = enet_host_create(&address, slots, 1, 0, 0);
  if (!m_host) {
    Log(engine::LogLevel::Error, "relay: cannot serve on " + bindAddress + ":" + std::to_string(port));
    return false;
  }
  enet_socket_set_option(m_host->socket, ENET_SOCKOPT_RCVBUF, kSocketBuffer);
  enet_socket_set_option(m_host->socket, ENET_SOCKOPT_SNDBUF, kSocketBuffer);
  m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  // A frame above the protocol's limit is refused before ENet gathers it.
  m_host->maximumPacketSize = realtime::kMaxFrameSize;
  m_host->maximumWaitingData = kWaitingDataPerPeer;
  // One over the limit: that connection is let in, so that it can be refused with a reason the
  // client reports; ENet ignores the ones past it.
  m_host->duplicatePeers =
      m_options.maxPeersPerAddress == 0 ? std::size_t{ENET_PROTOCOL_MAXIMUM_PEER_ID} : m_options.maxPeersPerAddress + 1;
  m_slots.assign(m_host->peerCount, Slot{});
  m_host->intercept = &RelayServer::Intercept;
  ENetAddress bound{};
  m_port = enet_socket_get_address(m_host->socket, &bound) == 0 ? bound.port : port;

  realtime::RelayCore::Options core = m_options.core;
  const int wakeFd = m_wakeFd;
  core.onOutput = [this, wakeFd] {
    m_more = true;
    const std::uint64_t one = 1;
    if (wakeFd >= 0) [[maybe_unused]] auto written = write(wakeFd, &one, sizeof one);
  };
  if (!core.log) core.log = [](engine::LogLevel level, std::string_view text) { engine::Log::Write(level, text); };
  m_core = std::make_unique<RelayCore>(
      std::move(core), [this](RelayCore::PeerId peer, const realtime::wire::Bytes& bytes) { SendTo(peer, bytes); },
      [this](RelayCore::PeerId peer, realtime::DisconnectCause cause) { DropPeer(peer, cause); });
  m_stop = false;
  const auto now = Clock::now();
  m_lastHousekeeping = m_lastStats = m_lastReport = m_tallyWindow = now;
  Log(engine::LogLevel::Info, "relay: serving on " + bindAddress + ":" + std::to_string(m_port) + " with " +
                                  std::to_string(m_options.core.workers) + " room threads");
  return true;
}

void RelayServer::PacketFreed(ENetPacket* packet) {
  auto* record = static_cast<Record*>(packet->userData);
  if (!record) return;
  record->backlog -= packet->dataLength;
  record->server->m_backlog -= packet->dataLength;
}

void RelayServer::SendTo(RelayCore::PeerId peer, const realtime::wire::Bytes& bytes) {
  auto it = m_peers.find(peer);
  // A peer whose leave ENet has seen but not yet reported gets nothing more.
  if (it == m_peers.end() || it->second->doomed || it->second->peer->state != ENET_PEER_STATE_CONNECTED) return;
  Record& record = *it->second;
  if (record.backlog + bytes.size() > m_options.maxBacklogBytesPerPeer) {
    // It has stopped acknowledging (or never could keep up): what waits for it would only grow.
    Note(kBacklog, "relay: dropped peer " + std::to_string(peer) + " at " + AddressText(record.address) + ": " +
                       std::to_string(record.backlog) + " bytes wait for it to acknowledge, over the limit of " +
                       std::to_string(m_options.maxBacklogBytesPerPeer));
    record.doomed = true;
    m_doomed.push_back(peer);
    return;
  }
  ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
  if (!packet) {
    Log(engine::LogLevel::Warning, "relay: a frame for peer " + std::to_string(peer) + " could not be made");
    return;
  }
  // ENet may send it within this round's service, before the round ends.
  PublishCounts();
  packet->userData = &record;
  packet->freeCallback = &RelayServer::PacketFreed;
  record.backlog += bytes.size();
  m_backlog += bytes.size();
  if (enet_peer_send(record.peer, 0, packet) != 0) {
    enet_packet_destroy(packet);
    Log(engine::LogLevel::Warning, "relay: a frame for peer " + std::to_string(peer) + " could not be queued");
  }
}

// The counts are published before any answer leaves: a client that has heard its answer is
// counted by whoever reads them next, on any thread.
void RelayServer::PublishCounts() {
  m_rooms = m_core->roomCount();
  m_clients = m_peers.size();
}

void RelayServer::DropPeer(RelayCore::PeerId peer, realtime::DisconnectCause cause) {
  auto it = m_peers.find(peer);
  if (it == m_peers.end()) return;
  const auto reason =
      cause == realtime::DisconnectCause::ProtocolMismatch ? ENetDropReason::ProtocolMismatch : ENetDropReason::ByServer;
  // Later: the refusal already queued for the peer goes out first. The relay forgets the peer
  // when ENet reports the disconnect.
  enet_peer_disconnect_later(it->second->peer, static_cast<std::uint32_t>(reason));
}

void RelayServer::Kill(RelayCore::PeerId id, std::uint32_t reason) {
  auto it = m_peers.find(id);
  if (it == m_peers.end()) return;
  ENetPeer* peer = it->second->peer;
  peer->data = nullptr;
  // Now: the slot is free at once, and what waits for the peer is let go with it.
  enet_peer_disconnect_now(peer, reason);
  Forget(id);
}

void RelayServer::Forget(RelayCore::PeerId id) {
  auto it = m_peers.find(id);
  if (it == m_peers.end()) return;
  std::unique_ptr<Record> record = std::move(it->second);
  m_peers.erase(it);
  if (auto a = m_perAddress.find(record->address.host); a != m_perAddress.end() && --a->second == 0)
    m_perAddress.erase(a);
  m_core->Disconnected(id);
  // Its packets point at the record: it stays until ENet has let the last of them go.
  if (record->backlog > 0) m_retired.push_back(std::move(record));
}

void RelayServer::Note(Tally tally, const std::string& text) {
  ++m_tallies[tally];
  // The first of each kind in a window is logged in full, the rest counted: a flood would
  // otherwise write a line per packet.
  if (!m_logged[tally]) {
    m_logged[tally] = true;
    Log(engine::LogLevel::Warning, text);
  } else {
    ++m_unlogged[tally];
  }
}

void RelayServer::OnConnect(ENetPeer* peer) {
  const std::uint32_t host = peer->address.host;
  if (m_options.maxPeersPerAddress != 0 && m_perAddress[host] >= m_options.maxPeersPerAddress) {
    Note(kRefusedByAddress, "relay: refused a connection from " + AddressText(peer->address) + ": it has " +
                                std::to_string(m_perAddress[host]) + " connections, the limit per address");
    peer->data = nullptr;
    enet_peer_disconnect_now(peer, static_cast<std::uint32_t>(ENetDropReason::TooManyFromAddress));
    if (m_perAddress[host] == 0) m_perAddress.erase(host);
    return;
  }
  const RelayCore::PeerId id = m_nextPeer++;
  auto record = std::make_unique<Record>();
  record->server = this;
  record->peer = peer;
  record->address = peer->address;
  record->id = id;
  peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
  ++m_perAddress[host];
  m_peers[id] = std::move(record);
  m_awaitingHello.emplace_back(Clock::now(), id);
  m_core->Connected(id);
}

void RelayServer::Wait(int timeoutMs) {
  if (timeoutMs <= 0 || m_more.exchange(false)) return;
  pollfd fds[2] = {{static_cast<int>(m_host->socket), POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
  // While the rooms work on what this thread gave them, their answer is microseconds away:
  // looking for it a little while spares a wake-up on the way of every frame.
  if (m_core->serving()) {
    const auto until = Clock::now() + kSpinForAnswers;
    while (Clock::now() < until) {
      if (m_more.exchange(false)) return;
      if (poll(fds, 1, 0) > 0) return;
      std::this_thread::yield();
    }
  }
  const int n = poll(fds, m_wakeFd >= 0 ? 2 : 1, std::min(timeoutMs, kLongestWaitMs));
  if (n > 0 && m_wakeFd >= 0 && (fds[1].revents & POLLIN)) {
    std::uint64_t count;
    [[maybe_unused]] auto got = read(m_wakeFd, &count, sizeof count);
  }
}

int RelayServer::Intercept(ENetHost* host, ENetEvent*) {
  if (t_serving && t_serving->m_host == host && AsksToConnect(*host)) t_serving->MakeRoom(host->receivedAddress);
  return 0;  // ENet handles the datagram as ever
}

void RelayServer::MakeRoom(const ENetAddress& from) {
  // Only when every slot is taken, and not for an address that ENet will refuse anyway.
  std::size_t sameAddress = 0;
  for (std::size_t i = 0; i < m_host->peerCount; ++i) {
    const ENetPeer& peer = m_host->peers[i];
    if (peer.state == ENET_PEER_STATE_DISCONNECTED) return;
    if (peer.address.host == from.host) ++sameAddress;
  }
  if (sameAddress >= m_host->duplicatePeers) return;
  // The oldest of what has been silent longer than the grace makes way. An honest client says
  // hello within a round trip of connecting: the grace keeps a newcomer from being pushed out by
  // the next ones before it could, however fast they come.
  const auto now = Clock::now();
  Clock::time_point oldest = now - std::chrono::milliseconds(m_options.helloGraceMs);
  std::size_t slot = m_host->peerCount;
  for (std::size_t i = 0; i < m_host->peerCount; ++i) {
    const ENetPeer& peer = m_host->peers[i];
    if (peer.data || peer.state == ENET_PEER_STATE_DISCONNECTED) continue;
    const Clock::time_point since = m_slots[i].since == Clock::time_point{} ? now : m_slots[i].since;
    if (since <= oldest) oldest = since, slot = i;
  }
  RelayCore::PeerId peer = 0;
  for (auto& [since, id] : m_awaitingHello) {
    if (since > oldest) break;
    if (m_peers.count(id) && !m_core->greeted(id)) {
      peer = id;
      break;
    }
  }
  if (peer) {
    auto it = m_peers.find(peer);
    Note(kMadeWay, "relay: dropped peer " + std::to_string(peer) + " at " + AddressText(it->second->address) +
                       ", which has not said hello, to make way for a new connection");
    Kill(peer, static_cast<std::uint32_t>(ENetDropReason::MadeWay));
  } else if (slot < m_host->peerCount) {
    ENetPeer& handshake = m_host->peers[slot];
    Note(kMadeWay, "relay: dropped a handshake from " + AddressText(handshake.address) +
                       " that was not completed, to make way for a new connection");
    enet_peer_reset(&handshake);
    m_slots[slot] = Slot{};
  }
}

void RelayServer::Service() {
  t_serving = this;
  ENetEvent event;
  int events = 0;
  while (m_host && events < kEventsPerRound && enet_host_service(m_host, &event, 0) > 0) {
    ++events;
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT: OnConnect(event.peer); break;
      case ENET_EVENT_TYPE_RECEIVE: {
        const RelayCore::PeerId id = IdOf(event.peer);
        if (id && m_peers.count(id))
          m_core->Received(id, std::span<const std::uint8_t>(event.packet->data, event.packet->dataLength));
        enet_packet_destroy(event.packet);
        break;
      }
      case ENET_EVENT_TYPE_DISCONNECT: {
        const RelayCore::PeerId id = IdOf(event.peer);
        event.peer->data = nullptr;
        if (id) Forget(id);
        break;
      }
      default: break;
    }
  }
  t_serving = nullptr;
  if (events >= kEventsPerRound) m_more = true;
}

void RelayServer::Housekeeping(Clock::time_point now) {
  const auto helloTimeout = std::chrono::milliseconds(m_options.helloTimeoutMs);
  // Connections in the order they came: the first still waiting for its hello is the oldest.
  while (!m_awaitingHello.empty()) {
    const auto [since, id] = m_awaitingHello.front();
    auto it = m_peers.find(id);
    if (it == m_peers.end() || m_core->greeted(id)) {
      m_awaitingHello.pop_front();
      continue;
    }
    if (now - since < helloTimeout) break;
    m_awaitingHello.pop_front();
    Note(kHelloTimeout, "relay: dropped peer " + std::to_string(id) + " at " + AddressText(it->second->address) +
                            ": no hello within " + std::to_string(m_options.helloTimeoutMs) + " ms");
    Kill(id, static_cast<std::uint32_t>(ENetDropReason::HelloTimeout));
  }
  // Handshakes the server answered and the other end never completed hold a slot too; ENet
  // would keep each for up to half a minute.
  for (std::size_t i = 0; i < m_host->peerCount; ++i) {
    ENetPeer& peer = m_host->peers[i];
    Slot& slot = m_slots[i];
    if (peer.state == ENET_PEER_STATE_DISCONNECTED) {
      slot = Slot{};
      continue;
    }
    if (peer.data) continue;  // a connection of ours
    if (slot.since == Clock::time_point{} || slot.connectID != peer.connectID) slot = {peer.connectID, now};
    if (now - slot.since >= helloTimeout) {
      Note(kHelloTimeout, "relay: dropped a handshake from " + AddressText(peer.address) + " that was not completed within " +
                              std::to_string(m_options.helloTimeoutMs) + " ms");
      enet_peer_reset(&peer);
      slot = Slot{};
    }
  }
  std::erase_if(m_retired, [](const std::unique_ptr<Record>& r) { return r->backlog == 0; });
  if (now - m_tallyWindow >= kTallyWindow) {
    m_tallyWindow = now;
    for (int t = 0; t < kTallies; ++t) {
      if (m_unlogged[t] > 0)
        Log(engine::LogLevel::Warning, "relay: " + std::to_string(m_unlogged[t]) + " more " + kTallyNames[t] +
                                           " in the last second were not logged one by one");
      m_unlogged[t] = 0;
      m_logged[t] = false;
    }
  }
}

void RelayServer::Round(int timeoutMs, bool refreshStats) {
  if (!m_host) return;
  Wait(timeoutMs);
  Service();
  const auto now = Clock::now();
  if (now - m_lastHousekeeping >= kHousekeepingEvery) {
    m_lastHousekeeping = now;
    Housekeeping(now);
  }
  m_core->Pump();
  // The rooms' answers are usually microseconds away: waiting for them here sends them in this
  // round rather than after the next wake-up of this thread. A batch
  // that no room thread has started yet is served here at once: waking a sleeping thread costs
  // more than a light batch, and on a busy machine the wake-up may wait for a processor.
  if (m_core->serving()) {
    const auto start = Clock::now();
    while (m_core->serving() && Clock::now() - start < kSpinForAnswers) {
      if (!m_core->Help()) std::this_thread::yield();
    }
    m_core->Pump();
  }
  if (!m_doomed.empty()) {
    for (auto id : std::exchange(m_doomed, {})) Kill(id, static_cast<std::uint32_t>(ENetDropReason::Overloaded));
    m_core->Pump();
  }
  PublishCounts();
  enet_host_flush(m_host);
  m_dropped = m_core->droppedFrames();
  if (refreshStats || now - m_lastStats >= kStatsEvery) {
    m_lastStats = now;
    RefreshStats();
  }
  if (m_options.reportIntervalMs > 0 && now - m_lastReport >= std::chrono::milliseconds(m_options.reportIntervalMs)) {
    m_lastReport = now;
    Report();
  }
}

void RelayServer::RefreshStats() {
  Stats s;
  s.core = m_core->stats();
  s.clients = m_peers.size();
  for (auto& [id, record] : m_peers) {
    if (!m_core->greeted(id)) ++s.withoutHello;
    s.largestBacklogBytes = std::max(s.largestBacklogBytes, record->backlog);
  }
  for (std::size_t i = 0; i < m_host->peerCount; ++i) {
    const ENetPeer& peer = m_host->peers[i];
    if (peer.state == ENET_PEER_STATE_DISCONNECTED) continue;
    ++s.slotsInUse;
    if (!peer.data) ++s.handshakes;
  }
  s.backlogBytes = m_backlog;
  s.refusedByAddress = m_tallies[kRefusedByAddress];
  s.helloTimeouts = m_tallies[kHelloTimeout];
  s.madeWay = m_tallies[kMadeWay];
  s.backlogDrops = m_tallies[kBacklog];
  std::lock_guard lock(m_statsMutex);
  m_stats = s;
}

RelayServer::Stats RelayServer::stats() const {
  std::lock_guard lock(m_statsMutex);
  return m_stats;
}

void RelayServer::Report() {
  const Stats s = stats();
  auto kb = [](std::size_t bytes) { return std::to_string((bytes + 1023) / 1024) + " KB"; };
  Log(engine::LogLevel::Info,
      "relay: " + std::to_string(s.clients) + " clients (" + std::to_string(s.withoutHello) + " without hello, " +
          std::to_string(s.handshakes) + " handshakes), " + std::to_string(s.core.rooms) + " rooms holding " +
          kb(s.core.roomMemory) + " (largest " + kb(s.core.largestRoomMemory) + ", " +
          std::to_string(s.core.bufferedCalls) + " buffered calls, " + std::to_string(s.core.objects) +
          " objects), " + kb(s.core.queuedBytes) + " waiting for the rooms, " + kb(s.backlogBytes) +
          " waiting for acknowledgement (largest " + kb(s.largestBacklogBytes) + "); so far " +
          std::to_string(s.core.droppedFrames) + " frames dropped, " + std::to_string(s.core.capRefusals) +
          " held back by caps, " + std::to_string(s.refusedByAddress) + " refused by address, " +
          std::to_string(s.helloTimeouts) + " without hello, " + std::to_string(s.madeWay) + " made way, " +
          std::to_string(s.backlogDrops + s.core.overloadedPeers) + " dropped for overload");
}

void RelayServer::Poll(int timeoutMs) { Round(timeoutMs, true); }

bool RelayServer::StartThread() {
  if (!m_host || m_thread.joinable()) return false;
  m_stop = false;
  m_thread = std::thread([this] {
    pthread_setname_np(pthread_self(), "relay-net");  // for top and perf
    while (!m_stop.load()) Round(kLongestWaitMs, false);
  });
  return true;
}

void RelayServer::Stop() {
  m_stop = true;
  if (m_wakeFd >= 0) {
    const std::uint64_t one = 1;
    [[maybe_unused]] auto written = write(m_wakeFd, &one, sizeof one);
  }
  if (m_thread.joinable()) m_thread.join();
  if (!m_host) return;
  // The rooms' threads stop first, so nothing answers into a host that is gone.
  m_core.reset();
  for (auto& [id, record] : m_peers) {
    record->peer->data = nullptr;
    enet_peer_disconnect_now(record->peer, static_cast<std::uint32_t>(ENetDropReason::ByServer));
  }
  enet_host_destroy(m_host);
  m_host = nullptr;
  m_peers.clear();
  m_retired.clear();
  m_perAddress.clear();
  m_awaitingHello.clear();
  m_doomed.clear();
  m_backlog = 0;
  if (m_wakeFd >= 0) close(m_wakeFd);
  m_wakeFd = -1;
  m_rooms = 0;
  m_clients = 0;
  std::lock_guard lock(m_statsMutex);
  const Stats last = m_stats;
  m_stats = Stats{};
  m_stats.refusedByAddress = last.refusedByAddress;
  m_stats.helloTimeouts = last.helloTimeouts;
  m_stats.madeWay = last.madeWay;
  m_stats.backlogDrops = last.backlogDrops;
}

}  // namespace relay
