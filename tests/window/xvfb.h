#pragma once
// A virtual X server for the tests that open a real window. The server is started by the test
// itself on a display it picks (Xvfb's -displayfd reports the number once the server accepts
// connections, so there is nothing to wait for by guesswork), DISPLAY points at it while the
// test runs, and it is ended with the test.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/world.h"
#include "platform/window/window.h"

namespace windowtest {

class Xvfb {
 public:
  // The full path of Xvfb on $PATH, or empty.
  static std::string Find() {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t at = 0;
    while (at <= dirs.size()) {
      const std::size_t end = std::min(dirs.find(':', at), dirs.size());
      const std::string candidate = dirs.substr(at, end - at) + "/Xvfb";
      if (access(candidate.c_str(), X_OK) == 0) return candidate;
      at = end + 1;
    }
    return {};
  }

  // Starts the server; false with the reason when it cannot run here.
  bool Start(std::string* why) {
    const std::string binary = Find();
    if (binary.empty()) {
      *why = "Xvfb is not installed (Debian package xvfb)";
      return false;
    }
    int fds[2];
    if (pipe(fds) != 0) {
      *why = "no pipe for Xvfb";
      return false;
    }
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    const std::string fd = std::to_string(fds[1]);
    m_pid = fork();
    if (m_pid == 0) {
      const int null = open("/dev/null", O_RDWR);
      dup2(null, STDIN_FILENO);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      execl(binary.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp",
            "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    if (m_pid < 0) {
      close(fds[0]);
      *why = "cannot start Xvfb";
      return false;
    }
    // The server writes its display number and a newline once it is ready; it closes the pipe
    // without a number when it fails. A server that says nothing within the bound is given up.
    std::string number;
    bool done = false;
    while (!done) {
      pollfd p{fds[0], POLLIN, 0};
      const int ready = poll(&p, 1, 30000);
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) break;
      char buffer[16];
      const ssize_t n = read(fds[0], buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      for (ssize_t i = 0; i < n; ++i) {
        if (buffer[i] == '\n') done = true;
        else if (buffer[i] >= '0' && buffer[i] <= '9') number += buffer[i];
      }
    }
    close(fds[0]);
    if (!done || number.empty()) {
      Stop();
      *why = "Xvfb did not start";
      return false;
    }
    m_display = ":" + number;
    if (const char* old = std::getenv("DISPLAY")) m_oldDisplay = old;
    if (const char* old = std::getenv("WAYLAND_DISPLAY")) m_oldWayland = old;
    setenv("DISPLAY", m_display.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    // No session bus runs beside a bare virtual server; without this the system-bus library
    // would try to start one through the display.
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
      setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
      m_setBus = true;
    }
    return true;
  }

  const std::string& display() const { return m_display; }

  void Stop() {
    if (m_pid > 0) {
      kill(m_pid, SIGTERM);
      int status = 0;
      while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
      }
      m_pid = -1;
    }
    if (!m_display.empty()) {
      if (m_oldDisplay) setenv("DISPLAY", m_oldDisplay->c_str(), 1);
      else unsetenv("DISPLAY");
      if (m_oldWayland) setenv("WAYLAND_DISPLAY", m_oldWayland->c_str(), 1);
      if (m_setBus) unsetenv("DBUS_SESSION_BUS_ADDRESS");
      m_setBus = false;
      m_display.clear();
    }
  }

  ~Xvfb() { Stop(); }

 private:
  pid_t m_pid = -1;
  std::string m_display;
  std::optional<std::string> m_oldDisplay, m_oldWayland;
  bool m_setBus = false;
};

// The window the tests draw into: 640x360 on the software renderer, which draws the same pixels
// everywhere and loads no graphics driver; attached to the world.
inline std::unique_ptr<window::Window> OpenTestWindow(engine::World& world, std::string* why) {
  window::WindowSettings ws;
  ws.width = 640;
  ws.height = 360;
  ws.renderDriver = "software";
  auto win = window::Window::Open(ws, why);
  if (win) win->Attach(world);
  return win;
}

// A click as the window system delivers it (a move, a press, a release) at a toolkit screen
// point. False when SDL refused an event.
inline bool PushClick(const window::Window& win, engine::Vector2 screen) {
  const engine::Vector2 w = win.WindowPointOf(screen);
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.windowID = win.id();
  move.motion.x = static_cast<int>(w.x), move.motion.y = static_cast<int>(w.y);
  if (SDL_PushEvent(&move) != 1) return false;
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event b{};
    b.type = type;
    b.button.windowID = win.id();
    b.button.button = SDL_BUTTON_LEFT;
    b.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    b.button.clicks = 1;
    b.button.x = static_cast<int>(w.x), b.button.y = static_cast<int>(w.y);
    if (SDL_PushEvent(&b) != 1) return false;
  }
  return true;
}

// How many pixels of two pictures of one size differ.
inline int DifferingPixels(const window::Image& a, const window::Image& b) {
  int n = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) n += a.At(x, y) == b.At(x, y) ? 0 : 1;
  return n;
}

}  // namespace windowtest
