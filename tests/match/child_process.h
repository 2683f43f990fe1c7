#pragma once
// A program run beside the test: its standard output and error read as they come, so a test can
// wait for a line (a server's address, a game's state) while the program goes on, and stop it.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace matchprocess {

class ChildProcess {
 public:
  // `env`: a value sets the variable, nullopt removes it.
  ChildProcess(const std::vector<std::string>& args, const std::map<std::string, std::optional<std::string>>& env = {}) {
    std::vector<std::string> vars;
    for (char** e = environ; *e; ++e) {
      const std::string entry(*e);
      if (!env.contains(entry.substr(0, entry.find('=')))) vars.push_back(entry);
    }
    for (const auto& [name, value] : env)
      if (value) vars.push_back(name + "=" + *value);
    std::vector<char*> envp, argv;
    for (auto& v : vars) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::vector<std::string> argCopy = args;
    for (auto& a : argCopy) argv.push_back(a.data());
    argv.push_back(nullptr);

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    const int rc = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
      m_pid = -1;
      ::close(fds[0]);
      return;
    }
    m_reader = std::thread([this, fd = fds[0]] {
      char buffer[4096];
      ssize_t n;
      while ((n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
        if (n <= 0) continue;
        std::lock_guard lock(m_mutex);
        m_output.append(buffer, static_cast<std::size_t>(n));
        m_changed.notify_all();
      }
      ::close(fd);
      std::lock_guard lock(m_mutex);
      m_closed = true;
      m_changed.notify_all();
    });
  }
  ~ChildProcess() {
    Stop(SIGKILL);
    if (m_reader.joinable()) m_reader.join();
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return m_pid > 0; }

  // Waits until the output holds `text` or the program closed its output; false after
  // `patience` without it.
  bool WaitFor(const std::string& text, std::chrono::seconds patience) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, patience, [&] { return m_output.find(text) != std::string::npos || m_closed; }) &&
           m_output.find(text) != std::string::npos;
  }
  // Waits for the program to end by itself; its exit code, or nothing after `patience` (it runs on).
  std::optional<int> WaitForExit(std::chrono::seconds patience) {
    {
      std::unique_lock lock(m_mutex);
      if (!m_changed.wait_for(lock, patience, [&] { return m_closed; })) return std::nullopt;
    }
    return Reap();
  }
  // Ends the program with `signal` (SIGTERM: as an operator stops a server) and returns its code.
  int Stop(int signal = SIGTERM) {
    if (m_pid <= 0) return m_exitCode;
    ::kill(m_pid, signal);
    return Reap();
  }
  std::string output() {
    std::lock_guard lock(m_mutex);
    return m_output;
  }

 private:
  int Reap() {
    if (m_pid <= 0) return m_exitCode;
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
    m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return m_exitCode;
  }

  pid_t m_pid = -1;
  int m_exitCode = -1;
  std::thread m_reader;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::string m_output;
  bool m_closed = false;
};

}  // namespace matchprocess
