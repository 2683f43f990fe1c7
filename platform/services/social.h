#pragma once
// The social-network login, as a stand-in: initialisation, the logged-in state, the access
// token's text, reporting of the application's activation and graph queries. Unless a deployment
// configures it, the network is not available: initialisation completes, but every login and
// every query answers "not available". Results arrive on a later frame, never inside the call.

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace services {

struct SocialSettings {
  // Off: logins and queries answer "not available".
  bool configured = false;
  // What a configured network answers.
  bool loginSucceeds = true;
  std::string accessToken = "social-access-token";
  std::string userId = "social-user";
  // Graph answers by query text ("me?fields=gender" → its JSON text); an unknown query fails.
  std::map<std::string, std::string> graphAnswers = {{"me?fields=gender", R"({"gender":"male","id":"social-user"})"},
                                                     {"me?fields=age_range", R"({"age_range":{"min":21},"id":"social-user"})"}};
};

struct SocialLoginResult {
  bool loggedIn = false;
  std::string error;  // "not available" when the network is not configured
  std::string accessToken;
};

struct SocialGraphResult {
  bool ok = false;
  std::string error;
  std::string rawResult;  // the answer's JSON text
};

enum class HttpMethod { GET, POST, DELETE };

class Social {
 public:
  static constexpr const char* kNotAvailable = "not available";

  // The current world's settings.
  static SocialSettings& Settings();

  static bool IsInitialized();
  // Completes on a later frame; `onInitComplete` runs then (it may be empty).
  static void Init(std::function<void()> onInitComplete = {});
  static bool IsLoggedIn();
  // The access token of the logged-in player; empty when not logged in.
  static std::string AccessTokenText();
  // Reports that the application became active; counted, for what reads it.
  static void ActivateApp();
  static int ActivationCount();
  static void LogInWithReadPermissions(std::vector<std::string> permissions,
                                       std::function<void(const SocialLoginResult&)> callback);
  static void LogOut();
  // Only GET is answered; the others fail.
  static void API(std::string query, HttpMethod method, std::function<void(const SocialGraphResult&)> callback);
};

}  // namespace services
