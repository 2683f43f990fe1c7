#pragma once
// The networks' server-side notice of a finished rewarded view. A real network calls the game's
// backend on its own when a viewer has earned a reward, so the backend can tell a watched video
// from a claimed one. The stand-ins send that notice through this hook, before the game's client
// hears that the view finished, as the real notice would usually arrive first.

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

using FinishedViewHook = std::function<void(const FinishedView&)>;

class AdNotices {
 public:
  // The current world's hook; none drops the notices.
  static void SetFinishedViewHook(FinishedViewHook hook);
  static bool HasFinishedViewHook();
  static void NotifyFinished(const FinishedView& view);
};

}  // namespace services
