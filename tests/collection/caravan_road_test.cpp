// The caravan on the game's road, played through the toolkit's pointer on virtual time with the
// embedded backend: hiring a hero and opening a chest at the service's prices, the renewal on
// the service's clock while the device's runs ahead, the video rush with and without a view, and
// the main screen's badge for a renewal not seen yet.

#include <chrono>
#include <string>

#include "battle/definitions/hero_stats.h"
#include "foundation/popups/popup_modal.h"
#include "tests/collection/caravan_fixture.h"

namespace collectiontest {
namespace {

using namespace std::chrono_literals;

// Heroes the new player does not own.
constexpr int kHeroA = 13, kHeroB = 14;
constexpr int kChest = 999;

bool Owns(int heroId) {
  for (const auto& hero : LocalGameData::HeroData().AllHeroes())
    if (hero.HeroID() == heroId) return true;
  return false;
}

TEST_F(CaravanRoad, AHireTakesTheGoldOnceGreysTheSlotAndTheCaravanLeavesAfterTheLast) {
  StartWith(Json::array({Slot(kHeroA), Slot(kHeroB, false), Slot(kChest, false)}), 3600);
  EnterCaravan();
  const int price = FindHeroStats(kHeroA)->price;
  ASSERT_GT(price, 0);
  const int gold = LocalGameData::CurrencyData().Gold();
  EXPECT_NEAR(View().CaravanX(), CaravanView::kIn, 0.01) << "two of three slots sold: the caravan stays";

  ASSERT_TRUE(Tap(SlotButton(0).gameObject()));
  Wait(0.6);
  EXPECT_TRUE(Shown("HeroDescriptionPanel")) << "the tapped hero goes to the hire panel";
  EXPECT_EQ(View().heroDescription->price->text(), std::to_string(price)) << "the gold hire price, not the tavern's";
  ASSERT_TRUE(Tap(View().BtnHire()->gameObject()));
  Step(2);
  ASSERT_TRUE(ConfirmPayment());
  ASSERT_TRUE(WaitWhileLoading());
  Wait(1);

  EXPECT_EQ(SentCount("PURCHASE_CARAVAN_SLOT"), 1);
  EXPECT_EQ(LocalGameData::CurrencyData().Gold(), gold - price);
  EXPECT_EQ(StoredSection("balance")["gold"], gold - price) << "the service took the price once";
  EXPECT_TRUE(Owns(kHeroA));
  EXPECT_FALSE(LocalGameData::CaravanData().caravanSlots()[0].isActive);
  EXPECT_FALSE(SlotButton(0).isEnabled()) << "a hired slot stays off until the renewal";
  EXPECT_FALSE(Shown("HeroDescriptionPanel"));
  // Greyed, its price label faded.
  EXPECT_EQ(View().SlotFace(0)->heroSprite->color().r, 0.5f);
  EXPECT_EQ(View().SlotFace(0)->goldPriceLabel->color().a, 0.5f);
  // The last slot gone, the caravan drives away to the left.
  Wait(3.5);
  EXPECT_LT(View().CaravanX(), -1.f);

  // A tap on the greyed slot does nothing.
  EXPECT_FALSE(Tap(SlotButton(0).gameObject()) && Shown("HeroDescriptionPanel"));
  EXPECT_EQ(SentCount("PURCHASE_CARAVAN_SLOT"), 1);
}

TEST_F(CaravanRoad, AChestIsOpenedAtOnceAndPaysTheServicesReward) {
  StartWith(Json::array({Slot(kChest), Slot(kHeroA), Slot(kHeroB)}), 3600);
  EnterCaravan();
  const int gold = LocalGameData::CurrencyData().Gold();

  ASSERT_TRUE(Tap(SlotButton(0).gameObject()));
  ASSERT_TRUE(WaitWhileLoading());
  EXPECT_EQ(Modals::Instance()->_confirmationPopup.Get() == nullptr ||
                !Modals::Instance()->_confirmationPopup->activeInHierarchy(),
            true)
      << "a chest asks for no confirmation";
  EXPECT_EQ(SentCount("PURCHASE_CARAVAN_SLOT"), 1);
  EXPECT_GT(LocalGameData::CurrencyData().Gold(), gold);
  EXPECT_EQ(StoredSection("balance")["gold"], LocalGameData::CurrencyData().Gold());
  Wait(3);  // the coins' flight
  EXPECT_EQ(SlotButton(0).transform().GetChild(0).gameObject().GetComponent<ui::Sprite>()->spriteName, "baus2");
  EXPECT_FALSE(SlotButton(0).isEnabled());
  EXPECT_NEAR(SlotButton(0).transform().localScale.x, 1.f, 1e-4) << "the pulses end at the slot's size";
  EXPECT_FALSE(Shown("BlockHelper"));
}

TEST_F(CaravanRoad, TheOfferExpiresOnTheServicesClockWithOneRefreshAndTheBell) {
  // Renewed a minute and a half short of the interval by the service's clock; the device's clock,
  // two hours ahead, would call it long expired.
  StartWith(Json::array({Slot(kHeroA), Slot(kHeroB), Slot(kChest)}), DueIn(90));
  EnterCaravan();
  EXPECT_EQ(Countdown(), "0:01:30");
  EXPECT_EQ(SentCount("REQUEST_PLAYER_DATA:caravan"), 0) << "nothing is due by the service's clock";
  EXPECT_EQ(Model().RenewDiamondCost(), 1);
  const auto renewedBefore = LocalGameData::CaravanData().LastRefreshedTime();
  auto* bell = View().bellAnimator.Get();
  const int bells = bell->playCount();

  // 31 s in, the last minute: the rush goes off.
  Advance(31s);
  Wait(2);
  EXPECT_FALSE(Controller().btnRenew->isEnabled());

  Advance(60s);
  Wait(3);
  EXPECT_EQ(SentCount("REQUEST_PLAYER_DATA:caravan"), 1) << "exactly one refresh";
  EXPECT_FALSE(Loading());
  EXPECT_GT(LocalGameData::CaravanData().LastRefreshedTime(), renewedBefore);
  EXPECT_EQ(bell->playCount(), bells + 1);
  EXPECT_EQ(bell->currentState(), "BellAnim");
  EXPECT_TRUE(Controller().btnRenew->isEnabled());
  EXPECT_EQ(LocalSaveData::LocalData().CaravanLastRefreshedTime(), LocalGameData::CaravanData().LastRefreshedTime())
      << "a renewal seen on the screen is no news for the main screen";
  Wait(10);
  EXPECT_EQ(SentCount("REQUEST_PLAYER_DATA:caravan"), 1);
}

TEST_F(CaravanRoad, ARenewalNotSeenYetShowsTheBadgeOnTheNextMainScreenUntilTheCaravanIsVisited) {
  StartWith(Json::array({Slot(kHeroA), Slot(kHeroB), Slot(kChest)}), 60);
  EnterCaravan();
  SceneLoader::Load(SceneLoader::sceneMainScreen);
  ASSERT_TRUE(ReachScene(SceneLoader::sceneMainScreen));
  Step(5);
  EXPECT_FALSE(Shown("CaravanAlertIcon")) << "the offer was seen";

  // A day later the game starts again: its full load brings the renewal.
  Advance(std::chrono::seconds(IntervalSeconds() + 60));
  Restart();
  Step(5);
  EXPECT_TRUE(Shown("CaravanAlertIcon"));

  EnterCaravan();
  SceneLoader::Load(SceneLoader::sceneMainScreen);
  ASSERT_TRUE(ReachScene(SceneLoader::sceneMainScreen));
  Step(5);
  EXPECT_FALSE(Shown("CaravanAlertIcon"));
}

TEST_F(CaravanRoad, AVideoRushRenewsOnlyAgainstAViewTheServiceWasToldOf) {
  StartWith(Json::array({Slot(kHeroA, false), Slot(kHeroB), Slot(kChest)}), 3600, 5000, 100, 2h, true);
  EnterCaravan();
  ASSERT_TRUE(LocalGameData::CaravanData().CanUseVideo());
  const auto renewed = LocalGameData::CaravanData().LastRefreshedTime();

  // A claim without a view: refused, nothing changes, no loading popup.
  Controller().WatchedVideo();
  Step(5);
  EXPECT_EQ(SentCount("RUSH_CARAVAN:true"), 1);
  EXPECT_EQ(LocalGameData::CaravanData().LastRefreshedTime(), renewed);
  EXPECT_FALSE(Loading());
  EXPECT_FALSE(LocalGameData::CaravanData().caravanSlots()[0].isActive);

  // The rush button's video, watched to its end.
  ASSERT_TRUE(Tap(Controller().btnRenew->gameObject()));
  Step(2);
  auto* choice = Modals::Instance()->_coinVideoPopup.Get();
  ASSERT_TRUE(choice && choice->activeInHierarchy());
  ASSERT_TRUE(Tap(choice->GetComponent<PopupModal>()->posBtn->gameObject()));
  ASSERT_TRUE(world().StepUntil([&] { return SentCount("RUSH_CARAVAN:true") == 2; }, 60 * 20, 0.05)) << "no video rush";
  ASSERT_TRUE(world().StepUntil([&] { return LocalGameData::CaravanData().LastRefreshedTime() > renewed; }, 200, 0.05));
  EXPECT_TRUE(LocalGameData::CaravanData().caravanSlots()[0].isActive) << "the renewal's slots are all new";
  EXPECT_FALSE(LocalGameData::CaravanData().CanUseVideo()) << "the video's cooldown starts again";
  EXPECT_EQ(View().bellAnimator->currentState(), "BellAnim");
}

TEST_F(CaravanRoad, RefusedPurchasesChangeNothingAndCloseTheLoadingPopup) {
  StartWith(Json::array({Slot(kHeroA), Slot(kHeroB), Slot(kChest)}), 3600);
  EnterCaravan();
  const int gold = LocalGameData::CurrencyData().Gold();
  backend::Reply refused;
  refused.hasErrors = true;
  refused.text = "refused";
  backend::Reply wrongKind;
  wrongKind.scriptData = backend::Document(Json{{"result", "chest"}});
  for (const backend::Reply* reply : {&refused, &wrongKind}) {
    Modals::ShowLoadingPopup();
    EXPECT_FALSE(Controller().OnSlotReply(*reply, 0, "hero", {}));
    EXPECT_FALSE(Loading());
  }
  EXPECT_TRUE(LocalGameData::CaravanData().caravanSlots()[0].isActive);
  EXPECT_EQ(LocalGameData::CurrencyData().Gold(), gold);
  EXPECT_FALSE(Owns(kHeroA));
}

TEST_F(CaravanRoad, AFailedRenewalClosesTheLoadingPopupAndWaitsBeforeAskingAgain) {
  StartWith(Json::array({Slot(kHeroA), Slot(kHeroB), Slot(kChest)}), 3600);
  EnterCaravan();
  backend::Reply refused;
  refused.hasErrors = true;
  Controller().hasRefreshed = true;
  Modals::ShowLoadingPopup();
  EXPECT_FALSE(Controller().OnRefreshReply(refused));
  EXPECT_FALSE(Loading());
  EXPECT_FALSE(Controller().hasRefreshed);
  EXPECT_GE(Controller().RetryAt(), engine::Time::realtimeSinceStartup() + 29.f);
}

}  // namespace
}  // namespace collectiontest
