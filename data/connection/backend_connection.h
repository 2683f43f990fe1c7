#pragma once
// The game's side of the backend login. It lives on the persistent backend object for the whole
// run: when the client's connection comes up it logs the device in, and from the login reply it
// starts the first load (balance tables, localisation, the player's document or a new player,
// achievements, virtual goods) followed by a paced refresh of every hero and card definition.
// The Loading scene reads its flags to know when the player's data and the essential data are in.
// It also carries the social-network login, the account recovery and the end of an account reset.

#include <functional>
#include <string>

#include "platform/backend/client.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace Game::Backend {

// The client's device login whose "deviceId" entry can be replaced by a stored login secret or
// by the one an account recovery found.
class ExtendedDeviceAuthentication : public backend::DeviceAuthenticationRequest {
 public:
  using backend::DeviceAuthenticationRequest::SetId;
};

class BackendConnection : public engine::Component {
 public:
  // Raised after a social-network login has started the data load.
  engine::Event<> OnFacebookConnected;
  // Raised after the availability notice arrived and the device login was sent.
  engine::Event<> OnConnectedToBackend;

  bool hasInit = false;
  bool isMetadataLoaded = false;
  bool isAchievementDataLoaded = false;
  float usageLimitsDelay = 1.f;

  bool IsPlayerDataLoaded() const { return m_isPlayerDataLoaded; }
  bool IsEssentialDataLoaded() const { return isMetadataLoaded && isAchievementDataLoaded; }
  bool IsResettingAccount() const { return m_isResettingAccount; }
  void SetIsResettingAccount(bool resetting) { m_isResettingAccount = resetting; }

  bool IsFacebookLoggedIn() const;
  void ConnectWithFacebook();
  // Logs in as the account whose login secret an account recovery found.
  void RecoverAuthentication(const std::string& newDeviceId);
  void AuthenticateDevice();
  // Asks the service for a new recovery id (the one shown before stops working) and hands it to
  // `done`, or an empty text when the service refused or could not be reached. The id is a secret
  // that moves the account to another device: the caller shows it and keeps it in memory only,
  // and nothing here logs or saves it.
  void RequestRecoveryId(std::function<void(const std::string& recoveryId)> done);

  // The backend object is kept across scene loads for the whole run.
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  static void DeclareMethods(engine::MethodTable& m) {
    m.Add("ConnectWithFacebook", &BackendConnection::ConnectWithFacebook);
    m.Add("AuthenticateDevice", &BackendConnection::AuthenticateDevice);
  }

 private:
  void ConnectToBackend(bool available);
  // Subscribes ConnectToBackend to the availability notice, or calls it at once when the client
  // is already available: a notice that came before the subscription would otherwise be missed
  // and the device would never log in.
  void ConnectWhenAvailable();
  void OnSceneLoaded();
  void OnAuthenticated(const backend::Reply& reply);
  engine::Routine LoadDataFromAuthenticationResponse(backend::Reply reply, bool isRecovery);
  engine::Routine UsageLimitPacing();
  void OnNewPlayer(const backend::Reply& reply);
  void OnPlayerData(const backend::Reply& reply, bool isRecovery);
  void OnAchievementRefreshed();
  void FacebookLogin();
  void BackendLogin(bool loggedIn);

  bool m_isPlayerDataLoaded = false;
  bool m_isResettingAccount = false;
  bool m_loginInFlight = false;
  engine::EventId m_sceneLoadedId = 0;
  engine::EventId m_availableId = 0;
  engine::EventId m_achievementsId = 0;
};

// Keeps one backend object: a copy that comes with a newly loaded scene removes itself.
class KeepBackendAlive : public engine::Component {
 public:
  void OnEnable() override;
};

}  // namespace Game::Backend
