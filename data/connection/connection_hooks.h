#pragma once
// What the backend login reaches in the parts of the game that sit beside or above it: the
// definition catalogue whose entries it refreshes, the social network it logs in with and the main
// screen whose intro it asks for after a recovery. The composition root wires them into the
// current world; a hook left empty means that part is not in this build, and the login goes on
// without it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/document.h"
#include "platform/backend/request.h"
#include "platform/engine/services.h"

namespace Game::Backend {

// The social network's client as the login uses it.
class SocialLogin {
 public:
  struct LoginResult {
    bool loggedIn = false;
    std::string error;
  };
  struct GraphResult {
    bool hasError = false;
    backend::Document data;  // the answer's entries in the order received
  };
  virtual ~SocialLogin() = default;
  virtual bool IsInitialized() const = 0;
  virtual void Init(std::function<void()> onInitialized) = 0;
  virtual bool IsLoggedIn() const = 0;
  virtual void ActivateApp() = 0;
  virtual void LogInWithReadPermissions(std::vector<std::string> permissions,
                                        std::function<void(const LoginResult&)> onResult) = 0;
  virtual std::string AccessToken() const = 0;
  virtual void GraphGet(std::string query, std::function<void(const GraphResult&)> onResult) = 0;
  // The backend's social-network connect request: the access token, linking to the current
  // player not forbidden, switching to the other player when possible. The reply is read like a
  // device login's.
  virtual void ConnectToBackend(std::string accessToken, backend::ReplyCallback onReply) = 0;
};

struct ConnectionHooks {
  static constexpr const char* kServiceName = "ConnectionHooks";

  // The definition catalogue, by position: counted anew at every turn of the refresh.
  std::function<int()> heroCount;
  std::function<void(int index)> refreshHero;  // sends "REQUEST_HERO_STATS" for that entry
  std::function<int()> cardCount;
  std::function<void(int index)> refreshCard;  // sends "REQUEST_CARD_STATS" for that entry
  // Asks the main screen to replay its intro on its next visit.
  std::function<void()> requestMainScreenIntro;
  // The analytics' player gender, as the social network's profile gives it.
  std::function<void(const std::string& gender)> trackPlayerGender;
  // Null: no social network in this build.
  std::shared_ptr<SocialLogin> socialLogin;

  engine::HookList Hooks() const {
    return {{"heroCount", bool(heroCount)},
            {"refreshHero", bool(refreshHero)},
            {"cardCount", bool(cardCount)},
            {"refreshCard", bool(refreshCard)},
            {"requestMainScreenIntro", bool(requestMainScreenIntro)},
            {"trackPlayerGender", bool(trackPlayerGender)},
            {"socialLogin", socialLogin != nullptr}};
  }
  // The current world's hooks.
  static ConnectionHooks& Get() { return engine::Service<ConnectionHooks>::Get(); }
};

}  // namespace Game::Backend
