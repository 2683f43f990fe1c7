/*
 * Logs the device in, loads the account's data into LocalGameData and, on a scene load, logs in
 * again if the session is lost. Start and the scene-loaded handler go through
 * ConnectWhenAvailable, which waits for the client before the login is sent. An accepted reply
 * starts the load routine, which sends the data requests without waiting for their answers and
 * then refreshes hero and card definitions at a limited pace. The callbacks fill the models and
 * set the loaded flags. Recovery and the social login enter the same routine with their own
 * replies.
 */
#include "data/connection/backend_connection.h"

#include <string>

#include "data/connection/connection_hooks.h"
#include "data/constants/zunt_url.h"
#include "data/local_game_data.h"
#include "foundation/local_save/local_save_data.h"
#include "foundation/popups/modals.h"
#include "platform/backend/request.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/realtime/network.h"
#include "platform/savefile/date_time.h"

namespace Game::Backend {

namespace {

backend::Client& Client() { return backend::Client::Current(); }

bool ClientUp() { return Client().available() && Client().authenticated(); }

}  // namespace

// ---- lifecycle ------------------------------------------------------------------------------

void BackendConnection::Awake() {
  // Kept from its creation on, not from the builder of the scene it came with: the object is
  // moved only once its scene has been built and its hooks have run.
  engine::Object::DontDestroyOnLoad(gameObject());
}

void BackendConnection::OnEnable() {
  // Events and replies may arrive after this component is destroyed. The lambdas that need it
  // therefore hold a Handle and do nothing when Get returns null; a raw pointer would dangle.
  engine::Handle<BackendConnection> self(this);
  m_sceneLoadedId = engine::SceneManager::sceneLoaded().Add([self](engine::Scene&) {
    if (auto* me = self.Get()) me->OnSceneLoaded();
  });
  if (auto& social = ConnectionHooks::Get().socialLogin; social && !social->IsInitialized()) social->Init({});
}

void BackendConnection::OnDisable() {
  engine::SceneManager::sceneLoaded().Remove(m_sceneLoadedId);
  m_sceneLoadedId = 0;
}

void BackendConnection::Start() {
  if (Client().authenticated()) return;
  ConnectWhenAvailable();
}

// Both Start and scene loads come here, so a call may find an attempt under way: a non-zero
// m_availableId means one is waiting for the client, m_loginInFlight that a login awaits its
// reply. Without the two checks a scene change during login would send a second one.
void BackendConnection::ConnectWhenAvailable() {
  if (m_availableId != 0 || m_loginInFlight) return;
  if (Client().available()) {
    ConnectToBackend(true);
    return;
  }
  engine::Handle<BackendConnection> self(this);
  m_availableId = Client().onAvailable().Add([self](bool up) {
    if (auto* me = self.Get()) me->ConnectToBackend(up);
  });
}

void BackendConnection::ConnectToBackend(bool available) {
  // The subscription serves one signal, up or down, and is removed before anything else. After a
  // down signal this attempt is over, and a later scene load can begin another because the id is 0
  // again.
  if (m_availableId != 0) {
    Client().onAvailable().Remove(m_availableId);
    m_availableId = 0;
  }
  if (!available) return;
  AuthenticateDevice();
  // Raised without waiting for the login's reply, so listeners can't take it as proof of a
  // session.
  OnConnectedToBackend.Raise();
}

// ---- device login ---------------------------------------------------------------------------

void BackendConnection::AuthenticateDevice() {
  // With no stored id the request goes out without one. OnAuthenticated then stores the secret the
  // reply brings, and the next login sends that.
  const std::string stored = LocalSaveData::LocalData().DeviceId();
  ExtendedDeviceAuthentication request;
  if (!stored.empty()) request.SetId(stored);
  // Set before Send, so that a reply delivered during the call clears the flag last and can't
  // leave it stuck at true.
  m_loginInFlight = true;
  engine::Handle<BackendConnection> self(this);
  request.Send([self](const backend::Reply& reply) {
    auto* me = self.Get();
    if (!me) return;
    // Cleared on failure as well as success: the Retry below relies on OnSceneLoaded, which starts
    // no login while this flag is set.
    me->m_loginInFlight = false;
    if (reply.hasErrors) {
      engine::Log::Error("Device login failed: " + reply.text);
      // The retry reloads the Loading scene, whose scene load makes a new attempt (OnSceneLoaded).
      Modals::ShowWarning([] { engine::SceneManager::LoadScene("Loading"); }, LangKeys::NotAuthenticated,
                          LangKeys::Retry);
      return;
    }
    me->OnAuthenticated(reply);
  });
}

void BackendConnection::OnAuthenticated(const backend::Reply& reply) {
  // A new account's secret is kept at once, before its document exists: should the creation of
  // the new player fail, the next attempt logs in to the same account instead of making another.
  if (!reply.loginSecret.empty()) LocalSaveData::LocalData().SetDeviceId(reply.loginSecret);
  // Started under a name so that recovery and the social login can stop it before starting their
  // own. The routine takes the reply by value and so doesn't depend on this callback's argument
  // staying alive.
  StartCoroutine("LoadDataFromAuthenticationResponse", LoadDataFromAuthenticationResponse(reply, false));
}

// ---- the data load --------------------------------------------------------------------------

engine::Routine BackendConnection::LoadDataFromAuthenticationResponse(backend::Reply reply, bool isRecovery) {
  hasInit = true;
  auto& general = LocalGameData::GeneralData();
  // The model keeps the first id it is given; after a reset or a recovery the account is another
  // one, and its id must be the one every later request and screen uses.
  if (!general.UserID().empty() && general.UserID() != reply.userId) general = DataModels::GeneralData{};
  general.SetUserID(reply.userId);
  LocalGameData::PersonalData().PlayerName = reply.displayName;
  // The relay tells the service which two accounts met only for players who proved theirs with
  // the service's ticket: the nickname of the hello proves nothing, anyone may say any name.
  if (!reply.relayTicket.empty())
    realtime::Network::SetIdentity(reply.userId, reply.relayTicket);
  else
    engine::Log::Warning("The login reply carries no relay ticket: this player's battles are not mirrored");

  engine::Handle<BackendConnection> self(this);
  LocalGameData::MetaData().Refresh([self] {
    if (auto* me = self.Get()) me->isMetadataLoaded = true;
  });
  LocalGameData::LocalizationData().Refresh();

  // The optional has three outcomes: absent ends the routine here, before achievements, goods and
  // definitions are requested; true asks for the existing document; false creates a new player.
  // The test below is for presence, the later dereference for the value.
  const auto hasPlayerData = reply.scriptData.GetBool("hasPlayerData");
  if (!hasPlayerData) {
    engine::Log::Error("The login reply does not tell whether the player has data");
    co_return;
  }
  if (*hasPlayerData) {
    backend::EventRequest(backend::events::kRequestPlayerData)
        .Set(backend::events::attribute::kAdress, backend::events::value::kAllSections)
        .Send([self, isRecovery](const backend::Reply& r) {
          if (auto* me = self.Get()) me->OnPlayerData(r, isRecovery);
        });
  } else {
    backend::EventRequest(backend::events::kNewPlayerCreate)
        .Set(backend::events::attribute::kDeviceId, engine::SystemInfo::deviceUniqueIdentifier())
        .Send([self](const backend::Reply& r) {
          if (auto* me = self.Get()) me->OnNewPlayer(r);
        });
  }

  auto& achievements = LocalGameData::AchievementsData();
  // A load can start again before the previous one's achievements arrive. Dropping the old
  // subscription first keeps a single handler, and subscribing before Refresh means its signal
  // can't be missed.
  if (m_achievementsId != 0) achievements.OnAchievementsRefresh.Remove(m_achievementsId);
  m_achievementsId = achievements.OnAchievementsRefresh.Add([self] {
    if (auto* me = self.Get()) me->OnAchievementRefreshed();
  });
  achievements.Refresh();
  LocalGameData::VirtualGoodsData().Refresh();

  co_await engine::WaitForSeconds(1.f);
  co_await UsageLimitPacing();
}

engine::Routine BackendConnection::UsageLimitPacing() {
  engine::Log::Info("requesting heroes and cards");
  const bool preview = Client().settings().previewBuild;
  const int step = preview ? 8 : 30;
  if (preview) co_await engine::WaitForSeconds(usageLimitsDelay);
  auto& hooks = ConnectionHooks::Get();
  // The pause follows every index divisible by step, 0 included: with 70 heroes and a step of 30
  // it comes after 0, 30 and 60. The count is asked again on each pass, so a catalogue that
  // changes during a pause still bounds the loop. A hook that isn't set skips the loop.
  for (int i = 0; hooks.heroCount && hooks.refreshHero && i < hooks.heroCount(); ++i) {
    hooks.refreshHero(i);
    if (i % step == 0) {
      engine::Log::Info("cached heroes - waiting usage limits workaround: " + std::to_string(i));
      co_await engine::WaitForSeconds(usageLimitsDelay);
    }
  }
  for (int i = 0; hooks.cardCount && hooks.refreshCard && i < hooks.cardCount(); ++i) {
    hooks.refreshCard(i);
    if (i % step == 0) {
      engine::Log::Info("cached cards - waiting usage limits workaround: " + std::to_string(i));
      co_await engine::WaitForSeconds(usageLimitsDelay);
    }
  }
  engine::Log::Info("finished loading heroes and cards");
}

void BackendConnection::OnNewPlayer(const backend::Reply& reply) {
  engine::Log::Info("NEW_PLAYER_CREATE");
  if (reply.hasErrors) return;
  const auto data = reply.scriptData.GetDocument("data");
  if (!data) {
    engine::Log::Error("NEW_PLAYER_CREATE: the reply has no \"data\"");
    return;
  }
  LocalGameData::BlacksmithData().FromBackendData("blacksmith", *data);
  LocalGameData::CaravanData().FromBackendData("caravan", *data);
  // The balance lies at the top level of the reply, beside "data" and not inside it.
  LocalGameData::CurrencyData().FromBackendData("balance", reply.scriptData);
  LocalGameData::DeckData().FromBackendData("deck", *data);
  LocalGameData::GeneralData().FromBackendData("general", *data);
  LocalGameData::HeroData().FromBackendData("heroes", *data);
  LocalGameData::StoreData().FromBackendData("store", *data);
  LocalGameData::SpecialEventData().FromBackendData("specialEvent", *data);
  LocalGameData::RankingData().FromBackendData("ranking", *data);
  // Set only after the sections are read, so whoever sees it true finds them filled. The early
  // returns above leave it as it was.
  m_isPlayerDataLoaded = true;
  // The login secret was stored with the login reply; the device's own identifier that was sent
  // is no key to the account and is not kept.
  LocalSaveData::LocalData().SetFirstAccessTime(savefile::DateTime::Now());
  LocalSaveData::TutorialData().SetTutorialPart(0);
}

void BackendConnection::OnPlayerData(const backend::Reply& reply, bool isRecovery) {
  engine::Log::Info("REQUEST_PLAYER_DATA");
  if (reply.hasErrors) return;
  const auto data = reply.scriptData.GetDocument("data");
  if (!data) {
    engine::Log::Error("REQUEST_PLAYER_DATA: the reply has no \"data\"");
    return;
  }
  LocalGameData::BlacksmithData().FromBackendData("blacksmith", *data);
  LocalGameData::CaravanData().FromBackendData("caravan", *data);
  LocalGameData::DeckData().FromBackendData("deck", *data);
  LocalGameData::GeneralData().FromBackendData("general", *data);
  LocalGameData::HeroData().FromBackendData("heroes", *data);
  LocalGameData::StoreData().FromBackendData("store", *data);
  LocalGameData::SpecialEventData().FromBackendData("specialEvent", *data);
  if (LocalGameData::MetaData().GameVersion() < ZuntURL::backendVersion)
    LocalGameData::RankingData().FromBackendData("ranking", reply.scriptData);
  else
    LocalGameData::RankingData().FromBackendData("ranking", *data);
  // Only a recovery takes the balance from this reply; after an ordinary login this method leaves
  // the currency model alone.
  if (isRecovery) LocalGameData::CurrencyData().FromBackendData("balance", reply.scriptData);
  m_isPlayerDataLoaded = true;
}

void BackendConnection::OnAchievementRefreshed() {
  // Handles one refresh per load and then unsubscribes. Zeroing the id tells the next load that
  // there is nothing to remove.
  if (m_achievementsId != 0) {
    LocalGameData::AchievementsData().OnAchievementsRefresh.Remove(m_achievementsId);
    m_achievementsId = 0;
  }
  isAchievementDataLoaded = true;
}

// ---- recovery and reset ---------------------------------------------------------------------

void BackendConnection::RecoverAuthentication(const std::string& newDeviceId) {
  ExtendedDeviceAuthentication request;
  request.SetId(newDeviceId);
  engine::Handle<BackendConnection> self(this);
  request.Send([self, newDeviceId](const backend::Reply& reply) {
    auto* me = self.Get();
    if (!me) return;
    if (reply.hasErrors) {
      engine::Log::Error("Account recovery failed: " + reply.text);
      // Nothing has been changed at this point: a rejected id leaves the stored one, the flags and
      // the loaded data as they were.
      Modals::ShowWarning({}, LangKeys::RecoverIdNotFound, LangKeys::Retry);
      return;
    }
    // The Loading scene must wait for the recovered account's document: with the flag still set
    // from the earlier login it would go on at once and show the previous account's.
    me->m_isPlayerDataLoaded = false;
    // The earlier login's routine may still be pacing through the definitions; left running, it
    // would send its refreshes alongside the new one's.
    me->StopCoroutine("LoadDataFromAuthenticationResponse");
    me->StartCoroutine("LoadDataFromAuthenticationResponse", me->LoadDataFromAuthenticationResponse(reply, true));
    engine::SceneManager::LoadScene("Loading");
    // Written only after the service accepted the id, so a mistyped one never replaces the id that
    // works.
    LocalSaveData::LocalData().SetDeviceId(newDeviceId);
    if (auto& intro = ConnectionHooks::Get().requestMainScreenIntro) intro();
  });
}

void BackendConnection::RequestRecoveryId(std::function<void(const std::string&)> done) {
  backend::EventRequest(backend::events::kRequestRecoveryId).Send([done = std::move(done)](const backend::Reply& reply) {
    // Stays empty on an error reply and on a missing or empty id, so the caller gets its answer in
    // each case and recognises failure by the empty string.
    std::string id;
    if (reply.hasErrors) {
      // The reply's text holds no recovery id (the client leaves it out).
      engine::Log::Error("REQUEST_RECOVERY_ID: " + reply.text);
    } else if (auto text = reply.scriptData.GetText(backend::events::reply::kRecoveryId); text && !text->empty()) {
      id = *text;
    } else {
      engine::Log::Error("REQUEST_RECOVERY_ID: the reply has no recovery id");
    }
    if (done) done(id);
  });
}

void BackendConnection::OnSceneLoaded() {
  if (!hasInit) {
    // A failed login (its Retry reloads the Loading scene) is tried again here, once the client
    // can reach the service.
    if (!Client().authenticated() && !m_loginInFlight) ConnectWhenAvailable();
    return;
  }
  if (ClientUp()) return;
  Client().Reconnect();
  // A reset clears the three loaded flags so that none still stands for the old account while the
  // new one loads. Its own flag is cleared too, or a later scene load without a session would
  // repeat the reset.
  if (m_isResettingAccount) {
    isMetadataLoaded = false;
    isAchievementDataLoaded = false;
    m_isPlayerDataLoaded = false;
    m_isResettingAccount = false;
    ConnectWhenAvailable();
  } else if (!Client().authenticated() && !m_loginInFlight && Client().available()) {
    // Logged in before, but the login is gone (the service forgot the session): log in again.
    ConnectWhenAvailable();
  }
}

// ---- social network -------------------------------------------------------------------------

bool BackendConnection::IsFacebookLoggedIn() const {
  auto& social = ConnectionHooks::Get().socialLogin;
  return social && social->IsLoggedIn();
}

void BackendConnection::ConnectWithFacebook() {
  auto social = ConnectionHooks::Get().socialLogin;
  if (!social) {
    engine::Log::Warning("The social network is not available in this build");
    return;
  }
  engine::Handle<BackendConnection> self(this);
  if (social->IsInitialized()) {
    FacebookLogin();
  } else {
    // The login needs an initialised network, so here it runs from the Init callback instead of
    // directly.
    social->Init([self] {
      if (auto* me = self.Get()) me->FacebookLogin();
    });
  }
}

void BackendConnection::FacebookLogin() {
  auto social = ConnectionHooks::Get().socialLogin;
  if (!social || social->IsLoggedIn()) return;
  social->ActivateApp();
  engine::Handle<BackendConnection> self(this);
  social->LogInWithReadPermissions({"public_profile", "email", "user_friends"},
                                   [self](const SocialLogin::LoginResult& result) {
                                     if (auto* me = self.Get()) me->BackendLogin(result.loggedIn);
                                   });
}

void BackendConnection::BackendLogin(bool loggedIn) {
  auto social = ConnectionHooks::Get().socialLogin;
  if (!loggedIn || !social) return;
  engine::Handle<BackendConnection> self(this);
  social->ConnectToBackend(social->AccessToken(), [self](const backend::Reply& reply) {
    auto* me = self.Get();
    if (!me) return;
    if (reply.hasErrors) {
      engine::Log::Error("Social-network login failed: " + reply.text);
      // Retry falls back to the device login and doesn't repeat the social one.
      Modals::ShowWarning(
          [self] {
            if (auto* again = self.Get()) again->AuthenticateDevice();
          },
          LangKeys::NotAuthenticated, LangKeys::Retry);
      return;
    }
    me->StopCoroutine("LoadDataFromAuthenticationResponse");
    me->StartCoroutine("LoadDataFromAuthenticationResponse", me->LoadDataFromAuthenticationResponse(reply, false));
    me->OnFacebookConnected.Raise();
  });
  // Both profile queries go out without waiting for the backend's reply, so they run even if that
  // login is refused.
  social->GraphGet("me?fields=gender", [](const SocialLogin::GraphResult& result) {
    if (result.hasError) return;
    const std::string received = result.data.GetText("gender").value_or("unknown");
    // The tracker gets one of three values: "female" passes unchanged, while other text or a
    // missing field becomes "unknown". The log line keeps the received text.
    const std::string gender = received == "male" || received == "female" ? received : "unknown";
    if (auto& track = ConnectionHooks::Get().trackPlayerGender) track(gender);
    engine::Log::Info("Gender set: " + received);
  });
  social->GraphGet("me?fields=age_range", [](const SocialLogin::GraphResult& result) {
    if (result.hasError) return;
    std::string text;
    // Joins the keys into one string: a=1 and b=2 give "a: 1 | b: 2 | ", with the last separator
    // kept. A key without text still adds its name.
    for (const auto& key : result.data.Keys())
      text += key + ": " + result.data.GetText(key).value_or("") + " | ";
    LocalGameData::PersonalData().SetAgeRange(text);
  });
}

// ---- the one backend object -----------------------------------------------------------------

void KeepBackendAlive::OnEnable() {
  // If the search returns another instance, this one removes its whole game object, along with the
  // other components on it. Finding itself means it stays.
  auto* first = engine::Object::FindObjectOfType<KeepBackendAlive>();
  if (first && first != this) engine::Object::Destroy(&gameObject());
}

}  // namespace Game::Backend
