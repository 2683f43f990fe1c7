#pragma once
// Hands links to the desktop's own opener ("xdg-open"), for the game's window: the engine records
// every link the game opens and passes it here only when the window set this as its opener. Only
// web links leave the game, and the opener is started without a shell, the link its one argument,
// so no character of a link can become a command or an option.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace services {

class DesktopLinkOpener {
 public:
  // Starts a program from its argument list (the program's name first) and does not wait for it;
  // false when it could not be started.
  using Launcher = std::function<bool(const std::vector<std::string>& arguments)>;

  explicit DesktopLinkOpener(Launcher launcher = StartDetached);

  // An http or https link with a host, of printable ASCII without spaces, at most 2048 bytes.
  static bool IsOpenable(std::string_view url);
  // Gives the link to "xdg-open"; false, with a logged reason, when the link is refused or the
  // opener could not start.
  bool Open(const std::string& url) const;

  // Starts the program found on the PATH, and reaps it on a thread of its own when it ends.
  static bool StartDetached(const std::vector<std::string>& arguments);

 private:
  Launcher m_launcher;
};

}  // namespace services
