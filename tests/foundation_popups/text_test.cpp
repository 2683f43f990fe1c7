// Text lookup by key and the shipped localisation table.

#include <gtest/gtest.h>

#include <cstdlib>

#include "foundation/text/lang_keys.h"
#include "foundation/text/localization_manager.h"
#include "foundation/text/shipped_localization.h"
#include "platform/engine/log.h"
#include "platform/ui/label.h"
#include "platform/ui/localization.h"
#include "tests/support/world_fixture.h"

namespace popupstest {
namespace {

using TextTest = testsupport::WorldTest;

TEST_F(TextTest, MembersHaveTheirStableValuesAndNames) {
  // Values run from 0 to 183, which makes the count 184. The samples sit near both ends, so a
  // member inserted or removed between them shows up as a shifted number.
  EXPECT_EQ(kLangKeysCount, 184);
  EXPECT_EQ(static_cast<int>(LangKeys::Yes), 0);
  EXPECT_EQ(static_cast<int>(LangKeys::Ok), 2);
  EXPECT_EQ(static_cast<int>(LangKeys::NoDiamond), 6);
  EXPECT_EQ(static_cast<int>(LangKeys::Events), 183);
  EXPECT_EQ(ToString(LangKeys::NoDiamond), "NoDiamond");
  EXPECT_EQ(ToString(LangKeys::factionSkill_0), "factionSkill_0");
  // 184 is one past the last member, a cast that the name lookup has to tolerate.
  EXPECT_EQ(ToString(static_cast<LangKeys>(184)), "");
  EXPECT_EQ(LangKeysFromName("TutorialPart_H4"), LangKeys::TutorialPart_H4);
  // Matching is case-sensitive: the member is Ok, so ok finds nothing.
  EXPECT_EQ(LangKeysFromName("ok"), std::nullopt);
}

TEST_F(TextTest, GetKeysLooksUpTheNameExactlyInTheLanguageInForce) {
  // Three rows that a loose lookup could confuse: Ok, the same word in lower case, and 2, the
  // numeric value of LangKeys::Ok. Only the answer Okay shows that the exact name was used.
  ASSERT_TRUE(ui::Localization::LoadCSV("KEY,English,German\nOk,Okay,Gut\nok,lower,klein\n2,two,zwei\n"));
  EXPECT_EQ(LocalizationManager::GetKeys(LangKeys::Ok), "Okay");
  auto& label = engine::GameObject::Create("Label").AddComponent<ui::Label>();
  label.SetText(LocalizationManager::GetKeys(LangKeys::Ok));
  ASSERT_TRUE(ui::Localization::SetLanguage("German"));
  EXPECT_EQ(LocalizationManager::GetKeys(LangKeys::Ok), "Gut");
  // The label was given a finished text, not a key, so changing the language does not touch it;
  // its text has to be set again.
  EXPECT_EQ(label.text(), "Okay");
  // A key the table lacks gives its name back, without a warning.
  engine::LogCapture log;
  EXPECT_EQ(LocalizationManager::GetKeys(LangKeys::Shop), "Shop");
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

TEST_F(TextTest, TheShippedTableHasEveryKeyInEveryLanguage) {
  ASSERT_TRUE(LoadShippedLocalization());
  const auto languages = ui::Localization::knownLanguages();
  ASSERT_EQ(languages.size(), 5u);
  EXPECT_EQ(ui::Localization::language(), "English");
  for (const std::string& language : languages) {
    ASSERT_TRUE(ui::Localization::SetLanguage(language));
    for (int i = 0; i < kLangKeysCount; ++i) {
      const std::string name(ToString(static_cast<LangKeys>(i)));
      // Checked apart from the text below, because GetKeys returns the key's own name for a
      // missing row and that would pass as non-empty.
      EXPECT_TRUE(ui::Localization::Exists(name)) << name;
      const std::string text = LocalizationManager::GetKeys(static_cast<LangKeys>(i));
      EXPECT_FALSE(text.empty()) << name << " in " << language;
    }
  }
}

TEST_F(TextTest, AMissingContentFolderKeepsTheTableThatWasLoaded) {
  // A known table to lose: if the failed load cleared it, the last lookup would give Ok instead of
  // Fine.
  ASSERT_TRUE(ui::Localization::LoadCSV("KEY,English\nOk,Fine\n"));
  ::setenv("ZUNT_CONTENT_DIR", (dir_.path() + "/nowhere").c_str(), 1);
  engine::LogCapture log;
  EXPECT_FALSE(LoadShippedLocalization());
  ::unsetenv("ZUNT_CONTENT_DIR");
  // The error has to name the folder that was tried.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "nowhere"));
  EXPECT_EQ(LocalizationManager::GetKeys(LangKeys::Ok), "Fine");
}

}  // namespace
}  // namespace popupstest
