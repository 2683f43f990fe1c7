// The blacksmith against the service's own forge handlers, on virtual time: unlocking a forge,
// buying a booster, collecting and revealing it hours later, a rush and the rank unlocks — every
// price and every timer the service's.

#include <chrono>
#include <string>
#include <vector>

#include "collection/blacksmith/blacksmith_figures.h"
#include "foundation/local_save/local_save_data.h"
#include "server/backend/handlers.h"
#include "tests/collection/blacksmith_fixture.h"

namespace collectiontest {
namespace {

using namespace std::chrono_literals;

TEST_F(BlacksmithRoad, AForgeUnlockedForGoldForgesAGoldBoosterAndRevealsItHoursLater) {
  StartWith(5000, 600);
  EnterBlacksmith();
  ASSERT_TRUE(Tap(Controller().SmithButtons()[1].Get()));
  Step();
  ASSERT_EQ(Forge(1).CurrentForgeStatus(), Status::BLOCKED);

  ASSERT_TRUE(TapForge("UnlockButton"));
  ASSERT_TRUE(Confirm());
  Step(2);
  EXPECT_EQ(Forge(1).CurrentForgeStatus(), Status::IDLE);
  EXPECT_FALSE(Shown(View().smithLocks[1]));
  // Unlocking this forge costs 1000 of the 5000 gold.
  EXPECT_EQ(LocalGameData::CurrencyData().Gold(), 4000);
  EXPECT_EQ(SentCount("UNLOCK_FORGE"), 1);

  ASSERT_TRUE(TapForge("ForgeContainer/ForgeButton"));
  Step();
  ASSERT_TRUE(Tap("BoosterType2"));
  Step();
  // The price is read while the details are open, to be compared with the gold taken after the
  // purchase.
  const int price = Booster().Price();
  // A price of zero would let the gold check below pass without anything having been charged.
  ASSERT_GT(price, 0);
  ASSERT_TRUE(Tap("BoosterForgeButton"));
  ASSERT_TRUE(Confirm());
  Step(2);
  EXPECT_FALSE(Booster().IsBoosterOpen());
  EXPECT_EQ(LocalGameData::CurrencyData().Gold(), 4000 - price);
  ASSERT_EQ(Forge(1).CurrentForgeStatus(), Status::FORGING);
  EXPECT_TRUE(Shown(View().forgeAnims[1]));

  const auto interval = LocalGameData::MetaData().ForgeBoosterAt(2)->Interval;
  // The extra minute puts the clock clearly past the end, so the result does not hang on the exact
  // second of the purchase.
  Later(std::chrono::duration_cast<std::chrono::seconds>(interval) + 1min);
  // The forge does not turn COMPLETED the moment the clock moves. It gets up to 800 frames of 0.05
  // seconds, 40 seconds of game time, to notice its end.
  ASSERT_TRUE(world().StepUntil([] { return Forge(1).CurrentForgeStatus() == Status::COMPLETED; }, 40 * 20, 0.05));
  EXPECT_TRUE(Shown(View().smithAlerts[1]));

  const std::vector<int> before = LocalSaveData::LocalData().NewCardsID();
  ASSERT_TRUE(TapForge("CollectContainer/CollectButton"));
  ASSERT_TRUE(WaitWhileLoading());
  Step(2 * 20, 0.05);
  ASSERT_TRUE(Collect().IsCollectOpen());
  EXPECT_EQ(Collect().ShownCards().size(), 5u);
  // The forge is free again as soon as the collect is answered, before a single card has been
  // tapped.
  EXPECT_EQ(Forge(1).CurrentForgeStatus(), Status::IDLE);
  EXPECT_FALSE(Shown(View().smithAlerts[1]));
  const std::vector<int> after = LocalSaveData::LocalData().NewCardsID();
  // Sizes are compared, so each of the five cards must add its own entry.
  EXPECT_EQ(after.size(), before.size() + 5) << "the deck editor marks the new cards";
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(Tap("CollectCard" + std::to_string(i)));
    Step();
  }
  Step(40);
  ASSERT_TRUE(Tap("CloseCollectButton"));
  EXPECT_EQ(SentCount("COLLECT_FORGE_BOOSTER"), 1);
}

TEST_F(BlacksmithRoad, ARushPaysTheServicesPriceAndCollectsAtOnce) {
  StartWith(500, 600);
  EnterBlacksmith();
  ASSERT_TRUE(TapForge("ForgeContainer/ForgeButton"));
  Step();
  ASSERT_TRUE(Tap("BoosterType0"));
  Step();
  ASSERT_TRUE(Tap("BoosterForgeButton"));
  ASSERT_TRUE(Confirm()) << "the free booster still asks, for nothing";
  Step(2);
  ASSERT_EQ(Forge(0).CurrentForgeStatus(), Status::FORGING);
  // Booster 0 runs four hours, so about three and a half remain to be paid for.
  Later(30min);
  Controller().UpdateForgeInfos();
  // The countdown moves with frames, and the clock has just jumped without any. Starting it again
  // from the stored end brings the shown price down to the time really left; otherwise the cost
  // read next would be for nearly the full four hours.
  Forge(0).BeginUpdateTime(Forge(0).UnlockDT());
  const int cost = Forge(0).DiamondsCost();

  ASSERT_TRUE(TapForge("ForgeContainer/FinishNowButton"));
  ASSERT_TRUE(Confirm());
  // One confirmation sets off two requests in turn, the rush and then the collect, so the test
  // waits for the reveal that ends the chain.
  ASSERT_TRUE(world().StepUntil([] { return Collect().IsCollectOpen(); }, 200, 0.05));

  EXPECT_EQ(LocalGameData::CurrencyData().Diamond(), 600 - cost);
  EXPECT_EQ(SentCount("RUSH_FORGE"), 1);
  EXPECT_EQ(SentCount("COLLECT_FORGE_BOOSTER"), 1);
  EXPECT_EQ(Forge(0).CurrentForgeStatus(), Status::IDLE);
}

TEST_F(BlacksmithRoad, APlayerOfRankFortyFiveHasForgesThreeAndFourUnlockedOnEntering) {
  StartWith(500, 50, [&] {
    EditSection("ranking", [](backend::Json& ranking) { ranking["totalStars"] = StarsForRank(45); });
  });
  // Confirms that the edited stars really give the rank, so a later failure points at the
  // unlocking.
  ASSERT_GE(LocalGameData::RankingData().Ranking(), 45);
  SceneLoader::Load(SceneLoader::sceneBlacksmith);
  ASSERT_TRUE(ReachScene(SceneLoader::sceneBlacksmith));
  // The message is awaited frame by frame for up to five seconds, since the unlocks start on
  // entering without any tap.
  ASSERT_TRUE(world().StepUntil([] { return !WarningText().empty(); }, 100, 0.05));
  EXPECT_EQ(WarningText(), LocalizationManager::GetKeys(LangKeys::ForgeUnlockCongratulations));
  // Each forge has its own unlock request, so both must be waited for; the message alone does not
  // prove that either was answered.
  ASSERT_TRUE(world().StepUntil([] { return Forge(3).CurrentForgeStatus() == Status::IDLE && Forge(4).CurrentForgeStatus() == Status::IDLE; },
                                100, 0.05));
  EXPECT_EQ(SentCount("UNLOCK_FORGE"), 2);
  EXPECT_EQ(LocalGameData::CurrencyData().Gold(), 500) << "the rank unlocks are free";
  EXPECT_TRUE(LocalGameData::BlacksmithData().ForgeList()[3].IsUnlocked());
  EXPECT_TRUE(LocalGameData::BlacksmithData().ForgeList()[4].IsUnlocked());
}

}  // namespace
}  // namespace collectiontest

namespace collectiontest {
namespace {

// The forge is fixed when the confirmation opens. It opens on forge 1, the selection moves to
// forge 2, and confirming still unlocks and charges for forge 1.
TEST_F(BlacksmithRoad, APaidUnlockUnlocksTheForgeSelectedWhenItWasConfirmed) {
  StartWith(5000, 600);
  EnterBlacksmith();
  ASSERT_TRUE(Tap(Controller().SmithButtons()[1].Get()));
  Step();
  ASSERT_TRUE(TapForge("UnlockButton"));
  // The selection moves while the confirmation is open.
  Controller().OnClickedSmith(2);

  ASSERT_TRUE(Confirm());
  Step(2);

  const auto& forges = LocalGameData::BlacksmithData().ForgeList();
  EXPECT_TRUE(forges[1].IsUnlocked());
  EXPECT_FALSE(forges[2].IsUnlocked());
  // The 1000 gold taken is the price of forge 1, and the untouched diamonds below show that
  // nothing was charged for another forge.
  EXPECT_EQ(LocalGameData::CurrencyData().Gold(), 4000);
  EXPECT_EQ(LocalGameData::CurrencyData().Diamond(), 600);
  EXPECT_EQ(Forge(1).CurrentForgeStatus(), Status::IDLE);
  EXPECT_EQ(Forge(2).CurrentForgeStatus(), Status::BLOCKED);
}

TEST_F(BlacksmithRoad, ARefusedPurchaseOrCollectClosesTheLoadingAndChangesNothing) {
  StartWith(5000, 600);
  EnterBlacksmith();
  const auto forgesBefore = LocalGameData::BlacksmithData().ForgeList().size();
  // A booster for a forge still locked, and a collect with nothing forged.
  Controller().OnClickedSmith(1);
  // The handlers are called directly, so the request goes out for a locked forge and it is the
  // service that refuses it.
  Booster().OnClickedBooster(2);
  Booster().PurchaseForgeBoosterRequest(false);
  ASSERT_TRUE(WaitWhileLoading());
  EXPECT_EQ(Forge(1).CurrentForgeStatus(), Status::BLOCKED);
  Controller().OnClickedSmith(0);
  Collect().OnCollectBoosters();
  // A refusal has to close the loading screen as a success does, or this wait would run out.
  ASSERT_TRUE(WaitWhileLoading());
  Step(2);

  EXPECT_FALSE(Collect().IsCollectOpen());
  EXPECT_EQ(Forge(0).CurrentForgeStatus(), Status::IDLE);
  EXPECT_EQ(LocalGameData::CurrencyData().Gold(), 5000);
  EXPECT_EQ(LocalGameData::BlacksmithData().ForgeList().size(), forgesBefore);
  EXPECT_FALSE(LocalGameData::BlacksmithData().ForgeList()[1].IsUnlocked());
  // Both requests did go out, so the unchanged state above comes from the service's refusal and
  // not from a check made before sending.
  EXPECT_EQ(SentCount("PURCHASE_FORGE_BOOSTER"), 1);
  EXPECT_EQ(SentCount("COLLECT_FORGE_BOOSTER"), 1);
}

TEST_F(BlacksmithRoad, AVideoBoosterIsPaidForByTheViewTheServiceWasToldOf) {
  StartWith(500, 50);
  EnterBlacksmith();
  ASSERT_TRUE(TapForge("ForgeContainer/ForgeButton"));
  Step();
  ASSERT_TRUE(Tap("BoosterType1"));
  Step();
  // No payment confirmation follows here, unlike the other boosters, because the video is the
  // payment.
  ASSERT_TRUE(Tap("BoosterForgeButton"));

  // The stand-in network plays its video; its end is told to the service, then the purchase goes.
  ASSERT_TRUE(world().StepUntil([] { return Forge(0).CurrentForgeStatus() == Status::FORGING; }, 60 * 20, 0.05));
  EXPECT_EQ(SentCount("PURCHASE_FORGE_BOOSTER"), 1);
  // The stored type proves that the service accepted the purchase, and the gold below that it took
  // no coins for it.
  EXPECT_EQ(LocalGameData::BlacksmithData().ForgeList()[0].BoosterType(), 1);
  EXPECT_EQ(LocalGameData::CurrencyData().Gold(), 500);
}

}  // namespace
}  // namespace collectiontest

namespace collectiontest {
namespace {

TEST_F(BlacksmithRoad, ADeviceClockRunningAheadShowsTheServicesTimeAndPrice) {
  StartWith(500, 600, [&] {
    EditSection("blacksmith", [](backend::Json& smithy) {
      // Type 3 ends one hour after the start. On a device clock two hours ahead that end is
      // already an hour past, so the two clocks disagree about whether the forge is done.
      smithy["forges"][0] = {{"canCollect", false},
                             {"boosterType", 3},
                             {"boosterPurchaseTime", server::IsoTime(BlacksmithRoad::kStartUnix)},
                             {"isUnlocked", true}};
    });
  });
  // The device's clock jumps two hours ahead of the service's; the service still forges.
  DeviceClockAhead(2h);
  EnterBlacksmith();

  EXPECT_EQ(Forge(0).CurrentForgeStatus(), Status::FORGING) << "not done by the device's clock";
  // Two seconds of leeway cover the time that passes while the screen is being entered.
  EXPECT_NEAR(Forge(0).TotalSeconds(), 3600, 2);
  // The price is worked out from the widget's own remaining seconds, so it must agree even when
  // those are a second or two short of 3600.
  EXPECT_EQ(Forge(0).DiamondsCost(), blacksmith::RushCost(LocalGameData::MetaData().ForgeRushPricePerHour(), Forge(0).TotalSeconds()));
  const int cost = Forge(0).DiamondsCost();

  ASSERT_TRUE(TapForge("ForgeContainer/FinishNowButton"));
  ASSERT_TRUE(Confirm());
  ASSERT_TRUE(world().StepUntil([] { return Collect().IsCollectOpen(); }, 200, 0.05));
  EXPECT_EQ(LocalGameData::CurrencyData().Diamond(), 600 - cost) << "the price shown is the price charged";
}

TEST_F(BlacksmithRoad, ACardUpgradeTakesTheCopiesAndThePriceAndRedrawsTheList) {
  // Forty copies leave 36 to spare after the four that are kept, enough for the first step of card
  // 3.
  StartWith(5000, 50, [&] { GiveCopies({{3, 40}}); });
  EnterBlacksmith();
  ASSERT_TRUE(TapForge("UpgradeButton"));
  Step(3);
  ASSERT_TRUE(Shown(Sell().RowOf(3)->UpgradeTagButton()));
  // The card starts at level 0, so entry 0 holds the price. It is read before the tap because the
  // upgrade raises the level.
  const int price = LocalGameData::MetaData().CardUpgradeAt(0)->Gold;

  ASSERT_TRUE(Tap(Sell().RowOf(3)->UpgradeTagButton()));
  ASSERT_TRUE(Confirm());
  Step(3);

  EXPECT_EQ(LocalGameData::DeckData().GetCardLevelById(3), 1);
  EXPECT_EQ(LocalGameData::CurrencyData().Gold(), 5000 - price);
  // The row is looked up again by card id, since redrawing the list may have given the card
  // another row.
  EXPECT_EQ(Sell().RowOf(3)->CardLevel(), 1) << "the row is drawn again at the new level";
  EXPECT_FALSE(Loading());
}

}  // namespace
}  // namespace collectiontest
