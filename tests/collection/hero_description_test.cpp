// The hero information panel's replies that the service would not send as it should: a refused
// purchase or upgrade and a reply that breaks off leave every model as it was, close the loading
// popup and say why in the log.

#include <string>

#include "platform/engine/log.h"
#include "tests/collection/tavern_fixture.h"

namespace collectiontest {
namespace {

// Replies are built by hand and passed straight to the panel's reply handlers, so a test decides
// exactly which part is missing or malformed. The checks then read LocalGameData, the popups and
// the log.
class HeroDescriptionReplies : public TavernRoad {
 protected:
  // The tavern with the panel open on a green hero the player does not own.
  HeroDescriptionHandler& OpenOnHeroNotOwned() {
    EnterTavern();
    // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a helper
    // returning a reference cannot do. A missed tap is recorded and the helper carries on.
    EXPECT_TRUE(Tap("Tab2"));
    Step();
    EXPECT_TRUE(Tap("b_Hero9"));
    Step(2);
    return *Model().HeroDescription();
  }
  // The raw text and the parsed document come from the same JSON, so they agree whichever one a
  // handler reads.
  static backend::Reply ReplyWith(const backend::Json& scriptData, bool hasErrors = false) {
    backend::Reply reply;
    reply.hasErrors = hasErrors;
    reply.text = scriptData.dump();
    reply.scriptData = backend::Document(scriptData);
    return reply;
  }
  static bool Logged(const engine::LogCapture& log, const std::string& text) {
    for (const auto& e : log.Entries())
      if (e.text.find(text) != std::string::npos) return true;
    return false;
  }
  // The selected indexes are positions in allHeroes, not hero ids: the first six ids passed form
  // the team, so callers give at least six.
  static backend::Json OwnedHeroes(const std::vector<int>& ids) {
    backend::Json all = backend::Json::array();
    for (int id : ids) all.push_back({{"heroID", id}});
    return {{"chosenFaction", "NEUTRAL"}, {"selectedIndexes", {0, 1, 2, 3, 4, 5}}, {"allHeroes", all}};
  }
};

TEST_F(HeroDescriptionReplies, APurchaseReplyWithoutABalanceBuysNothing) {
  StartWith({}, 500, 300);
  auto& panel = OpenOnHeroNotOwned();
  const auto heroesBefore = LocalGameData::HeroData().AllHeroes().size();
  // Opened by hand because no request is sent here; otherwise the Loading() check at the end would
  // prove nothing.
  Modals::ShowLoadingPopup();
  engine::LogCapture log;

  // The heroes section is complete and includes hero 9, so applying it before noticing the missing
  // balance would change the hero count.
  EXPECT_FALSE(panel.OnPurchaseReply(ReplyWith({{"heroes", OwnedHeroes({1, 2, 3, 4, 5, 6, 9})}})));

  EXPECT_EQ(LocalGameData::HeroData().AllHeroes().size(), heroesBefore);
  EXPECT_EQ(LocalGameData::CurrencyData().Diamond(), 300);
  EXPECT_TRUE(Logged(log, "\"balance\""));
  EXPECT_FALSE(Loading());
  EXPECT_FALSE(Shown("HeroDescriptionPanel"));
  EXPECT_EQ(SentCount("CHANGE_TEAM"), 0) << "nothing was bought, so the grid is not rebuilt";
}

TEST_F(HeroDescriptionReplies, APurchaseReplyWhoseHeroesBreakOffChangesNeitherHeroesNorBalance) {
  StartWith({}, 500, 300);
  auto& panel = OpenOnHeroNotOwned();
  const auto team = StoredTeamIds();
  auto heroes = OwnedHeroes({1, 2, 3, 4, 5, 6, 9});
  // Replaces hero 9, the seventh entry, with one that has no heroID. Six good entries precede it,
  // and the balance is well formed with 200 diamonds, so a partly applied reply would show in the
  // checks below.
  heroes["allHeroes"][6] = {{"hero", 9}};

  EXPECT_FALSE(panel.OnPurchaseReply(
      ReplyWith({{"heroes", heroes}, {"balance", {{"gold", 500}, {"diamond", 200}, {"heroExp", 0}}}})));

  EXPECT_EQ(StoredTeamIds(), team);
  EXPECT_EQ(LocalGameData::HeroData().AllHeroes().size(), 6u);
  EXPECT_EQ(LocalGameData::CurrencyData().Diamond(), 300);
}

TEST_F(HeroDescriptionReplies, ARefusedPurchaseClosesThePanelAndSaysSo) {
  StartWith({}, 500, 300);
  auto& panel = OpenOnHeroNotOwned();
  engine::LogCapture log;

  EXPECT_FALSE(panel.OnPurchaseReply(ReplyWith({{"error", "not enough diamonds"}}, true)));

  EXPECT_TRUE(Logged(log, "Hero not found in database"));
  EXPECT_FALSE(Shown("HeroDescriptionPanel"));
  EXPECT_EQ(LocalGameData::CurrencyData().Diamond(), 300);
}

TEST_F(HeroDescriptionReplies, ARefusedUpgradeKeepsThePanelAsItWas) {
  StartWith({}, 500, 50, 10);
  OpenFirstTeamHeroInfo();
  // A fatal assertion in the helper leaves only the helper; without this check the test would go
  // on to use a panel that may not be open.
  if (HasFatalFailure()) return;
  auto& panel = *Model().HeroDescription();
  const std::string level = panel.levelLabel->text();
  Modals::ShowLoadingPopup();

  EXPECT_FALSE(panel.OnUpgradeReply(ReplyWith({{"error", "refused"}}, true)));

  EXPECT_FALSE(Loading());
  EXPECT_TRUE(Shown("HeroDescriptionPanel"));
  EXPECT_EQ(panel.levelLabel->text(), level);
  EXPECT_EQ(LocalGameData::HeroData().GetCurrentLevel(1), 0);
  EXPECT_EQ(LocalGameData::CurrencyData().Gold(), 500);
}

}  // namespace
}  // namespace collectiontest
