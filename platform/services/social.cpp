/*
 * Answers logins and graph queries from the current world's settings, with no network behind them.
 * Init, LogInWithReadPermissions and API post their work through Later and decide the outcome when
 * the posted function runs, so a settings change or a LogOut made in between still counts. They
 * share one SocialState per world: a login needs the flag that Init's posted step sets, and a
 * query needs the one that a login sets.
 */
#include "platform/services/social.h"

#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace services {

namespace {

struct SocialState {
  SocialSettings settings;
  bool initialized = false;
  bool loggedIn = false;
  std::string token;
  int activations = 0;
};

SocialState& State() { return engine::WorldStatic<SocialState>::Get(); }

// Results reach the caller on the next frame, as a real network's callbacks would.
void Later(std::function<void()> fn) { engine::World::Current().Post(std::move(fn)); }

}  // namespace

SocialSettings& Social::Settings() { return State().settings; }
bool Social::IsInitialized() { return State().initialized; }
bool Social::IsLoggedIn() { return State().loggedIn; }
std::string Social::AccessTokenText() { return State().loggedIn ? State().token : std::string(); }
void Social::ActivateApp() { ++State().activations; }
int Social::ActivationCount() { return State().activations; }

void Social::Init(std::function<void()> onInitComplete) {
  Later([callback = std::move(onInitComplete)] {
    State().initialized = true;
    if (callback) callback();
  });
}

void Social::LogInWithReadPermissions(std::vector<std::string> /*permissions*/,
                                      std::function<void(const SocialLoginResult&)> callback) {
  Later([callback = std::move(callback)] {
    SocialState& s = State();
    SocialLoginResult result;
    // A login that runs before Init has completed gets the same answer as an unconfigured network.
    if (!s.settings.configured || !s.initialized) {
      result.error = kNotAvailable;
    } else if (!s.settings.loginSucceeds) {
      result.error = "the login was refused";
    } else {
      s.loggedIn = true;
      s.token = s.settings.accessToken;
      result.loggedIn = true;
      result.accessToken = s.token;
    }
    // A failed attempt touches neither loggedIn nor the token, so an earlier login outlives it.
    if (!result.loggedIn) engine::Log::Warning("Social login failed: " + result.error);
    if (callback) callback(result);
  });
}

void Social::LogOut() {
  State().loggedIn = false;
  State().token.clear();
}

void Social::API(std::string query, HttpMethod method, std::function<void(const SocialGraphResult&)> callback) {
  Later([query = std::move(query), method, callback = std::move(callback)] {
    SocialState& s = State();
    SocialGraphResult result;
    // The first check that applies names the error: a POST without a login reports "not logged
    // in", not the method.
    if (!s.settings.configured) {
      result.error = kNotAvailable;
    } else if (!s.loggedIn) {
      result.error = "not logged in";
    } else if (method != HttpMethod::GET) {
      result.error = "only GET queries are answered";
    } else if (auto it = s.settings.graphAnswers.find(query); it == s.settings.graphAnswers.end()) {
      result.error = "unknown query " + query;
    } else {
      result.ok = true;
      result.rawResult = it->second;
    }
    if (callback) callback(result);
  });
}

}  // namespace services
