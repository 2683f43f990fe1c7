/*
 * Exercises a store that keeps tagged values of several types in one file. A save takes a path, a
 * tag and a value; a load gives an optional that is empty when the value is absent, of another
 * type or in a damaged file. The log is the second result to check: a missing value is silent, a
 * wrong type warns, and damage, an unreadable file or an empty name is an error. Some tests change
 * the bytes on disk between calls and rely on the store noticing.
 */
#include "platform/savefile/save_file.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/savefile/save_format.h"
#include "tests/support/temp_folder.h"

namespace savefile {
namespace {

using engine::LogLevel;
using testing_support::FileExists;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

// The order of the members matters: world and path are built from folder, and scope refers to
// world. They are destroyed in reverse, so the folder goes last.
class SaveFileTest : public ::testing::Test {
 protected:
  SaveSettings At(std::string tag) const { return SaveSettings{path, std::move(tag)}; }

  testing_support::TempFolder folder;
  engine::World world{engine::WorldSettings{.dataPath = folder.path(), .echoLog = false}};
  engine::World::Scope scope{world};
  engine::LogCapture log;
  std::string path = folder.File("LocalSave.bytes");
};

// Saves, reads back and compares with ==, which is why NaN is tested apart. A failed ASSERT leaves
// this helper only; the calling test goes on.
template <class T>
void ExpectRoundTrip(const SaveSettings& at, const T& value) {
  ASSERT_TRUE(SaveFile::Save(at, value));
  EXPECT_TRUE(SaveFile::Exists(at));
  const std::optional<T> back = SaveFile::Load<T>(at);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, value);
}

TEST_F(SaveFileTest, EveryTypeRoundTrips) {
  ExpectRoundTrip(At("bool"), true);
  ExpectRoundTrip(At("bool"), false);
  // The values replace each other under one tag, so the loop also covers writing over an existing
  // value.
  for (std::int32_t v : {0, -1, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()})
    ExpectRoundTrip(At("int"), v);
  for (std::int64_t v : {std::int64_t{-1}, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()})
    ExpectRoundTrip(At("long"), v);
  for (float v : {-1.0f, 0.0f, -0.0f, 1e-45f, 3.4e38f, std::numeric_limits<float>::infinity()})
    ExpectRoundTrip(At("float"), v);
  // The length is given for the text with a nul inside because a plain literal would end at the
  // nul. 100000 characters do not fit a 16-bit length.
  for (std::string v : {std::string(), std::string("Espanol-ES"), std::string("ñ, 中文, \"quotes\"\n"),
                        std::string("nul\0inside", 10), std::string(100000, 'x')})
    ExpectRoundTrip(At("string"), v);
  for (DateTime v : {DateTime::MinValue(), DateTime::MaxValue().SpecifyKind(DateTimeKind::Utc),
                     DateTime(2024, 3, 9, 10, 0, 0, DateTimeKind::Local).AddTicks(1)}) {
    ExpectRoundTrip(At("date"), v);
    // DateTime equality ignores the kind, so the round trip above would pass even if it were lost.
    EXPECT_EQ(SaveFile::Load<DateTime>(At("date"))->Kind(), v.Kind());
  }
  ExpectRoundTrip(At("ints"), std::vector<std::int32_t>{});
  ExpectRoundTrip(At("ints"), std::vector<std::int32_t>{3, 7, 3, -1, std::numeric_limits<std::int32_t>::min()});
  ExpectRoundTrip(At("strings"), std::vector<std::string>{});
  ExpectRoundTrip(At("strings"), std::vector<std::string>{"", "a", std::string(70000, 'b'), ""});

  // A NaN never equals itself; its bits must come back all the same.
  const float nan = std::bit_cast<float>(0x7fc00123u);
  ASSERT_TRUE(SaveFile::Save(At("nan"), nan));
  EXPECT_EQ(std::bit_cast<std::uint32_t>(*SaveFile::Load<float>(At("nan"))), 0x7fc00123u);
  // Plain text saves as a string.
  ASSERT_TRUE(SaveFile::Save(At("text"), "English"));
  // A literal decays to a pointer, which C++ would also turn into a bool; loading it as a string
  // shows that it was not.
  EXPECT_EQ(SaveFile::Load<std::string>(path, "text"), "English");
  EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);
}

TEST_F(SaveFileTest, ManyTagsShareOneFileAndKeepTheirOrder) {
  std::vector<std::string> tags;
  for (int i = 0; i < 22; ++i) {
    tags.push_back("tag" + std::to_string(i));
    ASSERT_TRUE(SaveFile::Save(At(tags.back()), i * 10));
  }
  // Rewriting a tag, even with another type, keeps its place in the file: tag5 and tag0 must still
  // be sixth and first in the list below.
  ASSERT_TRUE(SaveFile::Save(At("tag5"), std::string("now a string")));
  ASSERT_TRUE(SaveFile::Save(At("tag0"), 1234));
  EXPECT_EQ(SaveFile::Tags(path), tags);
  EXPECT_EQ(SaveFile::Load<std::string>(At("tag5")), "now a string");
  EXPECT_EQ(SaveFile::Load<std::int32_t>(At("tag0")), 1234);
  for (int i = 1; i < 22; ++i) {
    if (i == 5) continue;
    EXPECT_EQ(SaveFile::Load<std::int32_t>(At(tags[i])), i * 10) << i;
  }
  // Same tag in another file is another value.
  const SaveSettings other{folder.File("TutorialData.bytes"), "tag1"};
  ASSERT_TRUE(SaveFile::Save(other, -5));
  EXPECT_EQ(SaveFile::Load<std::int32_t>(other), -5);
  EXPECT_EQ(SaveFile::Load<std::int32_t>(At("tag1")), 10);

  ASSERT_TRUE(SaveFile::Delete(At("tag3")));
  EXPECT_FALSE(SaveFile::Exists(At("tag3")));
  // Deleting a tag that is already gone counts as success.
  EXPECT_TRUE(SaveFile::Delete(At("tag3")));
  EXPECT_EQ(SaveFile::Tags(path).size(), 21u);
}

TEST_F(SaveFileTest, MissingFileAndMissingTagReadAsAbsentQuietly) {
  EXPECT_FALSE(SaveFile::Exists(At("comboPack")));
  EXPECT_FALSE(SaveFile::Load<std::int32_t>(At("comboPack")));
  EXPECT_FALSE(FileExists(path)) << "reading must not create the file";
  ASSERT_TRUE(SaveFile::Save(At("other"), 1));
  EXPECT_FALSE(SaveFile::Exists(At("comboPack")));
  EXPECT_FALSE(SaveFile::Load<std::int32_t>(At("comboPack")));
  EXPECT_TRUE(SaveFile::Tags(folder.File("nothing.bytes")).empty());
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(SaveFileTest, AnotherTypeReadsAsAbsentWithAWarningAndStays) {
  ASSERT_TRUE(SaveFile::Save(At("comboPack"), 3));
  EXPECT_TRUE(SaveFile::Exists(At("comboPack")));
  EXPECT_FALSE(SaveFile::Load<std::string>(At("comboPack")));
  EXPECT_TRUE(log.Has(LogLevel::Warning, "Save file \"" + path +
                                             "\": tag \"comboPack\" holds a int32, not a string; read as absent"));
  // An int32 is not widened to int64, even though the value would fit.
  EXPECT_FALSE(SaveFile::Load<std::int64_t>(At("comboPack")));
  EXPECT_FALSE(SaveFile::Load<std::vector<std::string>>(At("comboPack")));
  // One for each load of the wrong type; Exists looks for the tag whatever its type and adds none.
  EXPECT_EQ(log.Count(LogLevel::Warning), 3);
  EXPECT_EQ(SaveFile::Load<std::int32_t>(At("comboPack")), 3);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(SaveFileTest, AWriteCutShortBeforeItsRenameLeavesTheFileWhole) {
  ASSERT_TRUE(SaveFile::Save(At("Language"), std::string("German")));
  ASSERT_TRUE(SaveFile::Save(At("comboPack"), 2));
  const std::string before = ReadBytes(path);

  // What a crash leaves behind: temporary files in the folder, one half written, one complete
  // but never renamed into place.
  ASSERT_TRUE(SaveFile::Save(SaveSettings{folder.File("scratch"), "comboPack"}, 4));
  // The complete leftover holds comboPack as 4, against 2 in the real file, so picking it up by
  // mistake would show in the loads below.
  const std::string complete = ReadBytes(folder.File("scratch"));
  std::filesystem::remove(folder.File("scratch"));
  WriteBytes(path + ".tmp-Ab12Cd", complete.substr(0, complete.size() / 2));
  WriteBytes(path + ".tmp-Ef34Gh", complete);

  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_EQ(SaveFile::Load<std::string>(At("Language")), "German");
  EXPECT_EQ(SaveFile::Load<std::int32_t>(At("comboPack")), 2);

  ASSERT_TRUE(SaveFile::Save(At("comboPack"), 3));
  EXPECT_EQ(SaveFile::Load<std::int32_t>(At("comboPack")), 3);
  EXPECT_EQ(SaveFile::Load<std::string>(At("Language")), "German");
  EXPECT_TRUE(log.Entries().empty());

  // A successful write leaves no temporary file of its own.
  int temporaries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    if (entry.path().filename().string().find(".tmp-") != std::string::npos) ++temporaries;
  // Just the two planted above: the save left none of its own and did not clear away the others.
  EXPECT_EQ(temporaries, 2);
}

TEST_F(SaveFileTest, DamagedFilesAreReportedKeptAsideAndReadAsAbsent) {
  ASSERT_TRUE(SaveFile::Save(At("Language"), std::string("Russian")));
  ASSERT_TRUE(SaveFile::Save(At("recentCardsID"), std::vector<std::int32_t>{3, 7, 3}));
  const std::string good = ReadBytes(path);

  std::string flipped = good;
  flipped[flipped.size() / 2] ^= 0x20;
  std::string newer = good;
  newer[4] = 2;  // version 2, signed again so that only the version is wrong
  // The checksum covers all bytes but the last four, which hold it with the low byte first.
  const std::uint32_t crc = format::Crc32(std::string_view(newer).substr(0, newer.size() - 4));
  for (int i = 0; i < 4; ++i) newer[newer.size() - 4 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);

  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  };
  // The reasons show the order of the checks. Ten bytes are too few to examine; the 16 bytes of
  // foreign text are long enough, but are turned down as foreign before the checksum is
  // considered. A cut of 7 bytes leaves a valid start, so it fails on the checksum.
  const Case cases[] = {
      {"cut short", good.substr(0, good.size() - 7), "checksum mismatch"},
      {"cut to the header", good.substr(0, 10), "too short"},
      {"empty", "", "too short"},
      {"flipped byte", flipped, "checksum mismatch"},
      {"foreign text", "Language=German\n", "not a save file"},
      {"newer format", newer, "format version 2 is not supported"},
  };
  int aside = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    WriteBytes(path, c.bytes);
    const std::string kept = path + ".corrupt-" + std::to_string(++aside);

    EXPECT_FALSE(SaveFile::Load<std::string>(At("Language")));
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Save file \"" + path + "\" is damaged"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.reason));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "kept it as \"" + kept + "\""));
    EXPECT_EQ(ReadBytes(kept), c.bytes) << "the damaged file is kept byte for byte";
    // Moved, not copied: the path is free for the next save.
    EXPECT_FALSE(FileExists(path));

    // Reported once: afterwards the file is simply missing.
    EXPECT_FALSE(SaveFile::Exists(At("recentCardsID")));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);

    ASSERT_TRUE(SaveFile::Save(At("Language"), std::string("English")));
    EXPECT_EQ(SaveFile::Load<std::string>(At("Language")), "English");
    // The next save starts an empty file; values from the damaged one are not carried over.
    EXPECT_FALSE(SaveFile::Exists(At("recentCardsID")));
  }
  // Every damaged file is still there; none was written over.
  for (int n = 1; n <= aside; ++n) EXPECT_EQ(ReadBytes(path + ".corrupt-" + std::to_string(n)), cases[n - 1].bytes);
}

TEST_F(SaveFileTest, AFileThatCannotBeReadIsNeitherReplacedNorMoved) {
  // Something exists at the path but cannot be read as a file, which must be told apart from both
  // a missing file and a damaged one.
  std::filesystem::create_directory(path);  // a folder where the file should be
  EXPECT_FALSE(SaveFile::Load<std::int32_t>(At("comboPack")));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "could not be read"));
  log.Clear();
  // A save has to keep the file's other tags, so when it cannot read them it gives up rather than
  // write a file with this tag alone.
  EXPECT_FALSE(SaveFile::Save(At("comboPack"), 1));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "tag \"comboPack\" was not saved"));
  EXPECT_TRUE(std::filesystem::is_directory(path));
  EXPECT_FALSE(FileExists(path + ".corrupt-1"));
}

TEST_F(SaveFileTest, MissingNamesAreRefused) {
  EXPECT_FALSE(SaveFile::Save(At(""), 1));
  EXPECT_FALSE(SaveFile::Save(SaveSettings{"", "comboPack"}, 1));
  EXPECT_FALSE(SaveFile::Exists(At("")));
  EXPECT_FALSE(SaveFile::Load<std::int32_t>(At("")));
  // One error from each of the four calls above, unlike a named tag that is merely absent, which
  // is silent.
  EXPECT_EQ(log.Count(LogLevel::Error), 4);
  EXPECT_FALSE(FileExists(path));
}

TEST_F(SaveFileTest, SavingCreatesTheMissingFolder) {
  // Neither a nor b exists yet, so more than one level has to be made.
  const SaveSettings nested{folder.File("a/b/LocalSave.bytes"), "isFirstAccess"};
  ASSERT_TRUE(SaveFile::Save(nested, true));
  EXPECT_EQ(SaveFile::Load<bool>(nested), true);
}

}  // namespace
}  // namespace savefile
