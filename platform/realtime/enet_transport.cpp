/*
 * Carries frames between the client and the relay over one ENet connection, behind the Transport
 * interface. Open starts the connection and returns before it is established; Poll then drives
 * ENet and turns what happens into TransportEvents. Send drops frames until Poll has seen the
 * connect event, and a queued frame leaves on the next Flush or Poll. A failed Open is also
 * reported through Poll, as a Disconnected event.
 */
#include "platform/realtime/enet_transport.h"

#include <enet/enet.h>


#include "platform/engine/log.h"

namespace realtime {

bool EnsureENet() {
  // On this platform the library keeps no state of its own: initialising is repeatable and
  // there is nothing to tear down, so no process-wide flag is needed.
  return enet_initialize() == 0;
}

namespace {

class ENetTransport final : public Transport {
 public:
  explicit ENetTransport(ServerAddress address) : m_address(std::move(address)) {}
  ~ENetTransport() override { Close(); }

  void Open() override {
    if (!EnsureENet()) return Fail("the network library could not start");
    // A null address makes a host that accepts no incoming connections; it has one peer, one
    // channel and no bandwidth limits.
    m_host = enet_host_create(nullptr, 1, 1, 0, 0);
    if (!m_host) return Fail("no local endpoint could be made");
    m_host->maximumPacketSize = kMaxFrameSize;
    ENetAddress address{};
    if (enet_address_set_host(&address, m_address.host.c_str()) != 0)
      return Fail("the server address " + m_address.host + " cannot be resolved");
    address.port = m_address.port;
    m_peer = enet_host_connect(m_host, &address, 1, 0);
    if (!m_peer) return Fail("the connection could not be started");
    // Equal minimum and maximum make the limit of 0 (ENet's default) irrelevant: the peer is
    // dropped once a reliable packet has gone unacknowledged for timeoutMs. The connect request is
    // reliable too, so this also bounds the connection attempt.
    enet_peer_timeout(m_peer, 0, m_address.timeoutMs, m_address.timeoutMs);
    enet_host_flush(m_host);
  }

  void Send(wire::Bytes frame) override {
    if (!m_peer || !m_connected) return;
    ENetPacket* packet = enet_packet_create(frame.data(), frame.size(), ENET_PACKET_FLAG_RELIABLE);
    // ENet owns the packet only once it is queued, so a refused one, such as a frame above
    // kMaxFrameSize, must be freed here.
    if (!packet || enet_peer_send(m_peer, 0, packet) != 0) {
      if (packet) enet_packet_destroy(packet);
      engine::Log::Error("realtime: a frame could not be queued for the relay");
    }
  }

  void Flush() override {
    if (m_host) enet_host_flush(m_host);
  }

  void Poll(std::vector<TransportEvent>& out) override {
    // Comes before the host check because Fail leaves its event here after destroying the host.
    for (auto& e : m_pending) out.push_back(std::move(e));
    m_pending.clear();
    if (!m_host) return;
    ENetEvent event;
    // The disconnect case destroys the host inside the loop, so m_host is tested again before each
    // service call.
    while (m_host && enet_host_service(m_host, &event, 0) > 0) {
      switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
          m_connected = true;
          out.push_back({TransportEvent::Kind::Connected, {}, DisconnectCause::None});
          break;
        case ENET_EVENT_TYPE_RECEIVE: {
          TransportEvent e{TransportEvent::Kind::Frame, {}, DisconnectCause::None};
          e.frame.assign(event.packet->data, event.packet->data + event.packet->dataLength);
          enet_packet_destroy(event.packet);
          out.push_back(std::move(e));
          break;
        }
        case ENET_EVENT_TYPE_DISCONNECT: {
          DisconnectCause cause = DisconnectCause::Timeout;
          // The same ENet event covers a refused or unanswered attempt and a lost connection; only
          // m_connected tells them apart.
          if (!m_connected)
            cause = DisconnectCause::ConnectFailed;
          else if (event.data == static_cast<std::uint32_t>(ENetDropReason::ProtocolMismatch))
            cause = DisconnectCause::ProtocolMismatch;
          else if (event.data != static_cast<std::uint32_t>(ENetDropReason::None))
            cause = DisconnectCause::DisconnectByServer;
          out.push_back({TransportEvent::Kind::Disconnected, {}, cause});
          m_peer = nullptr;
          Destroy();
          break;
        }
        default: break;
      }
    }
  }

  void Close() override {
    if (m_peer) {
      // Polite: the relay learns of the leave at once instead of after a timeout.
      enet_peer_disconnect_now(m_peer, 0);
      m_peer = nullptr;
    }
    // No Disconnected event follows, as enet_peer_disconnect_now raises none.
    Destroy();
  }

 private:
  void Fail(const std::string& why) {
    engine::Log::Warning("realtime: " + why);
    Destroy();
    m_pending.push_back({TransportEvent::Kind::Disconnected, {}, DisconnectCause::ConnectFailed});
  }
  void Destroy() {
    if (m_host) enet_host_destroy(m_host);
    m_host = nullptr;
    // The peer lives in the host's memory, so its pointer dies with the host.
    m_peer = nullptr;
  }

  ServerAddress m_address;
  ENetHost* m_host = nullptr;
  ENetPeer* m_peer = nullptr;
  bool m_connected = false;
  std::vector<TransportEvent> m_pending;
};

}  // namespace

std::unique_ptr<Transport> MakeENetTransport(ServerAddress address) {
  return std::make_unique<ENetTransport>(std::move(address));
}

}  // namespace realtime
