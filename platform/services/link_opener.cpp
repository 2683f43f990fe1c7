#include "platform/services/link_opener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/engine/log.h"

extern char** environ;

namespace services {

namespace {

constexpr std::size_t kLongestLink = 2048;

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

DesktopLinkOpener::DesktopLinkOpener(Launcher launcher) : m_launcher(std::move(launcher)) {}

bool DesktopLinkOpener::IsOpenable(std::string_view url) {
  if (url.size() > kLongestLink) return false;
  for (char c : url) {
    const auto byte = static_cast<unsigned char>(c);
    // Spaces and control characters have no place in a link and could split or end it on the
    // opener's side; bytes above ASCII belong percent-encoded.
    if (byte <= 0x20 || byte >= 0x7f) return false;
  }
  std::string_view rest;
  if (StartsWithIgnoringCase(url, "https://"))
    rest = url.substr(8);
  else if (StartsWithIgnoringCase(url, "http://"))
    rest = url.substr(7);
  else
    return false;
  // A host must follow the scheme.
  return !rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#';
}

bool DesktopLinkOpener::Open(const std::string& url) const {
  if (!IsOpenable(url)) {
    engine::Log::Error("Not opening the link: only http and https links with a host go to the desktop");
    return false;
  }
  if (!m_launcher || !m_launcher({"xdg-open", url})) {
    engine::Log::Error("Could not start xdg-open to open the link");
    return false;
  }
  return true;
}

bool DesktopLinkOpener::StartDetached(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return false;
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // The opener (and the browser it may start) reads nothing from the game's input and inherits
  // none of its files or sockets.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
  pid_t pid = 0;
  const int status = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (status != 0) {
    engine::Log::Error(std::string("Could not start ") + arguments.front() + ": " + std::strerror(status));
    return false;
  }
  // The opener hands the link on and ends; waiting for it on a thread of its own keeps it from
  // lingering as a zombie without holding up the frame.
  std::thread([pid] {
    int ignored = 0;
    while (waitpid(pid, &ignored, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace services
