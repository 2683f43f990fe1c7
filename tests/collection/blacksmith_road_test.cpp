// The blacksmith on the game's road, played through the toolkit's pointer on virtual time with
// the embedded backend: the forges' states from their records, the forge widget's countdown and
// rush price, the reveal, the card upgrade list and the way out.

#include <chrono>
#include <string>
#include <vector>

#include "battle/widgets/action_card.h"
#include "battle/definitions/card_model.h"
#include "collection/blacksmith/blacksmith_figures.h"
#include "foundation/local_save/local_save_data.h"
#include "server/backend/handlers.h"
#include "tests/collection/blacksmith_fixture.h"

namespace collectiontest {
namespace {

using namespace std::chrono_literals;

// A stored forge record, its purchase `from` the start of the test's clocks.
backend::Json ForgeRecord(bool unlocked, int type, std::chrono::seconds from = 0s, bool canCollect = false) {
  // A negative `from` moves the purchase into the past. The end is the purchase plus the booster's
  // own duration: type 2 runs 8 hours, so -9h gives an end one hour gone and 17h an end 25 hours
  // ahead. Type -1 means no booster, and the purchase time then decides nothing.
  return {{"canCollect", canCollect},
          {"boosterType", type},
          {"boosterPurchaseTime", server::IsoTime(BlacksmithRoad::kStartUnix + from.count())},
          {"isUnlocked", unlocked}};
}

TEST_F(BlacksmithRoad, EachForgeTakesTheStateItsRecordGives) {
  // StartWith takes gold first and diamonds second. The edit goes into the stored document before
  // the scene is entered, so the forges are built from these records.
  StartWith(500, 50, [&] {
    EditSection("blacksmith", [](backend::Json& smithy) {
      // The whole array is replaced, so a record's position here is the forge index checked below.
      smithy["forges"] = backend::Json::array({
          ForgeRecord(true, 0, 0s, true),  // flagged collectable, its end still 4 hours away
          ForgeRecord(true, 2, -9h),       // past its 8-hour end, not flagged
          ForgeRecord(true, -1),           // no booster at all
          ForgeRecord(true, 2, 17h),       // ends 25 hours from now
          ForgeRecord(false, -1),
      });
    });
  });
  EnterBlacksmith();

  // Either sign is enough for COMPLETED: forge 0 has only the flag, forge 1 only an end that has
  // passed.
  EXPECT_EQ(Forge(0).CurrentForgeStatus(), Status::COMPLETED);
  EXPECT_EQ(Forge(1).CurrentForgeStatus(), Status::COMPLETED);
  EXPECT_EQ(Forge(2).CurrentForgeStatus(), Status::IDLE) << "a forge without a booster keeps its state";
  EXPECT_EQ(Forge(3).CurrentForgeStatus(), Status::FORGING);
  EXPECT_EQ(Forge(4).CurrentForgeStatus(), Status::BLOCKED);
  for (int k : {0, 1}) {
    EXPECT_TRUE(Shown(View().smithAlerts[k])) << k;
    EXPECT_FALSE(Shown(View().smithTimeLabels[k])) << k;
  }
  EXPECT_FALSE(Shown(View().smithAlerts[2]));
  EXPECT_TRUE(Shown(View().forgeAnims[3]));
  // The time left is 25 hours, one day and one hour. The label gives hours and minutes of the last
  // part only, so the day drops out and 01:00 remains.
  EXPECT_EQ(View().smithTimeLabels[3]->text(), "01:00") << "days are not shown";
  EXPECT_FALSE(Shown(View().smithLocks[3]));
  EXPECT_TRUE(Shown(View().smithLocks[4]));
  EXPECT_EQ(Forge(4).rankLabel->text(), LocalizationManager::GetKeys(LangKeys::AtRank) + " 40");
  EXPECT_TRUE(Shown(Forge(0).CollectButton()));
  EXPECT_FALSE(Shown(Forge(0).ForgeButton()));
}

TEST_F(BlacksmithRoad, APassOverUnchangedRecordsDoesNotRestartACountdown) {
  StartWith(500, 50, [&] {
    // Only forge 0 is overwritten. Type 3 runs one hour, which gives the 3600 seconds asserted
    // below.
    EditSection("blacksmith", [](backend::Json& smithy) { smithy["forges"][0] = ForgeRecord(true, 3); });
  });
  EnterBlacksmith();
  ASSERT_EQ(Forge(0).CurrentForgeStatus(), Status::FORGING);
  const int start = Forge(0).TotalSeconds();
  ASSERT_EQ(start, 3600);
  // Five seconds counted, with both clocks held still.
  ASSERT_TRUE(world().StepUntil([&] { return Forge(0).TotalSeconds() == start - 5; }, 200, 0.05));

  // Since the clock has not moved, a countdown restarted by this pass would read 3600 again, so
  // the 3595 expected below shows that it was left alone.
  Controller().UpdateForgeInfos();

  EXPECT_EQ(Forge(0).TotalSeconds(), start - 5) << "the countdown runs on from where it was";
  EXPECT_EQ(Forge(0).timeLabel->text(), "00:59:55");
}

TEST_F(BlacksmithRoad, TheForgeWidgetCountsDownPricesTheRushAndResumesFromItsEnd) {
  StartWith(500, 50, [&] {
    EditSection("blacksmith", [](backend::Json& smithy) {
      // Both forges must be forging, as the test later switches from one running widget to the
      // other and back.
      smithy["forges"][0] = ForgeRecord(true, 3);
      smithy["forges"][1] = ForgeRecord(true, 2);
    });
  });
  EnterBlacksmith();
  const float rate = LocalGameData::MetaData().ForgeRushPricePerHour();
  // At exactly one hour left, the price has to be what RushCost gives for the table's hourly rate
  // and 3600 seconds.
  EXPECT_EQ(Forge(0).DiamondsCost(), blacksmith::RushCost(rate, 3600));
  EXPECT_EQ(Forge(0).diamondsLabel->text(), std::to_string(Forge(0).DiamondsCost()));

  // Fifty-nine seconds left: a rush still costs one diamond.
  Forge(0).BeginUpdateTime(StartTime() + 59s);
  EXPECT_EQ(Forge(0).DiamondsCost(), 1);
  EXPECT_EQ(Forge(0).diamondsLabel->text(), "1");

  // Another forge shown: the first one's countdown stops, and shows from its end on return.
  Forge(0).BeginUpdateTime(StartTime() + 1h);
  // Ten seconds are counted off first, so that a widget resuming at 3590 can be told from one that
  // reads its end again.
  ASSERT_TRUE(world().StepUntil([] { return Forge(0).TotalSeconds() == 3600 - 10; }, 400, 0.05));
  ASSERT_TRUE(Tap(Controller().SmithButtons()[1].Get()));
  Step();
  EXPECT_FALSE(Shown(&Forge(0).gameObject()));
  EXPECT_TRUE(Shown(&Forge(1).gameObject()));
  // The highlight is the first child of the smith button, so the check depends on that child
  // order.
  EXPECT_TRUE(Shown(&Controller().SmithButtons()[1]->transform().GetChild(0).gameObject())) << "the highlight follows";
  // These 400 frames make 20 seconds of frame time with forge 0 hidden. A countdown still running
  // would have come down to 3570 by the return.
  Step(20 * 20, 0.05);
  ASSERT_TRUE(Tap(Controller().SmithButtons()[0].Get()));
  Step();
  EXPECT_EQ(Forge(0).TotalSeconds(), 3600) << "counted from the stored end by the clock, not from where it stopped";
}

TEST_F(BlacksmithRoad, AWidgetWhoseEndHasPassedAsksTheServiceAtOnce) {
  StartWith(500, 50, [&] {
    EditSection("blacksmith", [](backend::Json& smithy) { smithy["forges"][0] = ForgeRecord(true, 3); });
  });
  EnterBlacksmith();
  // The baseline is taken after entering, so that requests sent on the way to the screen are not
  // counted.
  const int asked = SentCount("REQUEST_PLAYER_DATA");

  // The end lies five seconds before the clock, so the time left starts out negative.
  Forge(0).BeginUpdateTime(StartTime() - 5s);
  Step(2);

  EXPECT_LT(Forge(0).TotalSeconds(), 0);
  EXPECT_EQ(SentCount("REQUEST_PLAYER_DATA"), asked + 1) << "the end is reported and the forges refreshed";
  // The text is still the one drawn on entering, for the full hour of the stored record.
  EXPECT_EQ(Forge(0).timeLabel->text(), "01:00:00") << "nothing is drawn for a time already past";
}

TEST_F(BlacksmithRoad, TheRevealDealsTheCardsInReverseAndShowsTheCloseButtonAfterTheLastTap) {
  StartWith(500, 50);
  EnterBlacksmith();

  // The panel is opened directly with chosen ids, so this test needs neither a finished forge nor
  // an answer from the service.
  Collect().OpenCollectPanel({2, 3, 28});
  Step(2 * 60);

  EXPECT_TRUE(Collect().IsCollectOpen());
  EXPECT_EQ(Collect().ShownCards(), (std::vector<int>{28, 3, 2}));
  EXPECT_TRUE(Shown("CollectPackSmall") || !Shown("CollectPackLarge"));
  EXPECT_FALSE(Shown("CollectPackLarge"));
  // There are five card places. With three cards, places 0 to 2 are shown and 3 and 4 stay hidden.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Shown("CollectCard" + std::to_string(i)), i < 3) << i;
  // Passing true also searches inactive children, so the card model can be read before the card is
  // revealed.
  auto* card0 = Find("CollectCard0")->GetComponentInChildren<ActionCard>(true);
  ASSERT_NE(card0->CurrentCardModel.Get(), nullptr);
  EXPECT_EQ(card0->CurrentCardModel->CardID(), 28);

  const std::vector<int> before = LocalSaveData::LocalData().NewCardsID();
  for (int i = 0; i < 3; ++i) {
    // This runs before each of the three taps, the last included, so the button may appear only
    // once the third card has been tapped.
    EXPECT_FALSE(Shown("CloseCollectButton")) << "hidden until every card is revealed";
    ASSERT_TRUE(Tap("CollectCard" + std::to_string(i)));
    Step();
    if (i == 0) {
      // The click goes straight to the object and its result is not asserted. What matters is the
      // count, which must stay at 1 or the close button would come before all cards were seen.
      ui::Camera::ClickObject(*Find("CollectCard0"));
      Step();
      EXPECT_EQ(Collect().CollectCount(), 1) << "a revealed card tapped again does nothing";
    }
  }
  // The last card needs these frames to finish turning before its scale is read.
  Step(40);
  EXPECT_TRUE(Shown("CloseCollectButton"));
  EXPECT_EQ(card0->transform().localScale.x, 1.f) << "the card turned face up";

  // The back control waits while the reveal is open.
  PressBack();
  Step(10);
  // The ten frames before this give a wrongly accepted back press time to change the scene.
  EXPECT_EQ(startup_test::ActiveScene(), SceneLoader::sceneBlacksmith);
  ASSERT_TRUE(Tap("CloseCollectButton"));
  Step();
  EXPECT_FALSE(Collect().IsCollectOpen());
  EXPECT_FALSE(Shown("CollectPanel"));
}

TEST_F(BlacksmithRoad, AtMostFiveKnownCardsAreRevealedInTheLargePack) {
  StartWith(500, 50);
  EnterBlacksmith();

  // The order of the steps shows in the result. Dropping 99999 first leaves 1 to 7, the cut keeps
  // 1 to 5, and the reversal gives 5 to 1. Cutting first would leave only four cards, and
  // reversing first would keep 7 to 3.
  Collect().OpenCollectPanel({1, 2, 99999, 3, 4, 5, 6, 7});
  Step(2 * 60);

  EXPECT_EQ(Collect().ShownCards(), (std::vector<int>{5, 4, 3, 2, 1})) << "an unknown id is skipped, the rest cut at five";
  EXPECT_FALSE(Shown("CollectPackSmall"));
}

TEST_F(BlacksmithRoad, ARevealOfNoKnownCardOffersTheWayOutAtOnce) {
  StartWith(500, 50);
  EnterBlacksmith();

  // With no card to tap there is no last tap to bring up the close button, so the panel must show
  // it by itself or the player would be stuck.
  Collect().OpenCollectPanel({99999});
  Step(2 * 60);

  EXPECT_TRUE(Collect().ShownCards().empty());
  EXPECT_FALSE(Shown("CollectCard0"));
  ASSERT_TRUE(Tap("CloseCollectButton"));
  Step();
  EXPECT_FALSE(Collect().IsCollectOpen());
}

TEST_F(BlacksmithRoad, LeavingWithTheBoosterDetailsOpenTakesThreePresses) {
  StartWith(500, 50);
  EnterBlacksmith();
  ASSERT_TRUE(TapForge("ForgeContainer/ForgeButton"));
  Step();
  ASSERT_TRUE(Booster().IsBoosterOpen());
  ASSERT_TRUE(Tap("BoosterType2"));
  Step();
  ASSERT_TRUE(Booster().IsBoosterDetailsOpen());

  // Each press may undo one layer only: first the details, then the booster list, and only then
  // the scene.
  PressBack();
  EXPECT_FALSE(Booster().IsBoosterDetailsOpen());
  EXPECT_TRUE(Booster().IsBoosterOpen());
  PressBack();
  EXPECT_FALSE(Booster().IsBoosterOpen());
  EXPECT_EQ(startup_test::ActiveScene(), SceneLoader::sceneBlacksmith);
  PressBack();
  EXPECT_TRUE(ReachMainScreen());
}

TEST_F(BlacksmithRoad, TheBoosterDetailsShowTheTablesDurationGuaranteeAndPrice) {
  StartWith(500, 50);
  EnterBlacksmith();
  const auto& boosters = LocalGameData::MetaData().ForgeBoostersMetadata();
  // Entries 2 and 3 are read by index below, so a shorter table has to stop the test here.
  ASSERT_GE(boosters.size(), 4u);
  // The price labels start at type 2: label 0 belongs to type 2, priced in gold, and label 1 to
  // type 3, priced in diamonds. Types 0 and 1 are the free and the video booster.
  EXPECT_EQ(Booster().boosterTypePrices[0]->text(), std::to_string(boosters[2].Price.Gold));
  EXPECT_EQ(Booster().boosterTypePrices[1]->text(), std::to_string(boosters[3].Price.Diamond));
  EXPECT_EQ(Booster().boosterDetailsPrices[1]->text(), std::to_string(boosters[3].Price.Diamond));
  ASSERT_TRUE(TapForge("ForgeContainer/ForgeButton"));
  Step();

  ASSERT_TRUE(Tap("BoosterType3"));
  Step();

  // The title keys count from one while the types count from zero, so type 3 reads Forge4.
  EXPECT_EQ(Booster().titleLabel->text(), ui::Localization::Get("Forge4"));
  EXPECT_EQ(Booster().cardsAmountLabel->text(), "5");
  EXPECT_EQ(Booster().timeLabel->text(), blacksmith::BoosterTimeText(boosters[3].Interval));
  EXPECT_EQ(Booster().descriptionLabel->text(), LocalizationManager::GetKeys(LangKeys::CardUltraRareGuaranteed));
  EXPECT_EQ(Booster().Price(), boosters[3].Price.Diamond);
  EXPECT_TRUE(Shown("DetailsPrice3"));
  EXPECT_FALSE(Shown("DetailsPrice2"));
  EXPECT_TRUE(Shown("DetailsPackLarge"));

  ASSERT_TRUE(Tap("BoosterDetailsClose"));
  // A second booster is opened after the first, so every field left over from type 3 has to be
  // overwritten: five cards become three and the large pack becomes the small one.
  ASSERT_TRUE(Tap("BoosterType0"));
  Step();
  EXPECT_EQ(Booster().cardsAmountLabel->text(), "3");
  EXPECT_EQ(Booster().descriptionLabel->text(), LocalizationManager::GetKeys(LangKeys::Booster1Desc));
  EXPECT_TRUE(Shown("DetailsPackSmall"));
}

TEST_F(BlacksmithRoad, TheUpgradeListShowsCardsWithSpareCopiesTheUpgradableFirst) {
  StartWith(500, 50, [&] {
    // Each pair is a card id and its copies, one case for each card: 1 has nothing to spare, 2 too
    // little, 3 enough, 4 enough but at the top level, and 5 enough at a level whose step costs
    // diamonds.
    GiveCopies({{1, 4}, {2, 5}, {3, 40}, {4, 40}, {5, 100}});
    SetCardLevel(4, 29);
    SetCardLevel(5, 8);
  });
  EnterBlacksmith();
  ASSERT_TRUE(TapForge("UpgradeButton"));
  Step(3);
  ASSERT_TRUE(Sell().IsSellOpen());

  EXPECT_FALSE(Shown("UpgradeRow1")) << "four copies are kept";
  ASSERT_TRUE(Shown("UpgradeRow2"));
  // Four copies are kept back, so five copies count as one spare. Card 2 is entry 1 of the card
  // list, hence the index one below its id.
  EXPECT_EQ(Sell().RowOf(2)->cardsAmountLabel->text(), "1/" + std::to_string(*LocalGameData::DeckData().TotalCardsList()[1].RequiredAmount()));
  EXPECT_FALSE(Shown(Sell().RowOf(2)->UpgradeTagButton()));
  const std::string max = LocalizationManager::GetKeys(LangKeys::Max);
  EXPECT_EQ(Sell().RowOf(4)->cardsAmountLabel->text(), max);
  EXPECT_EQ(Sell().RowOf(4)->costLabel->text(), max);
  EXPECT_FALSE(Shown(Sell().RowOf(4)->UpgradeTagButton())) << "no level above 29";
  EXPECT_TRUE(Shown(Sell().RowOf(3)->UpgradeTagButton()));
  ASSERT_TRUE(Shown(Sell().RowOf(5)->UpgradeTagButton()));
  EXPECT_TRUE(Sell().RowOf(5)->IsDiamondCost()) << "the service charges diamonds for the step from level 8";
  // The upgrade table is read by the current level, so entry 8 prices the step from 8 to 9.
  EXPECT_EQ(Sell().RowOf(5)->costLabel->text(), std::to_string(LocalGameData::MetaData().CardUpgradeAt(8)->Diamond));
  // The upgradable rows come first, the later owned card before the earlier.
  const auto order = Sell().upgradeGrid->GetChildList();
  // Only cards 3 and 5 can be upgraded, so the first two places are theirs. Cards 2 and 4 are
  // listed too but must not come before them.
  ASSERT_GE(order.size(), 2u);
  EXPECT_EQ(order[0]->gameObject().name(), "UpgradeRow5");
  EXPECT_EQ(order[1]->gameObject().name(), "UpgradeRow3");
  EXPECT_FALSE(Shown("NoCards"));
  EXPECT_FALSE(View().headingBackButton->isEnabled()) << "the heading sits above the list without its back button";

  ASSERT_TRUE(Tap("UpgradeCloseButton"));
  Step();
  EXPECT_FALSE(Sell().IsSellOpen());
  EXPECT_TRUE(View().headingBackButton->isEnabled());
}

TEST_F(BlacksmithRoad, TheUpgradeListSaysSoWhenNoCardHasSpareCopies) {
  StartWith(500, 50);
  EnterBlacksmith();
  ASSERT_TRUE(TapForge("UpgradeButton"));
  Step(3);
  EXPECT_TRUE(Shown("NoCards"));
}

}  // namespace
}  // namespace collectiontest

namespace collectiontest {
namespace {

TEST_F(BlacksmithRoad, InTheFirstPlayTheLocalForgesTakeTheBoosterAndGiveTheTutorialsCards) {
  StartNewPlayer();
  EnterBlacksmith();
  // The list is filled by the test. Its presence keeps the purchase local: the next test leaves it
  // empty and the same call goes to the service.
  Model().ForgeList = std::vector<BlacksmithModel::ForgeData>(5, BlacksmithModel::ForgeData(false, 0, StartTime(), false));
  // The collect below takes its cards from this list and the reveal deals them in reverse, giving
  // 28, 28, 28, 2, 2.
  Model().cardsList = {2, 2, 28, 28, 28};
  const int purchases = SentCount("PURCHASE_FORGE_BOOSTER");
  Controller().OnClickedSmith(0);

  // Whatever forge and booster were chosen, forge 0 of the local records takes the free booster.
  Booster().OnClickedBooster(3);
  Booster().PurchaseForgeBoosterRequest(false);
  Step();
  EXPECT_EQ(SentCount("PURCHASE_FORGE_BOOSTER"), purchases) << "nothing is sent";
  ASSERT_TRUE(Model().ForgeList->at(0).IsUnlocked());
  // Booster 3 was clicked, yet type 0 is recorded.
  EXPECT_EQ(Model().ForgeList->at(0).BoosterType(), 0);
  EXPECT_FALSE(Booster().IsBoosterOpen());

  // The collect follows at once, with no clock moved, so the local forge does not wait for its
  // booster's duration.
  Collect().OnCollectBoosters();
  Step(2 * 60);
  EXPECT_EQ(SentCount("COLLECT_FORGE_BOOSTER"), 0);
  EXPECT_EQ(Collect().ShownCards(), (std::vector<int>{28, 28, 28, 2, 2}));
  // Collecting sets the type back to -1, the mark of an empty forge, which is what lets the widget
  // return to IDLE.
  EXPECT_EQ(Model().ForgeList->at(0).BoosterType(), -1);
  EXPECT_EQ(Forge(0).CurrentForgeStatus(), Status::IDLE);
  EXPECT_FALSE(Loading());
}

TEST_F(BlacksmithRoad, InTheFirstPlayWithoutLocalForgesThePurchaseGoesToTheService) {
  StartNewPlayer();
  EnterBlacksmith();
  // This is the precondition of the whole test: with a local list the purchase would never reach
  // the service.
  ASSERT_FALSE(Model().ForgeList.has_value());
  Controller().OnClickedSmith(0);

  Booster().OnClickedBooster(0);
  Booster().PurchaseForgeBoosterRequest(false);
  // The purchase is answered over later frames, and the loading screen closes when the answer has
  // been handled.
  ASSERT_TRUE(WaitWhileLoading());
  Step(2);

  EXPECT_EQ(SentCount("PURCHASE_FORGE_BOOSTER"), 1);
  EXPECT_FALSE(Model().ForgeList.has_value()) << "no absent list is touched";
  // The booster is found in the data received from the service, not in the model's local list.
  EXPECT_EQ(LocalGameData::BlacksmithData().ForgeList()[0].BoosterType(), 0);
}

}  // namespace
}  // namespace collectiontest
