// The arena, the results panel, the versus banner and the emojis in the whole battle scene, on
// virtual time through the in-process relay.

#include <gtest/gtest.h>

#include "battle/fsm/match_fsm.h"
#include "foundation/popups/popup_modal.h"
#include "foundation/text/localization_manager.h"
#include "match/ai/ia_model.h"
#include "match/connection/ranked_match_making.h"
#include "match/matchmaking/match_making_handler.h"
#include "match/matchmaking/simple_match_maker.h"
#include "match/participant/guild_player.h"
#include "match/prematch/emoji_handler.h"
#include "match/prematch/pre_match_panel.h"
#include "match/results/victory_showdown.h"
#include "match/table/table_controller.h"
#include "tests/match/arena_fixture.h"
#include "tests/support/param_names.h"

namespace arenatest {
namespace {

// Find looks in the world whose scope is current, so call this inside a client's call operator, as
// in a([] { ... }). The result is dereferenced unchecked, and a scene reload replaces the object,
// so fetch it again instead of keeping the reference.
SimpleMatchMaker& MatchMaker() { return *SimpleMatchMaker::Find(); }
VictoryShowdown& Showdown() { return *VictoryShowdown::Find(); }
bool InRoom() { return realtime::Network::inRoom(); }
std::string Scene() { return engine::SceneManager::GetActiveScene().name(); }

// The popup service's warning, when it is shown.
std::string ShownWarning() {
  // No popup service, no warning popup and a hidden one all give an empty string, so comparing
  // with "" is enough to say that nothing is shown.
  Modals* modals = Modals::Instance();
  engine::GameObject* warning = modals ? modals->_warningPopup.Get() : nullptr;
  // Checks the whole parent chain, so a warning that is on itself but sits under a hidden parent
  // counts as not shown.
  if (!warning || !warning->activeInHierarchy()) return {};
  return warning->GetComponent<PopupModal>()->GetBodyText();
}

// ---- the computer-opponent fallback --------------------------------------------------------

struct FallbackCase {
  int rank;
  // Template name as Opponents() reports it, without the "(Clone)" ending.
  const char* opponent;
};

class Fallback : public ArenaTest, public ::testing::WithParamInterface<FallbackCase> {};

// The countdown counts real time: with the game slowed to a quarter, the opponent still comes
// 12 s of the clock after the room was joined (and the relay's confirmation of the close, a few
// frames here), chosen by the player's rank.
TEST_P(Fallback, TheComputerComesAfterTwelveSecondsOfRealTimeChosenByRank) {
  ArenaClient& a = AddClient("alone", {.rank = GetParam().rank});
  ConnectToLobby(a);
  a([] {
    // A countdown on scaled time would need 48 s of steps at this scale, beyond the 20 s that the
    // wait for the opponent allows, so the test would fail.
    engine::Time::SetTimeScale(0.25f);
    Tap("FightButton");
  });
  // The outer lambda is asked before each frame and enters the client's world only for the
  // question. The stepping itself happens outside that scope.
  ASSERT_TRUE(StepUntil([&] { return a([] { return InRoom(); }); }));
  a([] {
    EXPECT_TRUE(MatchMaker().waitingInRoom);
    EXPECT_TRUE(Exposed("SearchPopup")->activeInHierarchy());
  });
  // Read after the frame in which the room was seen, so the start can be slightly late. The
  // tolerance of 0.2 s below is 12 frames and covers this and the relay's answer.
  const double joined = a([] { return engine::Time::realtimeSinceStartup(); });
  ASSERT_TRUE(StepUntil([&] { return a([] { return !Opponents().empty(); }); }, 20));
  const double came = a([] { return engine::Time::realtimeSinceStartup(); });
  EXPECT_NEAR(came - joined, 12.0, 0.2);
  a([&] {
    // Comparing the whole list also proves that exactly one opponent was made.
    EXPECT_EQ(Opponents(), (std::vector<std::string>{GetParam().opponent}));
    EXPECT_FALSE(realtime::Network::room()->isOpen()) << "the room closes before the computer comes";
    EXPECT_FALSE(MatchMaker().waitingInRoom);
    // The counter rests exactly on its limit and doesn't run on after the opponent has come.
    EXPECT_EQ(MatchMaker().timeCount, MatchMaker().timeToFindOponent);
    for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects()) {
      // A prefix test, because the copy's name may end in "(Clone)". "IA_Player_Easy" doesn't
      // match "IA_Player_VeryEasy", as the match must begin at the first character.
      if (root->name().rfind(GetParam().opponent, 0) == 0) {
        EXPECT_EQ(root->transform().position(), (engine::Vector3{0, 10000, 10000}));
      }
    }
  });
}

// The ranks sit on both sides of each change of opponent: 6 and 7, 9 and 10, 30 and 31. Moving a
// threshold by one breaks a case here.
INSTANTIATE_TEST_SUITE_P(Ranks, Fallback,
                         ::testing::Values(FallbackCase{6, "IA_Player_VeryEasy"}, FallbackCase{7, "IA_Player_Easy"},
                                           FallbackCase{9, "IA_Player_Easy"}, FallbackCase{10, "IA_Player_Medium"},
                                           FallbackCase{30, "IA_Player_Medium"}, FallbackCase{31, "IA_Player_Hard"}),
                         [](const auto& info) { return "Rank" + std::to_string(info.param.rank); });

// The parameter is the time in seconds between the first player's joining of a room and the second
// player's tap.
class SecondPlayer : public ArenaTest, public ::testing::WithParamInterface<double> {};

// A second searcher who taps fight about when the first one's countdown ends: either it joins
// the room and no computer comes, or the room closed first and it is refused; never both.
TEST_P(SecondPlayer, AtTheCountdownsEndNeverMeetsAComputerToo) {
  // Equal ranks fall inside the rank windows set by FillModels, so rank can't be what keeps these
  // two apart. The names differ because the room's name is checked below.
  ArenaClient& a = AddClient("waiting", {.rank = 20, .name = "A"});
  ArenaClient& b = AddClient("late", {.rank = 20, .name = "B"});
  ConnectToLobby(a);
  ConnectToLobby(b);
  a([] { Tap("FightButton"); });
  ASSERT_TRUE(StepUntil([&] { return a([] { return InRoom(); }); }));
  // Steps both worlds together, so the late client's clock keeps pace with the waiting one.
  StepSeconds(GetParam());
  b([] { Tap("FightButton"); });
  // Even the earliest arrival, at 11 s, is carried to 17 s, well past the end of the first
  // countdown. The late player's own 12 s can't have run out yet.
  StepSeconds(6);
  const int players = a([] { return realtime::Network::room()->playerCount(); });
  const auto opponents = a([] { return Opponents(); });
  // Near the deadline both outcomes are allowed, so the waiting player's own room decides which
  // set of rules is checked.
  if (players == 2) {
    EXPECT_TRUE(opponents.empty()) << "a computer opponent in a room of two players";
    a([] { EXPECT_FALSE(MatchMaker().waitingInRoom); });
    b([] { EXPECT_TRUE(InRoom()); });
  } else {
    EXPECT_EQ(opponents.size(), 1u);
    // A room's name starts with "Ranked_" and the name of the player who made it, so this prefix
    // tells B's own room from A's.
    b([] { EXPECT_EQ(realtime::Network::room()->name().rfind("Ranked_B", 0), 0u) << "refused, it waits in a room of its own"; });
  }
}

// Test names can't hold a dot, so the seconds are written in tenths: 11.8 becomes
// "After118Tenths".
INSTANTIATE_TEST_SUITE_P(Arrivals, SecondPlayer, ::testing::Values(11.0, 11.8, 11.9, 12.0),
                         [](const auto& info) { return "After" + std::to_string(static_cast<int>(info.param * 10)) + "Tenths"; });

TEST_F(ArenaTest, ASecondPlayerEnteringClosesTheScreenAndNoComputerComes) {
  ArenaClient& a = AddClient("first", {.rank = 20, .name = "A"});
  ArenaClient& b = AddClient("second", {.rank = 20, .name = "B"});
  ConnectToLobby(a);
  ConnectToLobby(b);
  a([] { Tap("FightButton"); });
  ASSERT_TRUE(StepUntil([&] { return a([] { return InRoom(); }); }));
  b([] { Tap("FightButton"); });
  ASSERT_TRUE(StepUntil([&] { return b([] { return InRoom(); }); }));
  // Longer than the 12 s countdown, so a computer opponent that was still due would have appeared
  // by now.
  StepSeconds(15);
  a([] {
    EXPECT_TRUE(Opponents().empty());
    EXPECT_FALSE(MatchMaker().waitingInRoom);
    EXPECT_FALSE(Exposed("SearchPopup")->activeSelf());
    EXPECT_FALSE(Exposed("MatchmakingPanel")->activeSelf()) << "the panel faded away";
  });
}

// ---- the search popup, cancel and the connection warning -----------------------------------

TEST_F(ArenaTest, TheCancelButtonStaysDisabledUntilARoomIsJoinedOrFiveSecondsPassed) {
  // Set before the client is added, so that its connection meets the delay from the start.
  relay_.SetDefaultConditions({1.0, 0});  // a slow relay: the room comes late
  ArenaClient& a = AddClient("a", {.rank = 20});
  ConnectToLobby(a);
  a([] { Tap("FightButton"); });
  auto cancelEnabled = [&] {
    return a([] { return MatchMaker().popup->posBtn->isEnabled(); });
  };
  EXPECT_FALSE(cancelEnabled());
  // The two checks stand on either side of the limit, at 4.9 s and at 5.1 s.
  StepSeconds(4.9);
  // Rules out that a joined room could have enabled the button, which leaves the elapsed time as
  // the cause.
  EXPECT_FALSE(a([] { return InRoom(); }));
  EXPECT_FALSE(cancelEnabled());
  StepSeconds(0.2);
  EXPECT_TRUE(cancelEnabled()) << "connected after 5 s: the player may cancel";
}

TEST_F(ArenaTest, CancellingOutsideARoomReloadsTheArenaAtOnce) {
  relay_.SetDefaultConditions({0.5, 0});
  ArenaClient& a = AddClient("a", {.rank = 20});
  ConnectToLobby(a);
  // A handle turns false once its object is destroyed. A plain pointer would dangle after the
  // reload and could tell nothing.
  const auto before = a([] { return engine::Handle<SimpleMatchMaker>(&MatchMaker()); });
  a([] {
    Tap("FightButton");
    // Called in the same block as the tap, with no frame in between, so the slow relay can't have
    // delivered a room yet.
    MatchMaker().Disconnect();
    EXPECT_TRUE(MatchMaker().hasCancelledMatch);
    EXPECT_FALSE(MatchMaker().IsJoiningRoom());
  });
  StepAll(2);
  a([&] {
    EXPECT_EQ(Scene(), "Gameplay");
    EXPECT_FALSE(before) << "the scene was built anew";
    // Together with the dead handle this proves a rebuild: the old matchmaker is gone and a new
    // one has taken its place.
    EXPECT_NE(SimpleMatchMaker::Find(), nullptr);
  });
  // The search's room arriving after the reload is left again, and the arena stays.
  StepSeconds(12);
  a([] {
    EXPECT_FALSE(InRoom());
    EXPECT_EQ(Scene(), "Gameplay");
    EXPECT_TRUE(Opponents().empty());
  });
}

TEST_F(ArenaTest, AStoppedSearchShowsTheConnectionWarning) {
  ArenaClient& a = AddClient("a", {.rank = 20});
  ConnectToLobby(a);
  a([] {
    Tap("FightButton");
    auto* search = engine::Object::FindObjectOfType<RankedMatchMaking>();
    // Raised by hand, so the relay doesn't have to fail. The checks follow without a frame
    // between, so the handler must do its work within this call.
    search->onSearchStopped.Raise();
    EXPECT_EQ(ShownWarning(), LocalizationManager::GetKeys(LangKeys::NoConnection));
    EXPECT_FALSE(Exposed("SearchPopup")->activeSelf());
    EXPECT_TRUE(Modals::Instance()->currentPopupModal->CanBlockClose());
  });
}

TEST_F(ArenaTest, WithoutInternetTheArenaWarnsInsteadOfConnecting) {
  // The reachability goes into the world's settings before the scene loads, so the arena is
  // already offline when it starts.
  ArenaClient& a = AddClient("offline", {.rank = 20}, engine::NetworkReachability::NotReachable);
  StepAll(2);
  a([] {
    EXPECT_FALSE(realtime::Network::connecting() || realtime::Network::connected());
    EXPECT_EQ(ShownWarning(), LocalizationManager::GetKeys(LangKeys::NoConnection));
  });
}

TEST_F(ArenaTest, LosingTheInternetInARoomWarnsOnTheNextCheck) {
  ArenaClient& a = AddClient("a", {.rank = 20});
  ConnectToLobby(a);
  a([] { Tap("FightButton"); });
  ASSERT_TRUE(StepUntil([&] { return a([] { return InRoom(); }); }));
  a([] { engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable); });
  // No warning may show at 4.8 s after the loss, and one must show at 5.2 s, which fits a check
  // made every five seconds.
  StepSeconds(4.8);
  EXPECT_EQ(a([] { return ShownWarning(); }), "");
  StepSeconds(0.4);
  // The expected text is read in the client's world too, because the localization is loaded for
  // each world.
  EXPECT_EQ(a([] { return ShownWarning(); }), a([] { return LocalizationManager::GetKeys(LangKeys::NoConnection); }));
}

// ---- the back button -----------------------------------------------------------------------

struct BackCase {
  const char* name;
  // Makes the player one on the first play, by way of the firstPlay model value.
  bool tutorial;
  bool searching;
  // Whether going back is expected to leave the "Gameplay" scene.
  bool leaves;
};

class BackButton : public ArenaTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(BackButton, LeadsToTheMainScreenOnlyOutsideASearchAndTheTutorial) {
  ArenaClient& a = AddClient("a", {.rank = 20, .firstPlay = GetParam().tutorial});
  ConnectToLobby(a);
  if (GetParam().searching) a([] { Tap("FightButton"); });
  // The first pass uses the button on the screen, the second the Escape key. When the button has
  // already left the arena, the key press reaches the next scene.
  for (const bool key : {false, true}) {
    a([&] {
      if (key)
        engine::InputFeed::KeyDown(engine::KeyCode::Escape);
      else if (Scene() == "Gameplay")
        Tap("BackButton");
    });
    StepAll(2);
    // Checked after each pass, so a failure shows up whether the button or the key caused the
    // exit.
    if (!GetParam().leaves) a([] { EXPECT_EQ(Scene(), "Gameplay"); });
  }
  // The way out goes through "Loading", which the fixture registers as an empty scene, so the trip
  // stops there.
  if (GetParam().leaves) a([] { EXPECT_EQ(Scene(), "Loading"); });
  if (GetParam().tutorial)
    a([] {
      // Exposed would give null in another scene and the lines below dereference it. The wrong
      // scene has already been reported by the loop.
      if (Scene() != "Gameplay") return;
      EXPECT_FALSE(Exposed("BackButton")->GetComponent<ui::Button>()->isEnabled());
      EXPECT_FALSE(Exposed("EditCardButton")->GetComponent<ui::Button>()->isEnabled());
    });
}

INSTANTIATE_TEST_SUITE_P(Arena, BackButton,
                         ::testing::Values(BackCase{"Idle", false, false, true}, BackCase{"Searching", false, true, false},
                                           BackCase{"Tutorial", true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the opponent's rank badge -------------------------------------------------------------

struct BadgeCase {
  int rank;
  // Index into the matchmaker's rankings, the one badge that should be on.
  int badge;
  // Text expected on the badge. A leading '@' marks a rank shown by a localized name instead of
  // its number.
  const char* label;
};

class RankBadge : public ArenaTest, public ::testing::WithParamInterface<BadgeCase> {};

TEST_P(RankBadge, ShowsOneBadgeByTheOpponentsRank) {
  ArenaClient& a = AddClient("a", {.rank = 20});
  a([] {
    // The opponent is built by hand in this one world, so neither a second client nor a match is
    // needed.
    auto& opponent = engine::GameObject::Create("Opponent").AddComponent<GuildPlayer>();
    opponent.playerName = "Rival";
    opponent.rankingValue = GetParam().rank;
    opponent.isMine = false;
    // The opponent has to be on the table before ShowOpponentInfos is called, which takes the name
    // and rank from there.
    MatchMaker().tableController->T2Player = &opponent;
    MatchMaker().ShowOpponentInfos();
    EXPECT_EQ(MatchMaker().playerName->text(), "Rival");
    const std::string expected = GetParam().label[0] == '@' ? ui::Localization::Get("char18_name") : GetParam().label;
    // Goes through the whole row, so a second badge left on fails as well as a missing one.
    for (int i = 0; i < SimpleMatchMaker::kRankBadges; ++i) {
      engine::GameObject& badge = *MatchMaker().rankings[static_cast<std::size_t>(i)];
      EXPECT_EQ(badge.activeSelf(), i == GetParam().badge) << "badge " << i;
      if (i == GetParam().badge) {
        EXPECT_EQ(badge.GetComponentInChildren<ui::Label>(true)->text(), expected);
      }
    }
  });
}

// Each expected index is the rank divided by five, rounded down: 3 gives 0, 25 gives 5, 49 gives 9
// and 50 gives 10.
INSTANTIATE_TEST_SUITE_P(Ranks, RankBadge,
                         ::testing::Values(BadgeCase{50, 10, "@king"}, BadgeCase{49, 9, "49"}, BadgeCase{3, 0, "3"},
                                           BadgeCase{1, 0, "1"}, BadgeCase{25, 5, "25"}),
                         [](const auto& info) { return "Rank" + std::to_string(info.param.rank); });

// ---- the results panel ---------------------------------------------------------------------

struct GoldCase {
  const char* name;
  bool victory;
  int bonus;
  // Gold of a single payment, with the bonus already included. The panel and the video each pay
  // this amount.
  int gold;
};

class ResultGold : public ArenaTest, public ::testing::WithParamInterface<GoldCase> {};

// The panel pays the gold raised by the bonus, bursts it into its counter, and the video pays the
// same once more: once, however often the reward is reported.
TEST_P(ResultGold, PaysTheBonusGoldAndTheVideoDoublesItOnce) {
  ArenaClient& a = AddClient("a", {.rank = 20, .bonus = GetParam().bonus});
  const int gold = GetParam().gold;
  a([] {
    if (GetParam().victory)
      Showdown().StartVictory(false);
    else
      Showdown().StartDefeat(false);
    // A second end of the same match opens nothing and pays nothing.
    Showdown().StartDefeat(false);
    // The second end, a defeat, must not change the panel: after a victory the "Victory" part
    // stays on.
    EXPECT_EQ(Exposed("VictoryShowdown")->transform().Find("Victory")->gameObject().activeSelf(), GetParam().victory);
  });
  StepSeconds(3);
  a([&] {
    EXPECT_EQ(Showdown().goldReward, gold);
    for (auto& label : Showdown().labelsCoin) EXPECT_EQ(label->text(), std::to_string(gold));
    for (auto& coin : Showdown().coins) EXPECT_FALSE(coin->activeSelf()) << "the coins went after the burst";
    // Reported twice in a row with no frame between, so the guard against paying again must take
    // hold at the first call.
    Showdown().WatchedVideo();
    Showdown().WatchedVideo();
    for (auto& button : Showdown().adButtons) EXPECT_FALSE(button->activeSelf());
  });
  StepSeconds(3);
  a([&] {
    // The reward becomes the total of both payments and not the last one: 23 turns into 46.
    EXPECT_EQ(Showdown().goldReward, 2 * gold);
    for (auto& label : Showdown().labelsCoin) EXPECT_EQ(label->text(), std::to_string(2 * gold));
  });
  // Two separate credits of the same size. One credit of the doubled sum, or a third payment,
  // would fail here.
  EXPECT_EQ(a.backend->Credits(), (std::vector<int>{gold, gold}));
}

// A victory starts at 20, so a 15 percent bonus gives 23. The defeats fit a start of 10: 10.5 pays
// 10 and 24.5 pays 24, so the half is dropped.
INSTANTIATE_TEST_SUITE_P(Panels, ResultGold,
                         ::testing::Values(GoldCase{"VictoryAtBonus15", true, 15, 23}, GoldCase{"DefeatAtBonus5", false, 5, 10},
                                           GoldCase{"VictoryAtBonus0", true, 0, 20}, GoldCase{"DefeatAtBonus145", false, 145, 24}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ArenaTest, TheTutorialsVictoryPaysButReportsNothing) {
  ArenaClient& a = AddClient("a", {.rank = 3, .firstPlay = true});
  a([] { Showdown().StartVictory(false); });
  StepSeconds(3);
  // The first play has no bonus here, so the plain 20 gold arrives, and only once.
  EXPECT_EQ(a.backend->Credits(), (std::vector<int>{20}));
}

struct BannerCase {
  const char* name;
  // Picks StartDuel with duelLabel, or else StartTimeout with timeoutLabel.
  bool duel;
};

class Banner : public ArenaTest, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(Banner, FadesInItsOwnLabelAndHidesItselfWhenTheFadeEnds) {
  ArenaClient& a = AddClient("a", {.rank = 20});
  a([] {
    if (GetParam().duel)
      Showdown().StartDuel();
    else
      Showdown().StartTimeout();
  });
  StepSeconds(0.6);
  a([] {
    engine::GameObject& shown = *(GetParam().duel ? Showdown().duelLabel : Showdown().timeoutLabel);
    // The same choice turned round, to catch a banner that switches on both labels.
    engine::GameObject& other = *(GetParam().duel ? Showdown().timeoutLabel : Showdown().duelLabel);
    EXPECT_TRUE(shown.activeSelf());
    // Only a lower bound, as the exact alpha at 0.6 s depends on where the fade stands.
    EXPECT_GT(shown.GetComponent<ui::Widget>()->alpha(), 0.2f);
    EXPECT_FALSE(other.activeSelf());
  });
  // Brings the time to 1.4 s after the start, when the fade must be over.
  StepSeconds(0.8);
  a([] {
    engine::GameObject& shown = *(GetParam().duel ? Showdown().duelLabel : Showdown().timeoutLabel);
    EXPECT_FALSE(shown.activeSelf());
    EXPECT_EQ(shown.GetComponent<ui::Widget>()->alpha(), 0.f);
    EXPECT_EQ(shown.transform().localScale, engine::Vector3::Zero());
  });
}

INSTANTIATE_TEST_SUITE_P(Banners, Banner, ::testing::Values(BannerCase{"Duel", true}, BannerCase{"Timeout", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ArenaTest, TheOpponentLeavingShowsTheWarningAndHidesTheBanner) {
  ArenaClient& a = AddClient("a", {.rank = 20});
  a([] {
    // Switched on by hand, so that its being off afterwards is the work of OpponentLeft.
    Showdown().prematch->SetActive(true);
    Showdown().OpponentLeft();
    EXPECT_TRUE(Showdown().opponentLeftWarning->activeSelf());
    EXPECT_FALSE(Showdown().prematch->activeSelf());
    // Opening the results must take the warning away again.
    Showdown().StartVictory(false);
    EXPECT_FALSE(Showdown().opponentLeftWarning->activeSelf());
  });
}

// ---- the versus banner ---------------------------------------------------------------------

TEST_F(ArenaTest, TheVersusBannerShowsBothSidesAndAnUnknownFactionAsYellow) {
  ArenaClient& a = AddClient("a", {.rank = 20});
  a([] {
    auto& table = *MatchMaker().tableController;
    auto& me = engine::GameObject::Create("Me").AddComponent<GuildPlayer>();
    // An empty own name makes the banner fall back to the localized "You".
    me.playerName = "";
    me.faction = Faction::BLUE;
    auto& rival = engine::GameObject::Create("Rival").AddComponent<GuildPlayer>();
    rival.playerName = "Rival";
    // A value that names no faction, as from a player whose faction isn't known.
    rival.faction = static_cast<Faction>(-1);
    table.T1Player = &me;
    table.T2Player = &rival;
    // Both players must be on the table before this event, because the banner fills itself from
    // them.
    MatchFSM::Find()->onPreMatch.Raise();
  });
  StepSeconds(2.2);
  a([] {
    auto& panel = *engine::Object::FindObjectOfType<PreMatchPanel>();
    EXPECT_TRUE(panel.container->activeSelf());
    EXPECT_EQ(panel.bottomPlayerName->text(), LocalizationManager::GetKeys(LangKeys::You));
    EXPECT_EQ(panel.topPlayerName->text(), "Rival");
    EXPECT_EQ(panel.topPlayerIcon->spriteName, "faction_yellow");
    EXPECT_EQ(panel.topFactionColor->color(), match::kFactionColors[0]);
    EXPECT_EQ(panel.bottomPlayerIcon->spriteName, "faction_blue");
    // The fallback is written back into the player, so code that later reads the faction gets
    // YELLOW instead of -1.
    EXPECT_EQ(MatchMaker().tableController->T2Player->faction, Faction::YELLOW);
    EXPECT_TRUE(panel.topPlayerWidget->gameObject().activeSelf());
    EXPECT_FALSE(panel.eventWidget->gameObject().activeSelf());
    // The start of the match is what closes the banner. The container needs some time to go, hence
    // the wait before the last check.
    MatchFSM::Find()->onStartMatch.Raise();
  });
  StepSeconds(1.2);
  a([] { EXPECT_FALSE(engine::Object::FindObjectOfType<PreMatchPanel>()->container->activeSelf()); });
}

// ---- the emojis ----------------------------------------------------------------------------

class Emojis : public ArenaTest {
 protected:
  // Two players in one ranked room.
  void Meet(ArenaClient& a, ArenaClient& b) {
    ConnectToLobby(a);
    ConnectToLobby(b);
    a([] { Tap("FightButton"); });
    // The first player must be in a room before the second taps. Otherwise the second search would
    // find nothing to join, and each could end up in a room of its own.
    ASSERT_TRUE(StepUntil([&] { return a([] { return InRoom(); }); }));
    b([] { Tap("FightButton"); });
    ASSERT_TRUE(StepUntil([&] { return b([] { return InRoom(); }); }));
    // Gives the news of the second player time to pass through the relay to both clients.
    StepSeconds(0.5);
  }
  // Each client has its own handler, so the result depends on whose world is current.
  static EmojiHandler& Handler() { return *engine::Object::FindObjectOfType<EmojiHandler>(); }
};

TEST_F(Emojis, AChosenEmojiShowsOnBothSidesAndHidesTwoSecondsAfterTheLast) {
  ArenaClient& a = AddClient("a", {.rank = 20, .name = "A"});
  ArenaClient& b = AddClient("b", {.rank = 20, .name = "B"});
  Meet(a, b);
  const auto& names = match::EmojiSpriteNames();
  // The test uses the entries 1 and 3, so a shorter list must stop it here.
  ASSERT_GE(names.size(), 4u);
  a([] {
    Tap("EmojiButton");
    EXPECT_TRUE(Handler().isOpen);
    // The button's position in the array is also the index of the sprite name, here 3 for both.
    Handler().btnEmojis[3]->OnClick();
    EXPECT_FALSE(Handler().isOpen);
    EXPECT_EQ(Handler().spritePlayerEmoji->spriteName, match::EmojiSpriteNames()[3]);
  });
  // The emoji travels through the relay, so it shows some frames later on the other side. It must
  // come within 2 s, before it would be hidden again.
  ASSERT_TRUE(StepUntil([&] { return b([] { return Handler().opponentEmoji->activeSelf(); }); }, 2));
  b([&] {
    EXPECT_EQ(Handler().spriteOpponentEmoji->spriteName, names[3]);
    EXPECT_FALSE(Handler().playerEmoji->activeSelf()) << "only the opponent's side";
  });
  StepSeconds(1.5);
  // Sent 1.5 s after the first emoji arrived, while that one is still shown, so the hide time has
  // to start again.
  a([] { Handler().btnEmojis[1]->OnClick(); });
  StepSeconds(1.5);
  b([&] {
    EXPECT_EQ(Handler().spriteOpponentEmoji->spriteName, names[1]);
    // This is 3 s after the first emoji but only 1.5 s after the second. If the first one's timer
    // were still running, the scale would already be zero.
    EXPECT_EQ(Handler().opponentEmoji->transform().localScale, engine::Vector3::One()) << "still shown after the second";
  });
  // Now 2.5 s after the second emoji, past its two seconds.
  StepSeconds(1.0);
  b([] { EXPECT_EQ(Handler().opponentEmoji->transform().localScale, engine::Vector3::Zero()); });
}

TEST_F(Emojis, AnIndexOutsideTheListShowsNothing) {
  ArenaClient& a = AddClient("a", {.rank = 20, .name = "A"});
  ArenaClient& b = AddClient("b", {.rank = 20, .name = "B"});
  Meet(a, b);
  a([] {
    // Calls the remote method directly, because the buttons offer no index such as 99. Only the
    // other client receives it.
    engine::GameObject::Find("EmojiHandler")
        ->GetComponent<realtime::NetworkView>()
        ->RPC("RpcShowEmojiToOpponent", realtime::RpcTarget::Others, 99);
  });
  StepSeconds(0.5);
  b([&] {
    EXPECT_FALSE(Handler().opponentEmoji->activeSelf());
    // The bad index is logged as an error. An entry at the exception level would make the
    // fixture's destructor fail the test.
    EXPECT_TRUE(b.Logged(engine::LogLevel::Error, "EmojiHandler dropped RpcShowEmojiToOpponent"));
    // A negative index is tried by a direct call on the receiving side, without the relay.
    Handler().RpcShowEmojiToOpponent(-1);
    EXPECT_FALSE(Handler().opponentEmoji->activeSelf());
  });
}

TEST_F(Emojis, TheBoxOpensAgainAfterClosingByItself) {
  ArenaClient& a = AddClient("a", {.rank = 20});
  a([] {
    Tap("EmojiButton");
    EXPECT_TRUE(Handler().isOpen);
  });
  // Without a choice the box closes by itself within this time.
  StepSeconds(3.2);
  a([] {
    EXPECT_FALSE(Handler().isOpen);
    // One tap must be enough. If the box closed without resetting its open state, this tap would
    // count as closing it.
    Tap("EmojiButton");
    EXPECT_TRUE(Handler().isOpen);
    Tap("EmojiButton");
    EXPECT_FALSE(Handler().isOpen);
  });
}

}  // namespace
}  // namespace arenatest
