/*
 * Checks the typed saved values, each of which ties one value to a file name and a tag and goes to
 * the file on every read and write. A table of forms hides the types behind functions, so the same
 * checks run over bool, numbers, text, dates and lists. The rule under test is that the presence
 * of the tag decides whether a value is absent, not what the value looks like. The log is part of
 * the behaviour: normal use is silent, while missing names, a wrong type or a damaged file are
 * reported and the read still answers the absent value.
 */
#include "foundation/saved_values/persistent_data.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/savefile/save_file.h"
#include "tests/foundation/world_fixture.h"

namespace {

using engine::LogLevel;
using savefile::DateTime;
using savefile::DateTimeKind;
using testing_support::FileExists;
using testing_support::ReadBytes;

// Logged by reads of every form in the table, and by writes of the forms other than string tried
// below.
constexpr const char* kTagNameMessage = "You should call the constructor and specify the tagName before using the data";
// Logged by string writes only; a string read without names uses the message above.
constexpr const char* kKeyNameMessage = "You should call the constructor and specify the keyName before using the data";

// One row per typed form: its read compared with the absent value, and a write of the value that
// looks most like "absent" without being it.
struct Form {
  // Also used as the tag in the first two tests, so that the forms can share one file without
  // overwriting each other.
  const char* name;
  std::function<bool(const std::string& file, const std::string& tag)> readsAbsent;
  std::function<void(const std::string& file, const std::string& tag)> writeZeroLike;
  std::function<bool(const std::string& file, const std::string& tag)> readsZeroLike;
};

// Each function builds a new Data object for its single call, so a value can pass from write to
// read only through the file. absent and zeroLike share the type V, which is why the rows spell
// out types such as std::int32_t{-1} and Ints().
template <class Data, class V>
Form MakeForm(const char* name, V absent, V zeroLike) {
  return Form{
      name,
      [absent](const std::string& f, const std::string& t) { return Data(f, t).PersistentData() == absent; },
      [zeroLike](const std::string& f, const std::string& t) { Data(f, t).SetPersistentData(zeroLike); },
      [zeroLike](const std::string& f, const std::string& t) { return Data(f, t).PersistentData() == zeroLike; },
  };
}

std::vector<Form> Forms() {
  using Ints = std::optional<std::vector<std::int32_t>>;
  using Strings = std::optional<std::vector<std::string>>;
  // For bool, string and date-time the two values are equal, so a read can't tell a written value
  // from an absent one. Integers and floats differ, -1 against 0, and the list forms set no list
  // at all against a list with no elements.
  return {
      MakeForm<BoolPersistentData>("bool", false, false),
      MakeForm<IntPersistentData>("int", std::int32_t{-1}, std::int32_t{0}),
      MakeForm<LongPersistentData>("long", std::int64_t{-1}, std::int64_t{0}),
      MakeForm<FloatPersistentData>("float", -1.0f, 0.0f),
      MakeForm<StringPersistentData>("string", std::string(), std::string()),
      MakeForm<DateTimePersistentData>("date-time", DateTime(1, 1, 1), DateTime::MinValue()),
      MakeForm<IntListPersistentData>("int list", Ints(), Ints(std::vector<std::int32_t>{})),
      MakeForm<IntArrayPersistentData>("int array", Ints(), Ints(std::vector<std::int32_t>{})),
      MakeForm<StringListPersistentData>("string list", Strings(), Strings(std::vector<std::string>{})),
  };
}

using SavedValues = WorldTest;

TEST_F(SavedValues, AFreshDeviceReadsEveryAbsentValueWithoutTouchingTheFile) {
  for (const Form& form : Forms()) EXPECT_TRUE(form.readsAbsent("LocalSave.bytes", form.name)) << form.name;
  // Reading an absent value neither creates the file nor stores a default in it.
  EXPECT_FALSE(FileExists(DataFile("LocalSave.bytes")));
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(SavedValues, AWrittenValueIsNotTheAbsentOneEvenWhenItLooksLikeIt) {
  for (const Form& form : Forms()) {
    SCOPED_TRACE(form.name);
    form.writeZeroLike("LocalSave.bytes", form.name);
    // For the forms whose two values are equal, this is the check that proves the write took
    // place.
    EXPECT_TRUE(savefile::SaveFile::Exists(DataFile("LocalSave.bytes"), form.name));
    EXPECT_TRUE(form.readsZeroLike("LocalSave.bytes", form.name));
  }
  // The absent and the written value differ for these forms: the tag decides, not the value.
  IntPersistentData comboPack("LocalSave.bytes", "comboPack");
  // The file already exists here with other tags in it, so -1 comes from the missing tag and not
  // from a missing file.
  EXPECT_EQ(comboPack.PersistentData(), -1);
  comboPack.SetPersistentData(0);
  EXPECT_EQ(comboPack.PersistentData(), 0);
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(SavedValues, TagsAndFilesKeepValuesApartAndTheSameTagSharesOne) {
  IntPersistentData a("LocalSave.bytes", "comboPack");
  IntPersistentData b("LocalSave.bytes", "_localizationVersion");
  IntPersistentData sameAsA("LocalSave.bytes", "comboPack");
  IntPersistentData otherFile("TutorialData.bytes", "comboPack");
  EXPECT_EQ(a.SavePath(), folder.path() + "/LocalSave.bytes");

  a.SetPersistentData(3);
  b.SetPersistentData(12);
  EXPECT_EQ(a.PersistentData(), 3);
  EXPECT_EQ(b.PersistentData(), 12);
  EXPECT_EQ(sameAsA.PersistentData(), 3);
  // The same tag in another file is a separate value, so the 3 written above isn't seen here.
  EXPECT_EQ(otherFile.PersistentData(), -1);
  sameAsA.SetPersistentData(4);
  EXPECT_EQ(a.PersistentData(), 4) << "no copy is kept: every read goes to the file";
}

TEST_F(SavedValues, AnObjectWithoutNamesLogsAndLeavesTheFileAlone) {
  // Puts a valid value in the file first, so the comparison after the failed writes has real
  // contents to protect.
  IntPersistentData("LocalSave.bytes", "comboPack").SetPersistentData(2);
  const std::string before = ReadBytes(DataFile("LocalSave.bytes"));

  struct Misuse {
    const char* name;
    std::function<void()> write;
    const char* message;
  };
  // One empty name, file or tag, is enough to refuse the write. The last row writes no list, which
  // with names would remove a tag; without them it is refused like the others.
  const Misuse writes[] = {
      {"string, empty tag", [] { StringPersistentData("LocalSave.bytes", "").SetPersistentData("German"); }, kKeyNameMessage},
      {"string, no names", [] { StringPersistentData().SetPersistentData("German"); }, kKeyNameMessage},
      {"int, empty tag", [] { IntPersistentData("LocalSave.bytes", "").SetPersistentData(1); }, kTagNameMessage},
      {"bool, empty file", [] { BoolPersistentData("", "hasShownRate").SetPersistentData(true); }, kTagNameMessage},
      {"date-time, no names", [] { DateTimePersistentData().SetPersistentData(DateTime(2024, 1, 1)); }, kTagNameMessage},
      {"int list, no names", [] { IntListPersistentData().SetPersistentData(std::vector<std::int32_t>{1}); }, kTagNameMessage},
      {"int list none, no names", [] { IntListPersistentData().SetPersistentData(std::nullopt); }, kTagNameMessage},
  };
  for (const Misuse& m : writes) {
    SCOPED_TRACE(m.name);
    // Emptied for each row, so the count of 1 below belongs to this write alone.
    log.Clear();
    m.write();
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Has(LogLevel::Error, m.message));
  }
  // Compared byte for byte, so even a rewrite of the same values in another layout would show.
  EXPECT_EQ(ReadBytes(DataFile("LocalSave.bytes")), before);

  // Reads answer the absent value, always with the tagName message.
  log.Clear();
  for (const Form& form : Forms()) EXPECT_TRUE(form.readsAbsent("", "")) << form.name;
  // One error for each form read, so a read without names reports itself exactly once.
  EXPECT_EQ(log.Count(LogLevel::Error), static_cast<int>(Forms().size()));
  for (const auto& entry : log.Entries()) EXPECT_EQ(entry.text, kTagNameMessage);
}

TEST_F(SavedValues, AListFormWritingNoListRemovesTheTag) {
  IntListPersistentData cards("LocalSave.bytes", "recentCardsID");
  cards.SetPersistentData(std::vector<std::int32_t>{3, 7});
  EXPECT_EQ(cards.PersistentData(), (std::vector<std::int32_t>{3, 7}));
  // Writing no list takes the tag out of the file. An empty list would be stored, and the tag
  // would stay.
  cards.SetPersistentData(std::nullopt);
  // Tests whether there is a list at all, not whether it has elements.
  EXPECT_FALSE(cards.PersistentData());
  EXPECT_FALSE(savefile::SaveFile::Exists(DataFile("LocalSave.bytes"), "recentCardsID"));
}

TEST_F(SavedValues, AValueOfAnotherTypeOrADamagedFileReadsAbsentAndIsReported) {
  // Stores a float under a tag that is then read as an integer. The value isn't converted: the
  // read answers -1, and the mismatch is a warning, where damage to the whole file is an error.
  FloatPersistentData("LocalSave.bytes", "comboPack").SetPersistentData(2.5f);
  EXPECT_EQ(IntPersistentData("LocalSave.bytes", "comboPack").PersistentData(), -1);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "holds a float, not a int32"));

  DateTimePersistentData reward("LocalSave.bytes", "rewardDateTime");
  reward.SetPersistentData(DateTime(2024, 3, 9, 23, 59, 0, DateTimeKind::Local));
  // Replaces the whole file, including the date just written, with bytes that can't be read as a
  // save.
  testing_support::WriteBytes(DataFile("LocalSave.bytes"), "not a save file at all");
  EXPECT_EQ(reward.PersistentData(), DateTime::MinValue());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "is damaged"));
  // The read has set the damaged contents aside under this name, so they aren't lost when a new
  // file is written.
  EXPECT_TRUE(FileExists(DataFile("LocalSave.bytes.corrupt-1")));

  const DateTime taken(2024, 3, 10, 0, 1, 0, DateTimeKind::Local);
  // Saving works again straight after the damage, with the same object.
  reward.SetPersistentData(taken);
  EXPECT_EQ(reward.PersistentData(), taken);
  EXPECT_EQ(reward.PersistentData().Kind(), DateTimeKind::Local);
}

}  // namespace
