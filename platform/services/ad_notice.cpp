/*
 * Keeps one reporter per world and passes finished views to it, running the caller's continuation
 * once the reporter acknowledges, or at once when there is none.
 */
#include "platform/services/ad_notice.h"

#include "platform/engine/world.h"

namespace services {

namespace {
struct NoticeState {
  FinishedViewReporter reporter;
};
NoticeState& State() { return engine::WorldStatic<NoticeState>::Get(); }
}  // namespace

void AdNotices::SetFinishedViewReporter(FinishedViewReporter reporter) { State().reporter = std::move(reporter); }

void AdNotices::SetFinishedViewHook(FinishedViewHook hook) {
  // Wrapping an empty hook would make a reporter that looks set and throws when called.
  if (!hook) {
    State().reporter = nullptr;
    return;
  }
  State().reporter = [hook = std::move(hook)](const FinishedView& view, std::function<void()> acknowledged) {
    hook(view);
    acknowledged();
  };
}

bool AdNotices::HasFinishedViewHook() { return static_cast<bool>(State().reporter); }

void AdNotices::NotifyFinished(const FinishedView& view, std::function<void()> then) {
  // A copy: the reporter may replace itself.
  auto reporter = State().reporter;
  // Reporters can then call the continuation without testing it.
  if (!then) then = [] {};
  if (!reporter) return then();
  // The caller's view stays unchanged; only the copy receives a generated id.
  FinishedView sent = view;
  if (sent.viewId.empty()) {
    static constexpr char kHex[] = "0123456789abcdef";
    for (int i = 0; i < 24; ++i) sent.viewId.push_back(kHex[engine::Random::Range(0, 16)]);
  }
  reporter(sent, std::move(then));
}

}  // namespace services
