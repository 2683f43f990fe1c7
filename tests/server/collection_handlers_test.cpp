// The service's deck, team and hero handlers: each change is accepted only when the service's own
// record shows the player owns what it names and the deck or team is well formed, and every
// purchase and upgrade is priced from the service's balance tables.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "data/constants/zunt_url.h"
#include "server/backend/collection_rules.h"
#include "server/backend/database.h"
#include "server/backend/player_store.h"
#include "tests/server/service_fixture.h"

namespace servertest {
namespace {

using backend::Json;

// The first deck a new player gets. Card 1 stands at both ends, so the deck also shows that a card
// may be used more than once.
const Json kDeckZero = Json::array({1, 2, 3, 4, 5, 6, 7, 8, 9, 1});

// The members are public because the refusal tables call them from lambdas outside the class. A
// test first shapes the player's stored sections with SetBalance, SetHeroLevel or Own, then sends
// one of the short requests and compares the answer with what is stored.
class CollectionService : public PlayerServiceTest {
 public:
  using ServiceTest::Event;
  void SetUp() override {
    ServiceTest::SetUp();
    // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test goes on
    // with a service that did not open.
    ASSERT_TRUE(service_) << openError_;
    l_ = NewAccount();
  }

  // Edits the stored section directly, with no handler or price involved, and leaves playerExp as
  // it is. Editing reopens the service, so a reference taken from its content earlier is no longer
  // valid afterwards.
  void SetBalance(std::int64_t gold, std::int64_t diamond, std::int64_t heroExp) {
    Edit("balance", [&](Json& b) {
      b["gold"] = gold;
      b["diamond"] = diamond;
      b["heroExp"] = heroExp;
    });
  }
  // Changes an entry that is already there. For a hero without one it does nothing and gives no
  // sign, so it fits the starting heroes and not those added by Own.
  void SetHeroLevel(int heroId, std::int64_t level) {
    Edit("heroes", [&](Json& h) {
      for (Json& l : h["levels"])
        if (l["heroID"] == heroId) l["level"] = level;
    });
  }
  // Appends the heroes in the order given and adds no level entry. A new player owns six, so the
  // first one added gets index 6, the next 7; the team tests count on this.
  void Own(std::initializer_list<int> heroIds) {
    Edit("heroes", [&](Json& h) {
      for (int id : heroIds) h["allHeroes"].push_back({{"heroID", id}});
    });
  }

  Json Indexes(int deck, Json cards) { return Event(l_, "UPDATE_DECK_INDEXES", {{"deckIndex", deck}, {"newCards", cards}}); }
  Json Select(int deck) { return Event(l_, "UPDATE_SELECTED_DECK", {{"deckIndex", deck}}); }
  Json Name(int deck, const std::string& name) { return Event(l_, "SET_DECK_NAME", {{"deckIndex", deck}, {"name", name}}); }
  // The places hold indexes into the player's list of owned heroes, not hero ids, and -1 leaves a
  // place empty.
  Json Team(Json selected, const std::string& faction) {
    return Event(l_, "CHANGE_TEAM", {{"selected", selected}, {"faction", faction}});
  }
  Json Buy(int heroId) { return Event(l_, "ADD_HERO", {{"heroId", heroId}}); }
  Json Improve(int heroId) { return Event(l_, "IMPROVE_HERO", {{"heroId", heroId}}); }
  // The reference points into the open service's content. Copy the row before any edit that
  // reopens the service.
  const Json& HeroLevelRow(std::size_t level) { return service_->content().generalMetadata["heroLevels"][level]; }

  // The fatal check leaves this helper only, not the test that called it, so the test's later
  // lines still run after a failure.
  static void Accepted(const Json& answer) { ASSERT_TRUE(answer.value("ok", false)) << answer.dump(); }
  // An accepted answer gives an empty text, in which no expected reason can be found. A request
  // accepted by mistake therefore fails the message check as well.
  static std::string Message(const Json& answer) {
    return answer.value("ok", false) ? "" : answer["error"]["message"].get<std::string>();
  }
  static std::string Code(const Json& answer) {
    return answer.value("ok", false) ? "ok" : answer["error"]["code"].get<std::string>();
  }

};

// ---- refusals -----------------------------------------------------------------------------------

struct RefusalCase {
  // Used as the end of the test's name, so it must be unique within its table and hold letters and
  // digits only.
  std::string name;
  std::function<void(CollectionService& t)> setUp;  // may be empty
  std::function<Json(CollectionService& t)> request;
  std::string why;  // a part of the refusal's text
};

// One test body serves three tables. They are instantiated below as Decks, Team and Heroes, which
// also keeps equal row names in different tables apart.
class CollectionRefusal : public CollectionService, public ::testing::WithParamInterface<RefusalCase> {};

// The whole document is compared, not just the section the request names, so a handler that
// charged the balance before refusing would be caught. The first copy is taken after the scene,
// which may change the document itself.
TEST_P(CollectionRefusal, IsRefusedWithItsReasonAndChangesNothingStored) {
  if (GetParam().setUp) GetParam().setUp(*this);
  const Json before = Document();
  const Json answer = GetParam().request(*this);
  EXPECT_EQ(Code(answer), "refused") << answer.dump();
  // All these refusals share one code, so the text is what tells them apart. Without this check a
  // row could pass because some other rule refused it first.
  EXPECT_NE(Message(answer).find(GetParam().why), std::string::npos) << answer.dump();
  EXPECT_EQ(Document(), before);
}

// Takes a list of any length and doesn't check it, so the table can also build decks of nine and
// eleven cards.
Json Deck(std::initializer_list<int> ids) { return Json(std::vector<int>(ids)); }

// Deck numbers run from 0 to 5 and -1 is the one mark for an empty position. Changing a deck's
// cards allows empty positions; selecting the deck does not. Each row breaks a single rule: five
// copies of card 1 are tried with six owned, so ownership can't be the reason and the limit of
// four is. The row with card 10 in deck 3 writes the deck past the handler, which shows that
// selecting checks ownership again.
const RefusalCase kDeckRefusals[] = {
    {"DeckIndexBelowZero", nullptr, [](CollectionService& t) { return t.Indexes(-1, kDeckZero); }, "\"deckIndex\""},
    {"DeckIndexSix", nullptr, [](CollectionService& t) { return t.Indexes(6, kDeckZero); }, "\"deckIndex\""},
    {"DeckIndexAsText", nullptr,
     [](CollectionService& t) { return t.Event(t.l_, "UPDATE_DECK_INDEXES", {{"deckIndex", "1"}, {"newCards", kDeckZero}}); },
     "\"deckIndex\""},
    {"NineCards", nullptr, [](CollectionService& t) { return t.Indexes(1, Deck({1, 2, 3, 4, 5, 6, 7, 8, 9})); },
     "10 positions"},
    {"ElevenCards", nullptr, [](CollectionService& t) { return t.Indexes(1, Deck({1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2})); },
     "10 positions"},
    {"NoNewCards", nullptr, [](CollectionService& t) { return t.Event(t.l_, "UPDATE_DECK_INDEXES", {{"deckIndex", 1}}); },
     "\"newCards\""},
    {"ACardNotOwned", nullptr, [](CollectionService& t) { return t.Indexes(1, Deck({10, -1, -1, -1, -1, -1, -1, -1, -1, -1})); },
     "card 10 is not one of the player's cards"},
    {"AnEmptyPositionOtherThanMinusOne", nullptr,
     [](CollectionService& t) { return t.Indexes(1, Deck({-2, -1, -1, -1, -1, -1, -1, -1, -1, -1})); },
     "card -2 is not one of the player's cards"},
    {"MoreCopiesThanOwned",
     [](CollectionService& t) { t.Edit("deck", [](Json& d) { d["allCards"][1]["amount"] = 2; }); },
     [](CollectionService& t) { return t.Indexes(1, Deck({2, 2, 2, -1, -1, -1, -1, -1, -1, -1})); },
     "card 2 stands 3 times; the player owns 2"},
    {"FiveCopiesOfACardOwnedSixTimes",
     [](CollectionService& t) { t.Edit("deck", [](Json& d) { d["allCards"][0]["amount"] = 6; }); },
     [](CollectionService& t) { return t.Indexes(1, Deck({1, 1, 1, 1, 1, -1, -1, -1, -1, -1})); },
     "more than 4 times"},
    {"AnUnexpectedAttribute", nullptr,
     [](CollectionService& t) {
       // The deck and its cards are valid here, so the extra attribute is the only thing left to
       // refuse.
       return t.Event(t.l_, "UPDATE_DECK_INDEXES", {{"deckIndex", 1}, {"newCards", kDeckZero}, {"gold", 5}});
     },
     "unexpected attribute \"gold\""},

    {"SelectingAnEmptyDeck", nullptr, [](CollectionService& t) { return t.Select(1); }, "position 0 is empty"},
    {"SelectingADeckWithOneEmptyPosition",
     [](CollectionService& t) { t.Accepted(t.Indexes(2, Deck({1, 2, 3, 4, 5, 6, 7, 8, 9, -1}))); },
     [](CollectionService& t) { return t.Select(2); }, "position 9 is empty"},
    {"SelectingADeckOfACardNoLongerOwned",
     [](CollectionService& t) { t.Edit("deck", [](Json& d) { d["decks"][3]["cardData"] = Deck({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}); }); },
     [](CollectionService& t) { return t.Select(3); }, "card 10 is not one of the player's cards"},
    {"SelectingDeckSix", nullptr, [](CollectionService& t) { return t.Select(6); }, "\"deckIndex\""},

    {"AnEmptyName", nullptr, [](CollectionService& t) { return t.Name(0, ""); }, "the name is empty"},
    {"ANameOfSpaces", nullptr, [](CollectionService& t) { return t.Name(0, "   "); }, "the name is empty"},
    {"ANameOfTwentyOneCharacters", nullptr, [](CollectionService& t) { return t.Name(0, std::string(21, 'a')); },
     "21 characters"},
    {"ANameWithALineBreak", nullptr, [](CollectionService& t) { return t.Name(0, "my\ndeck"); }, "control character"},
    {"ANameWithAnEscape", nullptr, [](CollectionService& t) { return t.Name(0, "\x1b[31mred"); }, "control character"},
    {"ANameWithADelete", nullptr, [](CollectionService& t) { return t.Name(0, "a\x7f"); }, "control character"},
    {"ANameAsANumber", nullptr, [](CollectionService& t) { return t.Event(t.l_, "SET_DECK_NAME", {{"deckIndex", 0}, {"name", 7}}); },
     "\"name\" must be a text"},
    {"ANameForDeckSix", nullptr, [](CollectionService& t) { return t.Name(6, "six"); }, "\"deckIndex\""},
};
// The lambda takes its argument as auto because each table in this file has its own parameter
// type; it needs nothing from it but a name.
INSTANTIATE_TEST_SUITE_P(Decks, CollectionRefusal, ::testing::ValuesIn(kDeckRefusals),
                         [](const auto& info) { return info.param.name; });

// Indexes of the six heroes a new player owns, each of a different faction. No faction has two
// heroes, so this team fights for NEUTRAL.
const Json kStartingTeam = Json::array({0, 1, 2, 3, 4, 5});

// Index 6 shows that the limit is the player's own list: it is refused for a new player, and valid
// in the later rows, where Own({7}) has put hero 7 there. That hero makes two yellows with hero 1,
// so YELLOW becomes the one faction accepted, and both RED and NEUTRAL are turned down.
const RefusalCase kTeamRefusals[] = {
    {"FivePlaces", nullptr, [](CollectionService& t) { return t.Team(Json::array({0, 1, 2, 3, 4}), "NEUTRAL"); }, "6 places"},
    {"SevenPlaces", nullptr, [](CollectionService& t) { return t.Team(Json::array({0, 1, 2, 3, 4, 5, -1}), "NEUTRAL"); },
     "6 places"},
    {"AnIndexPastTheOwnedHeroes", nullptr, [](CollectionService& t) { return t.Team(Json::array({0, 1, 2, 3, 4, 6}), "NEUTRAL"); },
     "hero index 6"},
    {"AnIndexBelowMinusOne", nullptr, [](CollectionService& t) { return t.Team(Json::array({0, 1, 2, 3, 4, -2}), "NEUTRAL"); },
     "hero index -2"},
    {"OneHeroInTwoPlaces", nullptr, [](CollectionService& t) { return t.Team(Json::array({0, 1, 2, 3, 4, 0}), "NEUTRAL"); },
     "two places"},
    {"AFactionInLowerCase", nullptr, [](CollectionService& t) { return t.Team(kStartingTeam, "neutral"); }, "not a faction"},
    {"AFactionThatIsNone", nullptr, [](CollectionService& t) { return t.Team(kStartingTeam, "ORANGE"); }, "not a faction"},
    {"NoFaction", nullptr, [](CollectionService& t) { return t.Event(t.l_, "CHANGE_TEAM", {{"selected", kStartingTeam}}); },
     "\"faction\""},
    {"AFactionOfOneOfSixDifferentHeroes", nullptr, [](CollectionService& t) { return t.Team(kStartingTeam, "RED"); },
     "fights for NEUTRAL, not RED"},
    {"AFactionOfASmallerGroup",
     // Hero 7 is yellow like hero 1: two yellow against one each of red, green, purple and blue.
     [](CollectionService& t) { t.Own({7}); },
     [](CollectionService& t) { return t.Team(Json::array({0, 1, 2, 3, 4, 6}), "RED"); }, "fights for YELLOW, not RED"},
    {"NEUTRALForATeamWithAGroup", [](CollectionService& t) { t.Own({7}); },
     [](CollectionService& t) { return t.Team(Json::array({0, 1, 2, 3, 4, 6}), "NEUTRAL"); }, "fights for YELLOW"},
};
INSTANTIATE_TEST_SUITE_P(Team, CollectionRefusal, ::testing::ValuesIn(kTeamRefusals),
                         [](const auto& info) { return info.param.name; });

// Most scenes give plenty of everything except the one thing the row is about, so that no other
// shortage can answer first. The amounts sit one below the need: 99 diamonds of 100, 9 hero
// experience of 10, 49 gold of 50.
const RefusalCase kHeroRefusals[] = {
    {"BuyingAnUndefinedHero", nullptr, [](CollectionService& t) { return t.Buy(12345); }, "no hero 12345"},
    {"BuyingHeroZero", nullptr, [](CollectionService& t) { return t.Buy(0); }, "no hero 0"},
    {"BuyingTheChest", [](CollectionService& t) { t.SetBalance(0, 5000, 0); }, [](CollectionService& t) { return t.Buy(999); },
     "the chest"},
    {"BuyingAnOwnedHero", [](CollectionService& t) { t.SetBalance(0, 5000, 0); }, [](CollectionService& t) { return t.Buy(1); },
     "owns hero 1 already"},
    {"BuyingShortOfDiamonds", [](CollectionService& t) { t.SetBalance(5000, 99, 0); }, [](CollectionService& t) { return t.Buy(7); },
     "costs 100 diamonds; the player holds 99"},
    {"BuyingWithAHeroIdAsText", nullptr, [](CollectionService& t) { return t.Event(t.l_, "ADD_HERO", {{"heroId", "7"}}); },
     "\"heroId\""},
    {"BuyingWithAnotherAttribute", nullptr,
     [](CollectionService& t) { return t.Event(t.l_, "ADD_HERO", {{"heroId", 7}, {"diamond", 0}}); }, "unexpected attribute"},

    {"ImprovingAHeroNotOwned", [](CollectionService& t) { t.SetBalance(100000, 1000, 100000); },
     [](CollectionService& t) { return t.Improve(7); }, "does not own hero 7"},
    {"ImprovingBelowTheHeroExperience", [](CollectionService& t) { t.SetBalance(100000, 1000, 9); },
     [](CollectionService& t) { return t.Improve(1); }, "needs 10 hero experience; the player has 9"},
    {"ImprovingShortOfGold", [](CollectionService& t) { t.SetBalance(49, 1000, 100000); },
     [](CollectionService& t) { return t.Improve(1); }, "costs 50 gold; the player holds 49"},
    {"ImprovingShortOfDiamondsAtLevel8",
     [](CollectionService& t) {
       // At level 8 the step is paid in diamonds. With 100000 gold and no diamonds the player is
       // refused, so gold can't stand in for them.
       t.SetBalance(100000, 0, 100000);
       t.SetHeroLevel(1, 8);
     },
     [](CollectionService& t) { return t.Improve(1); }, "diamond; the player holds 0"},
    {"ImprovingPastTheLastLevel",
     [](CollectionService& t) {
       t.SetBalance(100000, 1000, 100000);
       // The level table has rows 0 to 29, and each row prices the step up from its level. A hero
       // at 29 has no further step, whatever the player can pay.
       t.SetHeroLevel(1, 29);
     },
     [](CollectionService& t) { return t.Improve(1); }, "at the last level"},
    {"ImprovingWithoutAHeroId", nullptr, [](CollectionService& t) { return t.Event(t.l_, "IMPROVE_HERO"); }, "\"heroId\""},
};
INSTANTIATE_TEST_SUITE_P(Heroes, CollectionRefusal, ::testing::ValuesIn(kHeroRefusals),
                         [](const auto& info) { return info.param.name; });

// ---- decks --------------------------------------------------------------------------------------

TEST_F(CollectionService, ANewPlayerHoldsSixDecksOfTenWithACompleteFirstDeck) {
  const Json deck = Stored("deck");
  ASSERT_EQ(deck["decks"].size(), 6u);
  for (auto& d : deck["decks"]) EXPECT_EQ(d["cardData"].size(), 10u) << d.dump();
  EXPECT_EQ(deck["decks"][0]["cardData"], kDeckZero);
  EXPECT_EQ(deck["selectedDeck"], 0);
  // Selecting needs a full deck of owned cards, so this one call proves that a new player can use
  // the first deck right away.
  Accepted(Select(0));
}

TEST_F(CollectionService, NewCardsReplaceOneDeckAndAnswerTheDeckSection) {
  const Json before = Stored("deck");
  // Four copies of card 9 reach the limit without passing it, and the empty positions stand before
  // the last card: gaps are allowed anywhere in a deck that is only being edited.
  const Json cards = Deck({9, 9, 9, 9, 8, -1, -1, -1, -1, 7});
  const Json answer = Indexes(4, cards);
  Accepted(answer);
  const Json deck = Stored("deck");
  EXPECT_EQ(answer["scriptData"]["deck"], deck);
  EXPECT_EQ(deck["decks"][4]["cardData"], cards);
  // Deck numbers start at 0 and the given names at 1, so deck 4 is called "Deck 5". Replacing the
  // cards must leave that name alone.
  EXPECT_EQ(deck["decks"][4]["name"], "Deck 5");
  for (int other : {0, 1, 2, 3, 5}) EXPECT_EQ(deck["decks"][other], before["decks"][other]) << other;
  EXPECT_EQ(deck["selectedDeck"], 0) << "changing a deck's cards selects nothing";
}

TEST_F(CollectionService, ACompleteDeckBecomesTheSelectedOne) {
  // Every position has to be filled before Select is called; the refusal table shows the same
  // request failing with a single gap.
  Accepted(Indexes(5, Deck({2, 2, 3, 3, 4, 4, 5, 5, 6, 6})));
  const Json answer = Select(5);
  Accepted(answer);
  EXPECT_EQ(answer["scriptData"]["deck"]["selectedDeck"], 5);
  EXPECT_EQ(Stored("deck"), answer["scriptData"]["deck"]);
}

TEST_F(CollectionService, ARenamedDeckKeepsItsCardsAndTheNameAsSent) {
  // Twenty characters, most of them two bytes long: the limit counts characters, not bytes.
  const std::string name = "Équipe ☆ " + std::string(11, 'x');
  // The text before the x's has 9 characters, and 9 + 11 = 20, the longest name allowed. In UTF-8
  // the É takes two bytes and the star three, which makes 23 bytes, so a limit counted in bytes
  // would refuse this name.
  const Json answer = Name(0, name);
  Accepted(answer);
  const Json deck = Stored("deck");
  EXPECT_EQ(answer["scriptData"]["deck"], deck);
  EXPECT_EQ(deck["decks"][0]["name"], name);
  EXPECT_EQ(deck["decks"][0]["cardData"], kDeckZero);
}

TEST_F(CollectionService, AnOlderDeckSectionIsReadAsSixDecksOfTenAndKeptSoOnItsNextChange) {
  // The shape stored before: three decks of nine positions.
  Edit("deck", [](Json& d) {
    // Deck 0 is full by the old measure of nine. That makes it the telling case: once read as ten
    // positions it has a gap and can no longer be selected.
    d["decks"] = Json::parse(R"([{"name": "Mine", "cardData": [1, 2, 3, 4, 5, 6, 7, 8, 9]},
                                 {"name": "Deck 2", "cardData": [4, 4, -1, -1, -1, -1, -1, -1, -1]},
                                 {"name": "Deck 3", "cardData": [-1, -1, -1, -1, -1, -1, -1, -1, -1]}])");
  });
  // Reading appends -1 to each short deck and adds empty decks up to six, named by their place.
  // Names and cards already stored are kept as they were.
  const Json expected = Json::parse(R"([{"name": "Mine", "cardData": [1, 2, 3, 4, 5, 6, 7, 8, 9, -1]},
                                        {"name": "Deck 2", "cardData": [4, 4, -1, -1, -1, -1, -1, -1, -1, -1]},
                                        {"name": "Deck 3", "cardData": [-1, -1, -1, -1, -1, -1, -1, -1, -1, -1]},
                                        {"name": "Deck 4", "cardData": [-1, -1, -1, -1, -1, -1, -1, -1, -1, -1]},
                                        {"name": "Deck 5", "cardData": [-1, -1, -1, -1, -1, -1, -1, -1, -1, -1]},
                                        {"name": "Deck 6", "cardData": [-1, -1, -1, -1, -1, -1, -1, -1, -1, -1]}])");
  EXPECT_EQ(Stored("deck")["decks"], expected) << "the full load";
  // The section can be read in two ways, with the full document and alone. Both must give the
  // widened shape, or a client would see the deck change size on a refresh.
  EXPECT_EQ(Event(l_, "REQUEST_PLAYER_DATA", {{"adress", "deck"}})["scriptData"]["data"]["decks"], expected)
      << "the one-section refresh";
  EXPECT_EQ(Code(Select(0)), "refused") << "the padded position is empty";

  // Filling the tenth position repairs the deck and is also the write that brings the whole
  // section into the new shape.
  Accepted(Indexes(0, Deck({1, 2, 3, 4, 5, 6, 7, 8, 9, 9})));
  Accepted(Select(0));
  // The row is read with plain SQL after the service has closed. Stored wouldn't do here, because
  // reading through the service widens an old section anyway and would hide what is really in the
  // file. This test has one account, so the query needs no filter for the player.
  service_.reset();
  server::Database db(DatabasePath());
  auto st = db.Prepare("SELECT body FROM sections WHERE name = 'deck'");
  ASSERT_TRUE(st.Step());
  const Json stored = Json::parse(st.Text(0));
  EXPECT_EQ(stored["decks"].size(), 6u) << "written back in the new shape";
  // Deck 1 was not part of the request, yet it is stored with its tenth position: a change to one
  // deck writes back all of them.
  EXPECT_EQ(stored["decks"][1], expected[1]);
}

// ---- team ---------------------------------------------------------------------------------------

TEST_F(CollectionService, ATeamChangeStoresTheTeamAndItsFactionAndAnswersTheHeroesAsData) {
  // Hero 7 lands at index 6. The team below puts it first and moves hero 1 to the last place, so
  // two yellow heroes stand in it and YELLOW is accepted.
  Own({7});
  const Json team = Json::array({6, 1, 2, 3, 4, 0});
  const Json answer = Team(team, "YELLOW");
  Accepted(answer);
  const Json heroes = Stored("heroes");
  EXPECT_EQ(answer["scriptData"]["data"], heroes);
  // The reply to a team change carries the heroes section under "data", while buying and improving
  // answer it under "heroes". A client reads the two in different ways, so the key is fixed here.
  EXPECT_FALSE(answer["scriptData"].contains("heroes"));
  EXPECT_EQ(heroes["selectedIndexes"], team);
  EXPECT_EQ(heroes["chosenFaction"], "YELLOW");
}

TEST_F(CollectionService, ATeamWithAnEmptyPlaceKeepsTheFactionItIsSent) {
  // The four heroes left are of four different factions, and BLUE is accepted all the same. The
  // rule of the largest group applies only to a team without gaps. The two -1 entries also show
  // that empty places don't count as one hero standing twice.
  const Json team = Json::array({0, -1, 2, -1, 4, 5});
  Accepted(Team(team, "BLUE"));
  EXPECT_EQ(Stored("heroes")["selectedIndexes"], team);
  EXPECT_EQ(Stored("heroes")["chosenFaction"], "BLUE");
}

TEST_F(CollectionService, ATeamOfTwoTiedGroupsMayFightForEitherButNoOther) {
  // Heroes 7 and 13 are yellow, 8 is red like hero 2: yellow 1, 7, 13 against red 2, 8, 27.
  Own({7, 13, 8, 27});
  // Own has placed heroes 7, 13, 8 and 27 at indexes 6 to 9. The team is therefore heroes 1, 7,
  // 13, 2, 8, 27: three yellow, then three red.
  const Json team = Json::array({0, 6, 7, 1, 8, 9});
  Accepted(Team(team, "YELLOW"));
  Accepted(Team(team, "RED"));
  EXPECT_EQ(Code(Team(team, "GREEN")), "refused");
  // RED was the last faction accepted, so the refused GREEN left it in place.
  EXPECT_EQ(Stored("heroes")["chosenFaction"], "RED");
}

// The order within both lists matters. The team is read from its first place on, and tied factions
// are offered in the order they first appear.
struct FactionCase {
  std::string name;
  std::vector<std::string> team;
  std::vector<std::string> offered;
};

class OfferedFactions : public ::testing::TestWithParam<FactionCase> {};

// Calls the rule directly without a service, so the groupings can be tried on plain faction names
// with no heroes to match them.
TEST_P(OfferedFactions, AreThoseOfTheLargestGroupsInOrderOfFirstAppearance) {
  EXPECT_EQ(server::collection::OfferedFactions(GetParam().team), GetParam().offered);
}

// The largest group wins, ties offer every tied faction, and a team with no group of two offers
// NEUTRAL. In ThreeAndThree blue comes first and is offered first. In TwoTwoOneAndOne green leads
// the team, but it stands alone and is not offered. NEUTRAL can also win as an ordinary group, as
// with two neutral heroes among four single ones.
const FactionCase kFactionCases[] = {
    {"Six", {"RED", "RED", "RED", "RED", "RED", "RED"}, {"RED"}},
    {"FiveAndOne", {"BLUE", "RED", "RED", "RED", "RED", "RED"}, {"RED"}},
    {"FourAndTwo", {"BLUE", "BLUE", "RED", "RED", "RED", "RED"}, {"RED"}},
    {"ThreeAndThree", {"BLUE", "RED", "RED", "BLUE", "RED", "BLUE"}, {"BLUE", "RED"}},
    {"ThreeTwoAndOne", {"GREEN", "BLUE", "RED", "BLUE", "RED", "RED"}, {"RED"}},
    {"TwoTwoAndTwo", {"GREEN", "BLUE", "RED", "BLUE", "RED", "GREEN"}, {"GREEN", "BLUE", "RED"}},
    {"TwoTwoOneAndOne", {"GREEN", "BLUE", "RED", "BLUE", "RED", "YELLOW"}, {"BLUE", "RED"}},
    {"TwoAndFourSingles", {"GREEN", "BLUE", "RED", "PURPLE", "RED", "YELLOW"}, {"RED"}},
    {"SixDifferent", {"GREEN", "BLUE", "RED", "PURPLE", "NEUTRAL", "YELLOW"}, {"NEUTRAL"}},
    {"TwoNeutralAmongSingles", {"NEUTRAL", "BLUE", "RED", "PURPLE", "NEUTRAL", "YELLOW"}, {"NEUTRAL"}},
};
INSTANTIATE_TEST_SUITE_P(Teams, OfferedFactions, ::testing::ValuesIn(kFactionCases),
                         [](const auto& info) { return info.param.name; });

// ---- heroes -------------------------------------------------------------------------------------

TEST_F(CollectionService, ABoughtHeroIsAppendedAtLevelZeroForItsDiamondsAndLeavesTheCaravan) {
  SetBalance(700, 600, 30);
  const Json before = Document();
  // The purchase must hit a hero the caravan is offering, or the check on the slot below would
  // prove nothing. This fails first if the new player's offers ever change.
  ASSERT_EQ(before["data"]["caravan"]["slots"][1]["heroID"], 8);
  const Json answer = Buy(8);  // rare
  Accepted(answer);
  const Json& reply = answer["scriptData"];
  const Json after = Document();
  EXPECT_EQ(reply["heroes"], after["data"]["heroes"]);
  EXPECT_EQ(reply["caravan"], after["data"]["caravan"]);
  EXPECT_EQ(reply["balance"], after["balance"]);
  // The full section is compared, so a change to gold or to either experience would show up too.
  // Of the 600 diamonds, 350 remain.
  EXPECT_EQ(after["balance"], Json({{"gold", 700}, {"diamond", 600 - 250}, {"heroExp", 30}, {"playerExp", 0}}));

  const Json& all = after["data"]["heroes"]["allHeroes"];
  ASSERT_EQ(all.size(), 7u);
  // Teams refer to heroes by their index in this list. A new hero has to go at the end; inserted
  // anywhere else, it would put different heroes into a stored team.
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(all[i], before["data"]["heroes"]["allHeroes"][i]) << "index " << i;
  EXPECT_EQ(all[6]["heroID"], 8);
  EXPECT_EQ(after["data"]["heroes"]["levels"].back(), Json({{"heroID", 8}, {"level", 0}}));
  EXPECT_EQ(after["data"]["heroes"]["selectedIndexes"], before["data"]["heroes"]["selectedIndexes"]);

  const Json& slots = after["data"]["caravan"]["slots"];
  // The slot keeps its hero and is only switched off, so the number and order of the slots stay
  // the same.
  EXPECT_EQ(slots[1], Json({{"heroID", 8}, {"isActive", false}}));
  EXPECT_EQ(slots[0], before["data"]["caravan"]["slots"][0]) << "the other offers stay";
  EXPECT_EQ(slots[2], before["data"]["caravan"]["slots"][2]);
}

// One hero stands for each rarity. The expected price comes from the constants in zunt_url.h,
// while the service charges from its own balance tables, so the test fails if the two drift apart.
struct PriceCase {
  std::string rarity;
  int heroId;
  int price;  // the tavern's price of the rarity
};

class HeroPrice : public CollectionService, public ::testing::WithParamInterface<PriceCase> {};

TEST_P(HeroPrice, IsTheTavernsPriceOfItsRarity) {
  // Checks the case itself first. If the content gave this hero another rarity, the price below
  // would be wrong for a reason that has nothing to do with the handler.
  ASSERT_EQ(service_->content().heroStats.at(GetParam().heroId)["rarity"], GetParam().rarity);
  SetBalance(0, 3000, 0);
  Accepted(Buy(GetParam().heroId));
  EXPECT_EQ(Stored("balance")["diamond"], 3000 - GetParam().price);
}

INSTANTIATE_TEST_SUITE_P(Rarities, HeroPrice,
                         ::testing::Values(PriceCase{"Common", 7, ZuntURL::priceCommonHero},
                                           PriceCase{"Rare", 10, ZuntURL::priceRareHero},
                                           PriceCase{"UltraRare", 14, ZuntURL::priceUltraRareHero},
                                           PriceCase{"Legendary", 18, ZuntURL::priceLegendaryHero}),
                         [](const auto& info) { return info.param.rarity; });

TEST_F(CollectionService, ABlockedHeroIsNotForSale) {
  // The content is copied into the test's own folder, so that blocking the hero doesn't touch the
  // files other tests load.
  const auto copy = std::filesystem::path(dir_.path()) / "content";
  std::filesystem::copy(server::DefaultContentFolder(), copy, std::filesystem::copy_options::recursive);
  // The file is read completely before it is opened for writing further down, since opening it
  // with ofstream empties it.
  Json hero = Json::parse(ReadAll(copy / "heroes/hero_7.json"));
  hero["stats"]["isBlocked"] = true;
  // The stream is a temporary and closes at the end of this statement, so the file is complete
  // before the service loads it.
  std::ofstream(copy / "heroes/hero_7.json") << hero.dump();
  // Setting the folder has no effect on the running service. It counts from the next opening.
  contentFolder_ = copy.string();
  SetBalance(0, 3000, 0);  // reopens the service on the copy
  const Json answer = Buy(7);
  EXPECT_EQ(Code(answer), "refused");
  EXPECT_NE(Message(answer).find("not for sale"), std::string::npos) << answer.dump();
  EXPECT_EQ(Stored("balance")["diamond"], 3000);
}

// The level is the one the hero has before the upgrade, and it is also the index of the row that
// prices the step.
struct UpgradeCase {
  std::string name;
  int level;
  std::string paidIn;  // "gold" or "diamond"
};

class HeroUpgrade : public CollectionService, public ::testing::WithParamInterface<UpgradeCase> {};

TEST_P(HeroUpgrade, ChargesItsRowInGoldOrDiamondsAndKeepsTheHeroExperience) {
  const int level = GetParam().level;
  const Json row = HeroLevelRow(static_cast<std::size_t>(level));  // a copy: the edits below reopen the service
  // Hero experience has to reach this number but isn't spent. Giving the player exactly this much
  // tests the limit itself, and the unchanged amount is checked further down.
  const std::int64_t threshold = row["heroExp"];
  SetBalance(100000, 5000, threshold);  // just reaches the row's threshold
  SetHeroLevel(1, level);
  const Json answer = Improve(1);
  Accepted(answer);
  // A row charges one currency. Naming the other one lets the test show that it stays at its full
  // starting amount.
  const std::string other = GetParam().paidIn == "gold" ? "diamond" : "gold";
  const Json balance = Stored("balance");
  EXPECT_EQ(answer["scriptData"]["balance"], balance);
  EXPECT_EQ(balance[GetParam().paidIn], (GetParam().paidIn == "gold" ? 100000 : 5000) - row[GetParam().paidIn].get<int>());
  EXPECT_EQ(balance[other], other == "gold" ? 100000 : 5000);
  EXPECT_EQ(balance["heroExp"], threshold) << "hero experience is a threshold, not a price";
  // Each upgrade also brings 2 player experience, starting from 0 here.
  EXPECT_EQ(balance["playerExp"], 2);
  const Json heroes = Stored("heroes");
  EXPECT_EQ(answer["scriptData"]["heroes"], heroes);
  for (auto& l : heroes["levels"]) {
    if (l["heroID"] == 1) EXPECT_EQ(l["level"], level + 1);
  }
}

// Levels 7, 8 and 9 go from gold to diamonds and back to gold, and 18 repeats the diamond step ten
// levels on. Level 28 is the last that can be improved, since a hero at 29 is refused.
INSTANTIATE_TEST_SUITE_P(Levels, HeroUpgrade,
                         ::testing::Values(UpgradeCase{"Seven", 7, "gold"}, UpgradeCase{"Eight", 8, "diamond"},
                                           UpgradeCase{"Nine", 9, "gold"}, UpgradeCase{"Eighteen", 18, "diamond"},
                                           UpgradeCase{"TwentyEight", 28, "diamond"}),
                         [](const auto& info) { return info.param.name; });

TEST_F(CollectionService, AHeroWithoutALevelEntryStartsFromLevelZero) {
  // Own adds the hero without a level entry, which is the state this test needs.
  Own({7});
  SetBalance(1000, 0, 10);
  Accepted(Improve(7));
  const Json levels = Stored("heroes")["levels"];
  // The missing entry counts as level 0: row 0 sets the price, and the upgrade then adds an entry
  // at level 1 to the end of the list.
  EXPECT_EQ(levels.back(), Json({{"heroID", 7}, {"level", 1}}));
  EXPECT_EQ(Stored("balance")["gold"], 1000 - HeroLevelRow(0)["gold"].get<int>());
}

TEST_F(CollectionService, TheDiamondStepsArePricedAboveNothing) {
  // A reference is enough here, because nothing in this test edits the player and so the service
  // is not reopened.
  const Json& meta = service_->content().generalMetadata;
  for (const char* table : {"heroLevels", "cardLevels"}) {
    ASSERT_EQ(meta[table].size(), 30u) << table;
    // These are the steps charged in diamonds. A price of 0 in one of them would make the upgrade
    // free, as the gold is not charged there.
    for (std::size_t level : {8, 18, 28}) EXPECT_GT(meta[table][level]["diamond"].get<int>(), 0) << table << " " << level;
  }
}

// ---- content checks -----------------------------------------------------------------------------

class CollectionContent : public ContentEditTest {};

// The shared check runs each edit on the named content file and looks for the given part among the
// problems reported.
TEST_P(CollectionContent, ReportsWhatTheHandlersCouldNotUse) { ExpectTheProblemReported(); }

// Each edit damages one thing in tables that are otherwise valid. Where several decks go, they are
// erased as 5, 4, 3, from the back, because erasing an earlier one first would shift the rest. The
// new player's file is held to the same deck and team rules as a player's request, so that no
// account starts with a deck or team the handlers would refuse.
const ContentEditCase kContentCases[] = {
    {"AFreeDiamondStep", "balance/hero_levels.json", [](Json& j) { j[18]["diamond"] = 0; },
     "hero levels entry 18 is paid in diamonds"},
    {"AShortHeroTable", "balance/hero_levels.json", [](Json& j) { j.erase(29); }, "hero levels has 29 entries"},
    {"AFreeCardDiamondStep", "balance/card_levels.json", [](Json& j) { j[8]["diamond"] = 0; },
     "card levels entry 8 is paid in diamonds"},
    {"ARarityWithoutAHeroPrice", "balance/hero_prices.json", [](Json& j) { j["diamondPricesByRarity"].erase("Rare"); },
     "hero prices: \"Rare\""},
    {"ANewPlayerWithThreeDecks", "new_player.json", [](Json& j) { j["deck"]["decks"].erase(5); j["deck"]["decks"].erase(4); j["deck"]["decks"].erase(3); },
     "new player: needs 6 decks"},
    {"ANewPlayersFirstDeckOfNine", "new_player.json", [](Json& j) { j["deck"]["decks"][0]["cardData"].erase(9); },
     "new player: deck 0: a deck holds 10 positions"},
    {"ANewPlayersFirstDeckWithAnEmptyPosition", "new_player.json", [](Json& j) { j["deck"]["decks"][0]["cardData"][9] = -1; },
     "new player: deck 0: position 9 is empty"},
    {"ANewPlayersDeckOfACardNotOwned", "new_player.json", [](Json& j) { j["deck"]["decks"][2]["cardData"][0] = 12; },
     "new player: deck 2: card 12 is not one of the player's cards"},
    {"ANewPlayersTeamFightingForAFactionNotOffered", "new_player.json", [](Json& j) { j["heroes"]["chosenFaction"] = "RED"; },
     "\"chosenFaction\" is not one its faction plates offer"},
    {"ANewPlayersTeamOfOneHeroTwice", "new_player.json", [](Json& j) { j["heroes"]["selectedIndexes"][5] = 0; },
     "new player: the team: hero index 0 stands in two places"},
};
// The instance is named after what it checks, the content tables; a failing row then shows the
// damaged entry in its test name.
INSTANTIATE_TEST_SUITE_P(Tables, CollectionContent, ::testing::ValuesIn(kContentCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace servertest
