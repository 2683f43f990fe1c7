// The condition templates "Conditions/{name}" built from the content's condition files.

#include <gtest/gtest.h>

#include "battle/conditions/burn.h"
#include "battle/conditions/condition_templates.h"
#include "battle/conditions/freeze.h"
#include "battle/conditions/poison.h"
#include "battle/conditions/stun.h"
#include "battle/heroes/hero_controller.h"
#include "battle/heroes/hero_model.h"
#include "tests/battle/rules_content_fixture.h"
#include "tests/support/param_names.h"

namespace battletest {
namespace {

using ConditionTemplates = RulesContentTest;

// Every template is loaded by its concrete type, so a file registered as another kind gives null
// here. The type ids are fixed per kind: Poison 1, Freeze 2, Burn 3, Stun 4.
TEST_F(ConditionTemplates, EveryShippedConditionRegistersAsItsKind) {
  // The comparison covers the order too: the names come back sorted, whatever order the folder
  // lists its files in. A new shipped condition has to be added to this list.
  const auto names = battle::RegisterConditionTemplates(ShippedContent());
  EXPECT_EQ(names, (std::vector<std::string>{"Burn", "BurnStrong", "Freeze", "Poison", "PoisonStrong", "Stun",
                                             "StunLong"}));
  EXPECT_FALSE(Logged(engine::LogLevel::Error, "is skipped"));

  // StunLong and BurnStrong are variants: they share the type and the type id of their kind and
  // differ in their numbers. The null check is an ASSERT because the next lines read through the
  // pointer.
  auto* stun = engine::Resources::Load<Stun>("Conditions/StunLong");
  ASSERT_NE(stun, nullptr);
  EXPECT_EQ(stun->conditionTypeID, 4);
  EXPECT_EQ(stun->duration, 3);
  auto* burn = engine::Resources::Load<Burn>("Conditions/BurnStrong");
  ASSERT_NE(burn, nullptr);
  EXPECT_EQ(burn->conditionTypeID, 3);
  EXPECT_EQ(burn->duration, 4);
  EXPECT_EQ(burn->damage, 30);
  auto* poison = engine::Resources::Load<Poison>("Conditions/Poison");
  ASSERT_NE(poison, nullptr);
  EXPECT_EQ(poison->conditionTypeID, 1);
  EXPECT_EQ(poison->damage, 15);
  auto* freeze = engine::Resources::Load<Freeze>("Conditions/Freeze");
  ASSERT_NE(freeze, nullptr);
  EXPECT_EQ(freeze->conditionTypeID, 2);
  EXPECT_EQ(freeze->duration, 4);
}

// One broken file with the cause its log line must give. GoogleTest finds PrintTo by its
// argument's type and prints the label instead of the raw bytes.
struct BadCondition {
  std::string what;
  std::string text;
  std::string reason;  // a part of the logged line
  friend void PrintTo(const BadCondition& c, std::ostream* os) { *os << c.what; }
};

class MalformedConditionFile : public RulesContentTest, public ::testing::WithParamInterface<BadCondition> {};

TEST_P(MalformedConditionFile, IsLoggedAndSkippedWhileTheOthersLoad) {
  // The broken file is always named Bad, so a case whose text says "Other" fails on the name
  // alone. A sound Stun file lies beside it to show that one bad file does not end the scan.
  Write("conditions/Bad.json", GetParam().text);
  Write("conditions/Stun.json", R"({"name": "Stun", "kind": "Stun", "conditionTypeID": 4, "duration": 2})");
  const auto names = battle::RegisterConditionTemplates(Folder());
  EXPECT_EQ(names, std::vector<std::string>{"Stun"});
  EXPECT_FALSE(engine::Resources::Exists("Conditions/Bad"));
  // back() on an empty log is undefined, so the test has to stop here if nothing was logged.
  ASSERT_FALSE(log_.Entries().empty());
  // The last entry is the one examined, so registering the sound Stun must log nothing after the
  // bad file's line.
  const std::string& line = log_.Entries().back().text;
  EXPECT_NE(line.find("Bad.json is skipped: "), std::string::npos) << line;
  EXPECT_NE(line.find(GetParam().reason), std::string::npos) << line;
}

// Apart from the first two, each text is a complete condition with a single thing wrong, so the
// reason cannot come from another check. A number of -1 is whole and fails only on its range,
// while "4" in quotes and 2.5 both fail as not whole. A freeze needs no damage, but a burn without
// it is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedConditionFile,
    ::testing::Values(
        BadCondition{"not JSON", "{\"name\": ", "it is not a JSON object"},
        BadCondition{"a list", "[1, 2]", "it is not a JSON object"},
        BadCondition{"another name", R"({"name": "Other", "kind": "Stun", "conditionTypeID": 4, "duration": 2})",
                     "does not match its file name"},
        BadCondition{"an unknown kind", R"({"name": "Bad", "kind": "Sleep", "conditionTypeID": 4, "duration": 2})",
                     "no condition kind"},
        BadCondition{"a stun numbered as a burn",
                     R"({"name": "Bad", "kind": "Stun", "conditionTypeID": 3, "duration": 2})", "is not its kind's 4"},
        BadCondition{"no duration", R"({"name": "Bad", "kind": "Freeze", "conditionTypeID": 2})",
                     "\"duration\" is missing"},
        BadCondition{"a duration in text",
                     R"({"name": "Bad", "kind": "Freeze", "conditionTypeID": 2, "duration": "4"})",
                     "\"duration\" is not a whole number"},
        BadCondition{"a negative duration",
                     R"({"name": "Bad", "kind": "Freeze", "conditionTypeID": 2, "duration": -1})",
                     "\"duration\" is not within"},
        BadCondition{"a burn without damage", R"({"name": "Bad", "kind": "Burn", "conditionTypeID": 3, "duration": 3})",
                     "\"damage\" is missing"},
        BadCondition{"a poison of fractional damage",
                     R"({"name": "Bad", "kind": "Poison", "conditionTypeID": 1, "duration": 3, "damage": 2.5})",
                     "\"damage\" is not a whole number"}),
    testsupport::PrintedName());

// A folder that does not exist counts as an empty one: the result is an empty list, not an
// exception.
TEST_F(ConditionTemplates, AMissingFolderRegistersNothing) {
  EXPECT_TRUE(battle::RegisterConditionTemplates(Folder() + "/none").empty());
}

}  // namespace
}  // namespace battletest
