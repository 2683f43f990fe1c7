/*
 * Adapts the platform's static social service to the interface the login works with. Most calls
 * are passed straight on, while results are copied into the interface's own types and a graph
 * answer is parsed into a document first. ConnectToBackend is different: it contacts nothing and
 * posts a fixed error reply.
 */
#include "startup/social_login.h"

#include "platform/engine/world.h"
#include "platform/services/social.h"

namespace startup {

bool PlatformSocialLogin::IsInitialized() const { return services::Social::IsInitialized(); }

void PlatformSocialLogin::Init(std::function<void()> onInitialized) {
  services::Social::Init(std::move(onInitialized));
}

bool PlatformSocialLogin::IsLoggedIn() const { return services::Social::IsLoggedIn(); }

void PlatformSocialLogin::ActivateApp() { services::Social::ActivateApp(); }

void PlatformSocialLogin::LogInWithReadPermissions(std::vector<std::string> permissions,
                                                   std::function<void(const LoginResult&)> onResult) {
  // The callback is copied into the lambda, since the answer may come after this call has
  // returned.
  services::Social::LogInWithReadPermissions(std::move(permissions),
                                             [onResult](const services::SocialLoginResult& r) {
                                               if (onResult) onResult(LoginResult{r.loggedIn, r.error});
                                             });
}

std::string PlatformSocialLogin::AccessToken() const { return services::Social::AccessTokenText(); }

void PlatformSocialLogin::GraphGet(std::string query, std::function<void(const GraphResult&)> onResult) {
  services::Social::API(std::move(query), services::HttpMethod::GET, [onResult](const services::SocialGraphResult& r) {
    GraphResult result;
    // Set from the request's outcome first; a parse failure below can still raise it, so hasError
    // false means that `data` was filled.
    result.hasError = !r.ok;
    if (r.ok) {
      // An answer that is not a record counts as an answer with an error: nothing is read from it.
      if (auto doc = backend::Document::Parse(r.rawResult)) result.data = std::move(*doc);
      else result.hasError = true;
    }
    if (onResult) onResult(result);
  });
}

void PlatformSocialLogin::ConnectToBackend(std::string, backend::ReplyCallback onReply) {
  // Answered on a later frame, as every backend reply is.
  engine::World::Current().Post([onReply] {
    backend::Reply reply;
    reply.hasErrors = true;
    reply.errorCode = "notAvailable";
    // The text repeats the code in errorCode, so the two must be changed together.
    reply.text = R"({"ok":false,"error":{"code":"notAvailable","message":"the backend has no social-network login"}})";
    if (onReply) onReply(reply);
  });
}

}  // namespace startup
