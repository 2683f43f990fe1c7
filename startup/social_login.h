#pragma once
// The login's view of the platform's social-network stand-in. The backend has no social-network
// connect request yet, so a login that gets that far is answered with an error reply, which the
// login shows as a failed login whose Retry falls back to the device login.

#include "data/connection/connection_hooks.h"

namespace startup {

class PlatformSocialLogin final : public Game::Backend::SocialLogin {
 public:
  bool IsInitialized() const override;
  void Init(std::function<void()> onInitialized) override;
  bool IsLoggedIn() const override;
  void ActivateApp() override;
  void LogInWithReadPermissions(std::vector<std::string> permissions,
                                std::function<void(const LoginResult&)> onResult) override;
  std::string AccessToken() const override;
  void GraphGet(std::string query, std::function<void(const GraphResult&)> onResult) override;
  void ConnectToBackend(std::string accessToken, backend::ReplyCallback onReply) override;
};

}  // namespace startup
