#pragma once
// The networks' server-side notice of a finished rewarded view. A real network calls the game's
// backend on its own when a viewer has earned a reward, so the backend can tell a watched video
// from a claimed one. The stand-ins send that notice through this hook, and tell the game that
// the view finished only once the reporter has acknowledged it: a reward claimed then does not
// reach the backend ahead of the notice.

#include <functional>
#include <string>

namespace services {

struct FinishedView {
  std::string network;    // "mobile", "builtin" or "video"
  std::string placement;  // the ad unit or placement that was shown
  std::string rewardType;
  int amount = 0;
  // The network's own id of this view; filled in when the notice is sent, so a backend can owe
  // each view once.
  std::string viewId;
};

// Sends the notice and calls `acknowledged`, on the world's main thread, once the notice will
// reach the backend before a claim of its reward sent from then on: when the backend has
// answered it (whatever it answered), or once it is kept to be sent ahead of such claims.
using FinishedViewReporter = std::function<void(const FinishedView&, std::function<void()> acknowledged)>;
// A hook that is done when it returns.
using FinishedViewHook = std::function<void(const FinishedView&)>;

class AdNotices {
 public:
  // The current world's reporter; none drops the notices (and acknowledges them at once).
  static void SetFinishedViewReporter(FinishedViewReporter reporter);
  static void SetFinishedViewHook(FinishedViewHook hook);
  static bool HasFinishedViewHook();
  // Sends the notice; `then` runs once it is acknowledged, which may be inside this call.
  static void NotifyFinished(const FinishedView& view, std::function<void()> then = {});
};

}  // namespace services
