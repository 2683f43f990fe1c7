#pragma once
// The backend client of one world: the connection's availability, the login, events with their
// durable queue, properties, achievements, virtual goods, the display name, store purchases and
// the messages the service pushes. Every reply reaches its callback on the world's main thread,
// on a later frame than the send, whatever the transport.
//
//   auto& client = backend::Client::Current();
//   client.SetTransport(std::make_shared<backend::EmbeddedTransport>(service));
//   client.onAvailable().Add([](bool up) { ... });
//   backend::DeviceAuthenticationRequest().Send([](const backend::Reply& r) { ... });

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/backend/document.h"
#include "platform/backend/request.h"
#include "platform/backend/transport.h"
#include "platform/engine/event.h"

namespace backend {

struct ClientSettings {
  // The backend environment's API key (12 characters) and the preview-build switch; read as
  // settings, never derived.
  std::string apiKey;
  bool previewBuild = false;
  // The test environment's API key: a client configured with it reports no analytics.
  std::string testEnvironmentApiKey;
  // The keys of the two live environments, by which a debug build names the one it talks to.
  std::string liveEnvironmentApiKey;
  std::string vujEnvironmentApiKey;
  // Real seconds between attempts to reach an unreachable backend, and between polls for
  // pushed messages while logged in. Durable requests the service asked to slow down wait at
  // least the retry interval too.
  float retryInterval = 2.f;
  float pollInterval = 1.f;
  // Real seconds a durable request answered "not yet" is sent again for (each time after the
  // service's "retryAfter"), counted from its first such answer; after that the answer is
  // delivered as the refusal it is.
  float notYetPatience = 120.f;
  // The file in the data folder that keeps durable requests until they are acknowledged.
  std::string durableFileName = "backend-durable.json";
};

// The device login. The standard request carries the device's identifier; `SetId` replaces it
// by a login secret the service issued earlier (or one found for an account recovery).
class DeviceAuthenticationRequest {
 public:
  DeviceAuthenticationRequest();
  // Removes the "deviceId" entry and adds `id` under "deviceId"; the other entries stay.
  DeviceAuthenticationRequest& SetId(std::string id);
  Document& entries() { return m_entries; }
  const Document& entries() const { return m_entries; }
  // The reply carries the user id, the display name, "hasPlayerData" in its script data, and,
  // for a new account, the login secret.
  void Send(ReplyCallback callback) const;

 private:
  Document m_entries;
};

class Client {
 public:
  // The client of the current world, created on first use.
  static Client& Current();

  Client();
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  ClientSettings& settings();
  // Installs the way to the service and starts trying to reach it. Replacing a transport drops
  // what was in flight on the old one (durable requests stay queued and are sent again).
  void SetTransport(std::shared_ptr<Transport> transport);

  // Whether the service answered the latest attempt to reach it.
  bool available() const;
  bool authenticated() const;
  const std::string& userId() const;
  // Raised with true when the connection comes up and with false when it goes down.
  engine::Event<bool>& onAvailable();
  // The pushed message that the player earned an achievement (its record, as sent).
  engine::Event<const Document&>& onAchievementEarned();
  // Replies to durable requests whose sender is gone: those re-sent after a restart. The key is
  // the event's key.
  engine::Event<const std::string&, const Reply&>& onDurableReply();

  void Authenticate(const DeviceAuthenticationRequest& request, ReplyCallback callback);
  void Send(const EventRequest& request, ReplyCallback callback);
  void GetProperty(std::string_view shortCode, ReplyCallback callback);
  void GetPropertySet(std::string_view shortCode, ReplyCallback callback);
  void ListAchievements(ReplyCallback callback);
  void ListVirtualGoods(ReplyCallback callback);
  void ChangeDisplayName(std::string displayName, ReplyCallback callback);
  // A store purchase: the receipt's signature and the data it signs.
  void BuyWithReceipt(std::string signature, std::string signedData, ReplyCallback callback);
  // The store stand-in's order for a product, which a service that stands in for the store
  // (local play) completes and signs: the reply's base data holds "receipt" ("json",
  // "signature"). Nothing is credited by it; the receipt is bought with as any other.
  void RequestStandInOrder(std::string productId, ReplyCallback callback);
  // Asks the service for a new recovery code for the account (the reply's `recoveryCode`); the
  // one issued before stops working. For the settings panel to show.
  void RequestRecoveryCode(ReplyCallback callback);
  // Asks the service for a fresh ticket for the real-time relay (the reply's `relayTicket`).
  void RequestRelayTicket(ReplyCallback callback);
  // The ad network stand-in's notice that the player finished a rewarded view. Only a service
  // that stands in for the ad network (local play) takes it; the reply says it was recorded.
  // It is kept on disk and sent again until answered, as a durable event is (a view reported
  // twice is owed once). It goes out once the durable requests queued before it are answered,
  // and those queued after it go out only once it is answered: a claim of the reward it pays
  // never reaches the service ahead of it, nor it ahead of the battle's result that its video
  // doubles. Replies after a restart go to onDurableReply under the key "finishedView".
  void ReportFinishedView(std::string network, std::string placement, std::string viewId, ReplyCallback callback);

  // Tries to reach the service again at once.
  void Reconnect();
  // Forgets the authenticated player and ends its session at the service. Replies still on
  // their way for that player reach no callback, and durable requests of that player wait until
  // it logs in again.
  void Reset();

  // Durable requests and finished-view notices not yet acknowledged by the service (all
  // accounts).
  std::size_t pendingDurableCount() const;

  struct Core;

 private:
  std::shared_ptr<Core> m_core;
};

}  // namespace backend
