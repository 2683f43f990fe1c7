// zunt-server itself, run as a process: its start-up check of the database.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/world_fixture.h"

namespace servertest {
namespace {

struct ServerRun {
  // Holds the exit status, or 128 plus the signal number when a signal ended the process, so a
  // death by SIGTERM (15) reads as 143 and cannot pass for a clean 0.
  int exitCode = -1;
  std::string out;  // standard output and error together
};

// Runs zunt-server with `args`; when `stopOnLine` appears in its output it is stopped with
// SIGTERM, as an operator would stop it.
ServerRun RunServer(const std::vector<std::string>& args, const std::string& stopOnLine = "") {
  int pipeFds[2];
  // Close-on-exec drops both original pipe ends in the server; the copies dup2 puts on 1 and 2 do
  // not carry the flag and stay open.
  EXPECT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(pipeFds[1], 1);
    ::dup2(pipeFds[1], 2);
    std::vector<char*> argv;
    std::string binary = ZUNT_SERVER_BINARY;
    argv.push_back(binary.data());
    // argv holds bare pointers into these strings, so they must stay alive and unmoved until
    // execv.
    std::vector<std::string> copies = args;
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  ServerRun run;
  char buffer[4096];
  ssize_t n;
  bool stopped = false;
  // Ends when read returns 0, which needs every write end closed, the parent's own included. With
  // no stopOnLine the server must exit by itself or this blocks.
  while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) {
    run.out.append(buffer, static_cast<std::size_t>(n));
    // The search covers everything read so far, since one line can arrive split over two reads.
    // Reading goes on after the signal to collect the shutdown output.
    if (!stopped && !stopOnLine.empty() && run.out.find(stopOnLine) != std::string::npos) {
      ::kill(pid, SIGTERM);
      stopped = true;
    }
  }
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

TEST(ZuntServer, RefusesToStartOnAnEmptiedDatabaseUnlessToldToStartFresh) {
  testsupport::TempDir data;
  const auto db = std::filesystem::path(data.path()) / "backend.sqlite";
  std::ofstream(db).close();  // there, and empty
  ServerRun refused = RunServer({"--backend-port", "0", "--data-dir", data.path()});
  EXPECT_EQ(refused.exitCode, 1) << refused.out;
  EXPECT_NE(refused.out.find("is refused: the database file is empty"), std::string::npos) << refused.out;
  EXPECT_EQ(refused.out.find("backend on"), std::string::npos) << "it never served";
  EXPECT_EQ(std::filesystem::file_size(db), 0u) << "left as it was";

  // Port 0 lets the system pick a free port, so the awaited text stops before the number.
  ServerRun fresh = RunServer({"--backend-port", "0", "--data-dir", data.path(), "--fresh"}, "backend on 127.0.0.1:");
  EXPECT_EQ(fresh.exitCode, 0) << fresh.out;
  EXPECT_NE(fresh.out.find("was refused (the database file is empty); it was moved to"), std::string::npos) << fresh.out;
  EXPECT_TRUE(std::filesystem::exists(db.string() + ".refused-1"));
}

}  // namespace
}  // namespace servertest
