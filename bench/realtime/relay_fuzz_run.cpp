// The long fuzz runs of the relay's boundaries: frames from clients, frames from a relay into a
// client, and datagrams at the networked relay's port, 10^5 inputs of each kind by default.
// Each batch runs in a child process of its own, so that a crash is counted (with the seed that
// makes it again) instead of ending the run.
//
//   fuzz_relay [--inputs N] [--seed S] [--batch N]

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "tests/support/relay_fuzz.h"
#include "tests/support/temp_folder.h"

namespace {

struct Kind {
  const char* name;
  // Runs `inputs` inputs from `seed`; false when an honest check after them failed.
  std::function<bool(std::uint64_t seed, std::size_t inputs)> run;
};

bool ClientFrames(std::uint64_t seed, std::size_t inputs) {
  relayfuzz::ClientFrames fuzz(seed);
  fuzz.Run(inputs);
  return fuzz.badFramesOut == 0 && fuzz.HonestPairStillTalks();
}

bool RelayFrames(std::uint64_t seed, std::size_t inputs) {
  testing_support::TempFolder dir;
  engine::WorldSettings settings;
  settings.name = "fuzz";
  settings.dataPath = dir.path();
  settings.echoLog = false;
  settings.checkInvariants = true;
  engine::World world(settings);
  engine::World::Scope scope(world);
  engine::LogCapture log;
  {
    relayfuzz::RelayFrames fuzz(seed);
    fuzz.Run(inputs);
  }
  for (auto& e : log.Entries())
    if (e.level == engine::LogLevel::Exception || e.text.rfind("engine invariant broken: ", 0) == 0) {
      std::fprintf(stderr, "  %s\n", e.text.c_str());
      return false;
    }
  return true;
}

bool Datagrams(std::uint64_t seed, std::size_t inputs) {
  relayfuzz::Datagrams fuzz(seed);
  if (!fuzz.started()) return false;
  fuzz.Run(inputs);
  return fuzz.HonestPairStillTalks();
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t inputs = 100000, batch = 10000;
  std::uint64_t seed = 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--inputs")) inputs = std::strtoull(argv[i + 1], nullptr, 10);
    if (!std::strcmp(argv[i], "--seed")) seed = std::strtoull(argv[i + 1], nullptr, 10);
    if (!std::strcmp(argv[i], "--batch")) batch = std::max<std::size_t>(1, std::strtoull(argv[i + 1], nullptr, 10));
  }
  const Kind kinds[] = {{"frames from clients", ClientFrames}, {"frames from a relay", RelayFrames}, {"datagrams", Datagrams}};
  int failures = 0;
  for (const Kind& kind : kinds) {
    int crashes = 0, failed = 0, batches = 0;
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t done = 0; done < inputs; done += batch, ++batches) {
      const std::uint64_t batchSeed = seed * 1000003 + batches;
      const std::size_t n = std::min(batch, inputs - done);
      std::fflush(stdout);
      const pid_t child = fork();
      if (child == 0) _exit(kind.run(batchSeed, n) ? 0 : 1);
      int status = 0;
      waitpid(child, &status, 0);
      if (WIFSIGNALED(status)) {
        ++crashes;
        std::printf("  %s: batch seed %llu crashed (signal %d)\n", kind.name, static_cast<unsigned long long>(batchSeed),
                    WTERMSIG(status));
      } else if (WEXITSTATUS(status) != 0) {
        ++failed;
        std::printf("  %s: batch seed %llu failed its checks\n", kind.name, static_cast<unsigned long long>(batchSeed));
      }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-20s %zu inputs in %d batches, %d crashes, %d failed checks, %.1f s\n", kind.name, inputs, batches,
                crashes, failed, seconds);
    failures += crashes + failed;
  }
  return failures == 0 ? 0 : 1;
}
