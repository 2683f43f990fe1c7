/*
 * Simulates the links between clients and a RelayCore, on the clock of whichever world is calling.
 * A sent frame gets an arrival time and waits in one sorted queue; Advance feeds it to the core
 * when due, the core's answers are queued on the receiving link, and Poll hands them to the client
 * once their own time has come. The relay object and its transports share one State. Calls that
 * open, poll, silence, restore or drop a link run Advance first, so that everything due earlier
 * takes effect before the change.
 */
#include "platform/realtime/in_process_relay.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <map>
#include <random>

#include "platform/engine/world.h"

namespace realtime {

namespace {
// Without a given world the current one is used, and without either the time is 0. A virtual clock
// takes precedence over real time; the scope makes the given world current while the static Time
// call runs.
double NowOf(engine::World* world) {
  if (!world) world = engine::World::CurrentOrNull();
  if (!world) return 0;
  if (auto* clock = world->virtualClock()) return clock->Now();
  engine::World::Scope scope(*world);
  return engine::Time::realtimeSinceStartup();
}
}  // namespace

// Held by shared_ptr from the relay and from each transport, so a transport may outlive the
// InProcessRelay that made it.
struct InProcessRelay::State {
  using PeerId = RelayCore::PeerId;

  struct ToClient {
    double due = 0;
    TransportEvent event;
  };
  struct Link {
    PeerId id = 0;
    engine::World* world = nullptr;
    LinkConditions conditions;
    bool silent = false;
    double silentSince = 0;
    bool serverDropped = false;  // the relay no longer knows this peer
    bool closed = false;         // the client end has gone
    // The latest arrival time given out in each direction. New arrivals are never set earlier,
    // which keeps the order whatever the jitter.
    double lastUp = 0, lastDown = 0;
    std::deque<ToClient> toClient;  // while silent, held here until the link is restored
    std::vector<wire::Bytes> heldUp;  // sent while silent, in order
  };
  struct Inbound {
    double due;
    std::uint64_t sequence;
    PeerId peer;
    bool close;  // the client hung up
    wire::Bytes frame;
  };

  Settings settings;
  LinkConditions defaults;
  std::map<engine::World*, LinkConditions> perWorld;
  std::map<PeerId, Link> links;
  std::vector<Inbound> inbound;  // kept sorted by (due, sequence)
  // Drops the core asks for are only noted here and carried out by ApplyDrops, so the core is not
  // re-entered from its own callback.
  std::vector<std::pair<PeerId, DisconnectCause>> drops;
  std::mt19937_64 random;
  std::uint64_t sequence = 0;
  // Ids start at 1 because 0 means no peer, both in a transport and in Advance.
  PeerId nextPeer = 1;
  double processingTime = 0;  // the time at which the relay handles the current frame
  std::unique_ptr<RelayCore> core;
  bool advancing = false;
  FrameFilter filter;

  // The callbacks capture this, so a State must stay at one address; it is created in place by
  // make_shared.
  explicit State(Settings s) : settings(s), random(s.seed) {
    core = std::make_unique<RelayCore>(
        settings.core, [this](PeerId peer, const wire::Bytes& bytes) { ToPeer(peer, bytes); },
        [this](PeerId peer, DisconnectCause cause) { drops.emplace_back(peer, cause); });
  }

  double Delay(const LinkConditions& c, bool up) {
    double d = up ? c.Up() : c.Down();
    if (c.jitter > 0) d += std::uniform_real_distribution<double>(0, c.jitter)(random);
    return d;
  }

  bool Passes(RelayFrame::Direction direction, engine::World* world, const wire::Bytes& bytes) {
    // Frames are decoded only when a filter is set, so without one they cost nothing extra.
    if (!filter) return true;
    const auto decoded = wire::Decode(bytes);
    return filter(RelayFrame{direction, world, bytes, decoded.message ? &*decoded.message : nullptr});
  }

  void ToPeer(PeerId peer, const wire::Bytes& bytes) {
    auto it = links.find(peer);
    if (it == links.end() || it->second.serverDropped) return;
    Link& link = it->second;
    if (link.closed) return;
    if (!Passes(RelayFrame::Direction::ToClient, link.world, bytes)) return;
    // With processingTime 1.00 and a delay of 0.05 the frame is due at 1.05, but at 1.08 if an
    // earlier one arrives only then. A silent link collects frames in the same way; Poll holds
    // them back.
    const double due = std::max(link.lastDown, processingTime + Delay(link.conditions, false));
    link.lastDown = due;
    link.toClient.push_back({due, {TransportEvent::Kind::Frame, bytes, DisconnectCause::None}});
  }

  void DropPeer(PeerId peer, DisconnectCause cause, double at) {
    auto it = links.find(peer);
    if (it == links.end() || it->second.serverDropped) return;
    Link& link = it->second;
    // Set before the core is told, so that frames it sends to this peer meanwhile are discarded
    // and a second drop does nothing.
    link.serverDropped = true;
    core->Disconnected(peer);
    if (link.silent) {
      // The silent stretch became a disconnect: what it held never arrives.
      link.toClient.clear();
      link.heldUp.clear();
    } else if (!link.closed) {
      // The notice queues behind frames already on their way, so the client still gets those
      // first. A silent link gets no notice; its client reports the timeout by itself in Poll.
      const double due = std::max(link.lastDown, at + link.conditions.Down());
      link.lastDown = due;
      link.toClient.push_back({due, {TransportEvent::Kind::Disconnected, {}, cause}});
    }
  }

  void ApplyDrops() {
    // Telling the core about one disconnect can lead to further drops, so this repeats until none
    // are left. The list is moved out first because the loop may cause additions to it.
    while (!drops.empty()) {
      auto pending = std::move(drops);
      drops.clear();
      for (auto& [peer, cause] : pending) DropPeer(peer, cause, processingTime);
    }
  }

  // Handles everything due by `now`, oldest first: frames from clients and silent links timing out.
  void Advance(double now) {
    // Stops a nested call from processing the queue while the outer call is in the middle of a
    // frame.
    if (advancing) return;
    advancing = true;
    for (;;) {
      double nextTimeout = std::numeric_limits<double>::infinity();
      PeerId timedOut = 0;
      for (auto& [id, link] : links)
        if (link.silent && !link.serverDropped && link.silentSince + settings.disconnectTimeout < nextTimeout) {
          nextTimeout = link.silentSince + settings.disconnectTimeout;
          timedOut = id;
        }
      const bool frameDue = !inbound.empty() && inbound.front().due <= now;
      const bool timeoutDue = timedOut && nextTimeout <= now;
      if (!frameDue && !timeoutDue) break;
      // Timeouts and frames are merged in order of time. A link silent since 2.0 with a timeout of
      // 10 is dropped at 12.0, before a frame due at 12.1; a frame due at exactly 12.0 goes first.
      if (timeoutDue && (!frameDue || nextTimeout < inbound.front().due)) {
        processingTime = nextTimeout;
        DropPeer(timedOut, DisconnectCause::Timeout, nextTimeout);
        continue;
      }
      Inbound in = std::move(inbound.front());
      inbound.erase(inbound.begin());
      processingTime = in.due;
      auto it = links.find(in.peer);
      if (it == links.end() || it->second.serverDropped) continue;
      // A hang-up has travelled through the same queue, so the frames the client sent before it
      // have been handled already.
      if (in.close) {
        it->second.serverDropped = true;
        core->Disconnected(in.peer);
        links.erase(it);
      } else {
        core->Received(in.peer, in.frame);
      }
      ApplyDrops();
    }
    // Links whose both ends are gone are forgotten.
    std::erase_if(links, [](const auto& entry) { return entry.second.closed && entry.second.serverDropped; });
    advancing = false;
  }

  void Enqueue(Link& link, double now, bool close, wire::Bytes frame) {
    const double due = std::max(link.lastUp, now + Delay(link.conditions, true));
    link.lastUp = due;
    Inbound in{due, ++sequence, link.id, close, std::move(frame)};
    // Sorted by due time, then by sequence, so frames due at the same moment keep the order in
    // which they were sent.
    auto pos = std::upper_bound(inbound.begin(), inbound.end(), in, [](const Inbound& a, const Inbound& b) {
      return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
    });
    inbound.insert(pos, std::move(in));
  }

  Link* LinkOf(engine::World& world) {
    // The newest link of that world: a client that reconnected has a fresh one.
    Link* found = nullptr;
    // The map is ordered by id and ids only grow, so the last match is the newest link.
    for (auto& [id, link] : links)
      if (link.world == &world && !link.closed) found = &link;
    return found;
  }
};

namespace {

// One client's end of a link. It keeps only the peer id and looks the link up on each use, because
// Advance may erase links; a pointer must not be kept across that call.
class InProcessTransport final : public Transport {
 public:
  InProcessTransport(std::shared_ptr<InProcessRelay::State> state, engine::World* world)
      : m_state(std::move(state)), m_world(world) {}
  ~InProcessTransport() override { Close(); }

  void Open() override {
    auto& s = *m_state;
    const double now = NowOf(m_world);
    s.Advance(now);
    m_peer = s.nextPeer++;
    auto& link = s.links[m_peer];
    link.id = m_peer;
    link.world = m_world;
    auto pw = s.perWorld.find(m_world);
    link.conditions = pw != s.perWorld.end() ? pw->second : s.defaults;
    // Anything the core sends while handling the new peer is timed from this value, so it must be
    // set first.
    s.processingTime = now;
    s.core->Connected(m_peer);
    // With a latency of 0.05 each way the client sees the connection 0.1 seconds after opening.
    // Storing this in lastDown keeps later frames from arriving before it.
    const double due = now + link.conditions.Up() + link.conditions.Down();  // the handshake's round trip
    link.lastDown = due;
    link.toClient.push_back({due, {TransportEvent::Kind::Connected, {}, DisconnectCause::None}});
  }

  void Send(wire::Bytes frame) override {
    auto* link = Link();
    if (!link || link->serverDropped) return;
    // The filter comes before the hold, so a refused frame is lost at once and does not return
    // when the link is restored.
    if (!m_state->Passes(RelayFrame::Direction::ToRelay, m_world, frame)) return;
    if (link->silent) {
      link->heldUp.push_back(std::move(frame));
      return;
    }
    m_state->Enqueue(*link, NowOf(m_world), false, std::move(frame));
  }

  void Poll(std::vector<TransportEvent>& out) override {
    auto* link = Link();
    if (!link) return;
    const double now = NowOf(m_world);
    m_state->Advance(now);
    link = Link();
    if (!link) return;
    // Uses the same deadline as Advance, but is checked here because the relay sends no notice
    // over a silent link. The flag makes the client hear of it only once.
    if (link->silent && link->silentSince + m_state->settings.disconnectTimeout <= now && !m_reportedTimeout) {
      // This end's own timeout: what was in flight is lost with the link.
      m_reportedTimeout = true;
      link->toClient.clear();
      out.push_back({TransportEvent::Kind::Disconnected, {}, DisconnectCause::Timeout});
      return;
    }
    if (link->silent) return;
    // Due times never decrease along this queue, so looking at the front is enough.
    while (!link->toClient.empty() && link->toClient.front().due <= now) {
      out.push_back(std::move(link->toClient.front().event));
      link->toClient.pop_front();
    }
  }

  void Close() override {
    auto* link = Link();
    if (!link) return;
    // The hang-up takes its delay like a frame and arrives after those sent before it. On a silent
    // link nothing is sent: the relay finds out by the timeout, and Advance then forgets the link.
    if (!link->serverDropped && !link->silent) m_state->Enqueue(*link, NowOf(m_world), true, {});
    link->closed = true;
    link->toClient.clear();
    if (link->serverDropped) m_state->links.erase(m_peer);
    // Makes a second Close, and the one from the destructor, do nothing.
    m_peer = 0;
  }

 private:
  InProcessRelay::State::Link* Link() {
    if (!m_peer) return nullptr;
    auto it = m_state->links.find(m_peer);
    return it == m_state->links.end() ? nullptr : &it->second;
  }

  std::shared_ptr<InProcessRelay::State> m_state;
  engine::World* m_world;
  RelayCore::PeerId m_peer = 0;
  bool m_reportedTimeout = false;
};

class OfflineTransport final : public Transport {
 public:
  OfflineTransport() : m_link(m_relay.Factory()()) {}
  void Open() override { m_link->Open(); }
  void Send(wire::Bytes frame) override { m_link->Send(std::move(frame)); }
  void Poll(std::vector<TransportEvent>& out) override { m_link->Poll(out); }
  void Close() override { m_link->Close(); }

 private:
  // Must be declared before m_link, which is made from this relay's factory during construction.
  InProcessRelay m_relay;
  std::unique_ptr<Transport> m_link;
};

}  // namespace

InProcessRelay::InProcessRelay() : InProcessRelay(Settings{}) {}
InProcessRelay::InProcessRelay(Settings settings) : m_state(std::make_shared<State>(settings)) {}
InProcessRelay::~InProcessRelay() = default;

TransportFactory InProcessRelay::Factory() {
  return [state = m_state]() -> std::unique_ptr<Transport> {
    return std::make_unique<InProcessTransport>(state, engine::World::CurrentOrNull());
  };
}

void InProcessRelay::SetDefaultConditions(LinkConditions conditions) { m_state->defaults = conditions; }

void InProcessRelay::SetConditions(engine::World& world, LinkConditions conditions) {
  // Frames already scheduled keep their times. Later ones use the new delay but still wait behind
  // those, so lowering the latency lets nothing overtake.
  m_state->perWorld[&world] = conditions;
  for (auto& [id, link] : m_state->links)
    if (link.world == &world) link.conditions = conditions;
}

void InProcessRelay::LoseConnection(engine::World& world) {
  m_state->Advance(NowOf(&world));
  // A link that is already silent is left alone, so a repeated call does not restart its timeout.
  if (auto* link = m_state->LinkOf(world); link && !link->silent) {
    link->silent = true;
    link->silentSince = NowOf(&world);
    // Frames still on their way up are held with the later ones (inbound is in due order, and a
    // link's frames never overtake each other, so this keeps the order they were sent in).
    for (auto& in : m_state->inbound)
      if (in.peer == link->id && !in.close) link->heldUp.push_back(std::move(in.frame));
    // The bytes were moved out above, so the emptied entries must not stay in the queue.
    std::erase_if(m_state->inbound, [&](const State::Inbound& in) { return in.peer == link->id; });
  }
}

void InProcessRelay::RestoreConnection(engine::World& world) {
  const double now = NowOf(&world);
  m_state->Advance(now);  // a timeout that is due comes first
  auto* link = m_state->LinkOf(world);
  if (!link || !link->silent || link->serverDropped) return;
  link->silent = false;
  // Nothing held arrives before one delay from now, and each frame waits for the one before.
  // Restored at 8.0 with a delay of 0.05, a frame due at 5.05 moves to 8.05, while one due at 8.2
  // stays there.
  double due = now + link->conditions.Down();
  for (auto& held : link->toClient) {
    held.due = std::max(held.due, due);
    due = held.due;
  }
  link->lastDown = std::max(link->lastDown, due);
  auto up = std::move(link->heldUp);
  link->heldUp.clear();
  // Each held frame gets a fresh delay from now. The filter is not asked again, since Send already
  // did so.
  for (auto& frame : up) m_state->Enqueue(*link, now, false, std::move(frame));
}

void InProcessRelay::SetFrameFilter(FrameFilter filter) { m_state->filter = std::move(filter); }

void InProcessRelay::Disconnect(engine::World& world) {
  const double now = NowOf(&world);
  m_state->Advance(now);
  if (auto* link = m_state->LinkOf(world)) {
    // Frames the core sends to other peers because of this drop are timed from here.
    m_state->processingTime = now;
    m_state->DropPeer(link->id, DisconnectCause::DisconnectByServer, now);
  }
}

const RelayCore& InProcessRelay::core() const { return *m_state->core; }

std::unique_ptr<Transport> MakeOfflineTransport() { return std::make_unique<OfflineTransport>(); }

}  // namespace realtime
