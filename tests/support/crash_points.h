#pragma once
// Crashes a piece of code at a chosen point of its file writes, and shows what the disk holds
// afterwards: both what a killed process leaves and what a power cut at that moment may leave.
//
//   testsupport::CrashRun run = testsupport::RunUntilCrash(folder, 12, [&](int report) { ... });
//
// The code runs in a forked child traced with ptrace; the parent counts the child's
// file-changing system calls (writes and flushes of files, renames, removals, creations) and
// kills it with SIGKILL as the chosen one starts, so that call never runs. No hook in the code
// under test, no timing: the same number stops the child at the same place every time. With 0
// the child runs to its end, which lists every call it makes (to choose the points from).
//
// The power cut is modelled for one folder as the most a file system may lose: a file holds
// what it held at its latest successful fsync (nothing when it never had one), and the folder
// holds the names it had at its latest fsync. What the folder held before the run counts as
// being on the disk.

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace testsupport {

struct CrashRun {
  bool killed = false;  // stopped at the chosen call; otherwise it ran to its end
  int exitCode = -1;    // the child's exit status when it ran to its end
  // The file-changing calls it started, in order: "write", "fsync", "rename", ...
  std::vector<std::string> calls;
  // What the child wrote to its report descriptor before it stopped.
  std::string reported;
  // The watched folder after a power cut at the kill: file name to bytes.
  std::map<std::string, std::string> afterPowerCut;
  // Why the run could not be traced; empty when it was.
  std::string failure;
};

namespace crash_detail {

// What the child's descriptor `fd` is open on (S_IFREG, S_IFDIR, ...; 0 when it cannot be told).
inline mode_t DescriptorType(pid_t pid, std::uint64_t fd) {
  struct stat st {};
  const std::string path = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// The name of a call that changes what a file holds or which names a folder has; null for any
// other call. Writes to pipes and sockets (the report, and the sanitizers' own probes) do not
// count.
inline const char* FileCallName(pid_t pid, const __ptrace_syscall_info& call) {
  const auto& args = call.entry.args;
  auto onFile = [&](const char* name) { return DescriptorType(pid, args[0]) == S_IFREG ? name : nullptr; };
  auto onFileOrFolder = [&](const char* name) {
    const mode_t type = DescriptorType(pid, args[0]);
    return type == S_IFREG || type == S_IFDIR ? name : nullptr;
  };
  switch (static_cast<long>(call.entry.nr)) {
    case SYS_write: return onFile("write");
    case SYS_writev: return onFile("writev");
    case SYS_pwrite64: return onFile("pwrite");
    case SYS_pwritev: return onFile("pwritev");
    case SYS_fsync: return onFileOrFolder("fsync");
    case SYS_fdatasync: return onFileOrFolder("fdatasync");
    case SYS_ftruncate: return onFile("ftruncate");
    case SYS_truncate: return "truncate";
    case SYS_renameat: return "rename";
    case SYS_renameat2: return "rename";
    case SYS_unlinkat: return "unlink";
    case SYS_linkat: return "link";
    case SYS_openat: return args[2] & O_CREAT ? "create" : nullptr;
#ifdef SYS_rename
    case SYS_rename: return "rename";
    case SYS_unlink: return "unlink";
    case SYS_link: return "link";
    case SYS_open: return args[1] & O_CREAT ? "create" : nullptr;
    case SYS_creat: return "create";
#endif
    default: return nullptr;
  }
}

struct FolderState {
  std::map<std::string, ino_t> names;
  std::map<ino_t, std::string> flushed;
};

inline std::map<std::string, ino_t> ListFolder(const std::string& folder) {
  std::map<std::string, ino_t> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    struct stat st {};
    if (::lstat(entry.path().c_str(), &st) == 0 && S_ISREG(st.st_mode))
      names[entry.path().filename().string()] = st.st_ino;
  }
  return names;
}

inline void Drain(int fd, std::string& into) {
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) into.append(buffer, static_cast<std::size_t>(n));
}

}  // namespace crash_detail

// Runs `child` (given the descriptor to report on) in a traced child process and kills it at the
// start of its `crashAt`-th file-changing call; 0 lets it run to its end.
inline CrashRun RunUntilCrash(const std::string& folder, std::size_t crashAt, const std::function<void(int report)>& child) {
  using namespace crash_detail;
  CrashRun run;
  struct stat folderStat {};
  ::stat(folder.c_str(), &folderStat);
  FolderState disk;
  disk.names = ListFolder(folder);
  for (const auto& [name, inode] : disk.names) disk.flushed[inode] = testing_support::ReadBytes(folder + "/" + name);

  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
    run.failure = "no pipe";
    return run;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeFds[0]);
    // 121: an exit code the parent reads as "could not be traced".
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(121);
    ::raise(SIGSTOP);
    child(pipeFds[1]);
    ::_exit(0);  // not back into the test runner: the parent's tests are not this process's
  }
  ::close(pipeFds[1]);
  ::fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);

  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status)) {
    run.failure = WEXITSTATUS(status) == 121 ? "ptrace is not permitted here" : "the child did not start";
    ::close(pipeFds[0]);
    return run;
  }
  ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);

  // The call whose end is awaited: a flush that succeeds makes a snapshot.
  bool flushing = false;
  int flushedFd = -1;
  int signal = 0;
  while (true) {
    ::ptrace(PTRACE_SYSCALL, pid, nullptr, signal);
    signal = 0;
    if (::waitpid(pid, &status, 0) < 0) {
      run.failure = "lost the child";
      break;
    }
    if (WIFEXITED(status) || WIFSIGNALED(status)) {
      run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      signal = WSTOPSIG(status);  // the child's own signal, passed on
      continue;
    }
    __ptrace_syscall_info info{};
    if (::ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info) <= 0) continue;
    if (info.op == PTRACE_SYSCALL_INFO_ENTRY) {
      const long nr = static_cast<long>(info.entry.nr);
      const char* name = FileCallName(pid, info);
      flushing = nr == SYS_fsync || nr == SYS_fdatasync;
      flushedFd = static_cast<int>(info.entry.args[0]);
      // Read before any write of the child: a full report pipe would block it for good.
      if (nr == SYS_write || nr == SYS_writev) Drain(pipeFds[0], run.reported);
      if (!name) continue;
      run.calls.push_back(name);
      if (run.calls.size() == crashAt) {
        ::kill(pid, SIGKILL);
        while (::waitpid(pid, &status, 0) == pid && !WIFEXITED(status) && !WIFSIGNALED(status)) {
        }
        run.killed = true;
        break;
      }
    } else if (info.op == PTRACE_SYSCALL_INFO_EXIT && flushing) {
      flushing = false;
      if (info.exit.is_error) continue;
      // The child's descriptor, opened anew through /proc: the same file, wherever it is now.
      const std::string descriptor = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(flushedFd);
      struct stat st {};
      if (::stat(descriptor.c_str(), &st) != 0) continue;
      if (S_ISDIR(st.st_mode)) {
        if (st.st_ino == folderStat.st_ino && st.st_dev == folderStat.st_dev) disk.names = ListFolder(folder);
      } else if (S_ISREG(st.st_mode)) {
        disk.flushed[st.st_ino] = testing_support::ReadBytes(descriptor);
      }
    }
  }
  Drain(pipeFds[0], run.reported);
  ::close(pipeFds[0]);
  for (const auto& [name, inode] : disk.names) {
    auto it = disk.flushed.find(inode);
    run.afterPowerCut[name] = it == disk.flushed.end() ? std::string() : it->second;
  }
  return run;
}

// Fills an empty folder with the files of a power-cut state.
inline void WriteFolder(const std::map<std::string, std::string>& files, const std::string& folder) {
  for (const auto& [name, bytes] : files) testing_support::WriteBytes(folder + "/" + name, bytes);
}

// Kill points worth trying in a run of `calls`: every call near one of the `dense` kind (where a
// replacement happens), and an even spread of `spread` others.
inline std::vector<std::size_t> CrashPoints(const std::vector<std::string>& calls, const std::string& dense,
                                            std::size_t spread) {
  std::vector<bool> chosen(calls.size() + 2, false);
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (calls[i] != dense) continue;
    // The calls just before a rename are the new file's writes and flush; just after, the
    // folder's flush.
    for (std::size_t k = i >= 4 ? i - 4 : 0; k <= i + 2 && k < calls.size(); ++k) chosen[k + 1] = true;
  }
  for (std::size_t s = 1; s <= spread && !calls.empty(); ++s) chosen[1 + (calls.size() - 1) * s / spread] = true;
  std::vector<std::size_t> points;
  for (std::size_t n = 1; n <= calls.size(); ++n)
    if (chosen[n]) points.push_back(n);
  return points;
}

}  // namespace testsupport
