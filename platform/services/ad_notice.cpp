#include "platform/services/ad_notice.h"

#include "platform/engine/world.h"

namespace services {

namespace {
struct NoticeState {
  FinishedViewHook hook;
};
NoticeState& State() { return engine::WorldStatic<NoticeState>::Get(); }
}  // namespace

void AdNotices::SetFinishedViewHook(FinishedViewHook hook) { State().hook = std::move(hook); }

bool AdNotices::HasFinishedViewHook() { return static_cast<bool>(State().hook); }

void AdNotices::NotifyFinished(const FinishedView& view) {
  // A copy: the hook may replace itself.
  auto hook = State().hook;
  if (!hook) return;
  FinishedView sent = view;
  if (sent.viewId.empty()) {
    static constexpr char kHex[] = "0123456789abcdef";
    for (int i = 0; i < 24; ++i) sent.viewId.push_back(kHex[engine::Random::Range(0, 16)]);
  }
  hook(sent);
}

}  // namespace services
