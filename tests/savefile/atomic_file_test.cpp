// The platform's crash-safe file writes, on a temporary folder. Crashes are real: a child process
// is killed at each of its file calls in turn, and what the disk holds is checked both as the
// kill left it and as a power cut at that moment could leave it.

#include "platform/files/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/crash_points.h"
#include "tests/support/temp_folder.h"

namespace filestest {
namespace {

namespace fs = std::filesystem;
using testing_support::FileExists;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

// Checks atomic replacement and durable appending of files by looking at what is left on disk.
// Plain tests compare contents, error texts and leftover temporaries, which are recognised by
// ".tmp-" in their names. Writes that fail midway run in a child process under a file size limit.
// The crash tests first run a writer to its end to list its file calls, then repeat it in a fresh
// folder for each call and kill it there. The writer reports each finished write on a descriptor,
// and the disk must hold at least what was reported.
std::vector<std::string> Temporaries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.path().filename().string().find(".tmp-") != std::string::npos) names.push_back(entry.path().string());
  return names;
}

// Runs `body` in a child process whose files may grow to `limit` bytes at most, so that a write
// fails half done; returns the child's exit code.
int WithFileSizeLimit(rlim_t limit, const std::function<int()>& body) {
  // The limit binds a whole process, and an unprivileged process cannot raise its hard limit
  // again, so it is set in a child and the test process keeps its own.
  const pid_t pid = ::fork();
  // The child leaves through _exit, which skips exit handlers and the flushing of buffers copied
  // from the test process.
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG instead
    const rlimit r{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &r);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child killed by a signal gives 128 plus the signal's number, for example 139 for signal 11,
  // so a crash is never taken for the 0 of success.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// GoogleTest builds a new fixture for each test, so no test sees another's files. The folder must
// stay declared before the target, whose path is made from it.
class AtomicFile : public ::testing::Test {
 protected:
  testing_support::TempFolder folder;
  std::string target = folder.File("record.json");
};

TEST_F(AtomicFile, TwoWritesInARowLeaveTheLastAsAnOrdinaryFileAndNoTemporary) {
  // The first text is longer on purpose: if the second were written over it in place, the tail of
  // the first would remain.
  ASSERT_TRUE(files::WriteAtomically(target, "a first, longer version\n"));
  ASSERT_TRUE(files::WriteAtomically(target, "second\n"));
  EXPECT_EQ(ReadBytes(target), "second\n");
  EXPECT_TRUE(Temporaries(folder.path()).empty());
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  // A rename carries the temporary's mode over to the target, so a temporary left private to its
  // owner would show here.
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

// One way for a write to fail. The name becomes part of the test's name, so it must be unique and
// made of letters and digits; step is the text the error must begin with.
struct FailedWrite {
  const char* name;
  // Makes the folder fail and returns the path to write; the target, if any, holds "old".
  std::function<std::string(const testing_support::TempFolder&)> arrange;
  const char* step;
};

// GoogleTest finds this by argument type and prints the case's name instead of its raw bytes.
void PrintTo(const FailedWrite& c, std::ostream* os) { *os << c.name; }

class AtomicFileFailure : public AtomicFile, public ::testing::WithParamInterface<FailedWrite> {};

TEST_P(AtomicFileFailure, LeavesTheTargetAsItWasAndNoTemporary) {
  const std::string path = GetParam().arrange(folder);
  // Taken after the arrangement and before the write, so it records the state that the failure
  // must preserve.
  const bool existed = FileExists(path);
  std::string error;
  EXPECT_FALSE(files::WriteAtomically(path, "new", &error));
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(error.rfind(GetParam().step, 0), 0u) << error;
  EXPECT_NE(error.find(": "), std::string::npos) << "the system's reason follows the step: " << error;
  EXPECT_EQ(FileExists(path), existed);
  if (fs::is_regular_file(path)) {
    EXPECT_EQ(ReadBytes(path), "old");
  }
  if (fs::is_directory(path)) {
    EXPECT_EQ(ReadBytes(path + "/inside"), "old");
  }
  EXPECT_TRUE(Temporaries(folder.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AtomicFileFailure,
    ::testing::Values(
        FailedWrite{"TheFolderIsMissing", [](const auto& f) { return f.File("missing/record.json"); },
                    "creating a temporary file beside the target"},
        FailedWrite{"TheFolderIsAFile",
                    [](const auto& f) {
                      WriteBytes(f.File("plain"), "old");
                      return f.File("plain/record.json");
                    },
                    "creating a temporary file beside the target"},
        FailedWrite{"TheTargetIsAFolderInUse",
                    [](const auto& f) {
                      // A file cannot be renamed over a folder, so this case fails at the last
                      // step, when the temporary already exists and has to be removed.
                      fs::create_directory(f.File("record.json"));
                      WriteBytes(f.File("record.json/inside"), "old");
                      return f.File("record.json");
                    },
                    "renaming the temporary file over the target"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AtomicFile, AWriteThatFailsHalfDoneKeepsTheOldBytes) {
  WriteBytes(target, "old");
  // The limit lets 64 of the 1000 bytes through. A failed expectation in the child would not reach
  // the parent's results, so the child condenses both conditions into its exit code.
  const int code = WithFileSizeLimit(64, [&] {
    std::string error;
    const bool ok = files::WriteAtomically(target, std::string(1000, 'n'), &error);
    return !ok && error.rfind("writing the temporary file: ", 0) == 0 ? 0 : 1;
  });
  EXPECT_EQ(code, 0) << "the write failed, and said where";
  EXPECT_EQ(ReadBytes(target), "old");
  EXPECT_TRUE(Temporaries(folder.path()).empty());
}

TEST_F(AtomicFile, WritersAtTheSameTimeNeverShareATemporary) {
  // Large enough that the writes overlap; each writer's bytes are recognisable.
  constexpr int kWriters = 4, kWrites = 20;
  std::vector<std::string> versions;
  for (int w = 0; w < kWriters; ++w) versions.push_back(std::string(256 * 1024, static_cast<char>('a' + w)));
  // Each thread counts in its own element, so no lock is needed, and the counts are read after the
  // joins.
  std::vector<int> failures(kWriters, 0);
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w)
    writers.emplace_back([&, w] {
      for (int n = 0; n < kWrites; ++n)
        if (!files::WriteAtomically(target, versions[w])) ++failures[w];
    });
  for (auto& t : writers) t.join();
  EXPECT_EQ(failures, std::vector<int>(kWriters, 0));
  const std::string last = ReadBytes(target);
  // Any writer may come last, so any version will do, but a mix of two writers' letters or a short
  // file equals none of them.
  EXPECT_NE(std::find(versions.begin(), versions.end(), last), versions.end()) << "one writer's bytes, whole";
  EXPECT_TRUE(Temporaries(folder.path()).empty());
}

// The version a reader finds, or -1 when the file is not one of them whole.
int VersionIn(const std::vector<std::string>& versions, const std::string& bytes) {
  const auto it = std::find(versions.begin(), versions.end(), bytes);
  return it == versions.end() ? -1 : static_cast<int>(it - versions.begin());
}

TEST_F(AtomicFile, ACrashAtAnyPointLeavesTheOldOrTheNewFileWholeAndKeepsWhatWasReported) {
  std::vector<std::string> versions;
  // Each version has its own number and length, from 10 bytes for version 0 to 510 for version 5,
  // so a cut or mixed file equals none of them.
  for (int v = 0; v <= 5; ++v) versions.push_back("version " + std::to_string(v) + "\n" + std::string(100 * v, 'x'));
  auto writeAll = [&](const std::string& at) {
    // The path is copied into the returned function, but the versions are held by reference and
    // must outlive it.
    return [&versions, at](int report) {
      for (int v = 1; v < static_cast<int>(versions.size()); ++v) {
        if (!files::WriteAtomically(at, versions[v])) ::_exit(3);
        // Reported after the write has returned, as one digit, so a report means that the version
        // must survive. A single byte cannot arrive half written, but the scheme holds for
        // versions up to 9 only.
        const char done = static_cast<char>('0' + v);
        if (::write(report, &done, 1) != 1) ::_exit(4);
      }
    };
  };
  auto census = [&] {
    testing_support::TempFolder f;
    WriteBytes(f.File("record.json"), versions[0]);
    // Calls are counted from 1, so 0 kills nothing and the run gives the full list of calls.
    return testsupport::RunUntilCrash(f.path(), 0, writeAll(f.File("record.json")));
  }();
  ASSERT_TRUE(census.failure.empty()) << census.failure;
  ASSERT_EQ(census.exitCode, 0);
  ASSERT_EQ(census.reported, "12345");

  // A fresh folder holding version 0 makes each run repeat the census's calls up to the kill.
  for (std::size_t at = 1; at <= census.calls.size(); ++at) {
    SCOPED_TRACE("killed at call " + std::to_string(at) + " (" + census.calls[at - 1] + ")");
    testing_support::TempFolder f;
    const std::string path = f.File("record.json");
    WriteBytes(path, versions[0]);
    const testsupport::CrashRun run = testsupport::RunUntilCrash(f.path(), at, writeAll(path));
    ASSERT_TRUE(run.killed);
    // The last digit is the newest version reported: "12" gives 2. With no report it is 0, the
    // version put there beforehand.
    const int reported = run.reported.empty() ? 0 : run.reported.back() - '0';

    const int afterKill = VersionIn(versions, ReadBytes(path));
    // The file may be one version ahead: a kill between the rename of version 3 and its report
    // leaves 3 on disk with 2 reported. A damaged file gives -1, which fails even when nothing was
    // reported.
    EXPECT_GE(afterKill, reported) << "a whole version, at least the last one reported";
    const auto cut = run.afterPowerCut.find("record.json");
    ASSERT_NE(cut, run.afterPowerCut.end()) << "a power cut never takes the file away";
    const int afterCut = VersionIn(versions, cut->second);
    // The stricter check: a killed process's writes stay in the system's cache, while a power cut
    // loses what was not synced.
    EXPECT_GE(afterCut, reported) << "after a power cut too";
  }
}

// Adds nothing to the fixture; it gives the append tests a suite name of their own.
class DurableAppend : public AtomicFile {};

TEST_F(DurableAppend, RecordsFollowEachOtherInAFileItCreates) {
  ASSERT_TRUE(files::AppendDurably(target, "1\n"));
  ASSERT_TRUE(files::AppendDurably(target, "2\n"));
  EXPECT_EQ(ReadBytes(target), "1\n2\n");
  std::string error;
  EXPECT_FALSE(files::AppendDurably(folder.File("missing/journal"), "1\n", &error));
  EXPECT_EQ(error.rfind("opening the file: ", 0), 0u) << error;
}

TEST_F(DurableAppend, AnAppendThatFailsHalfDoneIsCutBackToTheRecordsBefore) {
  WriteBytes(target, "1\n2\n");
  // The file holds 4 bytes and may grow to 8, so part of the record fits before the write fails,
  // and those bytes must be removed again.
  const int code = WithFileSizeLimit(8, [&] {
    std::string error;
    const bool ok = files::AppendDurably(target, "a record too long for the room left\n", &error);
    return !ok && error.rfind("writing: ", 0) == 0 ? 0 : 1;
  });
  EXPECT_EQ(code, 0) << "the append failed, and said where";
  EXPECT_EQ(ReadBytes(target), "1\n2\n");
  // The limit ended with the child, so this append has room.
  ASSERT_TRUE(files::AppendDurably(target, "3\n"));
  EXPECT_EQ(ReadBytes(target), "1\n2\n3\n") << "the next record follows the last whole one";
}

TEST_F(DurableAppend, ACrashAtAnyPointKeepsEveryRecordReported) {
  constexpr int kRecords = 6;
  std::string all;
  for (int n = 1; n <= kRecords; ++n) all += std::to_string(n) + "\n";
  auto appendAll = [](const std::string& at) {
    return [at](int report) {
      for (int n = 1; n <= kRecords; ++n) {
        if (!files::AppendDurably(at, std::to_string(n) + "\n")) ::_exit(3);
        const char done = static_cast<char>('0' + n);
        if (::write(report, &done, 1) != 1) ::_exit(4);
      }
    };
  };
  // No journal exists beforehand, so the calls that create it are among the kill points.
  const auto census = [&] {
    testing_support::TempFolder f;
    return testsupport::RunUntilCrash(f.path(), 0, appendAll(f.File("journal")));
  }();
  ASSERT_TRUE(census.failure.empty()) << census.failure;
  ASSERT_EQ(census.exitCode, 0);

  for (std::size_t at = 1; at <= census.calls.size(); ++at) {
    SCOPED_TRACE("killed at call " + std::to_string(at) + " (" + census.calls[at - 1] + ")");
    testing_support::TempFolder f;
    const testsupport::CrashRun run = testsupport::RunUntilCrash(f.path(), at, appendAll(f.File("journal")));
    ASSERT_TRUE(run.killed);
    const int reported = run.reported.empty() ? 0 : run.reported.back() - '0';
    std::string kept;
    for (int n = 1; n <= reported; ++n) kept += std::to_string(n) + "\n";

    const auto cut = run.afterPowerCut.find("journal");
    // The journal may be missing after a power cut that came before its creation was durable. That
    // counts as empty, which passes only if nothing was reported.
    const std::string afterCut = cut == run.afterPowerCut.end() ? std::string() : cut->second;
    for (const std::string& bytes : {ReadBytes(f.File("journal")), afterCut}) {
      // The file must lie between two texts: it starts with the reported records and is itself a
      // start of the full sequence. A kill after record 4 is stored but before its report leaves
      // four records with three reported, and passes.
      EXPECT_EQ(bytes.rfind(kept, 0), 0u) << "every reported record, in order: " << bytes;
      EXPECT_EQ(all.rfind(bytes, 0), 0u) << "nothing but whole records: " << bytes;
    }
  }
}

}  // namespace
}  // namespace filestest
