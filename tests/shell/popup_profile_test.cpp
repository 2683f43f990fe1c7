// The profile popup: what it reads at every showing and what only at the first, the favourite
// card (none, or one the catalogue lacks), cards found, the average levels in "N1" whatever the
// locale, and the player's name shown as typed.

#include <gtest/gtest.h>

#include <locale>
#include <ostream>
#include <string>

#include "battle/definitions/card_model.h"
#include "data/catalogue/cached_resources.h"
#include "shell/profile/popup_profile.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/param_names.h"

namespace shelltest {
namespace {

using backend::Json;

// Fills the player's data through the same FromBackendData calls for each section, so a test
// changes a value by sending the whole section again. SetUp gives a complete player, and tests
// override parts of it before or between showings.
class ProfileTest : public ShellTest {
 protected:
  // The record sections as the service sends them.
  static void SetRecord(int favoriteCardId, int won, int lost, int stars = 40) {
    // The number of battles is derived from wins and losses, so the record cannot contradict
    // itself.
    Json ranking = {{"totalStars", stars}, {"lastWin", false},         {"matchesWon", won},
                    {"matchesLost", lost}, {"playerBattles", won + lost}, {"favoriteCardId", favoriteCardId},
                    {"maxRankAmount", 0}};
    ASSERT_TRUE(LocalGameData::RankingData().FromBackendData("ranking", backend::Document(Json{{"ranking", ranking}})));
  }
  // Card ids 1 to `ownedCards` owned, the first eight of them in the selected deck.
  static void SetOwnedCards(int ownedCards) {
    Json all = Json::array();
    Json deck = Json::array();
    for (int id = 1; id <= ownedCards; ++id) {
      all.push_back({{"cardID", id}, {"amount", 1}});
      // Cards beyond the eighth are owned but stay out of the deck: with nine owned, card 9 counts
      // as found and has no part in the deck's average.
      if (deck.size() < 8) deck.push_back(id);
    }
    // Levels 0, 1, 2 and 3 on the first four cards of the deck: (1 + 2 + 3 + 4 + 4 x 1) / 8 = 1.75.
    Json levels = Json::array({{{"cardID", 1}, {"level", 0}}, {{"cardID", 2}, {"level", 1}},
                               {{"cardID", 3}, {"level", 2}}, {{"cardID", 4}, {"level", 3}}});
    // There is a single deck, so the selected index has to be 0.
    Json section = {{"selectedDeck", 0}, {"allCards", all}, {"decks", Json::array({{{"cardData", deck}}})},
                    {"levels", levels}};
    ASSERT_TRUE(LocalGameData::DeckData().FromBackendData("deck", backend::Document(Json{{"deck", section}})));
  }
  // Six heroes at stored levels 2, 2, 2, 3, 3, 3: an average of 2.5.
  static void SetTeam() {
    Json heroes = Json::array(), levels = Json::array();
    for (int id = 1; id <= 6; ++id) {
      heroes.push_back({{"heroID", id}});
      // Levels are stored from 0 and shown from 1, so this stored average of 2.5 is expected on
      // the popup as 3.5.
      levels.push_back({{"heroID", id}, {"level", id <= 3 ? 2 : 3}});
    }
    Json section = {{"chosenFaction", "NEUTRAL"}, {"selectedIndexes", {0, 1, 2, 3, 4, 5}}, {"allHeroes", heroes},
                    {"levels", levels}};
    ASSERT_TRUE(LocalGameData::HeroData().FromBackendData("heroes", backend::Document(Json{{"heroes", section}})));
  }
  // Leaves the first `count` catalogue cards unblocked and blocks the rest.
  static void UnblockCards(int count) {
    // Counts just the entries that are CardModels, because the cast guards the increment. With a
    // count of 20, seen runs from 0 to 19 for the cards left open, and the next card, at 20, is
    // the first one blocked. Which cards these are depends on the catalogue's order.
    int seen = 0;
    for (const auto& [id, definition] : CachedResources::GetCachedCards())
      if (auto* card = dynamic_cast<CardModel*>(definition.Get())) card->isBlocked = seen++ >= count;
  }

  void SetUp() override {
    // The base fixture is set up first, and the player's data is written on top of it.
    ShellTest::SetUp();
    SetBalance(0, 0, 12);
    SetRecord(0, 3, 2);
    SetOwnedCards(9);
    SetTeam();
    LocalGameData::PersonalData().PlayerName = "Aldric";
  }

  PopupProfile& Open() {
    engine::GameObject* go = Modals::ShowProfilePopup();
    // An EXPECT and not an ASSERT, because ASSERT returns without a value and cannot be used in a
    // method that returns a reference.
    EXPECT_TRUE(Shown(go));
    return *go->GetComponent<PopupProfile>();
  }
};

TEST_F(ProfileTest, TheFirstShowingWritesTheWholeRecord) {
  OpenMetaScreen();
  // Has to come before Open, since the count of found cards is written as the popup is first
  // shown.
  UnblockCards(20);
  PopupProfile& profile = Open();
  EXPECT_EQ(Text(profile.playerNameLabel), "Aldric");
  // The level figures fit five points to a level, counted from 1: 12 gives two full levels and 2
  // of 5 points, hence level 3 and a bar at 0.4. In the second showing 23 gives level 5 and 0.6.
  EXPECT_EQ(Text(profile.levelLabel), "3");
  EXPECT_FLOAT_EQ(profile.levelBarSprite->fillAmount(), 0.4f);
  EXPECT_EQ(Text(profile.totalStarsLabel), "40");
  EXPECT_EQ(Text(profile.victoriesLabel), "3");
  EXPECT_EQ(Text(profile.defeatsLabel), "2");
  EXPECT_EQ(Text(profile.cardsFoundLabel), "9/20");
  EXPECT_EQ(Text(profile.teamPowerLabel), "3.5") << "stored levels count from 0";
  EXPECT_EQ(Text(profile.deckPowerLabel), "1.8") << "1.75 rounds away from zero";
}

// The total is never smaller than the number owned: 12 owned against 10 unblocked reads "12/12"
// and not "12/10".
TEST_F(ProfileTest, MoreOwnedCardsThanUnblockedOnesCountAsAllFound) {
  SetOwnedCards(12);
  UnblockCards(10);
  OpenMetaScreen();
  EXPECT_EQ(Text(Open().cardsFoundLabel), "12/12");
}

// Everything is changed between the showings, so a label with its old text was not written again.
// Wins go from 3 to 4 and stars from 40 to 45, yet both labels must keep the old figures.
TEST_F(ProfileTest, ASecondShowingInTheSceneRefreshesNameLevelAndFavouriteButNotTheRecord) {
  OpenMetaScreen();
  PopupProfile& profile = Open();
  profile.ClosePopup();
  SetRecord(11, 4, 2, 45);
  SetBalance(0, 0, 23);
  LocalGameData::PersonalData().PlayerName = "Aldric II";
  // The same object must come back; a newly built popup would count as a first showing and write
  // the whole record.
  ASSERT_EQ(&Open(), &profile);
  EXPECT_EQ(Text(profile.victoriesLabel), "3");
  EXPECT_EQ(Text(profile.totalStarsLabel), "40");
  EXPECT_EQ(Text(profile.playerNameLabel), "Aldric II");
  EXPECT_EQ(Text(profile.levelLabel), "5");
  EXPECT_FLOAT_EQ(profile.levelBarSprite->fillAmount(), 0.6f);
  EXPECT_EQ(Text(profile.favoriteCardLabel), PopupProfile::FavoriteCardName(11));
}

struct FavoriteCase {
  const char* name;
  int cardId;
  // Whether the catalogue has a card with this id; if not, a dash is expected.
  bool known;
};
void PrintTo(const FavoriteCase& c, std::ostream* os) { *os << c.name; }

class ProfileFavorite : public ProfileTest, public ::testing::WithParamInterface<FavoriteCase> {};

TEST_P(ProfileFavorite, TheFavouriteShowsItsCardNameOrADash) {
  const FavoriteCase& c = GetParam();
  // Replaces the record from SetUp before anything is opened, so the first showing already sees
  // this favourite.
  SetRecord(c.cardId, 0, 0);
  OpenMetaScreen();
  const std::string shown = Text(Open().favoriteCardLabel);
  if (!c.known) {
    EXPECT_EQ(shown, "-");
    return;
  }
  auto* card = dynamic_cast<CardModel*>(CachedResources::GetCachedCards().Find(c.cardId));
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(shown, card->cardName());
  // Rules out a card whose own name is the dash, which would make the known case look like the
  // unknown ones.
  EXPECT_NE(shown, "-");
}

// Zero, a negative id and an id out of the catalogue's reach all have to end in the dash and not
// in a failed lookup.
INSTANTIATE_TEST_SUITE_P(PopupProfile, ProfileFavorite,
                         ::testing::Values(FavoriteCase{"none", 0, false},
                                           FavoriteCase{"a new players minus one", -1, false},
                                           FavoriteCase{"an id the catalogue lacks", 9999, false},
                                           FavoriteCase{"a known card", 11, true}),
                         testsupport::PrintedName{});

TEST_F(ProfileTest, ThePlayersNameShowsAsTypedWithItsBrackets) {
  LocalGameData::PersonalData().PlayerName = "[ff0000ff]King[-] [b]Bob";
  OpenMetaScreen();
  PopupProfile& profile = Open();
  EXPECT_FALSE(profile.playerNameLabel->supportEncoding);
  // The processed text is compared because that is where markup would have been taken out: with
  // encoding on, the colour and bold tags would not survive.
  EXPECT_EQ(profile.playerNameLabel->processedText(), "[ff0000ff]King[-] [b]Bob");
}

TEST_F(ProfileTest, EscapeClosesTheProfileEvenDuringTheTutorial) {
  OpenMetaScreen();
  // Set after the screen is open and before the popup, so that Escape is pressed with the tutorial
  // running.
  Modals::SetHasInitTutorial(true);
  engine::GameObject* go = &Open().gameObject();
  PressEscape();
  EXPECT_FALSE(Shown(go));
}

// ---- "N1" --------------------------------------------------------------------------------------

struct N1Case {
  const char* name;
  double value;
  const char* shown;
};
void PrintTo(const N1Case& c, std::ostream* os) { *os << c.name; }

// A locale whose decimal mark is a comma, as a German machine has.
struct CommaDecimals : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // One character with the value 3, which means groups of three digits.
  std::string do_grouping() const override { return "\3"; }
};

class FormatN1 : public ::testing::TestWithParam<N1Case> {};

TEST_P(FormatN1, OneDecimalWithAPointWhateverTheLocale) {
  // The locale owns the facet and frees it with its last copy, so there is no delete here. Setting
  // the global locale returns the old one, which is put back before the check so that neither a
  // failure nor a later test runs with commas.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
  const std::string shown = PopupProfile::FormatN1(GetParam().value);
  std::locale::global(previous);
  EXPECT_EQ(shown, GetParam().shown);
}

// 2.25 is exact in binary and so a true tie: it must give 2.3, where rounding to even would give
// 2.2. 9.96 carries into a new digit, and 1234.56 shows that the comma groups thousands while the
// point stays the decimal mark, the reverse of the locale installed above.
INSTANTIATE_TEST_SUITE_P(PopupProfile, FormatN1,
                         ::testing::Values(N1Case{"whole", 3.0, "3.0"}, N1Case{"half", 3.5, "3.5"},
                                           N1Case{"tie rounds up", 2.25, "2.3"},
                                           N1Case{"below the tie rounds down", 1.2222222, "1.2"},
                                           N1Case{"carry", 9.96, "10.0"}, N1Case{"small", 0.04, "0.0"},
                                           N1Case{"thousands", 1234.56, "1,234.6"},
                                           N1Case{"float average", static_cast<double>(7.f / 6.f), "1.2"}),
                         testsupport::PrintedName{});

}  // namespace
}  // namespace shelltest
