// The models as the login and the screens meet them: a new player's document fills every model,
// a malformed section stops where it breaks, error replies change nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "data/player_data_request.h"
#include "tests/data/models_fixture.h"
#include "tests/support/param_names.h"

namespace datatest {
namespace {

using savefile::DateTime;
using savefile::DateTimeKind;

// Builds the expected instants with zero seconds and a UTC kind, so a parsed date compares equal
// only once it has been brought to UTC.
DateTime Utc(int y, int mo, int d, int h = 0, int mi = 0) { return DateTime(y, mo, d, h, mi, 0, DateTimeKind::Utc); }

// The new-player handler's order: "blacksmith", "caravan", "balance" (top level), then "deck",
// "general", "heroes", "store", "specialEvent", "ranking".
void ParseNewPlayer(const backend::Document& script) {
  // Eight of the sections sit under "data". The ASSERT macros return from this helper at the first
  // refusal, so the sections after it stay unparsed and later checks would then show default
  // values.
  const auto data = script.GetDocument("data").value();
  ASSERT_TRUE(LocalGameData::BlacksmithData().FromBackendData("blacksmith", data));
  ASSERT_TRUE(LocalGameData::CaravanData().FromBackendData("caravan", data));
  // This call takes the whole script instead of `data`, because "balance" stands beside "data" at
  // the top level of the reply. Handing it `data` would end in a missing-section error.
  ASSERT_TRUE(LocalGameData::CurrencyData().FromBackendData("balance", script));
  ASSERT_TRUE(LocalGameData::DeckData().FromBackendData("deck", data));
  ASSERT_TRUE(LocalGameData::GeneralData().FromBackendData("general", data));
  ASSERT_TRUE(LocalGameData::HeroData().FromBackendData("heroes", data));
  ASSERT_TRUE(LocalGameData::StoreData().FromBackendData("store", data));
  ASSERT_TRUE(LocalGameData::SpecialEventData().FromBackendData("specialEvent", data));
  ASSERT_TRUE(LocalGameData::RankingData().FromBackendData("ranking", data));
}

// Wraps one JSON object under a section name, the shape FromBackendData looks its key up in. The
// name is free: several tests below use "data" or "b", since a model searches for the key it is
// handed and not for a fixed one.
backend::Document Section(const std::string& name, const std::string& json) {
  backend::Document d;
  d.Set(name, Doc(json));
  return d;
}

// Runs the whole login sequence against one world: property sets, metadata and lists first, then
// the player's own document. The checks then read the models back, including values that one model
// works out from another, such as a forge's finish time from the booster table.
TEST_F(ModelsTest, ANewPlayersDocumentFillsAllFifteenModels) {
  // The first list holds hero ids, the second pairs a card id with its rarity. It has to cover
  // what the new player owns and is offered, hero 8 in the caravan and card 12 in the store among
  // them, or an installed catalogue makes those sections fail. Card 3 gets rarity 1 for the
  // RequiredAmount check below.
  InstallCatalogue({1, 2, 3, 4, 5, 6, 7, 8}, {{1, 0}, {2, 0}, {3, 1}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}, {10, 0}, {11, 1}, {12, 2}});
  bool refreshed = false;
  ASSERT_TRUE(LocalGameData::MetaData().FromUiPropertySet(Doc(R"({"UI": {"isHorizontal": true}})")));
  ASSERT_TRUE(LocalGameData::MetaData().FromEventPropertySet(Doc(R"({"EVENT": {"eventName": "halloween"}})")));
  // The callback runs only after a complete parse, which `refreshed` proves here; the test of a
  // missing version shows that it stays silent otherwise.
  ASSERT_TRUE(LocalGameData::MetaData().FromGeneralMetadata(GeneralMetadata(), [&] { refreshed = true; }));
  ASSERT_TRUE(LocalGameData::VirtualGoodsData().FromVirtualGoodsList(Doc(R"({"virtualGoods": [
      {"googlePlayProductId": "diamonds_small", "tags": "diamondpacks", "currencyCosts": {"diamond": 50}},
      {"googlePlayProductId": "combo_1", "tags": "combopacks", "currencyCosts": {"gold": 1000, "diamond": 20, "heroExp": 50}},
      {"googlePlayProductId": "starter", "tags": "starterpacks", "currencyCosts": {"gold": 500}}]})")));
  ASSERT_TRUE(LocalGameData::AchievementsData().FromAchievementList(Doc(R"({"achievements": [
      {"name": "Zeta", "shortCode": "WIN_10", "earned": false, "description": "10", "currencyAwards": {"gold": 100}},
      {"name": "Alpha", "shortCode": "FORGE_1", "earned": true, "description": "1", "currencyAwards": {"diamond": 5, "heroExp": 3}}]})")));
  ASSERT_TRUE(LocalGameData::LocalizationData().FromLocalizationProperty(Doc(R"({
      "EnabledLocalizations": [true, true, false], "Version": 4,
      "Localization": {"Languages": ["English", "Portuguese-BR", "Espanol-ES"], "Title": ["a", "b", "c"]}})")));
  // The user id and the player name are set before the parse and checked after it, to show that
  // the player document does not overwrite them.
  LocalGameData::GeneralData().SetUserID("user-1");
  LocalGameData::PersonalData().PlayerName = "Player";
  ParseNewPlayer(NewPlayerScriptData());
  EXPECT_FALSE(HasError(""));

  const auto& meta = LocalGameData::MetaData();
  EXPECT_TRUE(refreshed);
  EXPECT_TRUE(meta.IsHorizontalUI());
  EXPECT_EQ(meta.EventType(), "halloween");
  EXPECT_FLOAT_EQ(meta.CaravanRushPricePerHour(), 2.5f);
  EXPECT_EQ(meta.GameVersion(), 71);
  EXPECT_EQ(meta.CardUpgrades().size(), 30u);
  EXPECT_EQ(meta.GameNewsMetadata().Version, "3");
  EXPECT_EQ(meta.RankRange().size(), 3u);

  const auto& goods = LocalGameData::VirtualGoodsData();
  EXPECT_TRUE(goods.IsRefreshed());
  EXPECT_EQ(goods.DiamondPacks().size(), 1u);
  EXPECT_EQ(goods.ComboPacks().at(0).HeroExp, 50);
  EXPECT_EQ(goods.StarterPack().ProductId, "starter");

  const auto& general = LocalGameData::GeneralData();
  EXPECT_EQ(general.UserID(), "user-1");
  EXPECT_TRUE(general.FirstPlay());
  ASSERT_EQ(general.Missions().size(), 2u);
  EXPECT_FLOAT_EQ(general.Missions()[1].Progress, 0.5f);
  EXPECT_EQ(general.Missions()[1].Parameter, 3);
  ASSERT_EQ(general.RewardsResources().size(), 3u);
  EXPECT_EQ(general.RewardsResources()[1], dm::MetaData::Currency(40, 1, 0, 0));
  EXPECT_EQ(general.RewardsTime(), Utc(2024, 3, 9, 10));

  const auto& smith = LocalGameData::BlacksmithData();
  ASSERT_EQ(smith.ForgeList().size(), 3u);
  EXPECT_TRUE(smith.ForgeList()[0].IsUnlocked());
  // The finish time is worked out, not stored: purchase at 10:00 plus the two-hour interval of the
  // booster in the metadata gives 12:00.
  EXPECT_EQ(smith.ForgeList()[0].FinishJobTime(), Utc(2024, 3, 9, 12));

  const auto& caravan = LocalGameData::CaravanData();
  EXPECT_EQ(caravan.caravanSlots()[1].HeroID(), 8);
  // HeroStats resolves through the installed catalogue, so a set value shows that the slot's id
  // found its definition. The third slot holds the chest marker in place of a hero id.
  EXPECT_TRUE(caravan.caravanSlots()[1].HeroStats());
  EXPECT_EQ(caravan.caravanSlots()[2].HeroID(), dm::CaravanData::kChest);
  EXPECT_TRUE(caravan.CanUseVideo());

  const auto& money = LocalGameData::CurrencyData();
  EXPECT_EQ(money.Gold(), 500);
  EXPECT_EQ(money.Diamond(), 20);
  EXPECT_EQ(money.PlayerLevel(), 1);

  const auto& deck = LocalGameData::DeckData();
  EXPECT_EQ(deck.TotalCardsList().size(), 9u);
  EXPECT_EQ(deck.Decks().size(), 3u);
  EXPECT_EQ(deck.CurrentDeck().DeckName, "Deck 1");
  // A deck name is optional. A deck that arrives without one must report no name, which is
  // different from an empty string.
  EXPECT_FALSE(deck.Decks()[2].DeckName.has_value());
  EXPECT_EQ(deck.GetCardLevelById(3), 2);
  EXPECT_EQ(deck.TotalCardsList()[2].RequiredAmount(), 3);  // level 2 needs 6 copies, rarity 1 divides by 2
  // Stored levels start at zero and the average counts them from one. Eight cards at stored level
  // 0 count 1 apiece and card 3 at stored level 2 counts 3, so the sum is 11 over 9 cards.
  EXPECT_FLOAT_EQ(deck.GetCurrentDeckAverageLevel(), 11.f / 9.f);

  const auto& heroes = LocalGameData::HeroData();
  EXPECT_EQ(heroes.ChosenFaction(), dm::Faction::NEUTRAL);
  EXPECT_EQ(heroes.AllHeroes().size(), 6u);
  EXPECT_TRUE(heroes.AllHeroes()[0].HeroStats());
  EXPECT_FLOAT_EQ(heroes.GetCurrentHeroTeamAverageLevel(), 2.f);

  EXPECT_EQ(LocalGameData::PersonalData().PlayerName, "Player");
  // Nothing in the login sequence writes the game options, so the chosen language must still be at
  // its default.
  EXPECT_EQ(LocalGameData::GameOptionsData().ChosenLanguage, "");
  EXPECT_EQ(LocalGameData::RankingData().Ranking(), 1);
  EXPECT_EQ(LocalGameData::RankingData().FavoriteCardId(), -1);

  const auto& achievements = LocalGameData::AchievementsData().Achievements();
  ASSERT_EQ(achievements.size(), 2u);
  // "Zeta" comes first in the document, yet "Alpha" is at index 0, so the model reorders the list
  // and callers can't rely on the order of arrival.
  EXPECT_EQ(achievements[0].AchievementName, "Alpha");
  // The target is read from the description text: "10" becomes a MaxProgress of 10.
  EXPECT_EQ(achievements[1].MaxProgress, 10);

  // This counts the true flags in "EnabledLocalizations", two of three here. It is not the number
  // of languages listed.
  EXPECT_EQ(LocalGameData::LocalizationData().EnabledLanguages(), 2);
  EXPECT_EQ(LocalGameData::LocalizationData().Version(), 4);
  EXPECT_EQ(LocalGameData::LocalizationData().Rows().at(1).first, "Title");

  const auto& store = LocalGameData::StoreData();
  ASSERT_EQ(store.CardSlots().size(), 3u);
  EXPECT_FALSE(store.CardSlots()[2].IsGoldCost());
  EXPECT_TRUE(store.CardSlots()[2].CardModel());
  EXPECT_EQ(store.StoreRefreshedTime(), Utc(2024, 3, 9, 10));

  const auto& event = LocalGameData::SpecialEventData();
  EXPECT_EQ(event.RewardScoreRequired(), 500);
  EXPECT_FALSE(event.IsLastReward());
  EXPECT_EQ(event.LastPlayedTime(), Utc(2024, 3, 1));
}

// LocalGameData looks its models up in the world that is current, so the same call reaches
// different objects inside and outside the scope. The second world starts at 0 gold although the
// first already holds 7, and when the scope ends the first world's 7 is visible again, untouched
// by the 9.
TEST_F(ModelsTest, TwoWorldsKeepTheirOwnModels) {
  LocalGameData::CurrencyData().FromBackendData("balance", Section("balance", R"({"gold": 7, "diamond": 1})"));
  engine::World other(testsupport::TestSettings(dir_.path(), "other"));
  {
    engine::World::Scope scope(other);
    EXPECT_EQ(LocalGameData::CurrencyData().Gold(), 0);
    LocalGameData::CurrencyData().FromBackendData("balance", Section("balance", R"({"gold": 9, "diamond": 1})"));
  }
  EXPECT_EQ(LocalGameData::CurrencyData().Gold(), 7);
}

// ---- a missing or unfit required entry stops the parse, keeping what came before it ------------

TEST_F(ModelsTest, CurrencyParseStopsAtAMissingDiamondAndRaisesNothing) {
  // The first parse gives all the members known values, so that after the broken one it can be
  // seen which were overwritten. The listener is added only afterwards, which keeps the good parse
  // out of the count.
  auto& money = LocalGameData::CurrencyData();
  ASSERT_TRUE(money.FromBackendData("balance", Section("balance", R"({"gold": 1, "diamond": 2, "heroExp": 3, "playerExp": 60})")));
  int raised = 0;
  money.OnChangeMoney.Add([&](int, int, int, int, int) { ++raised; });
  // Entries are read in a fixed order and written as they are read, so a failed parse is not
  // rolled back: gold becomes 50, "diamond" is missing, and "heroExp" is never reached although
  // the document carries it. The money event comes after the last entry, so listeners don't see
  // the half-updated state.
  EXPECT_FALSE(money.FromBackendData("balance", Section("balance", R"({"gold": 50, "heroExp": 9})")));
  EXPECT_EQ(money.Gold(), 50);     // assigned before the break
  EXPECT_EQ(money.Diamond(), 2);   // the rest as it was
  EXPECT_EQ(money.HeroExp(), 3);
  EXPECT_EQ(raised, 0);
  EXPECT_TRUE(HasError("CurrencyData: missing required entry \"diamond\" in section \"balance\""));
  // A missing section is reported differently from a missing entry, and the message names the key
  // that was passed in.
  EXPECT_FALSE(money.FromBackendData("balance", backend::Document()));
  EXPECT_TRUE(HasError("CurrencyData: missing section \"balance\""));
}

TEST_F(ModelsTest, RankingParseStopsAtTheFirstMissingCounter) {
  auto& ranking = LocalGameData::RankingData();
  ASSERT_TRUE(ranking.FromBackendData("ranking", NewPlayerScriptData().GetDocument("data").value()));
  // "matchesLost" is absent while "playerBattles" is present. The latter is read later, so its 9
  // is ignored and the old 0 stays. Changing the order of the reads in the model would change
  // which members survive a break.
  EXPECT_FALSE(ranking.FromBackendData(
      "data", Section("data", R"({"totalStars": 30, "lastWin": true, "matchesWon": 4, "playerBattles": 9})")));
  EXPECT_EQ(ranking.TotalStars(), 30);
  EXPECT_TRUE(ranking.WinCheck());
  EXPECT_EQ(ranking.MatchesWon(), 4);
  EXPECT_EQ(ranking.PlayerBattles(), 0);  // after "matchesLost", so never reached
  EXPECT_TRUE(HasError("\"matchesLost\""));
}

TEST_F(ModelsTest, AMalformedListElementLeavesTheOldListInPlace) {
  auto& deck = LocalGameData::DeckData();
  ASSERT_TRUE(deck.FromBackendData("deck", NewPlayerScriptData().GetDocument("data").value()));
  // The first card is sound and the second lacks its amount. Lists are built aside and swapped in
  // only when complete, so card 1 keeps its 4 copies instead of taking the 9. The plain number
  // "selectedDeck" is written at once and does change to 1.
  EXPECT_FALSE(deck.FromBackendData("deck", Section("deck", R"({"selectedDeck": 1,
      "allCards": [{"cardID": 1, "amount": 9}, {"cardID": 2}], "decks": []})")));
  EXPECT_EQ(deck.SelectedDeck(), 1);
  EXPECT_EQ(deck.TotalCardsList().size(), 9u);
  EXPECT_EQ(deck.TotalCardsList()[0].CardAmount(), 4);
  EXPECT_EQ(deck.Decks().size(), 3u);
  EXPECT_TRUE(HasError("\"amount\""));
}

// `what` is both the section to break and the start of the generated test name, so it has to match
// one of the names the test body compares against and may hold only characters that gtest allows
// in a test name.
struct BrokenSection {
  const char* what;
  const char* json;  // a section that breaks at `error`
  const char* error;
};
// gtest finds this function through the namespace of the type and uses it to print the parameter.
// Without it a failure would show the raw bytes of the struct. The other PrintTo overloads below
// do the same.
void PrintTo(const BrokenSection& p, std::ostream* os) { *os << p.what; }

class BrokenSections : public ModelsTest, public ::testing::WithParamInterface<BrokenSection> {};

TEST_P(BrokenSections, AreRefusedWithALoggedErrorAndKeepTheRest) {
  const auto& p = GetParam();
  const auto data = NewPlayerScriptData().GetDocument("data").value();
  // The good document goes in first, so that the checks at the end compare against real contents
  // and not against empty defaults.
  ParseNewPlayer(NewPlayerScriptData());
  const std::string section = p.what;
  backend::Document broken = Section(section, p.json);
  // Starting from true makes a case with an unknown section name fail at EXPECT_FALSE, because no
  // branch would have run.
  bool ok = true;
  if (section == "blacksmith") ok = LocalGameData::BlacksmithData().FromBackendData(section, broken);
  if (section == "caravan") ok = LocalGameData::CaravanData().FromBackendData(section, broken);
  if (section == "heroes") ok = LocalGameData::HeroData().FromBackendData(section, broken);
  if (section == "store") ok = LocalGameData::StoreData().FromBackendData(section, broken);
  if (section == "specialEvent") ok = LocalGameData::SpecialEventData().FromBackendData(section, broken);
  if (section == "general") ok = LocalGameData::GeneralData().FromBackendData(section, broken);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(HasError(p.error)) << p.what;
  // Lists and records after the break are as the new player's document left them.
  EXPECT_EQ(LocalGameData::BlacksmithData().ForgeList().size(), 3u);
  EXPECT_EQ(LocalGameData::CaravanData().caravanSlots()[0].HeroID(), 7);
  EXPECT_EQ(LocalGameData::HeroData().AllHeroes().size(), 6u);
  EXPECT_EQ(LocalGameData::StoreData().CardSlots().size(), 3u);
  EXPECT_EQ(LocalGameData::SpecialEventData().RewardScoreRequired(), 500);
  EXPECT_EQ(LocalGameData::GeneralData().RewardsResources().size(), 3u);
}

// The cases break at different depths: a text that is no date, a list too short for the three
// caravan slots, a faction in lower case where the names are case sensitive, and entries missing
// from a section, a reward or a mission. "general" appears twice, so the name generator appends
// the case index to keep the test names unique.
INSTANTIATE_TEST_SUITE_P(
    Models, BrokenSections,
    ::testing::Values(
        BrokenSection{"blacksmith", R"({"forges": [{"canCollect": true, "boosterType": 1, "boosterPurchaseTime": "yesterday", "isUnlocked": true}]})",
                      "\"boosterPurchaseTime\" is not a date text"},
        BrokenSection{"caravan", R"({"refreshedTime": "2024-03-10T10:00:00Z", "videoWatchedAt": "2024-03-10T10:00:00Z", "canUseVideo": false,
                                     "slots": [{"heroID": 1, "isActive": true}, {"heroID": 2, "isActive": true}]})",
                      "\"slots\" holds 2 of the 3 slots"},
        BrokenSection{"heroes", R"({"chosenFaction": "green", "selectedIndexes": [], "allHeroes": []})",
                      "\"chosenFaction\" names no faction: \"green\""},
        BrokenSection{"store", R"({"slots": []})", "missing required entry \"cardsLastRefresh\""},
        BrokenSection{"specialEvent", R"({"lastPlayed": "2024-03-10T00:00:00Z", "playedCount": 1, "score": 1, "highestScore": 1,
                                          "rewardProgress": 1, "reward": {"gold": 5, "diamond": 1, "heroID": 2, "cardID": 3}})",
                      "missing required entry \"scoreRequired\""},
        BrokenSection{"general", R"({"firstPlay": false, "rewardsWin": 2, "rewardsLastRefresh": "2024-03-10T10:00:00Z",
                                     "rewards": [{"gold": 1}]})",
                      "missing required entry \"diamond\""},
        BrokenSection{"general", R"({"firstPlay": false, "rewardsWin": 2, "missions": [{"progress": 0.5}],
                                     "rewardsLastRefresh": "2024-03-10T10:00:00Z", "rewards": []})",
                      "missing required entry \"type\""}),
    [](const auto& info) { return std::string(info.param.what) + std::to_string(info.index); });

// Shows where a nested record breaks. The counters before "reward" and the entries read inside it
// before "diamond" take their new values, while the rest of the reward keeps the old ones, so the
// event holds a mix of both documents after a refusal.
TEST_F(ModelsTest, TheSpecialEventKeepsWhatItReadBeforeTheBrokenReward) {
  ParseNewPlayer(NewPlayerScriptData());
  auto& event = LocalGameData::SpecialEventData();
  EXPECT_FALSE(event.FromBackendData("specialEvent", Section("specialEvent", R"({"lastPlayed": "2024-03-10T00:00:00Z",
      "playedCount": 3, "score": 40, "highestScore": 90, "rewardProgress": 2, "reward": {"gold": 5, "isLastReward": false}})")));
  EXPECT_EQ(event.PlayedCount(), 3);
  EXPECT_EQ(event.HighestScore(), 90);
  EXPECT_TRUE(event.IsLastReward());  // the key alone counts, whatever its value
  EXPECT_EQ(event.RewardGold(), 5);
  EXPECT_EQ(event.RewardDiamond(), 5);  // from before: the parse stopped at "diamond"
}

TEST_F(ModelsTest, MetadataStopsAtAMissingVersionAndDoesNotCallBack) {
  auto& meta = LocalGameData::MetaData();
  // Removing one required entry from a full document splits the metadata into what is read before
  // it and what is read after it. The test fixes that order: the store interval has arrived, the
  // forge boosters have not, and the version is still 0.
  auto broken = GeneralMetadata();
  broken.Remove("gameVersion");
  bool called = false;
  EXPECT_FALSE(meta.FromGeneralMetadata(broken, [&] { called = true; }));
  EXPECT_FALSE(called);
  EXPECT_EQ(meta.GameVersion(), 0);
  EXPECT_EQ(meta.StoreCardsRefreshInterval(), std::chrono::hours(1));  // read before the break
  EXPECT_TRUE(meta.ForgeBoostersMetadata().empty());                 // after it
  EXPECT_TRUE(HasError("MetaData: missing required entry \"gameVersion\" in section \"GENERAL_METADATA\""));
}

// ---- optional entries that are absent leave their members alone ---------------------------------

TEST_F(ModelsTest, AbsentOptionalEntriesKeepTheirMembers) {
  // Only cards 10 to 12 are defined, yet the deck, which has a level for card 3, still parses. The
  // check for a definition falls on the cards the store offers, not on the ones the player owns.
  InstallCatalogue({1, 2, 3, 4, 5, 6, 7, 8}, {{10, 0}, {11, 0}, {12, 0}});
  ParseNewPlayer(NewPlayerScriptData());
  auto& money = LocalGameData::CurrencyData();
  ASSERT_TRUE(money.FromBackendData("balance", Section("balance", R"({"gold": 1, "diamond": 2, "heroExp": 3, "playerExp": 60})")));
  // "heroExp" and "playerExp" are absent and optional, so they keep 3 and 60. The level that
  // follows from the experience also stays, 60 / 5 + 1 = 13.
  ASSERT_TRUE(money.FromBackendData("data", Section("data", R"({"gold": 4, "diamond": 5})")));
  EXPECT_EQ(money.HeroExp(), 3);
  EXPECT_EQ(money.PlayerExp(), 60);
  EXPECT_EQ(money.PlayerLevel(), 13);

  // Absent and empty mean different things: without "missions" the two old ones stay, while an
  // empty "missions" list clears them. The empty "rewards" list is present in both calls and
  // clears the rewards.
  ASSERT_TRUE(LocalGameData::GeneralData().FromBackendData(
      "data", Section("data", R"({"firstPlay": false, "rewardsWin": 1, "rewardsLastRefresh": "2024-03-10T10:00:00Z", "rewards": []})")));
  EXPECT_EQ(LocalGameData::GeneralData().Missions().size(), 2u);
  EXPECT_TRUE(LocalGameData::GeneralData().RewardsResources().empty());
  ASSERT_TRUE(LocalGameData::GeneralData().FromBackendData(
      "data", Section("data", R"({"firstPlay": false, "rewardsWin": 1, "missions": [], "rewardsLastRefresh": "2024-03-10T10:00:00Z", "rewards": []})")));
  EXPECT_TRUE(LocalGameData::GeneralData().Missions().empty());

  // Levels are kept apart from the owned cards. With "allCards" empty and no "levels" entry, card
  // 3 still reports level 2, and only an explicit empty "levels" list brings it back to 0.
  ASSERT_TRUE(LocalGameData::DeckData().FromBackendData("deck", Section("deck", R"({"selectedDeck": 0, "allCards": [], "decks": []})")));
  EXPECT_EQ(LocalGameData::DeckData().GetCardLevelById(3), 2);
  ASSERT_TRUE(LocalGameData::DeckData().FromBackendData("deck", Section("deck", R"({"selectedDeck": 0, "allCards": [], "decks": [], "levels": []})")));
  EXPECT_EQ(LocalGameData::DeckData().GetCardLevelById(3), 0);

  // The indexes may arrive as floating-point numbers and are cut to whole ones, so 2.0 becomes 2
  // and 5.7 becomes 5, not 6. Hero 6 is no longer owned after this parse but keeps its level 2,
  // because "levels" is absent.
  ASSERT_TRUE(LocalGameData::HeroData().FromBackendData(
      "data", Section("data", R"({"chosenFaction": "GREEN", "selectedIndexes": [2.0, 0, 1, 3, 4, 5.7], "allHeroes": [{"heroID": 1}]})")));
  EXPECT_EQ(LocalGameData::HeroData().ChosenFaction(), dm::Faction::GREEN);
  EXPECT_EQ(LocalGameData::HeroData().SelectedIndexes(), (std::vector<int>{2, 0, 1, 3, 4, 5}));
  EXPECT_EQ(LocalGameData::HeroData().GetCurrentLevel(6), 2);

  // The first call sets the optional "forgeCount" to 4, the second leaves it out, and the 4 must
  // survive.
  ASSERT_TRUE(LocalGameData::BlacksmithData().FromBackendData("blacksmith", Section("blacksmith", R"({"forges": [], "forgeCount": 4})")));
  ASSERT_TRUE(LocalGameData::BlacksmithData().FromBackendData("blacksmith", Section("blacksmith", R"({"forges": []})")));
  EXPECT_EQ(LocalGameData::BlacksmithData().ForgeCount(), 4);

  auto meta = GeneralMetadata();
  // The complete metadata is loaded first, then the same document without "news" and "rankRange".
  // Both must still show what the first load brought, five descriptions and three rank windows.
  ASSERT_TRUE(LocalGameData::MetaData().FromGeneralMetadata(meta));
  meta.Remove("news");
  meta.Remove("rankRange");
  ASSERT_TRUE(LocalGameData::MetaData().FromGeneralMetadata(meta));
  EXPECT_EQ(LocalGameData::MetaData().GameNewsMetadata().Descriptions.size(), 5u);
  EXPECT_EQ(LocalGameData::MetaData().RankRange().size(), 3u);
}

TEST_F(ModelsTest, AnInstalledCatalogueRefusesIdsItLacks) {
  // Definitions are checked only once a catalogue is installed; tests that skip this call parse
  // the same ids without complaint. The catalogue stops just short of what the document needs:
  // hero 6 is owned, hero 7 is in caravan slot 0 and card 12 is in the store.
  InstallCatalogue({1, 2, 3, 4, 5}, {{10, 0}, {11, 0}});
  const auto data = NewPlayerScriptData().GetDocument("data").value();
  EXPECT_FALSE(LocalGameData::HeroData().FromBackendData("heroes", data));
  EXPECT_TRUE(HasError("owned hero 6 has no definition"));
  // Heroes 1 to 5 do have definitions, but the list is taken over as a whole or not at all, so
  // nothing of it is visible after the refusal at hero 6.
  EXPECT_TRUE(LocalGameData::HeroData().AllHeroes().empty());
  EXPECT_EQ(LocalGameData::HeroData().ChosenFaction(), dm::Faction::NEUTRAL);  // before the break
  EXPECT_FALSE(LocalGameData::StoreData().FromBackendData("store", data));
  EXPECT_TRUE(HasError("offered card 12 has no definition"));
  EXPECT_FALSE(LocalGameData::CaravanData().FromBackendData("caravan", data));
  EXPECT_TRUE(HasError("slot 0 offers hero 7, which has no definition"));
}

// ---- dates arrive as text and are kept in UTC ----------------------------------------------------

TEST_F(ModelsTest, DatesWithoutAZoneAreReadOnTheLocalClock) {
  // With the local clock two hours ahead of UTC, "10:00:00Z" stays 10:00, while the same text
  // without the Z is taken as local time and becomes 08:00 UTC.
  savefile::WallClock::SetUtcOffset(std::chrono::hours(2));
  auto forge = [](const char* time) {
    return Section("blacksmith", std::string(R"({"forges": [{"canCollect": false, "boosterType": 0, "boosterPurchaseTime": ")") + time +
                                     R"(", "isUnlocked": true}]})");
  };
  auto& smith = LocalGameData::BlacksmithData();
  ASSERT_TRUE(smith.FromBackendData("blacksmith", forge("2024-03-09T10:00:00Z")));
  EXPECT_EQ(smith.ForgeList()[0].PurchaseTime(), Utc(2024, 3, 9, 10));
  EXPECT_EQ(smith.ForgeList()[0].PurchaseTime().Kind(), DateTimeKind::Utc);
  ASSERT_TRUE(smith.FromBackendData("blacksmith", forge("2024-03-09T10:00:00")));
  EXPECT_EQ(smith.ForgeList()[0].PurchaseTime(), Utc(2024, 3, 9, 8));
  // The offset is set on the clock through a static call and not on a model, so it is put back for
  // the tests that follow.
  savefile::WallClock::Reset();
}

TEST_F(ModelsTest, TheCaravansRemainingTimeRunsOnTheUtcClock) {
  // The clock is frozen so that the remaining time is exact: refresh time plus interval minus now.
  // With 24 hours and a refresh 23 hours ago, one hour is left.
  savefile::WallClock::Freeze(Utc(2024, 3, 10, 9));
  ASSERT_TRUE(LocalGameData::MetaData().FromGeneralMetadata(GeneralMetadata()));  // 24 hours
  auto caravan = [](const char* refreshed) {
    // The text carries four slots where the model keeps three. Extra slots are dropped without an
    // error, whereas too few are refused, as the "caravan" case of the broken sections shows.
    return Section("caravan", std::string(R"({"refreshedTime": ")") + refreshed +
                                  R"(", "videoWatchedAt": "2024-03-01T00:00:00Z", "canUseVideo": true, "slots": [
        {"heroID": 1, "isActive": true}, {"heroID": 2, "isActive": false}, {"heroID": 3, "isActive": true}, {"heroID": 4, "isActive": true}]})");
  };
  auto& c = LocalGameData::CaravanData();
  ASSERT_TRUE(c.FromBackendData("caravan", caravan("2024-03-09T10:00:00Z")));  // 23 hours ago
  EXPECT_EQ(c.RemainingTime(), std::chrono::hours(1));
  EXPECT_FALSE(c.caravanSlots()[1].isActive);
  EXPECT_EQ(c.caravanSlots()[2].HeroID(), 3);  // the fourth element is ignored
  ASSERT_TRUE(c.FromBackendData("caravan", caravan("2024-03-09T08:00:00Z")));  // 25 hours ago
  // An overdue caravan gives a negative time instead of stopping at zero: 25 hours ago against 24
  // makes minus one hour. Readers of RemainingTime have to allow for that.
  EXPECT_EQ(c.RemainingTime(), -std::chrono::hours(1));
  savefile::WallClock::Reset();
}

// ---- rank, level and bonus ---------------------------------------------------------------------------

struct RankCase {
  int stars, rank, currentStars;
};
void PrintTo(const RankCase& p, std::ostream* os) { *os << p.stars << " stars"; }
class Ranks : public ModelsTest, public ::testing::WithParamInterface<RankCase> {};

TEST_P(Ranks, FollowTheStarsTable) {
  const auto& p = GetParam();
  auto& ranking = LocalGameData::RankingData();
  ASSERT_TRUE(ranking.FromBackendData("ranking", Section("ranking", R"({"totalStars": )" + std::to_string(p.stars) +
      R"(, "lastWin": true, "matchesWon": 1, "matchesLost": 0, "playerBattles": 1, "favoriteCardId": 3, "maxRankAmount": 2})")));
  EXPECT_EQ(ranking.Ranking(), p.rank);
  EXPECT_EQ(ranking.CurrentStars(), p.currentStars);
}

// The first nine ranks take three stars each: 3 stars fill rank 1, the 4th opens rank 2 with one
// star, and 28 is the first of rank 10. Star 248 opens rank 50, the last one, which reports 7
// stars from there on, for 1000 as well. A negative total stays at rank 1 and its stars pass
// through unclamped, so -2 remains -2.
INSTANTIATE_TEST_SUITE_P(Models, Ranks,
                         ::testing::Values(RankCase{0, 1, 0}, RankCase{3, 1, 3}, RankCase{4, 2, 1}, RankCase{27, 9, 3},
                                           RankCase{28, 10, 1}, RankCase{247, 49, 7}, RankCase{248, 50, 7},
                                           RankCase{1000, 50, 7}, RankCase{-2, 1, -2}),
                         testsupport::PrintedName());

// An amount of player experience with the level and the bonus percentage that follow from it.
struct LevelCase {
  int exp, level, bonus;
};
void PrintTo(const LevelCase& p, std::ostream* os) { *os << "experience " << p.exp; }
class Levels : public ModelsTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(Levels, FollowThePlayerExperience) {
  const auto& p = GetParam();
  auto& money = LocalGameData::CurrencyData();
  ASSERT_TRUE(money.FromBackendData(
      "balance", Section("balance", R"({"gold": 0, "diamond": 0, "playerExp": )" + std::to_string(p.exp) + "}")));
  EXPECT_EQ(money.PlayerLevel(), p.level);
  EXPECT_EQ(money.PlayerBonus(), p.bonus);
}

// A level takes five experience points, counted from 1: 144 / 5 + 1 = 29 and 145 gives 30, the
// cap, which 1000 doesn't pass. The bonus is five for each level above the first, so 29 * 5 = 145
// at the top. Negative experience is held at level 1 with no bonus.
INSTANTIATE_TEST_SUITE_P(Models, Levels,
                         ::testing::Values(LevelCase{0, 1, 0}, LevelCase{4, 1, 0}, LevelCase{5, 2, 5}, LevelCase{144, 29, 140},
                                           LevelCase{145, 30, 145}, LevelCase{1000, 30, 145}, LevelCase{-1, 1, 0},
                                           LevelCase{-100, 1, 0}, LevelCase{10, 3, 10}, LevelCase{15, 4, 15}),
                         testsupport::PrintedName());

TEST_F(ModelsTest, TheCalculatedBonusDropsTheFraction) {
  auto& money = LocalGameData::CurrencyData();
  auto setExp = [&](int exp) {
    money.FromBackendData("b", Section("b", R"({"gold": 0, "diamond": 0, "playerExp": )" + std::to_string(exp) + "}"));
  };
  // Level 0 marks a model that has had no experience yet. It differs from level 1, which a parsed
  // experience of 0 gives, and the level-up event depends on that difference.
  EXPECT_EQ(money.PlayerLevel(), 0);  // before any experience
  EXPECT_EQ(money.GetCalculatedBonus(0), 0);
  // The bonus is a percentage added to the amount, with the fraction cut off: 20 plus 15% is 23,
  // 10 plus 5% is 10.5 and becomes 10, 25 plus 10% is 27.5 and becomes 27.
  setExp(15);  // bonus 15
  EXPECT_EQ(money.GetCalculatedBonus(20), 23);
  setExp(5);   // bonus 5
  EXPECT_EQ(money.GetCalculatedBonus(10), 10);
  setExp(10);  // bonus 10
  EXPECT_EQ(money.GetCalculatedBonus(25), 27);
  EXPECT_EQ(money.GetCalculatedBonus(0), 0);
  setExp(145);  // bonus 145: a large reward neither overflows nor wraps
  // The full result would be 2,000,000,000 * 2.45 = 4,900,000,000, which does not fit an int, so
  // the result is held at the largest int.
  EXPECT_EQ(money.GetCalculatedBonus(2'000'000'000), std::numeric_limits<int>::max());
}

TEST_F(ModelsTest, OnlyARiseAfterTheFirstExperienceCountsAsALevelUp) {
  auto& money = LocalGameData::CurrencyData();
  std::vector<int> ups;
  money.OnPlayerLevelUp.Add([&](int level) { ups.push_back(level); });
  std::vector<std::vector<int>> changes;
  // The arguments arrive as gold, diamond, hero experience, player level, player experience. The
  // level stands before the experience it was worked out from, which is easy to swap in a new
  // listener.
  money.OnChangeMoney.Add([&](int g, int d, int h, int l, int e) { changes.push_back({g, d, h, l, e}); });
  auto parse = [&](int exp) {
    money.FromBackendData("balance", Section("balance", R"({"gold": 1, "diamond": 2, "heroExp": 3, "playerExp": )" + std::to_string(exp) + "}"));
  };
  // The step from the unset level 0 to 13 is the player's data being loaded and not progress, so
  // no level-up is raised.
  parse(60);
  EXPECT_TRUE(ups.empty());
  EXPECT_EQ(money.PlayerLevel(), 13);
  // Going from 13 to 16 raises one event with the level reached, not one event for each level
  // passed.
  parse(75);
  EXPECT_EQ(ups, std::vector<int>{16});
  parse(10);  // lower: silent
  parse(10);  // unchanged: still raises the money event
  EXPECT_EQ(ups, std::vector<int>{16});
  // Four parses, four money events: the event follows a complete parse and not a change of value.
  // Listeners must cope with being told the same numbers again.
  ASSERT_EQ(changes.size(), 4u);
  EXPECT_EQ(changes.back(), (std::vector<int>{1, 2, 3, 3, 10}));
}

// ---- credits and debits ---------------------------------------------------------------------------

struct RequestCase {
  bool credit;
  dm::Currency currency;
  int amount;
  const char* key;
  const char* attribute;  // none when null
  int value;
};
void PrintTo(const RequestCase& p, std::ostream* os) {
  // Indexed by the enumerator's number, so the names have to follow the order of dm::Currency, and
  // a new currency needs an entry here before it can be printed.
  static constexpr const char* kCurrencies[] = {"gold", "diamonds", "hero experience", "player experience", "money"};
  *os << (p.credit ? "credit " : "debit ") << p.amount << " " << kCurrencies[static_cast<int>(p.currency)];
}
class CurrencyRequests : public ModelsTest, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(CurrencyRequests, CarryTheirCurrencyAndTurnNegativeAmountsAround) {
  const auto& p = GetParam();
  auto request = p.credit ? dm::CurrencyData::CreditRequest(p.currency, p.amount)
                          : dm::CurrencyData::DebitRequest(p.currency, p.amount);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->key(), p.key);
  EXPECT_TRUE(request->durable());
  // A null attribute means the request is still built, but carries no amount at all. The test then
  // ends early, since the checks below index the first attribute.
  if (!p.attribute) {
    EXPECT_TRUE(request->attributes().empty());
    return;
  }
  ASSERT_EQ(request->attributes().size(), 1u);
  EXPECT_EQ(request->attributes()[0].name, p.attribute);
  // std::get throws when the variant holds another type, so this also proves that the amount is
  // sent as a 32-bit integer and not as text.
  EXPECT_EQ(std::get<std::int32_t>(request->attributes()[0].value), p.value);
}

// A negative amount turns the request into its opposite with a positive value: crediting -50 gold
// is a debit of 50, debiting -3 diamonds gives 3. Zero is not turned around. Player experience and
// money carry no attribute even as a credit, and hero experience carries one only when it is
// given, not when it is debited.
INSTANTIATE_TEST_SUITE_P(
    Models, CurrencyRequests,
    ::testing::Values(RequestCase{true, dm::Currency::Gold, -50, "DEBIT_CURRENCY", "gold", 50},
                      RequestCase{false, dm::Currency::Diamond, -3, "GIVE_CURRENCY", "diamond", 3},
                      RequestCase{true, dm::Currency::Gold, 0, "GIVE_CURRENCY", "gold", 0},
                      RequestCase{true, dm::Currency::HeroExp, 7, "GIVE_CURRENCY", "heroExp", 7},
                      RequestCase{true, dm::Currency::PlayerExp, 7, "GIVE_CURRENCY", nullptr, 0},
                      RequestCase{true, dm::Currency::Money, 7, "GIVE_CURRENCY", nullptr, 0},
                      RequestCase{true, dm::Currency::HeroExp, -7, "DEBIT_CURRENCY", nullptr, 0},
                      RequestCase{false, dm::Currency::Gold, 12, "DEBIT_CURRENCY", "gold", 12}),
    testsupport::PrintedName());

TEST_F(ModelsTest, AnAmountWhoseOppositeDoesNotFitIsRefused) {
  // Turning the smallest int around would need 2147483648, one more than the largest int, so no
  // request is made and the error is logged instead.
  EXPECT_FALSE(dm::CurrencyData::CreditRequest(dm::Currency::Gold, std::numeric_limits<int>::min()));
  EXPECT_TRUE(HasError("cannot be turned into a debit"));
}

TEST_F(ModelsTest, CreditAndDebitRepliesReplaceWhatTheyMust) {
  auto& money = LocalGameData::CurrencyData();
  ASSERT_TRUE(money.FromBackendData("balance", Section("balance", R"({"gold": 1, "diamond": 2, "heroExp": 3, "playerExp": 4})")));
  std::vector<int> last;
  money.OnChangeMoney.Add([&](int g, int d, int h, int l, int e) { last = {g, d, h, l, e}; });

  backend::Reply credit;
  // A credit reply may name a single currency. The other values stay and are sent along with the
  // event: 100, 2, 3, then level 1 from 4 experience points, then 4.
  credit.scriptData = Doc(R"({"gold": 100})");
  ASSERT_TRUE(money.OnCreditReply(credit));
  EXPECT_EQ(last, (std::vector<int>{100, 2, 3, 1, 4}));

  backend::Reply debit;
  // A debit reply is stricter than a credit reply: it has to carry "heroExp". Gold and diamond are
  // read before the gap and stay changed, "playerExp" comes after it and stays 4, and no event
  // goes out.
  debit.scriptData = Doc(R"({"gold": 90, "diamond": 1, "playerExp": 9})");
  last.clear();
  EXPECT_FALSE(money.OnDebitReply(debit));  // "heroExp" missing: malformed
  EXPECT_TRUE(last.empty());
  EXPECT_EQ(money.Gold(), 90);
  EXPECT_EQ(money.Diamond(), 1);
  EXPECT_EQ(money.PlayerExp(), 4);
}

// ---- an error reply changes nothing ---------------------------------------------------------------

TEST_F(ModelsTest, ErrorRepliesChangeNoModel) {
  // The models need contents that differ from the refused reply, or an overwrite would not be
  // noticed.
  ParseNewPlayer(NewPlayerScriptData());
  backend::Reply refused;
  refused.hasErrors = true;
  refused.text = R"({"ok":false,"error":{"code":"refused","message":"no"}})";
  // Even with sections in it, an error reply is not read.
  refused.scriptData = Doc(R"({"gold": 9, "diamond": 9, "heroExp": 9, "playerExp": 99,
      "deck": {"selectedDeck": 2, "allCards": [], "decks": []}, "balance": {"gold": 9, "diamond": 9},
      "specialEvent": {}, "data": {"gold": 9, "diamond": 9}})");
  int raised = 0;
  LocalGameData::CurrencyData().OnChangeMoney.Add([&](int, int, int, int, int) { ++raised; });
  bool called = false;

  EXPECT_FALSE(LocalGameData::CurrencyData().OnCreditReply(refused));
  EXPECT_FALSE(LocalGameData::CurrencyData().OnDebitReply(refused));
  // The reply text is logged as it came, behind the coloured prefix, so the code and message from
  // the service stay readable in the log.
  EXPECT_TRUE(log_.Has(engine::LogLevel::Error, "<color=red>[ERROR]</color>" + refused.text));
  EXPECT_FALSE(LocalGameData::DeckData().OnImproveCardReply(3, refused, [&] { called = true; }));
  EXPECT_FALSE(LocalGameData::SpecialEventData().OnEventResultReply(refused));
  // The shared refresh handler is given the parser to run and a completion callback. On an error
  // reply neither the money model nor `called` may show a trace of either.
  EXPECT_FALSE(dm::HandleSectionRefresh(
      refused, [](std::string_view key, const backend::Document& d) { return LocalGameData::CurrencyData().FromBackendData(key, d); },
      [&] { called = true; }));

  EXPECT_FALSE(called);
  EXPECT_EQ(raised, 0);
  EXPECT_EQ(LocalGameData::CurrencyData().Gold(), 500);
  EXPECT_EQ(LocalGameData::DeckData().SelectedDeck(), 0);
  EXPECT_EQ(LocalGameData::DeckData().TotalCardsList().size(), 9u);
  EXPECT_EQ(LocalGameData::SpecialEventData().RewardGold(), 100);
}

// Follows one upgrade through three places: the "deck" section sets the new levels, "balance"
// takes the price, and the card's definition in the catalogue is told its new level. The
// completion callback runs after that.
TEST_F(ModelsTest, TheCardUpgradeReplyAppliesDeckBalanceAndDefinition) {
  InstallCatalogue({1, 2, 3, 4, 5, 6, 7, 8}, {{3, 1}, {10, 0}, {11, 0}, {12, 0}});
  ParseNewPlayer(NewPlayerScriptData());
  backend::Reply reply;
  reply.scriptData = Doc(R"({"deck": {"selectedDeck": 0, "allCards": [{"cardID": 3, "amount": 2}], "decks": [],
      "levels": [{"cardID": 3, "level": 3}]}, "balance": {"gold": 450, "diamond": 20}})");
  bool called = false;
  int errors = 0;
  ASSERT_TRUE(LocalGameData::DeckData().OnImproveCardReply(3, reply, [&] { called = true; }, [&] { ++errors; }));
  EXPECT_TRUE(called);
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(catalogue_.levels[3], 3);
  EXPECT_EQ(LocalGameData::CurrencyData().Gold(), 450);

  called = false;
  // The same reply for card 77, which the catalogue lacks. Its sections are sound, so the failure
  // comes from the missing definition, and exactly one of the two callbacks runs.
  EXPECT_FALSE(LocalGameData::DeckData().OnImproveCardReply(77, reply, [&] { called = true; }, [&] { ++errors; }));
  EXPECT_FALSE(called);
  EXPECT_EQ(errors, 1);
  EXPECT_TRUE(HasError("no card definition for the upgraded card 77"));
}

TEST_F(ModelsTest, ACardUpgradeReplyThatCannotBeAppliedTakesTheErrorPath) {
  InstallCatalogue({1, 2, 3, 4, 5, 6, 7, 8}, {{3, 1}, {10, 0}, {11, 0}, {12, 0}});
  ParseNewPlayer(NewPlayerScriptData());
  backend::Reply noBalance;
  // The deck section parses but there is no "balance", and both are required. The caller gets the
  // error callback instead of the completion one, so the screen waiting for the answer is still
  // told, and the gold stays at 500.
  noBalance.scriptData = Doc(R"({"deck": {"selectedDeck": 0, "allCards": [], "decks": []}})");
  bool called = false;
  int errors = 0;
  EXPECT_FALSE(LocalGameData::DeckData().OnImproveCardReply(3, noBalance, [&] { called = true; }, [&] { ++errors; }));
  EXPECT_FALSE(called);
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(LocalGameData::CurrencyData().Gold(), 500);
}

// ---- the deck, its levels and its average ---------------------------------------------------------

TEST_F(ModelsTest, CardLevelsAreCappedAndCopiesCounted) {
  // Stored levels run from 0 to 29 for the 30 a card may reach. Level 35 is cut to 29, but there
  // is no lower bound, so -2 passes through. A card without a level entry counts as 0.
  ASSERT_TRUE(LocalGameData::DeckData().FromBackendData("deck", Section("deck", R"({"selectedDeck": 0,
      "allCards": [{"cardID": 1, "amount": 3}, {"cardID": 2, "amount": 4}, {"cardID": 3, "amount": 7}], "decks": [],
      "levels": [{"cardID": 1, "level": 35}, {"cardID": 2, "level": 3}, {"cardID": 3, "level": -2}]})")));
  const auto& deck = LocalGameData::DeckData();
  EXPECT_EQ(deck.GetCardLevelById(1), 29);
  EXPECT_EQ(deck.GetCardLevelById(2), 3);
  EXPECT_EQ(deck.GetCardLevelById(3), -2);
  EXPECT_EQ(deck.GetCardLevelById(99), 0);
  // The counts fit the copies beyond the first four, never below zero: 3 and 4 copies give 0, and
  // 7 give 3.
  EXPECT_EQ(deck.TotalCardsList()[0].GetUpgradableCardAmount(), 0);
  EXPECT_EQ(deck.TotalCardsList()[1].GetUpgradableCardAmount(), 0);
  EXPECT_EQ(deck.TotalCardsList()[2].GetUpgradableCardAmount(), 3);
  EXPECT_EQ(deck.TotalCardsList()[2].Level(), -2);
}

// A whole deck section with the average expected from it. `name` becomes the name of the test, so
// it must be unique and hold only letters, digits and the like.
struct DeckAverageCase {
  const char* name;
  const char* section;
  float average;
};
void PrintTo(const DeckAverageCase& p, std::ostream* os) { *os << p.name; }
class DeckAverages : public ModelsTest, public ::testing::WithParamInterface<DeckAverageCase> {};

TEST_P(DeckAverages, AreTakenOverTheOwnedCards) {
  ASSERT_TRUE(LocalGameData::DeckData().FromBackendData("deck", Section("deck", GetParam().section)));
  const float average = LocalGameData::DeckData().GetCurrentDeckAverageLevel();
  // A deck without an owned card leaves nothing to divide by. Such decks must give 0 and not the
  // NaN of 0 / 0.
  EXPECT_FALSE(std::isnan(average));
  EXPECT_FLOAT_EQ(average, GetParam().average);
}

// Empty places (-1) and cards the player doesn't own count neither in the sum nor in the divisor,
// while a card that is in the deck twice counts twice. Stored levels 0 and 2 are taken as 1 and 3,
// so their average is 2. A selection past the last deck averages to 0.
INSTANTIATE_TEST_SUITE_P(
    Models, DeckAverages,
    ::testing::Values(
        DeckAverageCase{"TwiceAndNotOwned", R"({"selectedDeck": 0, "allCards": [{"cardID": 5, "amount": 4}],
            "decks": [{"cardData": [5, -1, 5, 8]}], "levels": [{"cardID": 5, "level": 0}]})", 1.f},
        DeckAverageCase{"LevelsZeroAndTwo", R"({"selectedDeck": 0, "allCards": [{"cardID": 1, "amount": 4}, {"cardID": 2, "amount": 4}],
            "decks": [{"cardData": [1, 2]}], "levels": [{"cardID": 2, "level": 2}]})", 2.f},
        DeckAverageCase{"NoOwnedCard", R"({"selectedDeck": 0, "allCards": [], "decks": [{"cardData": [1, 2, -1]}]})", 0.f},
        DeckAverageCase{"EmptySlots", R"({"selectedDeck": 0, "allCards": [{"cardID": 1, "amount": 4}], "decks": [{"cardData": [-1, -1]}]})", 0.f},
        DeckAverageCase{"SelectionOutOfRange", R"({"selectedDeck": 4, "allCards": [{"cardID": 1, "amount": 4}],
            "decks": [{"cardData": [1]}]})", 0.f},
        DeckAverageCase{"NoDecks", R"({"selectedDeck": 0, "allCards": [], "decks": []})", 0.f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModelsTest, ASelectionOutsideTheDecksGivesAnEmptyCurrentDeck) {
  // "selectedDeck" is not checked against the decks while parsing, so the parse succeeds. The
  // error comes when the current deck is asked for, and the caller gets nine empty places to work
  // with instead of an invalid deck.
  ASSERT_TRUE(LocalGameData::DeckData().FromBackendData("deck", Section("deck", R"({"selectedDeck": 3, "allCards": [], "decks": []})")));
  const auto deck = LocalGameData::DeckData().CurrentDeck();
  EXPECT_EQ(deck.deckCardsId, std::vector<int>(9, -1));
  EXPECT_TRUE(HasError("the selected deck 3 is not among the 0 decks"));
  EXPECT_TRUE(LocalGameData::DeckData().DeckCards(-1).empty());
}

// ---- the hero team and its average -------------------------------------------------------------------

struct TeamCase {
  const char* name;
  const char* section;
  float average;
  std::vector<int> notSelected;
};
void PrintTo(const TeamCase& p, std::ostream* os) { *os << p.name; }
class HeroTeams : public ModelsTest, public ::testing::WithParamInterface<TeamCase> {};

TEST_P(HeroTeams, AverageOverTheFilledPlaces) {
  const auto& p = GetParam();
  ASSERT_TRUE(LocalGameData::HeroData().FromBackendData("heroes", Section("heroes", p.section)));
  const float average = LocalGameData::HeroData().GetCurrentHeroTeamAverageLevel();
  EXPECT_FALSE(std::isnan(average));
  EXPECT_FLOAT_EQ(average, p.average);
  EXPECT_EQ(LocalGameData::HeroData().NotSelectedIndexes(), p.notSelected);
}

// The sum of level plus one is divided by the filled places only: five heroes with one at level 5
// give 10 / 5 = 2, where dividing by six would give less. Hero levels aren't cut as card levels
// are, so 40 counts in full. An index past the owned heroes, such as 9 with one hero, is treated
// as an empty place.
INSTANTIATE_TEST_SUITE_P(
    Models, HeroTeams,
    ::testing::Values(
        TeamCase{"Full", R"({"chosenFaction": "RED", "selectedIndexes": [0, 1, 2, 3, 4, 5],
            "allHeroes": [{"heroID": 1}, {"heroID": 2}, {"heroID": 3}, {"heroID": 4}, {"heroID": 5}, {"heroID": 6}],
            "levels": [{"heroID": 3, "level": 1}, {"heroID": 4, "level": 1}, {"heroID": 5, "level": 2}, {"heroID": 6, "level": 2}]})",
                 2.f, {}},
        TeamCase{"AnEmptyPlace", R"({"chosenFaction": "RED", "selectedIndexes": [0, 1, 2, 3, 4, -1],
            "allHeroes": [{"heroID": 1}, {"heroID": 2}, {"heroID": 3}, {"heroID": 4}, {"heroID": 5}],
            "levels": [{"heroID": 5, "level": 5}]})",
                 2.f, {}},
        TeamCase{"SevenOwned", R"({"chosenFaction": "RED", "selectedIndexes": [6, 5, 4, 3, 2, 1],
            "allHeroes": [{"heroID": 1}, {"heroID": 2}, {"heroID": 3}, {"heroID": 4}, {"heroID": 5}, {"heroID": 6}, {"heroID": 7}],
            "levels": [{"heroID": 7, "level": 40}]})",
                 1.f + 40.f / 6.f, {0}},
        TeamCase{"AllEmpty", R"({"chosenFaction": "RED", "selectedIndexes": [-1, -1, -1, -1, -1, -1], "allHeroes": [{"heroID": 1}]})",
                 0.f, {0}},
        TeamCase{"StaleIndexes", R"({"chosenFaction": "RED", "selectedIndexes": [9, 0], "allHeroes": [{"heroID": 1}]})", 1.f, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModelsTest, ANewHeroModelHasSixEmptyPlacesAndAverageZero) {
  // These are the values before any section is read. Screens may ask for averages that early, so
  // the empty team and the empty deck have to answer 0.
  EXPECT_EQ(LocalGameData::HeroData().SelectedIndexes(), std::vector<int>(6, -1));
  EXPECT_FLOAT_EQ(LocalGameData::HeroData().GetCurrentHeroTeamAverageLevel(), 0.f);
  EXPECT_FLOAT_EQ(LocalGameData::DeckData().GetCurrentDeckAverageLevel(), 0.f);
  EXPECT_EQ(LocalGameData::HeroData().GetCurrentLevel(1), 0);
}

// ---- balance tables that lack an entry ----------------------------------------------------------------

TEST_F(ModelsTest, IncompleteBalanceTablesAreReportedWhenTheyLoad) {
  // Four tables are broken at once: 10 card levels of 30, 3 dividers for 4 rarities with a zero at
  // index 1, and no rank windows. The checks are independent of one another, so one load reports
  // all of it.
  auto meta = GeneralMetadata();
  auto levels = backend::Json::array();
  for (int i = 0; i < 10; ++i) levels.push_back({{"gold", 1}, {"diamond", 0}, {"cardAmount", 10}});
  meta.Set("cardLevels", levels);
  meta.Set("cardAmountDividerByRarity", backend::Json::array({3, 0, 2}));
  meta.Set("rankRange", backend::Json::array());
  bool called = false;
  ASSERT_TRUE(LocalGameData::MetaData().FromGeneralMetadata(meta, [&] { called = true; }));
  EXPECT_TRUE(called);  // incomplete, not malformed: the load goes on
  EXPECT_TRUE(HasError("MetaData: the balance tables hold 10 card levels of the 30 a card may reach"));
  EXPECT_TRUE(HasError("MetaData: the balance tables hold 3 card-amount dividers of the 4 rarities"));
  EXPECT_TRUE(HasError("MetaData: the balance tables hold a zero card-amount divider for rarity 1"));
  EXPECT_TRUE(HasError("MetaData: the balance tables hold no rank windows"));

  // The log is emptied first, since the messages of the broken load would otherwise make the last
  // check fail. Complete tables must not be reported.
  log_.Clear();
  ASSERT_TRUE(LocalGameData::MetaData().FromGeneralMetadata(GeneralMetadata()));
  EXPECT_FALSE(HasError("balance tables"));
}

TEST_F(ModelsTest, ReadersNeverIndexBalanceTablesOutOfRange) {
  // The cards are picked so that the lookup fails at a different step for each: rarity 0 has
  // divider 3 and works, rarity 1 meets the zero, rarity 3 lies past the three dividers, card 4
  // has a usable divider but stored level 29 with only three level rows, and card 9 has no
  // definition.
  InstallCatalogue({}, {{1, 0}, {2, 1}, {3, 3}, {4, 2}});
  auto meta = GeneralMetadata();
  auto levels = backend::Json::array();
  for (int i = 0; i < 3; ++i) levels.push_back({{"gold", 1}, {"diamond", 0}, {"cardAmount", 10}});
  meta.Set("cardLevels", levels);
  meta.Set("cardAmountDividerByRarity", backend::Json::array({3, 0, 2}));
  meta.Set("forgeBoosters", backend::Json::array());
  ASSERT_TRUE(LocalGameData::MetaData().FromGeneralMetadata(meta));
  ASSERT_TRUE(LocalGameData::DeckData().FromBackendData("deck", Section("deck", R"({"selectedDeck": 0,
      "allCards": [{"cardID": 1, "amount": 5}, {"cardID": 2, "amount": 5}, {"cardID": 3, "amount": 5}, {"cardID": 4, "amount": 5},
                   {"cardID": 9, "amount": 5}], "decks": [],
      "levels": [{"cardID": 4, "level": 29}]})")));
  const auto& cards = LocalGameData::DeckData().TotalCardsList();
  // The division rounds up: 10 / 3 is 3.33 and becomes 4, so a card never needs fewer copies than
  // its share.
  EXPECT_EQ(cards[0].RequiredAmount(), 4);  // 10 needed, divider 3
  EXPECT_EQ(cards[1].RequiredAmount(), std::nullopt);
  EXPECT_TRUE(HasError("the card-amount divider for rarity 1 is zero"));
  EXPECT_EQ(cards[2].RequiredAmount(), std::nullopt);
  EXPECT_TRUE(HasError("no card-amount divider for rarity 3"));
  EXPECT_EQ(cards[3].RequiredAmount(), std::nullopt);
  EXPECT_TRUE(HasError("no card upgrade for stored level 29"));
  EXPECT_EQ(cards[4].RequiredAmount(), std::nullopt);
  EXPECT_TRUE(HasError("no card definition for card 9"));
  EXPECT_FALSE(cards[4].Model());

  ASSERT_TRUE(LocalGameData::BlacksmithData().FromBackendData("blacksmith", Section("blacksmith",
      R"({"forges": [{"canCollect": false, "boosterType": 2, "boosterPurchaseTime": "2024-03-09T10:00:00Z", "isUnlocked": true}]})")));
  // With the booster table empty, type 2 has no interval and the forge can't name a finish time.
  // It answers with no value and logs the type instead of reading past the table.
  EXPECT_EQ(LocalGameData::BlacksmithData().ForgeList()[0].FinishJobTime(), std::nullopt);
  EXPECT_TRUE(HasError("no forge booster of type 2"));
  // The hero table has three rows, so index 2 is the last valid one and index 3 gives no value.
  EXPECT_EQ(LocalGameData::MetaData().HeroLevelAt(3), std::nullopt);
  EXPECT_EQ(LocalGameData::MetaData().HeroLevelAt(2), dm::MetaData::Currency(400, 0, 40, 3));
}

TEST_F(ModelsTest, BalanceTableValuesFollowTheirUnits) {
  ASSERT_TRUE(LocalGameData::MetaData().FromGeneralMetadata(GeneralMetadata()));
  const auto& meta = LocalGameData::MetaData();
  // The refresh intervals don't share one scale: battle rewards come out as 24 hours, the store's
  // as one hour and the event's as 500 milliseconds. The checks compare durations, so reading one
  // of them in the wrong unit fails here.
  EXPECT_EQ(meta.BattleRewardsRefreshInterval(), std::chrono::hours(24));
  EXPECT_EQ(meta.StoreCardsRefreshInterval(), std::chrono::hours(1));
  EXPECT_EQ(meta.EventRefreshInterval(), std::chrono::milliseconds(500));
  ASSERT_EQ(meta.ForgeBoostersMetadata().size(), 2u);
  EXPECT_EQ(meta.ForgeBoostersMetadata()[0].Interval, std::chrono::hours(2));
  EXPECT_EQ(meta.ForgeBoostersMetadata()[0].Price, dm::MetaData::Currency(50, 0, 0, 0));
  EXPECT_EQ(meta.HeroLevels()[1].PlayerExp, 0);
  EXPECT_EQ(meta.CardsStoreDiamondCosts(), (std::vector<int>{5, 10, 20, 40}));
  EXPECT_EQ(meta.RankRange()[1], (dm::MetaData::RankWindow{0, 5}));
}

TEST_F(ModelsTest, ChangingTheBoosterIntervalMovesARunningJob) {
  ASSERT_TRUE(LocalGameData::MetaData().FromGeneralMetadata(GeneralMetadata()));
  ASSERT_TRUE(LocalGameData::BlacksmithData().FromBackendData("blacksmith", NewPlayerScriptData().GetDocument("data").value()));
  // A reference to the forge is held across the metadata reload on purpose: the same object, not
  // parsed again, must give the new time.
  const auto& forge = LocalGameData::BlacksmithData().ForgeList()[0];
  EXPECT_EQ(forge.FinishJobTime(), Utc(2024, 3, 9, 12));
  auto meta = GeneralMetadata();
  // The interval is in seconds, so 3600 is one hour and the job bought at 10:00 now ends at 11:00
  // instead of 12:00. The list is wrapped in an object under "l" and taken out again, because Doc
  // is given an object.
  meta.Set("forgeBoosters", Doc(R"({"l": [{"interval": 3600, "price": {"gold": 1, "diamond": 0}}]})").json()["l"]);
  ASSERT_TRUE(LocalGameData::MetaData().FromGeneralMetadata(meta));
  EXPECT_EQ(forge.FinishJobTime(), Utc(2024, 3, 9, 11));
}

TEST_F(ModelsTest, PropertySetsWithoutTheirRecordChangeNothing) {
  auto& meta = LocalGameData::MetaData();
  ASSERT_TRUE(meta.FromUiPropertySet(Doc(R"({"UI": {"isHorizontal": true}})")));
  // An empty "UI" record and an "event" key in lower case are both refused. Record names are case
  // sensitive, and a refusal keeps the orientation read before.
  EXPECT_FALSE(meta.FromUiPropertySet(Doc(R"({"UI": {}})")));
  EXPECT_FALSE(meta.FromEventPropertySet(Doc(R"({"event": {"eventName": "x"}})")));
  EXPECT_TRUE(meta.IsHorizontalUI());
  EXPECT_EQ(meta.EventType(), "");
}

// ---- the two catalogues ---------------------------------------------------------------------------------

TEST_F(ModelsTest, AchievementProgressFollowsTheModels) {
  // Progress is worked out from the other models when asked for, so they have to be filled first.
  ParseNewPlayer(NewPlayerScriptData());
  const auto& a = LocalGameData::AchievementsData();
  EXPECT_EQ(a.GetCurrentProgress(std::nullopt), 0);
  // What the player starts with does not count: six heroes are zero hired, and one open forge is
  // zero unlocked. "reach" follows the rank and therefore starts at 1. No name and an unknown name
  // both give 0.
  EXPECT_EQ(a.GetCurrentProgress("hire"), 0);    // six heroes
  EXPECT_EQ(a.GetCurrentProgress("unlock"), 0);  // one forge unlocked
  EXPECT_EQ(a.GetCurrentProgress("forge"), 0);
  EXPECT_EQ(a.GetCurrentProgress("reach"), 1);
  EXPECT_EQ(a.GetCurrentProgress("win"), 0);
  EXPECT_EQ(a.GetCurrentProgress("dance"), 0);
}

TEST_F(ModelsTest, AMalformedAchievementListKeepsThePreviousOne) {
  auto& a = LocalGameData::AchievementsData();
  int refreshes = 0;
  a.OnAchievementsRefresh.Add([&] { ++refreshes; });
  // "earned" and "currencyAwards" are left out to show that they are optional; the missing award
  // reads as 0 gold.
  ASSERT_TRUE(a.FromAchievementList(Doc(R"({"achievements": [{"name": "A", "shortCode": "A", "description": "25"}]})")));
  EXPECT_EQ(a.Achievements()[0].MaxProgress, 25);
  EXPECT_EQ(a.Achievements()[0].Gold, 0);
  // One list lacks a name in its element and the other lacks the list itself. Both are refused
  // before the old list is replaced, and the refresh event was raised only for the good one.
  EXPECT_FALSE(a.FromAchievementList(Doc(R"({"achievements": [{"shortCode": "B"}]})")));
  EXPECT_FALSE(a.FromAchievementList(Doc(R"({})")));
  EXPECT_EQ(a.Achievements().size(), 1u);
  EXPECT_EQ(refreshes, 1);
}

TEST_F(ModelsTest, VirtualGoodsAreGroupedByTheirWholeTag) {
  auto& goods = LocalGameData::VirtualGoodsData();
  // The tag must match in full and in case, so "DiamondPacks" is kept in the complete list but
  // belongs to no group. A missing product id reads as an empty text and missing costs as 0.
  ASSERT_TRUE(goods.FromVirtualGoodsList(Doc(R"({"virtualGoods": [
      {"tags": "DiamondPacks", "currencyCosts": {"diamond": 5}}, {"googlePlayProductId": "d1", "tags": "diamondpacks"},
      {"tags": "combopacks"}]})")));
  EXPECT_EQ(goods.allVirtualGoods().size(), 3u);
  ASSERT_EQ(goods.DiamondPacks().size(), 1u);
  EXPECT_EQ(goods.DiamondPacks()[0].ProductId, "d1");
  EXPECT_EQ(goods.DiamondPacks()[0].Gold, 0);
  EXPECT_EQ(goods.ComboPacks()[0].ProductId, "");
  EXPECT_FALSE(goods.IsRefreshed());  // no starter pack yet
  // A second list replaces the first, which is why the diamond packs are gone. With two starter
  // packs the first one wins, and having one is what turns IsRefreshed on.
  ASSERT_TRUE(goods.FromVirtualGoodsList(Doc(R"({"virtualGoods": [{"tags": "starterpacks", "googlePlayProductId": "s"},
      {"tags": "starterpacks", "googlePlayProductId": "s2"}]})")));
  EXPECT_TRUE(goods.IsRefreshed());
  EXPECT_EQ(goods.StarterPack().ProductId, "s");
  EXPECT_TRUE(goods.DiamondPacks().empty());
}

// ---- reports sent from the models -------------------------------------------------------------------------

TEST_F(ModelsTest, TheStorePurchaseReportCarriesTheAverages) {
  ParseNewPlayer(NewPlayerScriptData());
  auto request = dm::StoreData::StorePurchaseRequest("$ 2.99", "starter");
  std::vector<std::string> names;
  for (const auto& a : request.attributes()) names.push_back(a.name);
  // The checks below reach the attributes by position, so this order is fixed here first.
  EXPECT_EQ(names, (std::vector<std::string>{"price", "cardsAverageLevel", "heroesAverageLevel", "playerRank", "itemShortCode",
                                             "currentScreen", "ageRange"}));
  // The averages are sent as text without trailing zeros, so 2.0 becomes "2", while the rank goes
  // out as a number. The age range is "0" until one has been set.
  EXPECT_EQ(std::get<std::string>(request.attributes()[2].value), "2");
  EXPECT_EQ(std::get<std::int32_t>(request.attributes()[3].value), 1);
  EXPECT_EQ(std::get<std::string>(request.attributes()[6].value), "0");
  LocalGameData::PersonalData().SetAgeRange("min: 21 | ");
  // A new request is built because the age range is read when the request is made; the earlier one
  // keeps its "0".
  EXPECT_EQ(std::get<std::string>(dm::StoreData::StorePurchaseRequest("", "").attributes()[6].value), "min: 21 | ");
  EXPECT_EQ(dm::FloatText(2.5f), "2.5");
}

}  // namespace
}  // namespace datatest

namespace datatest {
namespace {

// The service builds a new player from this template; its sections must read as the models
// expect, so the two sides never drift apart.
TEST_F(ModelsTest, TheServicesNewPlayerTemplateParses) {
  std::ifstream in(std::string(ZUNT_SOURCE_DIR) + "/content/new_player.json");
  // Without the template the test is skipped and not failed, so the suite can run in a tree that
  // lacks the content.
  if (!in) GTEST_SKIP() << "no new-player template in content/";
  std::stringstream text;
  text << in.rdbuf();
  std::string json = text.str();
  // The marks stand for dates that are filled in when a player is created. The quotes belong to
  // the mark, so a quoted mark is replaced by a quoted date and the JSON stays valid. The search
  // starts again from the front after each replacement and ends because the dates don't contain a
  // mark.
  for (auto [mark, date] : {std::pair{"\"$now\"", "\"2024-03-09T10:00:00Z\""}, std::pair{"\"$never\"", "\"0001-01-01T00:00:00Z\""}})
    for (auto at = json.find(mark); at != std::string::npos; at = json.find(mark)) json.replace(at, std::strlen(mark), date);
  auto sections = Doc(json);
  backend::Document script;
  // The template keeps "balance" among the other sections, while ParseNewPlayer expects it beside
  // "data". It is set on the script first and removed from the sections after, since the other
  // order would leave nothing to copy.
  script.Set("balance", *sections.GetDocument("balance"));
  sections.Remove("balance");
  script.Set("data", sections);
  ParseNewPlayer(script);
  EXPECT_FALSE(HasError(""));
  EXPECT_EQ(LocalGameData::HeroData().AllHeroes().size(), 6u);
  // The reward time comes from the "$now" mark, so this also shows that the replacement reached
  // the section.
  EXPECT_EQ(LocalGameData::GeneralData().RewardsTime(), Utc(2024, 3, 9, 10));
}

}  // namespace
}  // namespace datatest
