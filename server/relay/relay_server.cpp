#include "server/relay/relay_server.h"

#include <enet/enet.h>

#include <cstdint>
#include <vector>

#include "platform/engine/log.h"
#include "platform/realtime/enet_transport.h"

namespace relay {

using realtime::RelayCore;

namespace {
RelayCore::PeerId IdOf(ENetPeer* peer) {
  return static_cast<RelayCore::PeerId>(reinterpret_cast<std::uintptr_t>(peer->data));
}
}  // namespace

RelayServer::RelayServer() : RelayServer(Options{}) {}

RelayServer::RelayServer(Options options) : m_options(options) {}

RelayServer::~RelayServer() { Stop(); }

bool RelayServer::Start(std::uint16_t port, const std::string& bindAddress) {
  if (m_host) {
    engine::Log::Error("relay: already serving on port " + std::to_string(m_port));
    return false;
  }
  if (!realtime::EnsureENet()) {
    engine::Log::Error("relay: the network library could not start");
    return false;
  }
  ENetAddress address{};
  if (enet_address_set_host(&address, bindAddress.c_str()) != 0) {
    engine::Log::Error("relay: the address " + bindAddress + " cannot be resolved");
    return false;
  }
  address.port = port;
  const std::size_t peers = std::min<std::size_t>(std::max<std::size_t>(m_options.maxPeers, 1), ENET_PROTOCOL_MAXIMUM_PEER_ID);
  m_host = enet_host_create(&address, peers, 1, 0, 0);
  if (!m_host) {
    engine::Log::Error("relay: cannot serve on " + bindAddress + ":" + std::to_string(port));
    return false;
  }
  // A frame above the protocol's limit is refused before ENet gathers it.
  m_host->maximumPacketSize = realtime::kMaxFrameSize;
  ENetAddress bound{};
  m_port = enet_socket_get_address(m_host->socket, &bound) == 0 ? bound.port : port;
  m_core = std::make_unique<RelayCore>(
      m_options.core, [this](RelayCore::PeerId peer, const realtime::wire::Bytes& bytes) { SendTo(peer, bytes); },
      [this](RelayCore::PeerId peer, realtime::DisconnectCause cause) { DropPeer(peer, cause); });
  m_stop = false;
  engine::Log::Info("relay: serving on " + bindAddress + ":" + std::to_string(m_port));
  return true;
}

void RelayServer::SendTo(RelayCore::PeerId peer, const realtime::wire::Bytes& bytes) {
  auto it = m_peers.find(peer);
  // A peer whose leave ENet has seen but not yet reported gets nothing more.
  if (it == m_peers.end() || it->second->state != ENET_PEER_STATE_CONNECTED) return;
  ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
  if (!packet || enet_peer_send(it->second, 0, packet) != 0) {
    if (packet) enet_packet_destroy(packet);
    engine::Log::Warning("relay: a frame for peer " + std::to_string(peer) + " could not be queued");
  }
}

void RelayServer::DropPeer(RelayCore::PeerId peer, realtime::DisconnectCause cause) {
  auto it = m_peers.find(peer);
  if (it == m_peers.end()) return;
  const auto reason = cause == realtime::DisconnectCause::ProtocolMismatch ? realtime::ENetDropReason::ProtocolMismatch
                                                                           : realtime::ENetDropReason::ByServer;
  // Later: the refusal already queued for the peer goes out first. The relay forgets the peer
  // when ENet reports the disconnect.
  enet_peer_disconnect_later(it->second, static_cast<std::uint32_t>(reason));
}

void RelayServer::Poll(int timeoutMs) {
  if (!m_host) return;
  ENetEvent event;
  int wait = timeoutMs < 0 ? 0 : timeoutMs;
  while (m_host && enet_host_service(m_host, &event, static_cast<enet_uint32>(wait)) > 0) {
    wait = 0;  // after the first event, only what is already there
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT: {
        const RelayCore::PeerId id = m_nextPeer++;
        event.peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
        m_peers[id] = event.peer;
        m_core->Connected(id);
        break;
      }
      case ENET_EVENT_TYPE_RECEIVE: {
        const RelayCore::PeerId id = IdOf(event.peer);
        if (m_peers.count(id))
          m_core->Received(id, std::span<const std::uint8_t>(event.packet->data, event.packet->dataLength));
        enet_packet_destroy(event.packet);
        break;
      }
      case ENET_EVENT_TYPE_DISCONNECT: {
        const RelayCore::PeerId id = IdOf(event.peer);
        event.peer->data = nullptr;
        if (m_peers.erase(id)) m_core->Disconnected(id);
        break;
      }
      default: break;
    }
  }
  if (m_host) enet_host_flush(m_host);
  UpdateCounts();
}

void RelayServer::UpdateCounts() {
  if (!m_core) return;
  m_rooms = m_core->roomCount();
  m_clients = m_peers.size();
  m_dropped = m_core->droppedFrames();
}

bool RelayServer::StartThread() {
  if (!m_host || m_thread.joinable()) return false;
  m_stop = false;
  m_thread = std::thread([this] {
    while (!m_stop.load()) Poll(1);
  });
  return true;
}

void RelayServer::Stop() {
  m_stop = true;
  if (m_thread.joinable()) m_thread.join();
  if (!m_host) return;
  for (auto& [id, peer] : m_peers) enet_peer_disconnect_now(peer, static_cast<std::uint32_t>(realtime::ENetDropReason::ByServer));
  m_peers.clear();
  enet_host_destroy(m_host);
  m_host = nullptr;
  m_core.reset();
  m_rooms = 0;
  m_clients = 0;
}

}  // namespace relay
