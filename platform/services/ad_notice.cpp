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

void AdNotices::NotifyFinished(const FinishedView& view) {
  // A copy: the hook may replace itself.
  auto hook = State().hook;
  if (hook) hook(view);
}

}  // namespace services
