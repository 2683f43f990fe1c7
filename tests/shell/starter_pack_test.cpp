// The starter pack on the game's road: when the main screen offers it, what the popup shows, and
// its purchase with the store stand-in and the embedded backend.

#include <chrono>
#include <functional>
#include <string>

#include "battle/definitions/card_model.h"
#include "battle/definitions/hero_stats.h"
#include "data/catalogue/cached_resources.h"
#include "foundation/local_save/local_save_data.h"
#include "platform/savefile/date_time.h"
#include "platform/ui/ui.h"
#include "shell/store/starter_pack.h"
#include "startup/scene_loader.h"
#include "tests/shell/purchase_fixture.h"

namespace shelltest {
namespace {

using savefile::DateTime;
using std::chrono::hours;

// Puts a player into the state where the starter pack may be offered, lets the main screen decide,
// and then checks the popup or buys from it. The account is edited while the game is stopped and
// read at the restart. The battle flag and the local times are set afterwards, in the running
// game, and the hub is then loaded again to run the check with them. The offer tests vary these
// conditions, while the purchase tests meet them all and follow the payment to the player's goods.
class StarterPackRoad : public PurchaseRoad {
 protected:
  // A player past the tutorial with `battles` fought, on the main screen again.
  void StartAPlayerWithBattles(int battles, bool ownsTheKing = false) {
    // The order matters: the first start creates the account, and its sections are changed only
    // while the game is stopped, so that the restart loads the edited values.
    StartAPlayerPastTheTutorial();
    StopTheGame();
    EditSection("ranking", [&](backend::Json& ranking) { ranking["playerBattles"] = battles; });
    // Hero 18 is the one the pack brings, so owning it already should rule out the offer.
    if (ownsTheKing)
      EditSection("heroes", [](backend::Json& heroes) { heroes["allHeroes"].push_back({{"heroID", 18}}); });
    RestartTheGame();
  }

  // The main screen started again, as after a battle, with its starter-pack check.
  void ReturnToTheHub() {
    // Loading the scene again is what runs the check, so conditions set in the running game have
    // no effect until this call.
    engine::SceneManager::LoadScene(SceneLoader::sceneMainScreen);
    Step(3, 0.05);
  }

  // Null stands for "no offer on screen", whether the popup was never made, was destroyed or is
  // hidden. Tests call it again to see whether the offer has closed.
  static PopupStarterPack* Popup() {
    auto* go = Modals::Instance()->_starterPackObj.Get();
    return go && Shown(go) ? go->GetComponent<PopupStarterPack>() : nullptr;
  }
};

struct OfferCase {
  const char* name;
  // Battles stored in the account: the cases expect 5 to be too few and 6 to be enough.
  int battles;
  // Kept by the scene loader for the current run, apart from the count stored in the account.
  bool battledThisRun;
  bool ownsTheKing;
  // Hours before now; negative: absent.
  double firstAccessHoursAgo;
  // When the offer was last shown; the cases expect it again after 9 hours but not after 7.
  double lastShownHoursAgo;
  bool offered;
};

class StarterPackOffer : public StarterPackRoad, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(StarterPackOffer, IsMadeOnlyWhenEveryConditionHolds) {
  const OfferCase& c = GetParam();
  StartAPlayerWithBattles(c.battles, c.ownsTheKing);
  // The start has loaded the main screen once already. An offer made then would leave a popup up
  // and make the result below meaningless.
  ASSERT_FALSE(Popup()) << "not before a battle of this run";
  SceneLoader::Instance()->SetHasBattled(c.battledThisRun);
  auto& local = LocalSaveData::LocalData();
  const DateTime now = DateTime::Now();
  // Turns hours, fractions allowed, into a moment before now. 9 gives nine hours ago, while -1
  // gives MinValue, the mark for a time never set.
  auto ago = [&](double h) {
    return h < 0 ? DateTime::MinValue() : now - std::chrono::duration_cast<savefile::TimeSpan>(std::chrono::duration<double, std::ratio<3600>>(h));
  };
  local.SetFirstAccessTime(ago(c.firstAccessHoursAgo));
  local.SetStarterPackLastShownTime(ago(c.lastShownHoursAgo));

  ReturnToTheHub();
  // Compares both as booleans, so an offer made wrongly fails just as one that is missing.
  EXPECT_EQ(Popup() != nullptr, c.offered);
  // Showing the offer must store the present time. In the case shown nine hours ago the old time
  // would give 540 minutes here, far above the limit of 1.
  if (c.offered)
    EXPECT_LT(savefile::TotalMinutes(DateTime::Now() - local.StarterPackLastShownTime()), 1.0)
        << "the offer's time is kept";
}

// Every refused row changes one field of the first row, so a failure points at one condition. The
// first week is tested with 7 * 24 + 1 = 169 hours, an hour past its end.
INSTANTIATE_TEST_SUITE_P(
    Conditions, StarterPackOffer,
    ::testing::Values(OfferCase{"EveryConditionHolds", 6, true, false, 24, -1, true},
                      OfferCase{"ShownNineHoursAgo", 6, true, false, 24, 9, true},
                      OfferCase{"NoBattleThisRun", 6, false, false, 24, -1, false},
                      OfferCase{"FiveBattles", 5, true, false, 24, -1, false},
                      OfferCase{"OwnsTheKing", 6, true, true, 24, -1, false},
                      OfferCase{"FirstWeekOver", 6, true, false, 7 * 24 + 1, -1, false},
                      OfferCase{"NoFirstAccess", 6, true, false, -1, -1, false},
                      OfferCase{"ShownSevenHoursAgo", 6, true, false, 24, 7, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StarterPackRoad, ShowsTheCatalogueAmountsThePriceTheHeroAndTheCard) {
  StartAPlayerWithBattles(6);
  SceneLoader::Instance()->SetHasBattled(true);
  // First access is set to now, which puts the player inside the first week.
  LocalSaveData::LocalData().SetFirstAccessTime(DateTime::Now());
  ReturnToTheHub();
  PopupStarterPack* popup = Popup();
  ASSERT_TRUE(popup);
  const auto& pack = LocalGameData::VirtualGoodsData().StarterPack();
  EXPECT_EQ(popup->goldLabel->text(), std::to_string(pack.Gold));
  EXPECT_EQ(popup->diamondLabel->text(), std::to_string(pack.Diamond));
  EXPECT_EQ(popup->heroExpLabel->text(), std::to_string(pack.HeroExp));
  EXPECT_EQ(popup->_productId, pack.ProductId);
  std::string listed;
  // The price comes from the store's own list, matched by product id. It stays empty if the pack
  // is not listed, which the next check catches before an empty label could match it.
  for (const auto& product : IAPManager::Instance()->ProductCollection())
    if (product.definition.id == pack.ProductId) listed = product.metadata.localizedPriceString;
  EXPECT_FALSE(listed.empty()) << "the store lists the starter pack";
  EXPECT_EQ(popup->priceLabel->text(), listed);
  // Find gives the catalogue's general type, so the casts also check that 13 is a card and 18 a
  // hero; a wrong kind gives null and stops the test.
  auto* card = dynamic_cast<CardModel*>(CachedResources::GetCachedCards().Find(13));
  auto* hero = dynamic_cast<HeroStats*>(CachedResources::GetCachedHeroes().Find(18));
  ASSERT_TRUE(card && hero);
  EXPECT_EQ(popup->cardLabel->text(), card->cardName());
  EXPECT_EQ(popup->heroLabel->text(), hero->heroName());
}

}  // namespace
}  // namespace shelltest

namespace shelltest {
namespace {

// Adds the steps that the purchase tests share: bringing up an offer, tapping its button and
// looking for the goods in the player's data.
class StarterPackPurchase : public StarterPackRoad {
 protected:
  // The offer open on the main screen of a player who may buy it.
  PopupStarterPack& OpenTheOffer() {
    StartAPlayerWithBattles(6);
    SceneLoader::Instance()->SetHasBattled(true);
    LocalSaveData::LocalData().SetFirstAccessTime(DateTime::Now());
    ReturnToTheHub();
    PopupStarterPack* popup = Popup();
    // An EXPECT because ASSERT can be used only in functions that return nothing, and this one
    // returns the popup.
    EXPECT_TRUE(popup);
    return *popup;
  }
  // Looks for hero 18 among the player's heroes as the game holds them now, so it follows whatever
  // the last answer brought.
  static bool OwnsTheKing() {
    for (const auto& hero : LocalGameData::HeroData().AllHeroes())
      if (hero.HeroID() == 18) return true;
    return false;
  }
  static bool OwnsExcalibur() {
    for (const auto& card : LocalGameData::DeckData().TotalCardsList())
      if (card.CardID() == 13) return true;
    return false;
  }
  // Taps the offer's buy button where it is drawn.
  static void TapBuy(PopupStarterPack& popup) {
    engine::Transform* buy = popup.transform().Find("BuyButton");
    ASSERT_TRUE(buy);
    ASSERT_TRUE(ui::Camera::ClickObject(buy->gameObject()));
  }
};

TEST_F(StarterPackPurchase, BringsTheHeroAndTheCardAndClosesTheOffer) {
  PopupStarterPack& popup = OpenTheOffer();
  // The hero must be missing beforehand, or finding it later would not show that the purchase
  // brought it.
  ASSERT_FALSE(OwnsTheKing());
  const int diamondsBefore = LocalGameData::CurrencyData().Diamond();
  TapBuy(popup);
  // One frame for the tap to take effect, since the loading popup is expected from the first look
  // of the watch below.
  Step();
  // From the payment to the answer of the starter pack's event the loading popup holds, so no
  // second payment can start: every frame until the offer closes has it up.
  bool heldThroughout = true;
  ASSERT_TRUE(world().StepUntil(
      [&] {
        // Once false, the flag stays false, so a single frame without the loading popup fails the
        // test. Frames after the offer has closed are not counted.
        if (Popup()) heldThroughout = heldThroughout && Modals::Instance()->IsLoading();
        return !Popup();
      },
      400, 0.05));
  EXPECT_TRUE(heldThroughout);
  Step(3, 0.05);
  EXPECT_FALSE(Modals::Instance()->IsLoading());
  EXPECT_TRUE(OwnsTheKing());
  EXPECT_TRUE(OwnsExcalibur());
  EXPECT_EQ(ServiceDiamonds(), diamondsBefore + LocalGameData::VirtualGoodsData().StarterPack().Diamond);
  EXPECT_TRUE(services::StoreStandIn::KeptTransactionIds().empty());
}

TEST_F(StarterPackPurchase, ACancelledPaymentLeavesTheOfferOpenAndNothingBought) {
  PopupStarterPack& popup = OpenTheOffer();
  // Set before the tap, so that the payment made by it already fails.
  services::Settings().store.outcome = services::PurchaseOutcome::Fail;
  TapBuy(popup);
  Settle();
  // The offer stays up with no loading popup over it, so the player can try again.
  EXPECT_TRUE(Popup());
  EXPECT_FALSE(Modals::Instance()->IsLoading());
  EXPECT_FALSE(OwnsTheKing());
}

TEST_F(StarterPackPurchase, IsPaidOnceWhenTheGameStopsBeforeTheReceiptsAnswer) {
  PopupStarterPack& popup = OpenTheOffer();
  const int diamondsBefore = LocalGameData::CurrencyData().Diamond();
  TapBuy(popup);
  // Stops at the first frame that shows the payment as made, and no further frame runs before the
  // restart, so the receipt is still unanswered.
  ASSERT_TRUE(world().StepUntil([] { return services::StoreStandIn::paymentCount() == 1; }, 20));

  RestartTheGame();
  Settle();
  // After the restart the kept transaction is taken up again and finished, without another tap on
  // the button.
  EXPECT_TRUE(services::StoreStandIn::KeptTransactionIds().empty());
  EXPECT_TRUE(OwnsTheKing()) << "the receipt's grant brought the hero";
  EXPECT_EQ(ServiceDiamonds(), diamondsBefore + LocalGameData::VirtualGoodsData().StarterPack().Diamond);
  // A second restart looks for a double grant: if the receipt were honoured again, the balance
  // would hold the pack's diamonds twice.
  RestartTheGame();
  Settle();
  EXPECT_EQ(ServiceDiamonds(), diamondsBefore + LocalGameData::VirtualGoodsData().StarterPack().Diamond);
}

}  // namespace
}  // namespace shelltest
