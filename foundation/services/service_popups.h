#pragma once
// What the music, the rewarded video and the games service need of the popup service: whether
// the tutorial runs, the loading popup, and the warning dialog. The popup service plugs itself
// in here; until it does, the tutorial counts as not running, the loading popup is a no-op and a
// warning is logged. Per world, like every manager.

#include <functional>
#include <string>

// Names of the text keys these managers show; the popup service resolves them.
namespace service_texts {
inline constexpr const char* VideoNotReady = "VideoNotReady";
inline constexpr const char* VideoInterrupted = "VideoInterrupted";
inline constexpr const char* Ok = "Ok";
}  // namespace service_texts

struct ServicePopups {
  std::function<bool()> hasInitTutorial;
  std::function<void()> showLoadingPopup;
  std::function<void()> closeLoading;
  // A warning with no callback. `dismissible` clears the dialog's close block, so that its close
  // button and the back key dismiss it.
  std::function<void(const std::string& body, const std::string& button, bool dismissible)> showWarning;

  static ServicePopups& Get();

  static bool HasInitTutorial();
  static void ShowLoadingPopup();
  static void CloseLoading();
  static void ShowWarning(const std::string& body, const std::string& button, bool dismissible);
};
