/*
 * Each call copies its hook before testing and running it, so a hook that replaces or clears its
 * own entry does not destroy the function being run.
 */
#include "foundation/services/service_popups.h"

#include "platform/engine/log.h"
#include "platform/engine/world.h"

bool ServicePopups::HasInitTutorial() {
  const auto hook = Get().hasInitTutorial;
  return hook && hook();
}

void ServicePopups::ShowLoadingPopup() {
  if (const auto hook = Get().showLoadingPopup) hook();
}

void ServicePopups::CloseLoading() {
  if (const auto hook = Get().closeLoading) hook();
}

void ServicePopups::ShowWarning(const std::string& body, const std::string& button, bool dismissible) {
  if (const auto hook = Get().showWarning) {
    hook(body, button, dismissible);
    return;
  }
  // Without a dialog only the body is kept; the button and `dismissible` have no use.
  engine::Log::Warning("Warning dialog: " + body);
}
