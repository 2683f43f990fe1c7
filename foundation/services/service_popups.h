#pragma once
// What the music, the rewarded video and the games service need of the popup service: whether
// the tutorial runs, the loading popup, and the warning dialog. The composition root puts the
// bundle in place and the popup service plugs itself in; until it does, the tutorial counts as
// not running, the loading popup is a no-op and a warning is logged.

#include <functional>
#include <string>

#include "platform/engine/services.h"

// Names of the text keys these managers show; the popup service resolves them.
namespace service_texts {
inline constexpr const char* VideoNotReady = "VideoNotReady";
inline constexpr const char* VideoInterrupted = "VideoInterrupted";
inline constexpr const char* Ok = "Ok";
}  // namespace service_texts

struct ServicePopups {
  static constexpr const char* kServiceName = "ServicePopups";

  std::function<bool()> hasInitTutorial;
  std::function<void()> showLoadingPopup;
  std::function<void()> closeLoading;
  // A warning with no callback. `dismissible` clears the dialog's close block, so that its close
  // button and the back key dismiss it.
  std::function<void(const std::string& body, const std::string& button, bool dismissible)> showWarning;

  engine::HookList Hooks() const {
    return {{"hasInitTutorial", bool(hasInitTutorial)}, {"showLoadingPopup", bool(showLoadingPopup)},
            {"closeLoading", bool(closeLoading)}, {"showWarning", bool(showWarning)}};
  }
  static ServicePopups& Get() { return engine::Service<ServicePopups>::Get(); }

  static bool HasInitTutorial();
  static void ShowLoadingPopup();
  static void CloseLoading();
  static void ShowWarning(const std::string& body, const std::string& button, bool dismissible);
};
