/*
 * Checks the computer opponents from three sides: which one a player's rank selects, whether the
 * shipped opponent files become templates carrying the same values, and how bad files are turned
 * away. The shipped tests read each JSON file again from disk and compare it with the loaded
 * template, so the expected values live in the content and not here. The malformed tests write
 * their own folder with one sound and one broken file, then register it. Both fixtures capture the
 * log, because a skipped file or a dropped card shows up there as an error.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>

#include "battle/definitions/definition_templates.h"
#include "battle/definitions/hero_stats.h"
#include "match/ai/opponent_templates.h"
#include "match/gameplay/gameplay_scene.h"
#include "platform/backend/document.h"
#include "tests/match/ia_fixture.h"
#include "tests/support/param_names.h"
#include "tests/support/world_fixture.h"

namespace aitest {
namespace {

namespace fs = std::filesystem;
using backend::Json;

// Built from a source path fixed at compile time, so the tests find the content whatever directory
// they are started from.
std::string Shipped() { return std::string(ZUNT_SOURCE_DIR) + "/content"; }

// A file that cannot be opened leaves the stream empty, and parsing empty input throws, which
// GoogleTest reports as a failure of the running test.
Json ReadJson(const fs::path& file) {
  std::ifstream in(file);
  return Json::parse(in);
}

// ---- the fallback's choice --------------------------------------------------------------------

struct RankCase {
  int rank;
  const char* opponent;
};
// GoogleTest finds this by argument-dependent lookup, so a failing case prints as "rank 7" and not
// as raw bytes.
void PrintTo(const RankCase& c, std::ostream* os) { *os << "rank " << c.rank; }

class OpponentForRankTable : public ::testing::TestWithParam<RankCase> {};

// Compares the text of the names, not their addresses.
TEST_P(OpponentForRankTable, ChoosesByTheRanksBand) { EXPECT_STREQ(match::OpponentForRank(GetParam().rank), GetParam().opponent); }

// The cases sit on both sides of each border between bands: 6 and 7, 9 and 10, 30 and 31. Moving a
// border by one rank therefore fails at least one of them.
INSTANTIATE_TEST_SUITE_P(OpponentTemplates, OpponentForRankTable,
                         ::testing::Values(RankCase{1, match::kOpponentVeryEasy}, RankCase{6, match::kOpponentVeryEasy},
                                           RankCase{7, match::kOpponentEasy}, RankCase{9, match::kOpponentEasy},
                                           RankCase{10, match::kOpponentMedium}, RankCase{30, match::kOpponentMedium},
                                           RankCase{31, match::kOpponentHard}, RankCase{50, match::kOpponentHard}),
                         testsupport::PrintedName());

// ---- the shipped opponents --------------------------------------------------------------------

class ShippedOpponents : public testsupport::WorldTest {
 protected:
  // Heroes, cards and equipment are looked up by name in the tests below, so they have to be
  // registered first. Most of the tests also load an opponent without registering it themselves
  // and rely on these two calls for that.
  void SetUp() override {
    match::RegisterBattle(Shipped());
    RegisterDefinitionTemplates(Shipped());
  }
  static Json File(const std::string& name) { return ReadJson(fs::path(Shipped()) / "opponents" / (name + ".json")); }
  // Hands back the loaded template itself. A test that needs a live opponent instantiates its game
  // object, as the team-drawing test does.
  static IAController& Template(const std::string& name) {
    auto* ia = engine::Resources::Load<IAController>(name);
    EXPECT_NE(ia, nullptr) << name;
    return *ia;
  }
  // Constructed with the fixture, before SetUp runs, so it is already in place while the content
  // registers.
  engine::LogCapture log_;
};

// The order matters: it is compared element by element with the list that registration returns.
const std::vector<std::string> kSeven = {match::kOpponentEasy,      match::kOpponentHalloween, match::kOpponentHard,
                                         match::kOpponentMedium,    match::kOpponentTutorial1, match::kOpponentTutorial2,
                                         match::kOpponentVeryEasy};

TEST_F(ShippedOpponents, AllSevenAreRegistered) {
  std::vector<std::string> names = match::RegisterOpponentTemplates(Shipped());
  EXPECT_EQ(names, kSeven);
  for (const std::string& name : kSeven) EXPECT_TRUE(engine::Resources::Exists(name)) << name;
}

// Every hero, card and item an opponent names is one the game ships.
TEST_F(ShippedOpponents, NameOnlyHeroesCardsAndItemsThatExist) {
  for (const std::string& name : kSeven) {
    const Json file = File(name);
    for (const Json& item : file["equipmentModifier"])
      EXPECT_TRUE(engine::Resources::Exists("Equipments/" + item.get<std::string>())) << name << ": " << item;
    for (const Json& team : file["configuration"]) {
      // An id in the file becomes a template name, so hero 12 must exist as "Heroes/Hero12"; cards
      // follow the same pattern.
      for (const Json& hero : team["heroListID"])
        EXPECT_TRUE(engine::Resources::Exists("Heroes/Hero" + std::to_string(hero.get<int>()))) << name << ": hero " << hero;
      for (const Json& card : team["deck"])
        EXPECT_TRUE(engine::Resources::Exists("Cards/Card" + std::to_string(card.get<int>()))) << name << ": card " << card;
    }
    // Loaded only for what it may log; the check after the loop looks at the log once all the
    // opponents have been through here.
    Template(name);
  }
  EXPECT_FALSE(log_.Contains(engine::LogLevel::Error, "")) << "loading the templates logs no error";
}

TEST_F(ShippedOpponents, TheTemplateCarriesItsFilesValues) {
  for (const std::string& name : kSeven) {
    const Json file = File(name);
    IAController& ia = Template(name);
    IAModel& model = *ia.GetComponent<IAModel>();
    EXPECT_STREQ(IADifficultyName(ia.difficulty), file["difficulty"].get<std::string>().c_str()) << name;
    EXPECT_FLOAT_EQ(ia.minDelay, file["minDelay"].get<float>()) << name;
    EXPECT_FLOAT_EQ(ia.maxDelay, file["maxDelay"].get<float>()) << name;
    EXPECT_EQ(ia.equipmentModifier, file["equipmentModifier"].get<std::vector<std::string>>()) << name;
    EXPECT_EQ(model.playerName, file["playerName"].get<std::vector<std::string>>()) << name;
    // The file gives a count where the model holds a list of anchors: a value of 2 must yield two
    // anchors, named for slots 0 and 1. The assertion stops the test on a mismatch before the loop
    // looks at them.
    ASSERT_EQ(static_cast<int>(model.cardSlots.size()), file["cardSlots"].get<int>()) << name;
    for (std::size_t i = 0; i < model.cardSlots.size(); ++i) {
      engine::GameObject* anchor = model.cardSlots[i].Get();
      ASSERT_NE(anchor, nullptr);
      EXPECT_EQ(anchor->name(), match::CardSlotName(static_cast<int>(i)));
    }
    ASSERT_EQ(model.configuration.size(), file["configuration"].size()) << name;
    for (std::size_t t = 0; t < model.configuration.size(); ++t) {
      const Json& team = file["configuration"][t];
      EXPECT_EQ(FactionName(model.configuration[t].faction), team["faction"].get<std::string>());
      EXPECT_EQ(model.configuration[t].heroListID, team["heroListID"].get<std::vector<int>>());
      // Guards the indexing below, and also shows that no card was dropped, since a card without a
      // template is left out of the deck.
      ASSERT_EQ(model.configuration[t].deck.size(), team["deck"].size());
      for (std::size_t c = 0; c < model.configuration[t].deck.size(); ++c)
        EXPECT_EQ(model.configuration[t].deck[c].Get(),
                  engine::Resources::Load("Cards/Card" + std::to_string(team["deck"][c].get<int>())));
    }
  }
}

TEST_F(ShippedOpponents, TheArenasOpponentsRiseInDifficultyAndTheTutorialsAreGentle) {
  const std::vector<std::string> arena = {match::kOpponentVeryEasy, match::kOpponentEasy, match::kOpponentMedium,
                                          match::kOpponentHard};
  for (std::size_t i = 1; i < arena.size(); ++i) {
    const IAController& easier = Template(arena[i - 1]);
    const IAController& harder = Template(arena[i]);
    // Neighbours may share a difficulty, but the longest delay must strictly fall from each to the
    // next. The cast compares enumerator values, so this relies on IADifficulty being declared
    // from easier to harder.
    EXPECT_LE(static_cast<int>(easier.difficulty), static_cast<int>(harder.difficulty)) << arena[i];
    EXPECT_GT(easier.maxDelay, harder.maxDelay) << arena[i] << " answers faster";
  }
  EXPECT_EQ(Template(match::kOpponentVeryEasy).difficulty, IADifficulty::EASY);
  EXPECT_EQ(Template(match::kOpponentHard).difficulty, IADifficulty::HARD);
  for (const char* tutorial : {match::kOpponentTutorial1, match::kOpponentTutorial2}) {
    const IAController& ia = Template(tutorial);
    EXPECT_EQ(ia.difficulty, IADifficulty::EASY) << tutorial;
    EXPECT_TRUE(ia.equipmentModifier.empty()) << tutorial;
    EXPECT_GE(ia.minDelay, Template(match::kOpponentVeryEasy).minDelay) << tutorial << " answers slowest";
  }
}

TEST_F(ShippedOpponents, TheHalloweenBossStandsInSlotOne) {
  for (const IAModel::IATeam& team : Template(match::kOpponentHalloween).GetComponent<IAModel>()->configuration) {
    // Reads the hit points from the hero's own definition file, so hero 12 comes from
    // hero_12.json, not from a registered template.
    auto hp = [](int id) { return ReadJson(fs::path(Shipped()) / "heroes" / ("hero_" + std::to_string(id) + ".json"))["stats"]["HP"].get<int>(); };
    // Slots count from zero, so the boss is the second hero in the list.
    const int boss = team.heroListID[1];
    EXPECT_EQ(ReadJson(fs::path(Shipped()) / "heroes" / ("hero_" + std::to_string(boss) + ".json"))["stats"]["rarity"],
              "Legendary");
    // The boss's own slot is passed over because a strict comparison with itself would fail.
    for (std::size_t i = 0; i < team.heroListID.size(); ++i)
      if (i != 1) {
        EXPECT_GT(hp(boss), hp(team.heroListID[i])) << "the boss outlasts hero " << team.heroListID[i];
      }
  }
}

TEST_F(ShippedOpponents, ACreatedOpponentFieldsOneOfItsTeams) {
  // A fixed seed makes the thirty draws the same on every run; without it the final check that
  // every team came up could fail by chance.
  engine::Random::InitState(7);
  IAController& ia = Template(match::kOpponentMedium);
  std::set<int> drawn;
  for (int i = 0; i < 30; ++i) {
    // The team is already drawn when Instantiate returns: the copy's index and its six heroes are
    // read straight away, with no step of the world in between.
    engine::GameObject& copy = engine::Object::Instantiate(ia.gameObject());
    const IAModel& model = *copy.GetComponent<IAModel>();
    ASSERT_GE(model.randomConfiguration, 0);
    ASSERT_LT(model.randomConfiguration, static_cast<int>(model.configuration.size()));
    const std::vector<int>& ids = model.configuration[static_cast<std::size_t>(model.randomConfiguration)].heroListID;
    ASSERT_EQ(model.heroTeam.size(), 6u);
    for (std::size_t s = 0; s < 6; ++s) EXPECT_EQ(model.heroTeam[s].HeroID, ids[s]);
    drawn.insert(model.randomConfiguration);
    // The model reference points into this copy, so the drawn index is stored before the copy
    // goes.
    engine::Object::DestroyImmediate(&copy);
  }
  // The indexes were checked to lie within the configuration, so equal counts mean that none is
  // missing: with three teams, the set must be 0, 1 and 2.
  EXPECT_EQ(drawn.size(), ia.GetComponent<IAModel>()->configuration.size()) << "every team comes up";
}

// ---- malformed files --------------------------------------------------------------------------

struct Malformed {
  const char* name;
  const char* change;  // a JSON merge patch on a sound file
  // A fragment of the expected error, enough to tell which rule refused the file.
  const char* logged;
};
void PrintTo(const Malformed& m, std::ostream* os) { *os << m.name; }

// Takes WithParamInterface and not TestWithParam, since WorldTest already brings in the GoogleTest
// base class and a second one would make it ambiguous.
class MalformedOpponent : public testsupport::WorldTest, public ::testing::WithParamInterface<Malformed> {
 protected:
  // Creating a folder that exists does no harm, so this can be called once per file. The stream is
  // a temporary and closes at the end of its statement, which puts the text on disk before
  // registration reads it.
  void Write(const std::string& file, const std::string& text) {
    fs::create_directories(fs::path(folder_.path()) / "opponents");
    std::ofstream(fs::path(folder_.path()) / "opponents" / file) << text;
  }
  // The numbers are tight so that a small patch breaks exactly one rule: delays of 1 and 2, and a
  // deck of two cards in two slots. The name is pasted into the JSON unescaped and must hold no
  // quotes or backslashes.
  static Json Sound(const std::string& name) {
    return Json::parse(R"({"name": ")" + name + R"(", "difficulty": "EASY", "minDelay": 1, "maxDelay": 2,
      "equipmentModifier": [], "cardSlots": 2, "playerName": ["Ann"],
      "configuration": [{"faction": "RED", "heroListID": [1, 2, 3, 4, 5, 6], "deck": [1, 2]}]})");
  }
  testsupport::TempDir folder_;
  engine::LogCapture log_;
};

// The sound file lies beside the broken one to show that a refusal does not end the registration
// of the rest.
TEST_P(MalformedOpponent, IsLoggedAndSkippedWhileTheOthersRegister) {
  Write("IA_Good.json", Sound("IA_Good").dump());
  Json bad = Sound("IA_Bad");
  // This text is a marker, not a patch: a merge patch always leaves valid JSON, so the unparsable
  // file has to be written by hand.
  if (std::string(GetParam().change) == "not json") {
    Write("IA_Bad.json", "{\"name\": ");
  } else {
    // In a merge patch a null removes the key, which is how "no difficulty" gets a missing field,
    // and an array replaces the old one whole, which is why the configuration cases spell out a
    // complete team.
    bad.merge_patch(Json::parse(GetParam().change));
    Write("IA_Bad.json", bad.dump());
  }
  EXPECT_EQ(match::RegisterOpponentTemplates(folder_.path()), std::vector<std::string>{"IA_Good"});
  EXPECT_FALSE(engine::Resources::Exists("IA_Bad"));
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "IA_Bad.json is skipped: ")) << GetParam().name;
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, GetParam().logged)) << GetParam().name;
}

// Each case departs from the sound file in one respect. A minDelay of 3 passes the maxDelay of 2,
// and three cards exceed the two slots. The hero and faction cases empty the deck, so that it
// cannot be the reason for the refusal. Teams are numbered from zero in the messages.
INSTANTIATE_TEST_SUITE_P(
    OpponentTemplates, MalformedOpponent,
    ::testing::Values(
        Malformed{"not json", "not json", "IA_Bad.json is skipped"},
        Malformed{"another name", R"({"name": "IA_Other"})", "is not its file name"},
        Malformed{"unknown difficulty", R"({"difficulty": "INSANE"})", "\"difficulty\" INSANE is not a difficulty"},
        Malformed{"no difficulty", R"({"difficulty": null})", "\"difficulty\" is missing"},
        Malformed{"pause too short", R"({"minDelay": 0})", "\"minDelay\" is not at least"},
        Malformed{"pauses the wrong way", R"({"minDelay": 3})", "\"maxDelay\" is below \"minDelay\""},
        Malformed{"no names", R"({"playerName": []})", "\"playerName\" holds no name"},
        Malformed{"no teams", R"({"configuration": []})", "\"configuration\" holds no team"},
        Malformed{"five heroes", R"({"configuration": [{"faction": "RED", "heroListID": [1, 2, 3, 4, 5], "deck": []}]})",
                  "team 0: \"heroListID\" holds 5 heroes, not six"},
        Malformed{"unknown faction", R"({"configuration": [{"faction": "PINK", "heroListID": [1, 2, 3, 4, 5, 6], "deck": []}]})",
                  "\"faction\" PINK is not a faction"},
        Malformed{"deck beyond its slots",
                  R"({"configuration": [{"faction": "RED", "heroListID": [1, 2, 3, 4, 5, 6], "deck": [1, 2, 3]}]})",
                  "its deck of 3 cards has only 2 card slots"},
        Malformed{"card id zero", R"({"configuration": [{"faction": "RED", "heroListID": [1, 2, 3, 4, 5, 6], "deck": [0]}]})",
                  "team 0: \"deck\""}),
    testsupport::PrintedName());

// A missing card is treated more mildly than a malformed file: the opponent still registers and
// only its deck shrinks. Here card 1 comes from the shipped content that SetUp registers, card 777
// has no template, and a deck of one remains.
TEST_F(ShippedOpponents, ACardWithoutATemplateIsLeftOutOfTheDeckWithAnError) {
  testsupport::TempDir folder;
  fs::create_directories(fs::path(folder.path()) / "opponents");
  std::ofstream(fs::path(folder.path()) / "opponents" / "IA_Gap.json")
      << R"({"name": "IA_Gap", "difficulty": "EASY", "minDelay": 1, "maxDelay": 2, "equipmentModifier": [],
            "cardSlots": 2, "playerName": ["Ann"],
            "configuration": [{"faction": "RED", "heroListID": [1, 2, 3, 4, 5, 6], "deck": [1, 777]}]})";
  ASSERT_EQ(match::RegisterOpponentTemplates(folder.path()), std::vector<std::string>{"IA_Gap"});
  const IAModel& model = *Template("IA_Gap").GetComponent<IAModel>();
  ASSERT_EQ(model.configuration[0].deck.size(), 1u);
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "Opponent IA_Gap: the card template Cards/Card777 is not registered"));
}

}  // namespace
}  // namespace aitest
