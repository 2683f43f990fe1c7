/*
 * Checks what the local save properties read on a fresh device and which file, tag and type each
 * one writes. The main test runs from a table: all properties are read as absent, then all are
 * written, then the file is inspected through SaveFile directly, so a property can't confirm its
 * own mistake. Files come into being only when something is stored, and for two properties the
 * first read already does that, so the order of reads and file checks matters throughout. The
 * fixture supplies the data folder, the log and the current world.
 */
#include "foundation/local_save/local_save_data.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/savefile/save_file.h"
#include "tests/foundation/world_fixture.h"

namespace {

using savefile::DateTime;
using savefile::DateTimeKind;
using savefile::SaveFile;
using testing_support::FileExists;

using LocalSave = WorldTest;

// One row per tag of "LocalSave.bytes": what a fresh device reads, a write through the property,
// and a check that the file holds that value under exactly that tag and type.
struct Tag {
  // The name stored in the file, which may differ from the property: HasFirstAccess uses
  // "isFirstAccess" and CanSaveBattery uses "Battery". Changing a tag would leave values in
  // existing saves unread.
  const char* tag;
  // Valid only before write has run on the same data.
  std::function<bool(LocalData&)> readsAbsent;
  // Writes a value that differs from the absent one; otherwise a write that did nothing could look
  // right to a later read.
  std::function<void(LocalData&)> write;
  // Reads the file itself, without going through the property.
  std::function<bool(const std::string& file)> fileHoldsWrite;
};

// V is both the type asked of the file and the type of the expected value, and it is deduced from
// the argument. The rows therefore spell out std::string and std::int32_t: a bare text literal
// would ask for a const char*. A missing tag doesn't equal any value, so it fails the check.
template <class V>
std::function<bool(const std::string&)> Holds(const char* tag, V value) {
  return [tag, value](const std::string& file) { return SaveFile::Load<V>(file, tag) == value; };
}

std::vector<Tag> Tags() {
  const DateTime local(2024, 3, 9, 18, 30, 0, DateTimeKind::Local);
  const DateTime utc(2024, 3, 9, 17, 35, 0, DateTimeKind::Utc);
  // The same day with its time of day dropped, for the tags that are written with a plain date.
  const DateTime midnight = local.Date();
  const DateTime kMin = DateTime::MinValue();
  // The order of the rows is also the order of writing, on which the check of the file's tag order
  // relies. The date rows capture by value because the functions are called after this function's
  // locals are gone. Numbers use -1 for absent, so the 0.0 written for the music volume shows that
  // silence is kept as a real choice.
  return {
      {"firstAccessTime", [=](LocalData& d) { return d.FirstAccessTime() == kMin; },
       [=](LocalData& d) { d.SetFirstAccessTime(local); }, Holds("firstAccessTime", local)},
      {"hasShownRate", [](LocalData& d) { return !d.HasShownRate(); },
       [](LocalData& d) { d.SetHasShownRate(true); }, Holds("hasShownRate", true)},
      {"isFirstAccess", [](LocalData& d) { return !d.HasFirstAccess(); },
       [](LocalData& d) { d.SetHasFirstAccess(true); }, Holds("isFirstAccess", true)},
      {"Battery", [](LocalData& d) { return !d.CanSaveBattery(); },
       [](LocalData& d) { d.SetCanSaveBattery(true); }, Holds("Battery", true)},
      {"Notification", [](LocalData& d) { return !d.CanNotify(); },
       [](LocalData& d) { d.SetCanNotify(true); }, Holds("Notification", true)},
      {"canShowShadows", [](LocalData& d) { return !d.CanShowShadows(); },
       [](LocalData& d) { d.SetCanShowShadows(true); }, Holds("canShowShadows", true)},
      {"Language", [](LocalData& d) { return d.ChosenLanguage().empty(); },
       [](LocalData& d) { d.SetChosenLanguage("Portuguese-BR"); }, Holds("Language", std::string("Portuguese-BR"))},
      {"SfxVolume", [](LocalData& d) { return d.SfxVolume() == -1.0f; },
       [](LocalData& d) { d.SetSfxVolume(1.0f); }, Holds("SfxVolume", 1.0f)},
      {"MusicVolume", [](LocalData& d) { return d.MusicVolume() == -1.0f; },
       [](LocalData& d) { d.SetMusicVolume(0.0f); }, Holds("MusicVolume", 0.0f)},
      {"videoRewardTime", [=](LocalData& d) { return d.VideoRewardTime() == kMin; },
       [=](LocalData& d) { d.SetVideoRewardTime(utc); }, Holds("videoRewardTime", utc)},
      {"rewardDateTime", [=](LocalData& d) { return d.RewardDateTime() == kMin; },
       [=](LocalData& d) { d.SetRewardDateTime(local); }, Holds("rewardDateTime", local)},
      {"comboGeneratedTime", [=](LocalData& d) { return d.ComboGeneratedTime() == kMin; },
       [=](LocalData& d) { d.SetComboGeneratedTime(midnight); }, Holds("comboGeneratedTime", midnight)},
      {"isComboPackAvailable", [](LocalData& d) { return !d.IsComboPackAvailable(); },
       [](LocalData& d) { d.SetIsComboPackAvailable(true); }, Holds("isComboPackAvailable", true)},
      {"comboPack", [](LocalData& d) { return d.ComboPack() == -1; },
       [](LocalData& d) { d.SetComboPack(4); }, Holds("comboPack", std::int32_t{4})},
      {"canShowPromoAlert", [](LocalData& d) { return !d.CanShowPromoAlert(); },
       [](LocalData& d) { d.SetCanShowPromoAlert(true); }, Holds("canShowPromoAlert", true)},
      {"starterPackLastShownTime", [=](LocalData& d) { return d.StarterPackLastShownTime() == kMin; },
       [=](LocalData& d) { d.SetStarterPackLastShownTime(local); }, Holds("starterPackLastShownTime", local)},
      {"caravanLastRefreshedTime", [=](LocalData& d) { return d.CaravanLastRefreshedTime() == kMin; },
       [=](LocalData& d) { d.SetCaravanLastRefreshedTime(utc); }, Holds("caravanLastRefreshedTime", utc)},
      {"recentCardsID", [](LocalData& d) { return d.NewCardsID().empty(); },
       [](LocalData& d) { d.SetNewCardsID({5, 9}); }, Holds("recentCardsID", std::vector<std::int32_t>{5, 9})},
      {"_newsDate", [=](LocalData& d) { return d.NewsDate() == kMin; },
       [=](LocalData& d) { d.SetNewsDate(midnight); }, Holds("_newsDate", midnight)},
      {"_newsDescription", [](LocalData& d) { return d.NewsDescription().empty(); },
       [](LocalData& d) { d.SetNewsDescription("Season two"); }, Holds("_newsDescription", std::string("Season two"))},
      {"_localizationVersion", [](LocalData& d) { return d.LocalizationVersion() == -1; },
       [](LocalData& d) { d.SetLocalizationVersion(7); }, Holds("_localizationVersion", std::int32_t{7})},
      {"_deviceId", [](LocalData& d) { return d.DeviceId().empty(); },
       [](LocalData& d) { d.SetDeviceId("device-42"); }, Holds("_deviceId", std::string("device-42"))},
  };
}

TEST_F(LocalSave, EveryTagReadsItsAbsentValueThenExactlyWhatWasWritten) {
  LocalData& data = LocalSaveData::LocalData();
  const std::string file = DataFile("LocalSave.bytes");
  const std::vector<Tag> tags = Tags();
  // Catches a row dropped from the table, which the loops below would pass over without a word.
  ASSERT_EQ(tags.size(), 22u);
  // All absent reads come before the first write, so none of them can be answered by a value from
  // this test.
  for (const Tag& t : tags) EXPECT_TRUE(t.readsAbsent(data)) << t.tag;

  // All writes finish before any is checked, so a write that spoils another tag is caught too.
  for (const Tag& t : tags) t.write(data);
  std::vector<std::string> names;
  for (const Tag& t : tags) {
    EXPECT_TRUE(t.fileHoldsWrite(file)) << t.tag;
    names.push_back(t.tag);
  }
  // Nothing but the 22 tags, in the order they were written: the reads of "recentCardsID" above
  // created it first.
  std::vector<std::string> expected = names;
  // Moves the 18th name to the front. The later write of {5, 9} replaces the value in place and
  // doesn't move the tag to the end.
  std::erase(expected, "recentCardsID");
  expected.insert(expected.begin(), "recentCardsID");
  EXPECT_EQ(SaveFile::Tags(file), expected);
  // The kind, UTC or local, has to survive the file as well as the time. One tag of each kind is
  // checked here.
  EXPECT_EQ(SaveFile::Load<DateTime>(file, "videoRewardTime")->Kind(), DateTimeKind::Utc);
  EXPECT_EQ(SaveFile::Load<DateTime>(file, "rewardDateTime")->Kind(), DateTimeKind::Local);
  // The two holders keep separate files, and nothing above has used the tutorial one.
  EXPECT_FALSE(FileExists(DataFile("TutorialData.bytes")));
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(LocalSave, TutorialPartStartsAtZeroAndWritesIt) {
  TutorialData& tutorial = LocalSaveData::TutorialData();
  const std::string file = DataFile("TutorialData.bytes");
  // Getting the object creates no file. This has to be checked before the first read of the part,
  // which does create it.
  EXPECT_FALSE(FileExists(file));
  EXPECT_EQ(tutorial.TutorialPart(), 0);
  // The read above stored its default of 0, so the tag now exists although nothing was set.
  EXPECT_EQ(SaveFile::Load<std::int32_t>(file, "tutorialPart"), 0);
  // This second read finds the stored 0, where the first one found no tag.
  EXPECT_EQ(tutorial.TutorialPart(), 0);
  tutorial.SetTutorialPart(7);
  EXPECT_EQ(tutorial.TutorialPart(), 7);
  EXPECT_EQ(SaveFile::Tags(file), std::vector<std::string>{"tutorialPart"});
  EXPECT_FALSE(FileExists(DataFile("LocalSave.bytes")));
}

TEST_F(LocalSave, NewCardsAreCreatedOnFirstReadAppendedAndCleared) {
  LocalData& data = LocalSaveData::LocalData();
  const std::string file = DataFile("LocalSave.bytes");

  // Has to come before the first NewCardsID call: that read creates the list, and there would be
  // no missing list left to clear.
  data.ClearNewCards();
  EXPECT_FALSE(FileExists(file)) << "clearing a missing list writes nothing";

  EXPECT_TRUE(data.NewCardsID().empty());
  // The tag is present and holds an empty list, which isn't the same as having no tag.
  EXPECT_EQ(SaveFile::Load<std::vector<std::int32_t>>(file, "recentCardsID"), std::vector<std::int32_t>{});

  // The blacksmith reveals 3 and 7, then 3 again: each time it appends to its copy and writes it.
  for (const std::vector<std::int32_t>& revealed : {std::vector<std::int32_t>{3, 7}, std::vector<std::int32_t>{3}}) {
    // The getter returns a copy, so appending changes nothing until SetNewCardsID writes it back.
    // The first round turns {} into {3, 7} and the second turns that into {3, 7, 3}; repeated
    // cards are kept.
    std::vector<std::int32_t> cards = data.NewCardsID();
    cards.insert(cards.end(), revealed.begin(), revealed.end());
    data.SetNewCardsID(cards);
  }
  std::vector<std::int32_t> copy = data.NewCardsID();
  EXPECT_EQ(copy, (std::vector<std::int32_t>{3, 7, 3}));
  copy.push_back(99);
  EXPECT_EQ(data.NewCardsID().size(), 3u) << "a changed copy is not the saved list";

  data.ClearNewCards();
  EXPECT_TRUE(data.NewCardsID().empty());
  // Clearing an existing list stores an empty one and leaves the tag in place.
  EXPECT_EQ(SaveFile::Load<std::vector<std::int32_t>>(file, "recentCardsID"), std::vector<std::int32_t>{});
}

TEST_F(LocalSave, TheHolderBuildsOneLocalSavePerWorld) {
  LocalData& first = LocalSaveData::LocalData();
  // The holder returns the same object on every call within a world, so references to it may be
  // kept while that world lives.
  EXPECT_EQ(&first, &LocalSaveData::LocalData());
  // Both values differ from the absent -1, so the checks at the end can tell a kept value from a
  // lost one.
  first.SetComboPack(2);
  first.SetMusicVolume(0.0f);

  // Another client in the same process has its own folder and its own values.
  testing_support::TempFolder otherFolder;
  // Declared after its folder, so the world is destroyed first.
  engine::World other(engine::WorldSettings{.dataPath = otherFolder.path(), .echoLog = false});
  {
    // Within this block the static accessors answer for the other world; afterwards they answer
    // for the fixture's world again.
    engine::World::Scope otherScope(other);
    EXPECT_NE(&LocalSaveData::LocalData(), &first);
    EXPECT_EQ(LocalSaveData::LocalData().ComboPack(), -1);
    // This read stores a 0 in the other world's folder. The last check of the test shows that the
    // file didn't appear in the first world's folder.
    EXPECT_EQ(LocalSaveData::TutorialData().TutorialPart(), 0);
  }
  EXPECT_EQ(LocalSaveData::LocalData().ComboPack(), 2);
  EXPECT_EQ(LocalSaveData::LocalData().MusicVolume(), 0.0f);
  EXPECT_FALSE(FileExists(DataFile("TutorialData.bytes")));
}

}  // namespace
