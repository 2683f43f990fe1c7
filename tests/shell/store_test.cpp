// The store popup on its own, against a scripted backend: the copies and prices of the card
// offers, the countdown and its renewal, the purchase of an offer, the gold, diamond and combo
// packs with the weekend rule, and the daily and video gold.

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>

#include "battle/definitions/card_model.h"
#include "battle/widgets/action_card.h"
#include "shell/card_description/show_card_description.h"
#include "tests/shell/store_fixture.h"
#include "tests/support/param_names.h"

namespace shelltest {
namespace {

using savefile::DateTime;
using savefile::DateTimeKind;
using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;

// ---- the copies an offer sells -----------------------------------------------------------------

struct CopiesCase {
  // Labels the case in test output through PrintTo. The remaining fields are the two arguments of
  // StoreCards::CardsQuantity and the copies it must return.
  const char* name;
  Rarity rarity;
  int playerLevel;
  int copies;
};
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of the struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const CopiesCase& c, std::ostream* os) { *os << c.name; }

class StoreCopies : public ::testing::TestWithParam<CopiesCase> {};

// CardsQuantity is called on the class with plain values, so these cases need neither an open
// store nor the scripted backend.
TEST_P(StoreCopies, GrowWithThePlayerLevelByRarity) {
  EXPECT_EQ(StoreCards::CardsQuantity(GetParam().rarity, GetParam().playerLevel), GetParam().copies);
}

// At levels 1, 10 and 30 a common card sells 1, 6 and 16 copies, which fits one plus half the
// level rounded down. Rare cards go 1, 3, 7 and ultra rare ones 1, 2, 4. A legendary is still at 1
// on level 10 and reaches 3 by level 30. At level 1 the four rarities all start from a single
// copy.
INSTANTIATE_TEST_SUITE_P(
    StoreCards, StoreCopies,
    ::testing::Values(CopiesCase{"level 1 common", Rarity::Common, 1, 1}, CopiesCase{"level 1 rare", Rarity::Rare, 1, 1},
                      CopiesCase{"level 1 ultra rare", Rarity::UltraRare, 1, 1},
                      CopiesCase{"level 1 legendary", Rarity::Legendary, 1, 1},
                      CopiesCase{"level 10 common", Rarity::Common, 10, 6},
                      CopiesCase{"level 10 rare", Rarity::Rare, 10, 3},
                      CopiesCase{"level 10 ultra rare", Rarity::UltraRare, 10, 2},
                      CopiesCase{"level 10 legendary", Rarity::Legendary, 10, 1},
                      CopiesCase{"level 30 common", Rarity::Common, 30, 16},
                      CopiesCase{"level 30 rare", Rarity::Rare, 30, 7},
                      CopiesCase{"level 30 ultra rare", Rarity::UltraRare, 30, 4},
                      CopiesCase{"level 30 legendary", Rarity::Legendary, 30, 3}),
    testsupport::PrintedName{});

// ---- the countdown's text ----------------------------------------------------------------------

struct CountdownCase {
  const char* name;
  // May be negative, when the moment of renewal already lies behind the clock.
  savefile::TimeSpan remaining;
  const char* text;
};
void PrintTo(const CountdownCase& c, std::ostream* os) { *os << c.name; }

class StoreCountdown : public ::testing::TestWithParam<CountdownCase> {};

// The expected texts begin with a space because the result is appended to the words of the
// subtitle, as in "New cards in 0:00:00".
TEST_P(StoreCountdown, ShowsTheHoursWithinTheDayMinutesAndSeconds) {
  EXPECT_EQ(StoreCards::RemainingText(GetParam().remaining), GetParam().text);
}

// A negative rest is held at zero instead of showing a minus sign. The hours are those left after
// whole days are taken off: 26 hours and 5 minutes is one day plus 2:05:00, so the text reads
// 2:05:00. Hours are not padded, minutes and seconds take two digits.
INSTANTIATE_TEST_SUITE_P(
    StoreCards, StoreCountdown,
    ::testing::Values(CountdownCase{"exactly zero", savefile::TimeSpan(0), " 0:00:00"},
                      CountdownCase{"run out", -seconds(30), " 0:00:00"},
                      CountdownCase{"59 seconds", seconds(59), " 0:00:59"},
                      CountdownCase{"a day two hours and five minutes", hours(26) + minutes(5), " 2:05:00"},
                      CountdownCase{"a second short of a day", hours(23) + minutes(59) + seconds(59), " 23:59:59"}),
    testsupport::PrintedName{});

// ---- the combo pack's weekends -----------------------------------------------------------------

struct ComboCase {
  const char* name;
  DateTime today;
  // DateTime() stands for a device on which no combo pack has been drawn yet.
  DateTime lastDraw;
  // Whether the day itself may show a combo pack, whatever was drawn before. A day can be offered
  // without a new draw, as on the Sunday that follows a Saturday draw.
  bool offered;
  bool drawn;
};
void PrintTo(const ComboCase& c, std::ostream* os) { *os << c.name; }

class StoreComboWeekends : public ::testing::TestWithParam<ComboCase> {};

// The two functions are checked side by side because they answer different questions: the first
// looks at the weekday alone, the second also at the distance from the last draw.
TEST_P(StoreComboWeekends, ADrawFallsOnAWeekendDayFiveDaysOrMoreAfterTheLast) {
  EXPECT_EQ(StoreModal::IsComboDay(GetParam().today), GetParam().offered);
  EXPECT_EQ(StoreModal::ShouldDrawCombo(GetParam().today, GetParam().lastDraw), GetParam().drawn);
}

// The Friday has thirteen days behind it, so only its weekday can refuse the draw. The Sunday
// after a Saturday draw is one day on and keeps that pack, while a Saturday six days after a
// Sunday draw gets a new one. With the last draw dated a week ahead of today the distance is
// negative, and nothing is drawn until the clock catches up.
INSTANTIATE_TEST_SUITE_P(
    StoreModal, StoreComboWeekends,
    ::testing::Values(ComboCase{"a Wednesday without a draw", DateTime(2026, 12, 23), DateTime(), false, false},
                      ComboCase{"a Friday a week after the last", DateTime(2027, 1, 1), DateTime(2026, 12, 19), false,
                                false},
                      ComboCase{"the first Saturday on a device", DateTime(2026, 12, 26), DateTime(), true, true},
                      ComboCase{"the Sunday after a Saturday draw", DateTime(2026, 12, 27), DateTime(2026, 12, 26),
                                true, false},
                      ComboCase{"the Saturday a week after a draw", DateTime(2027, 1, 2), DateTime(2026, 12, 26), true,
                                true},
                      ComboCase{"the Saturday six days after a Sunday draw", DateTime(2027, 1, 2),
                                DateTime(2026, 12, 27), true, true},
                      ComboCase{"a Saturday after the clock went back", DateTime(2026, 12, 26), DateTime(2027, 1, 2),
                                true, false}),
    testsupport::PrintedName{});

// ---- the offers --------------------------------------------------------------------------------

TEST_F(StoreTest, EachOfferShowsItsCardPriceInItsCurrencyAndCopiesAndAnInactiveOneIsDisabled) {
  // The arguments are gold, diamonds and player experience. The experience values in these tests
  // fit five points to a level starting from level 1, so 45 gives 1 + 45 / 5 = 10.
  SetBalance(0, 0, 45);  // level 10
  OpenStore();
  StoreCards& cards = Cards();
  const char* prices[] = {"100", "15", "1000"};
  const bool gold[] = {true, false, true};
  // The same numbers as the level 10 cases of StoreCopies for common, rare and ultra rare.
  const char* copies[] = {"6", "3", "2"};
  for (int i = 0; i < StoreCards::kOffers; ++i) {
    SCOPED_TRACE("offer " + std::to_string(i));
    const auto at = static_cast<std::size_t>(i);
    EXPECT_EQ(cards.actionCards[at]->CurrentCardModel->cardID, 10 + i);
    EXPECT_EQ(Shown(cards.goldIcons[at].Get()), gold[i]);
    EXPECT_EQ(Shown(cards.diamondIcons[at].Get()), !gold[i]);
    // An offer has a separate price label for each currency, so the one to read follows the
    // currency of the offer.
    EXPECT_EQ(Text(gold[i] ? cards.goldCostLabels[at] : cards.diamondCostLabels[at]), prices[i]);
    EXPECT_EQ(Text(cards.quantityLabels[at]), copies[i]);
  }
  EXPECT_TRUE(cards.productButtons[0]->isEnabled());
  // Disabled is not the same as hidden: a place is hidden only when the store section has no slot
  // for it.
  EXPECT_FALSE(cards.productButtons[2]->isEnabled()) << "a bought offer shows its card with a disabled button";
  EXPECT_TRUE(Shown(&cards.productButtons[2]->gameObject()));
}

TEST_F(StoreTest, TappingAnOfferOpensItsCardInPurchaseModeWhoseBuyButtonSendsThePurchase) {
  // At level 10 the offer in place 1 sells 3 copies, the quantity expected in the request below.
  SetBalance(0, 100, 45);  // level 10
  OpenStore();
  Tap(&Cards().productButtons[1]->gameObject());
  Step(2);
  auto* description = Modals::Instance()->_cardDescriptionPopup.Get();
  ASSERT_TRUE(Shown(description));
  auto* popup = description->GetComponent<ShowCardDescription>();
  EXPECT_EQ(popup->CardID(), 11);
  EXPECT_EQ(Text(popup->buyCostLabel), "15");
  EXPECT_TRUE(Shown(popup->buyCurrencyIcons[1].Get())) << "priced in diamonds";

  Tap(&popup->buyButton->gameObject());
  // Checked before the next Step, so the loading popup must already be up when the tap has been
  // handled, ahead of any reply.
  EXPECT_TRUE(Loading());
  Step();
  EXPECT_FALSE(Shown(description));
  Settle();
  // The slot index counts from zero. No answer is scripted for this event, so the service refuses
  // it, and the loading popup has to close on that refusal too.
  EXPECT_EQ(service_->LastAttributes("event:PURCHASE_CARDS"), (Json{{"slotIndex", 1}, {"quantity", 3}}));
  EXPECT_FALSE(Loading());
}

TEST_F(StoreTest, AStoreSectionWithFewerThanThreeOffersHidesThePlacesWithoutOneAndSaysSo) {
  // Replaces the three offers of SetUp before the store is opened, leaving places 1 and 2 without
  // a slot to draw.
  SetOffers({{10, true, true}}, Wednesday());
  OpenStore();
  EXPECT_TRUE(Shown(&Cards().productButtons[0]->gameObject()));
  EXPECT_FALSE(Shown(&Cards().productButtons[1]->gameObject()));
  EXPECT_FALSE(Shown(&Cards().productButtons[2]->gameObject()));
  EXPECT_TRUE(Logged("holds 1 offers, not offer 2"));
}

TEST_F(StoreTest, ABoughtOfferTakesTheReplysSectionsAndARefusalChangesNothing) {
  SetBalance(500, 20, 0);
  OpenStore();
  const Json refused = Json::parse(R"({"ok":false,"error":{"code":"refused","message":"short of gold"}})");
  service_->answers["event:PURCHASE_CARDS"] = refused;
  // OnClickProduct chooses the offer and BuyCardsRequest then sends the purchase for the chosen
  // one, so the order matters. Calling them directly leaves out the card description popup, which
  // the previous tap test covers.
  Cards().OnClickProduct(0);
  Cards().BuyCardsRequest();
  EXPECT_TRUE(Loading());
  Settle();
  EXPECT_FALSE(Loading()) << "a refusal closes the loading popup";
  // Without experience the player is at level 1, where the quantity is a single copy.
  EXPECT_EQ(service_->LastAttributes("event:PURCHASE_CARDS"), (Json{{"slotIndex", 0}, {"quantity", 1}}));
  EXPECT_TRUE(LocalGameData::StoreData().CardSlots()[0].IsActive());
  EXPECT_EQ(LocalGameData::CurrencyData().Gold(), 500);

  Json deck = Json::parse(R"({"selectedDeck":0,"allCards":[{"cardID":10,"amount":1}],"decks":[]})");
  // One reply carries the store, the deck and the balance, so the device never has to work out the
  // result itself. The gold is the new total, 500 less the price of 100, and slot 0 comes back
  // inactive.
  service_->answers["event:PURCHASE_CARDS"] = Answer(
      {{"store", StoreSection({{10, false, true}, {11, true, false}, {12, false, true}}, Wednesday())},
       {"deck", deck},
       {"balance", {{"gold", 400}, {"diamond", 20}, {"heroExp", 0}, {"playerExp", 0}}}});
  Cards().OnClickProduct(0);
  Cards().BuyCardsRequest();
  Settle();
  EXPECT_FALSE(Loading());
  EXPECT_FALSE(LocalGameData::StoreData().CardSlots()[0].IsActive());
  // The store has not been closed in between, so the button can only change if the reply itself
  // causes a redraw.
  EXPECT_FALSE(Cards().productButtons[0]->isEnabled()) << "the offers are redrawn";
  EXPECT_EQ(LocalGameData::CurrencyData().Gold(), 400);
  EXPECT_EQ(Text(Store()->goldLabel), "400");
  ASSERT_EQ(LocalGameData::DeckData().TotalCardsList().size(), 1u);
}

// ---- the countdown and the renewal -------------------------------------------------------------

TEST_F(StoreTest, TheCountdownAsksForNewOffersOnceOnTheFirstTickAfterTheTimeHasPassed) {
  // Taken from the loaded balance tables instead of being written out, so the times below follow
  // the table.
  const auto interval = LocalGameData::MetaData().StoreCardsRefreshInterval();
  // Refreshed exactly one interval ago, which puts the remaining time at zero and not below it.
  SetOffers({{10, true, true}, {11, true, false}, {12, false, true}}, Wednesday() - interval);
  OpenStore();
  StepSeconds(2);
  EXPECT_EQ(Text(Cards().subtitleLabel), "New cards in 0:00:00");
  // The limit is strict: the request goes out only once the remaining time is negative.
  EXPECT_EQ(service_->Count("event:REQUEST_PLAYER_DATA:store"), 0) << "exactly no time left asks for nothing";

  // The reply holds the section under "data", without the "store" key that a purchase reply uses.
  // Card 13 replaces card 10, so the redraw can be told from the old offers.
  service_->answers["event:REQUEST_PLAYER_DATA:store"] =
      Answer({{"data", StoreSection({{13, true, false}, {11, true, false}, {12, true, true}}, Wednesday())}});
  // StepSeconds runs frames but leaves the frozen wall clock where it is, so this single second is
  // what carries the countdown past zero.
  savefile::WallClock::Advance(seconds(1));
  StepSeconds(3);
  EXPECT_EQ(service_->Count("event:REQUEST_PLAYER_DATA:store"), 1);
  EXPECT_FALSE(Loading());
  EXPECT_EQ(Cards().actionCards[0]->CurrentCardModel->cardID, 13) << "the new offers are drawn";
  // The new offers are dated noon and the clock stands at 12:00:01, so a six hour interval leaves
  // 5:59:59. The three seconds of frames do not count.
  EXPECT_EQ(Text(Cards().subtitleLabel), "New cards in 5:59:59");
}

TEST_F(StoreTest, AFailedRenewalClosesTheLoadingPopupAndIsAskedAgainWhenTheStoreIsNextShown) {
  const auto interval = LocalGameData::MetaData().StoreCardsRefreshInterval();
  // A minute overdue from the start, so the first tick already asks. Nothing is scripted for the
  // request and the service refuses it.
  SetOffers({{10, true, true}, {11, true, false}, {12, false, true}}, Wednesday() - interval - minutes(1));
  OpenStore();
  StepSeconds(2);
  EXPECT_EQ(service_->Count("event:REQUEST_PLAYER_DATA:store"), 1);
  EXPECT_FALSE(Loading()) << "the error reply closes the loading popup";
  StepSeconds(10);
  // The time is still overdue on the ticks that follow, so something other than the countdown must
  // hold further requests back until the store is shown again.
  EXPECT_EQ(service_->Count("event:REQUEST_PLAYER_DATA:store"), 1) << "no request a second while the store stays open";
  EXPECT_TRUE(Logged("the renewal of the card offers failed"));

  Reopen();
  StepSeconds(2);
  EXPECT_EQ(service_->Count("event:REQUEST_PLAYER_DATA:store"), 2);
}

TEST_F(StoreTest, OffersTheServiceHasNotRenewedYetAreNotAskedForEverySecond) {
  const auto interval = LocalGameData::MetaData().StoreCardsRefreshInterval();
  const auto stale = Wednesday() - interval - minutes(1);
  SetOffers({{10, true, true}, {11, true, false}, {12, false, true}}, stale);
  // The request succeeds here, but the section returned carries the same old refresh time. The
  // countdown therefore stays a minute overdue after a good reply, and a guard that only covered
  // failures would ask again on each tick.
  service_->answers["event:REQUEST_PLAYER_DATA:store"] =
      Answer({{"data", StoreSection({{10, true, true}, {11, true, false}, {12, false, true}}, stale)}});
  OpenStore();
  StepSeconds(10);
  EXPECT_EQ(service_->Count("event:REQUEST_PLAYER_DATA:store"), 1);
  EXPECT_FALSE(Loading());
}

// ---- the packs ---------------------------------------------------------------------------------

TEST_F(StoreTest, AGoldPackShowsItsGoldRaisedByTheBonusAndBuysItWithOneCreditAndNoDebit) {
  // The bonus fits five percent for each level above the first: ten levels above it give 50 %, and
  // level 10 gives 45 %.
  SetBalance(0, 500, 50);  // level 11: a bonus of 50 %
  StoreModal& store = OpenStore();
  ASSERT_EQ(store.goldPacks.size(), 3u);
  ASSERT_EQ(store.goldPackRewards.size(), 3u) << "the gold packs come from the balance table";
  StorePack& pack = *store.goldPacks[0];
  const int base = store.goldPackRewards[0];
  // Whole-number division drops any fraction of the bonus.
  EXPECT_EQ(Text(pack.goldRewardLabel), std::to_string(base + base / 2));
  EXPECT_EQ(Text(pack.costLabel), std::to_string(store.goldPackCosts[0]));

  // The reply states the balances after the purchase, not the amounts added, and here they lie
  // directly in the script data.
  service_->answers["event:GIVE_CURRENCY"] =
      Answer({{"gold", base + base / 2}, {"diamond", 500 - store.goldPackCosts[0]}, {"heroExp", 0}, {"playerExp", 50}});
  pack.GoldPurchase();
  Settle();
  EXPECT_EQ(service_->Count("event:GIVE_CURRENCY"), 1);
  // The comparison is with the whole attribute object, so it also proves that the request names
  // only the raised gold and carries no price.
  EXPECT_EQ(service_->LastAttributes("event:GIVE_CURRENCY"), (Json{{"gold", base + base / 2}}));
  EXPECT_EQ(service_->Count("event:DEBIT_CURRENCY"), 0) << "the service takes the diamonds with the credit";
  // The device takes its diamonds from the reply, which is why no debit of its own is needed.
  EXPECT_EQ(LocalGameData::CurrencyData().Diamond(), 500 - store.goldPackCosts[0]);
}

TEST_F(StoreTest, ALevelReachedWithTheStoreOpenRedrawsTheGoldPacksAndTheOffersCopies) {
  SetBalance(0, 0, 0);
  StoreModal& store = OpenStore();
  ASSERT_EQ(store.goldPackRewards.size(), 3u);
  const int base = store.goldPackRewards[0];
  EXPECT_EQ(Text(Cards().quantityLabels[0]), "1");
  EXPECT_EQ(Text(store.goldPacks[0]->goldRewardLabel), std::to_string(base));

  // The store stays open and no Step follows, so the labels must be redrawn by the change of
  // balance itself.
  SetBalance(0, 0, 45);  // level 10: a bonus of 45 %
  EXPECT_EQ(Text(Cards().quantityLabels[0]), "6");
  // Multiplied before dividing: 45 / 100 on its own would be zero in whole numbers.
  EXPECT_EQ(Text(store.goldPacks[0]->goldRewardLabel), std::to_string(base + base * 45 / 100));
  // The amount the pack would credit has to move together with its label, or the player would be
  // shown one sum and paid another.
  EXPECT_EQ(store.goldPacks[0]->GoldReward(), base + base * 45 / 100);
}

TEST_F(StoreTest, DiamondPacksShowTheirDiamondsRaisedByTheBonusAndACatalogueShortOfSixHidesTheRest) {
  SetBalance(0, 0, 50);
  // Replaces the full catalogue of SetUp, and has to come before the store is opened for the packs
  // to be drawn from it.
  SetGoods(4, StoreModal::kComboPacks);
  StoreModal& store = OpenStore();
  for (int i = 0; i < StoreModal::kDiamondPacks; ++i) {
    SCOPED_TRACE("pack " + std::to_string(i));
    StorePack& pack = *store.diamondPacks[static_cast<std::size_t>(i)];
    EXPECT_EQ(Shown(&pack.gameObject()), i < 4);
    if (i < 4) {
      // Pack i holds 100 (i + 1) diamonds and the bonus is 50 %, so the first shows 150 and the
      // fourth 600.
      EXPECT_EQ(Text(pack.diamondRewardLabel), std::to_string(150 * (i + 1)));
      EXPECT_EQ(pack.ProductID(), "test.diamonds." + std::to_string(i));
    }
  }
  EXPECT_TRUE(Logged("lists 4 of the 6 diamond packs"));
}

TEST_F(StoreTest, OnWeekdaysTheComboSectionIsHiddenWhateverTheSaveHolds) {
  // The save claims an available pack with a valid number, so only the weekday, the Wednesday of
  // SetUp, can hide the section.
  LocalSaveData::LocalData().SetIsComboPackAvailable(true);
  LocalSaveData::LocalData().SetComboPack(2);
  StoreModal& store = OpenStore();
  EXPECT_FALSE(Shown(store.sectionPromo.Get()));
}

TEST_F(StoreTest, TheFirstWeekendOnADeviceDrawsAComboPackAndTheHeadingBarShowsTheBadge) {
  // The clock has to be moved before the meta screen opens, because the draw happens there and not
  // when the store is opened: the save is checked below before the button is tapped.
  savefile::WallClock::Freeze(Saturday());
  HeadingUI& heading = OpenMetaScreen();
  auto& local = LocalSaveData::LocalData();
  EXPECT_TRUE(local.IsComboPackAvailable());
  EXPECT_TRUE(local.CanShowPromoAlert());
  // Only the date is kept, at midnight, although the clock stands at noon.
  EXPECT_EQ(local.ComboGeneratedTime(), DateTime(2026, 12, 26));
  const int drawn = local.ComboPack();
  // The pack is drawn at random, so the test fixes the range and derives the later expectations
  // from the number found. A draw of 2 must show test.combo.2 with 3000 gold.
  EXPECT_GE(drawn, 0);
  EXPECT_LT(drawn, StoreModal::kComboPacks);
  EXPECT_TRUE(Shown(heading.storeAlertIcon.Get()));

  Tap(&heading.btnStore->gameObject());
  Step(2);
  StoreModal& store = *Store();
  EXPECT_TRUE(Shown(store.sectionPromo.Get()));
  EXPECT_EQ(store.promoPack->ProductID(), "test.combo." + std::to_string(drawn));
  EXPECT_EQ(Text(store.promoPack->goldRewardLabel), std::to_string(1000 * (drawn + 1)));
  EXPECT_FALSE(Shown(heading.storeAlertIcon.Get())) << "opening the store clears the badge";
  EXPECT_FALSE(local.CanShowPromoAlert());

  // The next day of the weekend shows the same pack without a new draw or badge.
  savefile::WallClock::Advance(hours(24));
  // Opening another meta screen gives the draw a second chance to run, which it must not take one
  // day after the last.
  OpenMetaScreen(SceneLoader::sceneTavern);
  EXPECT_EQ(local.ComboGeneratedTime(), DateTime(2026, 12, 26));
  EXPECT_FALSE(local.CanShowPromoAlert());
}

TEST_F(StoreTest, AComboNumberPastTheCatalogueHidesTheSectionAndSaysSo) {
  savefile::WallClock::Freeze(Saturday());
  auto& local = LocalSaveData::LocalData();
  // Dated today so that opening the screen makes no new draw, which would overwrite the pack
  // number set below.
  local.SetComboGeneratedTime(DateTime(2026, 12, 26));
  local.SetIsComboPackAvailable(true);
  // Valid in the full catalogue of five, numbered 0 to 4, but past the end of the three packs
  // listed next.
  local.SetComboPack(4);
  SetGoods(StoreModal::kDiamondPacks, 3);
  StoreModal& store = OpenStore();
  EXPECT_FALSE(Shown(store.sectionPromo.Get()));
  EXPECT_TRUE(Logged("lists 3 combo packs, none numbered 4"));
}

TEST_F(StoreTest, TheComboPackIsWithdrawnOnlyAfterAPurchaseReplyWithoutErrors) {
  savefile::WallClock::Freeze(Saturday());
  auto& local = LocalSaveData::LocalData();
  local.SetComboGeneratedTime(DateTime(2026, 12, 26));
  local.SetIsComboPackAvailable(true);
  local.SetComboPack(1);
  StoreModal& store = OpenStore();
  ASSERT_TRUE(Shown(store.sectionPromo.Get()));
  StorePack& combo = *store.promoPack;

  // The listener has to bear a null reply and treat it as nothing bought.
  combo.PurchaseListener(nullptr, "");
  backend::Reply refused;
  refused.hasErrors = true;
  refused.text = "receipt not verified";
  combo.PurchaseListener(&refused, "$ 4.99");
  Settle();
  EXPECT_TRUE(Shown(store.sectionPromo.Get())) << "nothing was bought: the pack stays on offer";
  EXPECT_TRUE(local.IsComboPackAvailable());
  // Neither the null reply nor the refused one may be reported to the service as a purchase.
  EXPECT_EQ(service_->Count("event:STORE_PURCHASE"), 0);

  // Both answers must be scripted before the listener runs, as it leads to two requests: one
  // reports the purchase, the other fetches the balance. The balance matches combo pack 1, with
  // 1000 * 2 gold and 10 * 2 diamonds.
  service_->answers["event:STORE_PURCHASE"] = Answer(Json::object());
  service_->answers["event:REQUEST_PLAYER_DATA:balance"] =
      Answer({{"data", {{"gold", 2000}, {"diamond", 20}, {"heroExp", 0}, {"playerExp", 0}}}});
  backend::Reply bought;
  bought.boughtItems = {"COMBO_1"};
  combo.PurchaseListener(&bought, "$ 4.99");
  Settle();
  EXPECT_FALSE(Shown(store.sectionPromo.Get()));
  EXPECT_FALSE(local.IsComboPackAvailable());
  EXPECT_EQ(service_->LastAttributes("event:STORE_PURCHASE")["itemShortCode"], "COMBO_1");
  EXPECT_EQ(service_->LastAttributes("event:STORE_PURCHASE")["price"], "$ 4.99");
  EXPECT_EQ(LocalGameData::CurrencyData().Gold(), 2000) << "the balance is asked for again";

  // It is still the Saturday of the saved draw, so reopening draws nothing new and the withdrawn
  // state in the save decides.
  Reopen();
  EXPECT_FALSE(Shown(store.sectionPromo.Get())) << "bought, it stays hidden the rest of the weekend";
}

// ---- the daily and video gold ------------------------------------------------------------------

struct RewardsCase {
  const char* name;
  int playerExp;
  // Set on the save before the store opens; DateTime() leaves the tag as a fresh install has it.
  DateTime rewardDateTime;
  // The moment from which the next video may be watched, not the moment of the last one: a video
  // finished at 12:00 stores 12:05.
  DateTime videoRewardTime;
  // True when the section offers the video gold, false when it offers the daily gold.
  bool video;
  const char* gold;
  bool enabled;
};
void PrintTo(const RewardsCase& c, std::ostream* os) { *os << c.name; }

// StoreTest already derives from the GoogleTest base class, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in that base a second time.
class StoreRewardModes : public StoreTest, public ::testing::WithParamInterface<RewardsCase> {};

TEST_P(StoreRewardModes, TheSectionOffersTheDailyGoldOnceADayThenTheVideoGold) {
  const RewardsCase& c = GetParam();
  SetBalance(0, 0, c.playerExp);
  auto& local = LocalSaveData::LocalData();
  if (c.rewardDateTime != DateTime()) local.SetRewardDateTime(c.rewardDateTime);
  if (c.videoRewardTime != DateTime()) local.SetVideoRewardTime(c.videoRewardTime);
  OpenStore();
  StoreRewards& rewards = Rewards();
  EXPECT_EQ(rewards.IsVideoAd(), c.video);
  EXPECT_EQ(Text(rewards.rewardLabel), c.gold);
  EXPECT_EQ(Text(rewards.subtitleLabel), c.video ? "Watch a video, get free gold!" : "Daily Reward");
  EXPECT_EQ(Shown(rewards.videoAds.Get()), c.video);
  EXPECT_EQ(Shown(rewards.dailyReward.Get()), !c.video);
  EXPECT_EQ(rewards.rewardButton->isEnabled(), c.enabled);
  EXPECT_EQ(Shown(rewards.particles.Get()), c.enabled);
  // The pulsing scale belongs to the video picture, so its state is checked only when that is on
  // show.
  if (c.video) EXPECT_EQ(rewards.videoScale->enabled(), c.enabled);
}

// Both rewards grow with the level bonus: at level 11 the daily 30 becomes 45, and at level 30 a
// bonus of 145 % turns the video's 40 into 98. The daily gold goes by calendar day, so one taken
// at 23:59 yesterday is available again at noon. A stored video time of 12:04 still blocks at
// noon, while 12:00 exactly does not. A daily tag dated later than today counts as taken, so
// moving the clock back brings no second daily gold.
INSTANTIATE_TEST_SUITE_P(
    StoreRewards, StoreRewardModes,
    ::testing::Values(
        RewardsCase{"fresh install at level 1", 0, DateTime(), DateTime(), false, "30", true},
        RewardsCase{"fresh install at level 11", 50, DateTime(), DateTime(), false, "45", true},
        RewardsCase{"daily taken yesterday", 0, DateTime(2026, 12, 22, 23, 59, 0), DateTime(), false, "30", true},
        RewardsCase{"video at level 1", 0, DateTime(2026, 12, 23, 8, 0, 0), DateTime(), true, "40", true},
        RewardsCase{"video at level 30", 145, DateTime(2026, 12, 23, 8, 0, 0), DateTime(), true, "98", true},
        RewardsCase{"a video a minute ago", 0, DateTime(2026, 12, 23, 8, 0, 0), DateTime(2026, 12, 23, 12, 4, 0),
                    true, "40", false},
        RewardsCase{"a video five minutes ago", 0, DateTime(2026, 12, 23, 8, 0, 0),
                    DateTime(2026, 12, 23, 12, 0, 0), true, "40", true},
        RewardsCase{"the clock moved back past the daily", 0, DateTime(2026, 12, 25, 9, 0, 0), DateTime(), true,
                    "40", true}),
    testsupport::PrintedName{});

TEST_F(StoreTest, TheDailyGoldIsCreditedOnceAndTheSectionTurnsToTheVideo) {
  service_->answers["event:GIVE_CURRENCY"] = Answer({{"gold", 30}, {"diamond", 0}, {"heroExp", 0}, {"playerExp", 0}});
  OpenStore();
  Rewards().OnClickRewards();
  Settle();
  // The same event as a gold pack sends, with the amount shown on the label.
  EXPECT_EQ(service_->LastAttributes("event:GIVE_CURRENCY"), (Json{{"gold", 30}}));
  EXPECT_EQ(LocalSaveData::LocalData().RewardDateTime(), DateTime(2026, 12, 23, 12, 0, 0));
  EXPECT_EQ(LocalGameData::CurrencyData().Gold(), 30);
  // The section changes over while the store stays open, without a reopen.
  EXPECT_TRUE(Rewards().IsVideoAd());
  EXPECT_EQ(Text(Rewards().rewardLabel), "40");
  auto* warning = Modals::Instance()->_warningPopup.Get();
  ASSERT_TRUE(Shown(warning));
  EXPECT_EQ(warning->GetComponent<PopupModal>()->GetBodyText(), "Congratulations! Your gold has been added.");
}

TEST_F(StoreTest, AFinishedVideoCreditsItsGoldAndWaitsFiveMinutesUntilAReopen) {
  service_->answers["event:GIVE_CURRENCY"] = Answer({{"gold", 40}, {"diamond", 0}, {"heroExp", 0}, {"playerExp", 0}});
  LocalSaveData::LocalData().SetRewardDateTime(DateTime(2026, 12, 23, 8, 0, 0));
  OpenStore();
  ASSERT_TRUE(Rewards().IsVideoAd());
  // Stands in for the end of a video, so no ad has to be played here.
  Rewards().GiveAdsReward();
  Settle();
  EXPECT_EQ(service_->LastAttributes("event:GIVE_CURRENCY"), (Json{{"gold", 40}}));
  EXPECT_EQ(LocalSaveData::LocalData().VideoRewardTime(), DateTime(2026, 12, 23, 12, 5, 0));
  EXPECT_EQ(Reports().back(), "WATCHED_VIDEO");
  EXPECT_FALSE(Rewards().rewardButton->isEnabled());

  // Now 12:06, past the stored 12:05, yet the button stays disabled because the open section does
  // not look at the video time again.
  savefile::WallClock::Advance(minutes(6));
  StepSeconds(10);
  EXPECT_FALSE(Rewards().rewardButton->isEnabled()) << "far from midnight the open section waits for a reopen";
  Reopen();
  EXPECT_TRUE(Rewards().rewardButton->isEnabled());
}

TEST_F(StoreTest, ADailyGoldTakenAMinuteBeforeMidnightIsOfferedAgainAtMidnightWithTheStoreOpen) {
  // One minute before the day changes, so the daily gold is stamped with the 23rd.
  savefile::WallClock::Freeze(DateTime(2026, 12, 23, 23, 59, 0, DateTimeKind::Utc));
  service_->answers["event:GIVE_CURRENCY"] = Answer({{"gold", 30}, {"diamond", 0}, {"heroExp", 0}, {"playerExp", 0}});
  OpenStore();
  Rewards().OnClickRewards();
  Settle();
  ASSERT_TRUE(Rewards().IsVideoAd());
  // Brings the clock to 00:00:01 on the 24th. It stays there, and the frames that follow only give
  // the open section time to notice the new day, without the reopen that the video wait needs.
  savefile::WallClock::Advance(seconds(61));
  StepSeconds(6);
  EXPECT_FALSE(Rewards().IsVideoAd());
  EXPECT_EQ(Text(Rewards().rewardLabel), "30");
}

}  // namespace
}  // namespace shelltest
