#pragma once
// Several complete clients in one process: one world each, all on virtual time, connected
// through an in-process relay. A Probe component writes what its client heard into the client's
// journal, so a test reads the order of callbacks and calls on every client.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/realtime/network.h"
#include "tests/support/world_fixture.h"

namespace realtimetest {

enum class Color { Red = 0, Green = 1, Blue = 2 };

class Probe : public realtime::NetworkBehaviour {
 public:
  static void DeclareMethods(engine::MethodTable& m) {
    m.Add("RpcNote", &Probe::RpcNote);
    m.Add("RpcMixed", &Probe::RpcMixed);
    m.Add("RpcEcho", &Probe::RpcEcho);
  }

  std::vector<std::string>* journal = nullptr;
  bool listener = false;  // the scene's listener writes the service's callbacks; units write calls only

  void RpcNote(int n) { Write("call RpcNote " + std::to_string(n) + Origin()); }
  void RpcMixed(int i, float f, bool b, std::string s, Color c) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", f);
    Write("call RpcMixed " + std::to_string(i) + " " + buf + " " + (b ? "true" : "false") + " " + s + " " +
          std::to_string(static_cast<int>(c)) + Origin());
  }
  // Answers with a call of its own from inside the handler.
  void RpcEcho(int n) {
    Write("call RpcEcho " + std::to_string(n) + Origin());
    if (n > 0) networkView()->RPC("RpcNote", realtime::RpcTarget::All, n * 10);
  }

  void OnConnectedToMaster() override { Listen("connected"); }
  void OnJoinedLobby() override { Listen("joined lobby " + realtime::Network::lobby().name); }
  void OnCreatedRoom() override { Listen("created room"); }
  void OnJoinedRoom() override { Listen("joined room " + realtime::Network::room()->name()); }
  void OnLeftRoom() override { Listen("left room"); }
  void OnCreateRoomFailed(int code, const std::string&) override { Listen("create failed " + std::to_string(code)); }
  void OnJoinRoomFailed(int code, const std::string&) override { Listen("join failed " + std::to_string(code)); }
  void OnRandomJoinFailed(int code, const std::string&) override { Listen("random join failed " + std::to_string(code)); }
  void OnPlayerConnected(const realtime::Player& p) override { Listen("player connected " + std::to_string(p.actorNumber())); }
  void OnPlayerDisconnected(const realtime::Player& p) override {
    Listen("player left " + std::to_string(p.actorNumber()) + (realtime::Network::isMasterClient() ? " (master here)" : ""));
  }
  void OnMasterClientSwitched(const realtime::Player& p) override { Listen("master is " + std::to_string(p.actorNumber())); }
  void OnConnectionFail(realtime::DisconnectCause c) override { Listen(std::string("connection failed ") + realtime::ToString(c)); }
  void OnFailedToConnectToRealtime(realtime::DisconnectCause c) override {
    Listen(std::string("could not connect ") + realtime::ToString(c));
  }
  void OnDisconnectedFromRealtime() override { Listen("disconnected"); }
  void OnNetworkInstantiate(const realtime::MessageInfo& info) override {
    Write("instantiated " + std::to_string(networkView()->viewID()) + " owner " + std::to_string(networkView()->ownerId()) +
          " from " + std::to_string(info.sender));
  }

 private:
  std::string Origin() const {
    const auto* info = realtime::Network::currentMessageInfo();
    return " from " + std::to_string(info ? info->sender : -1);
  }
  void Write(const std::string& line) {
    if (journal) journal->push_back(line);
  }
  void Listen(const std::string& line) {
    if (listener) Write(line);
  }
};

struct Peer {
  testsupport::TempDir dir;
  std::unique_ptr<engine::World> world;
  std::vector<std::string> journal;
  engine::Handle<Probe> listener;

  // Runs `fn` with this client's world current.
  template <class F>
  auto operator()(F&& fn) {
    engine::World::Scope scope(*world);
    return fn();
  }
  // Lines of the journal that start with `prefix`, in order.
  std::vector<std::string> Lines(const std::string& prefix) const {
    std::vector<std::string> out;
    for (auto& l : journal)
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }
  bool Heard(const std::string& line) const { return std::find(journal.begin(), journal.end(), line) != journal.end(); }
};

class RealtimeTest : public ::testing::Test {
 protected:
  static constexpr double kDt = 1.0 / 60.0;

  // A client with the template "Net/Unit" (a network view and a Probe) and a listener in its scene.
  Peer& AddPeer(const std::string& name, realtime::InProcessRelay* relay = nullptr) {
    auto peer = std::make_unique<Peer>();
    peer->world = std::make_unique<engine::World>(testsupport::TestSettings(peer->dir.path(), name));
    Peer& p = *peer;
    p([&] {
      realtime::Network::UseInProcessRelay(relay ? *relay : relay_);
      auto* journal = &p.journal;
      engine::Resources::Register("Net/Unit", [journal](engine::GameObject& root) {
        root.AddComponent<realtime::NetworkView>();
        root.AddComponent<Probe>().journal = journal;
      });
      auto& go = engine::GameObject::Create("Listener");
      auto& probe = go.AddComponent<Probe>();
      probe.journal = journal;
      probe.listener = true;
      p.listener = probe;
    });
    peers_.push_back(std::move(peer));
    return p;
  }

  void StepAll(int frames = 1) {
    for (int i = 0; i < frames; ++i)
      for (auto& p : peers_) p->world->Step(kDt);
  }
  // Steps every world until `done` holds; false after `maxFrames`.
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 2000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      StepAll();
    }
    return done();
  }

  // Connects, with auto-join of the default lobby.
  void Connect(Peer& p, const std::string& version = "34.ZUNT") {
    p([&] {
      realtime::Network::SetAutoJoinLobby(true);
      ASSERT_TRUE(realtime::Network::ConnectUsingSettings(version));
    });
    ASSERT_TRUE(StepUntil([&] { return p([] { return realtime::Network::insideLobby(); }); }));
  }
  void Create(Peer& p, const std::string& room, realtime::RoomOptions options = {}) {
    p([&] { ASSERT_TRUE(realtime::Network::CreateRoom(room, options)); });
    ASSERT_TRUE(StepUntil([&] { return p([] { return realtime::Network::inRoom(); }); }));
  }
  void Join(Peer& p, const std::string& room) {
    p([&] { ASSERT_TRUE(realtime::Network::JoinRoom(room)); });
    ASSERT_TRUE(StepUntil([&] { return p([] { return realtime::Network::inRoom(); }); }));
  }
  // The view of the unit `owner` instantiated, as seen in `p`'s world.
  realtime::NetworkView* View(Peer& p, int viewId) {
    return p([&] { return realtime::Network::GetView(viewId); });
  }

  realtime::InProcessRelay relay_;
  std::vector<std::unique_ptr<Peer>> peers_;
};

}  // namespace realtimetest
