// The card description popup on the popup service, with the shipped cards, texts and balance
// tables: its effect rows, its target pattern, the upgrade offer at each level and screen, the
// purchase mode, and the level-up marker the card widgets carry.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "battle/definitions/card_model.h"
#include "battle/widgets/card_templates.h"
#include "foundation/ui_utils/button_show_tooltip.h"
#include "platform/engine/input.h"
#include "platform/ui/tweener.h"
#include "server/backend/content.h"
#include "shell/card_description/card_description_layout.h"
#include "shell/card_description/card_effect_description.h"
#include "shell/card_description/card_level_up_view.h"
#include "shell/card_description/show_card_description.h"
#include "tests/shell/shell_fixture.h"

namespace shelltest {
namespace {

using backend::Json;
using Currency = Game::Backend::DataModels::Currency;

// Most tests open this card and rewrite its effect rows, target or attack type first, so they do
// not depend on what the shipped card has there.
constexpr int kCard = 5;

// The tests share one path: Own writes the collection, OpenMetaScreen brings up a screen, and
// OpenUpgrade opens the popup, which then shows the card as it stands at that moment. A change to
// the card or the collection therefore has to come before the opening that should show it.
class CardDescription : public ShellTest {
 protected:
  // A failed ASSERT here is fatal, so GoogleTest skips the test body and no test runs on missing
  // balance tables.
  void SetUp() override {
    ShellTest::SetUp();
    std::string error;
    auto content = server::Content::Load(std::string(ZUNT_SOURCE_DIR) + "/content", &error, nullptr);
    ASSERT_TRUE(content) << error;
    // Upgrade prices, needed amounts and dividers come from these tables. The tests read the
    // amounts back from the same place, so a changed price breaks none of them, while a changed
    // currency at a tested level does.
    LocalGameData::MetaData().FromGeneralMetadata(backend::Document(content->generalMetadata));
  }

  // The player's collection: one card with its copies at a stored level.
  static void Own(int cardId, int copies, int level) {
    // Copies and level sit in two separate lists joined by the card id, so both entries must carry
    // the same cardID.
    const Json deck = {{"selectedDeck", 0},
                       {"allCards", Json::array({{{"cardID", cardId}, {"amount", copies}}})},
                       {"decks", Json::array()},
                       {"levels", Json::array({{{"cardID", cardId}, {"level", level}}})}};
    // The ASSERT leaves only this helper when it fails; the calling test is marked as failed but
    // runs on.
    ASSERT_TRUE(LocalGameData::DeckData().FromBackendData("deck", backend::Document(Json{{"deck", deck}})));
  }
  // The copies that fill the progress bar of a card at a level, beyond the four always kept.
  static int FullBar(int cardId, int level) {
    // The division rounds up, so the result is the smallest count that fills the bar. With 10
    // needed and a divider of 4 it is 4 + (10 + 3) / 4 = 7: three spare copies count as 12, while
    // two would count as 8 and fall short. The level must have an upgrade row, because the result
    // is dereferenced unchecked.
    const int needed = LocalGameData::MetaData().CardUpgradeAt(level)->AmountNeeded;
    const int divider = *LocalGameData::MetaData().CardAmountDividerAt(Card(cardId).RarityValue());
    return 4 + (needed + divider - 1) / divider;
  }
  // Hands out the shared model itself and not a copy, which is how a test's edits reach the popup.
  static CardModel& Card(int id) {
    CardModel* card = FindCardModel(id);
    EXPECT_NE(card, nullptr) << "card " << id;
    return *card;
  }

  // Opens through the shell's own entry point and steps two frames before the parts are read. A
  // second call fills the same popup object again, so a reference taken from an earlier call can
  // be used to check the later one.
  ShowCardDescription& OpenUpgrade(int cardId = kCard) {
    shell::ShowCardDescriptionOf(Card(cardId));
    Step(2);
    return Popup();
  }
  // Modals keeps the popup object after it closes, so tests can still ask a closed popup whether
  // it is shown.
  static ShowCardDescription& Popup() {
    engine::GameObject* popup = Modals::Instance()->_cardDescriptionPopup.Get();
    EXPECT_NE(popup, nullptr);
    return *popup->GetComponent<ShowCardDescription>();
  }
  // This overload hides the fixture's Shown for game objects, which is why calls that pass a
  // GameObject spell out ShellTest::Shown. A missing part counts as not shown.
  static bool Shown(const engine::Component* part) { return part && ShellTest::Shown(&part->gameObject()); }
  // The slot numbers come out in ascending order, so they compare directly with a literal list.
  static std::vector<int> ShownTargets(ShowCardDescription& popup) {
    std::vector<int> out;
    for (int i = 0; i < ShowCardDescription::kTargetSlots; ++i)
      if (Shown(popup.targetSlots[static_cast<std::size_t>(i)].Get())) out.push_back(i);
    return out;
  }
};

// ---- the effect rows ------------------------------------------------------------------------------

struct ValueCase {
  // Becomes part of the GoogleTest name, so it may hold only letters, digits and underscores.
  const char* name;
  float value;
  // The text key of the unit, empty for a value without one.
  const char* condition;
  const char* shown;
};

class EffectValue : public CardDescription, public testing::WithParamInterface<ValueCase> {};

// ValueText is called directly, with no popup open, so a failure here points at the formatting and
// not at the filling of the rows.
TEST_P(EffectValue, ShowsOneDecimalCutDownwardsWithItsCondition) {
  EXPECT_EQ(CardEffectDescription::ValueText(GetParam().value, GetParam().condition), GetParam().shown);
}

// The cut is a floor to tenths: 14.56 gives 145.6, then 145, shown as 14.5, while -1.25 gives
// -12.5, then -13, shown as -1.3. The zero test comes after the cut, so 0.05 becomes 0 and shows
// the dash. With a unit, a zero shows the unit alone.
INSTANTIATE_TEST_SUITE_P(
    Values, EffectValue,
    testing::Values(ValueCase{"FourteenAndAHalf", 14.5f, "", "14.5"}, ValueCase{"TwoPointTwoFive", 2.25f, "", "2.2"},
                    ValueCase{"FourteenPointFiveSix", 14.56f, "", "14.5"},
                    ValueCase{"NegativeCutsDownwards", -1.25f, "", "-1.3"}, ValueCase{"Whole", 30.f, "", "30"},
                    ValueCase{"Zero", 0.f, "", "-"}, ValueCase{"BelowOneTenthIsZero", 0.05f, "", "-"},
                    ValueCase{"ZeroWithACondition", 0.f, "CardUnitSeconds", "sec"},
                    ValueCase{"WithACondition", 14.5f, "CardUnitSeconds", "14.5 sec"}),
    [](const testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.name); });

TEST_F(CardDescription, EachRowShowsItsEffectAtTheCardsStoredLevel) {
  // Level 3 enters the expected value twice, once through the multiplier and once through the
  // addition.
  Own(kCard, 4, 3);
  CardModel& card = Card(kCard);
  auto row = [](CardEffects effect, int value, float multiplier, float addition, std::string condition) {
    CardEffectData e;
    e._cardEffect = effect;
    e._effectValue = value;
    e._levelMultiplier = multiplier;
    e._levelAddition = addition;
    e._conditionText = std::move(condition);
    return e;
  };
  // A row of kind None is no row.
  card.cardEffectDatas = {row(CardEffects::DamageNormal, 10, 0.1f, 0.5f, ""),
                          row(CardEffects::Stun, 0, 0.f, 0.f, "CardUnitSeconds"),
                          row(CardEffects::None, 5, 0.f, 0.f, "")};
  OpenMetaScreen(SceneLoader::sceneCaravan);
  ShowCardDescription& popup = OpenUpgrade();

  CardEffectDescription& damage = *popup.cardEffectDescriptions[0];
  EXPECT_TRUE(Shown(&damage));
  // The multiplier is 1 + 3 x 0.1 = 1.3, which makes 13 of the base 10; the addition gives 3 x 0.5
  // = 1.5 more.
  EXPECT_EQ(Text(damage.effectValue), "14.5") << "floor(1.3 x 10) + 0.5 x 3";
  EXPECT_EQ(Text(damage.effectTitle), "Damage");
  EXPECT_EQ(damage.effectTooltip->tagText, "TooltipCardEffectDamageNormal");
  EXPECT_EQ(damage.effectIconSprite->spriteName, "icon_damage");
  EXPECT_EQ(damage.effectIconSprite->height(), CardEffectDescription::kIconHeight);
  // Every tooltip an effect can show has its text.
  EXPECT_NE(damage.effectTooltip->TooltipText(), damage.effectTooltip->tagText);

  CardEffectDescription& stun = *popup.cardEffectDescriptions[1];
  EXPECT_TRUE(Shown(&stun));
  // The base value and both level terms are 0, so the unit stands alone, without a number or a
  // dash.
  EXPECT_EQ(Text(stun.effectValue), "sec");
  EXPECT_EQ(Text(stun.effectTitle), "Stun");
  // The third slot has data of kind None and the fourth has no data at all; both must end up
  // hidden.
  EXPECT_FALSE(Shown(popup.cardEffectDescriptions[2].Get()));
  EXPECT_FALSE(Shown(popup.cardEffectDescriptions[3].Get()));

  // A card without rows hides all four.
  Card(1).cardEffectDatas.clear();
  // The popup showed two rows a moment ago, so this also proves that an opening hides rows left
  // over from the card before.
  OpenUpgrade(1);
  for (auto& r : popup.cardEffectDescriptions) EXPECT_FALSE(Shown(r.Get()));
}

TEST_F(CardDescription, EveryEffectAndTargetHasItsTexts) {
  // Starts at 1, so the first entry of the name table needs no texts.
  for (std::size_t kind = 1; kind < shell::kCardEffectKeyNames.size(); ++kind) {
    const std::string key = shell::kCardEffectKeyNames[kind];
    EXPECT_TRUE(ui::Localization::Exists(key)) << key;
    EXPECT_TRUE(ui::Localization::Exists(CardEffectDescription::kTooltipPrefix + key)) << key;
  }
  // The loop above runs over the name table, so an effect added to the enum without a key name
  // would go unnoticed there. Comparing the two sizes catches it.
  EXPECT_EQ(shell::kCardEffectKeyNames.size(), EnumNames<CardEffects>::names.size());
  for (const char* key : {ShowCardDescription::kHealTooltip, ShowCardDescription::kAttackTooltip})
    EXPECT_TRUE(ui::Localization::Exists(key)) << key;
}

// ---- the target pattern ---------------------------------------------------------------------------

struct TargetCase {
  const char* name;
  CardTargets target;
  // Slots 0 to 2 are the front row from left to right and 3 to 5 the back row behind them, so a
  // line is a slot and the one three higher: the left line is 0 and 3.
  std::vector<int> shown;
};

class TargetPattern : public CardDescription, public testing::WithParamInterface<TargetCase> {};

TEST_P(TargetPattern, ShowsThePositionsTheCardTargets) {
  Own(kCard, 4, 0);
  // Both fields are set before the popup opens, since the pattern is drawn on opening.
  Card(kCard).cardTarget = GetParam().target;
  Card(kCard).targetAttackType = AttackType::DAMAGE;
  OpenMetaScreen(SceneLoader::sceneCaravan);
  ShowCardDescription& popup = OpenUpgrade();
  EXPECT_EQ(ShownTargets(popup), GetParam().shown);
  // Sprite and tooltip are checked on hidden slots too: the attack type marks the whole pattern,
  // and the target kind only picks which slots are visible.
  for (auto& slot : popup.targetSlots) {
    EXPECT_EQ(slot->spriteName, "target_attack");
    EXPECT_EQ(slot->GetComponent<ButtonShowTooltip>()->tagText, "TooltipCardAttack");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TargetPattern,
    testing::Values(TargetCase{"None", CardTargets::None, {}}, TargetCase{"All", CardTargets::All, {0, 1, 2, 3, 4, 5}},
                    TargetCase{"FrontSingle", CardTargets::FrontSingle, {1}},
                    TargetCase{"FrontRow", CardTargets::FrontRow, {0, 1, 2}},
                    TargetCase{"BackSingle", CardTargets::BackSingle, {4}},
                    TargetCase{"BackRow", CardTargets::BackRow, {3, 4, 5}},
                    TargetCase{"LeftLine", CardTargets::LeftLine, {0, 3}},
                    TargetCase{"MiddleLine", CardTargets::MiddleLine, {1, 4}},
                    TargetCase{"RightLine", CardTargets::RightLine, {2, 5}}),
    [](const testing::TestParamInfo<TargetCase>& info) { return std::string(info.param.name); });

TEST_F(CardDescription, AHealingCardMarksItsPositionsAsHealing) {
  Own(kCard, 4, 0);
  Card(kCard).cardTarget = CardTargets::FrontRow;
  Card(kCard).targetAttackType = AttackType::HEAL;
  OpenMetaScreen(SceneLoader::sceneCaravan);
  ShowCardDescription& popup = OpenUpgrade();
  EXPECT_EQ(ShownTargets(popup), (std::vector<int>{0, 1, 2}));
  for (auto& slot : popup.targetSlots) {
    EXPECT_EQ(slot->spriteName, "target_heal");
    EXPECT_EQ(slot->GetComponent<ButtonShowTooltip>()->tagText, "TooltipCardMagic");
  }
  EXPECT_EQ(Popup().targetSlots[0]->GetComponent<ButtonShowTooltip>()->TooltipText(),
            ui::Localization::Get("TooltipCardMagic"));

  // A target kind the popup does not know leaves the pattern as it was.
  Card(kCard).cardTarget = static_cast<CardTargets>(42);
  // The opening before this one left the front row visible, so finding 0, 1 and 2 again shows that
  // the unknown kind changed nothing. A cleared pattern would give an empty list.
  OpenUpgrade();
  EXPECT_EQ(ShownTargets(popup), (std::vector<int>{0, 1, 2}));
}

// ---- the upgrade offer ----------------------------------------------------------------------------

struct OfferCase {
  const char* name;
  int level;
  const char* scene;
  std::optional<Currency> currency;  // none: no upgrade offered
};

class UpgradeOffer : public CardDescription, public testing::WithParamInterface<OfferCase> {};

// The currency for a level is written out in the case, while the price is looked up in the loaded
// table.
TEST_P(UpgradeOffer, IsPricedByTheLevelsRowInItsCurrency) {
  const OfferCase& c = GetParam();
  // Four copies are the ones always kept, so none counts towards the bar. The offer must still be
  // visible, with its button disabled.
  Own(kCard, 4, c.level);
  OpenMetaScreen(c.scene);
  ShowCardDescription& popup = OpenUpgrade();
  EXPECT_FALSE(Shown(popup.buyButton.Get()));
  // Fatal on a mismatch, because the price checks below make sense only when an offer is on
  // screen.
  ASSERT_EQ(Shown(popup.upgradeButton.Get()), c.currency.has_value());
  if (!c.currency) return;
  const auto row = LocalGameData::MetaData().CardUpgradeAt(c.level);
  ASSERT_TRUE(row);
  const bool diamonds = *c.currency == Currency::Diamond;
  EXPECT_EQ(popup.CurrentCurrency(), *c.currency);
  EXPECT_EQ(popup.UpgradePrice(), diamonds ? row->Diamond : row->Gold);
  EXPECT_EQ(Text(popup.upgradeCostLabel), std::to_string(popup.UpgradePrice()));
  // In the currency's colour; a disabled button only fades it.
  engine::Color colour = popup.upgradeCostLabel->color();
  colour.a = 1.f;
  // Diamonds come first here and in upgradeCurrencyIcons: index 0 is diamonds, index 1 is gold.
  EXPECT_EQ(colour, popup.currencyColors[diamonds ? 0 : 1]);
  EXPECT_EQ(ShellTest::Shown(popup.upgradeCurrencyIcons[0].Get()), diamonds);
  EXPECT_EQ(ShellTest::Shown(popup.upgradeCurrencyIcons[1].Get()), !diamonds);
}

// Levels 27 and 28 are neighbours with different currencies, so a lookup that is off by one level
// fails. Levels 0 and 8 appear on both screens, which leaves the screen as the only reason why the
// blacksmith offers nothing.
INSTANTIATE_TEST_SUITE_P(
    Levels, UpgradeOffer,
    testing::Values(OfferCase{"Level0InGold", 0, SceneLoader::sceneCaravan, Currency::Gold},
                    OfferCase{"Level8InDiamonds", 8, SceneLoader::sceneCaravan, Currency::Diamond},
                    OfferCase{"Level18InDiamonds", 18, SceneLoader::sceneCaravan, Currency::Diamond},
                    OfferCase{"Level27InGold", 27, SceneLoader::sceneCaravan, Currency::Gold},
                    OfferCase{"Level28InDiamonds", 28, SceneLoader::sceneCaravan, Currency::Diamond},
                    OfferCase{"Level29HasNone", 29, SceneLoader::sceneCaravan, std::nullopt},
                    OfferCase{"NoneInTheBlacksmith", 0, SceneLoader::sceneBlacksmith, std::nullopt},
                    OfferCase{"NoneInTheBlacksmithAtLevel8", 8, SceneLoader::sceneBlacksmith, std::nullopt}),
    [](const testing::TestParamInfo<OfferCase>& info) { return std::string(info.param.name); });

TEST_F(CardDescription, TheUpgradeButtonIsDisabledUntilTheCopiesFillTheBar) {
  OpenMetaScreen(SceneLoader::sceneCaravan);
  // One copy short of a full bar, the closest count that must still leave the button disabled.
  Own(kCard, FullBar(kCard, 2) - 1, 2);
  ShowCardDescription& popup = OpenUpgrade();
  ASSERT_TRUE(Shown(popup.upgradeButton.Get()));
  EXPECT_FALSE(popup.upgradeButton->isEnabled());

  // The collection changes while the popup is up, so the card is opened again to have the button
  // judged by the new count.
  Own(kCard, FullBar(kCard, 2), 2);
  OpenUpgrade();
  EXPECT_TRUE(popup.upgradeButton->isEnabled());
}

// ---- purchase mode --------------------------------------------------------------------------------

TEST_F(CardDescription, TheBuyButtonCallsTheStoreOnceAndALaterUpgradeModeShowsOnlyTheUpgrade) {
  Own(kCard, 4, 0);
  OpenMetaScreen(SceneLoader::sceneCaravan);
  int bought = 0;
  // The flag picks gold when true and diamonds when false, and the number is the price shown on
  // the button.
  Modals::ShowCardDescription<ShowCardDescription>(Card(kCard), [&] { ++bought; }, true, 120);
  Step(2);
  ShowCardDescription& popup = Popup();
  EXPECT_FALSE(Shown(popup.upgradeButton.Get()));
  ASSERT_TRUE(Shown(popup.buyButton.Get()));
  EXPECT_EQ(Text(popup.buyCostLabel), "120");
  EXPECT_EQ(popup.buyCostLabel->color(), popup.currencyColors[1]);
  // The buy icons are ordered the other way round from the upgrade icons: here index 0 is gold and
  // index 1 diamonds. The colours keep diamonds first in both modes.
  EXPECT_TRUE(ShellTest::Shown(popup.buyCurrencyIcons[0].Get()));
  EXPECT_FALSE(ShellTest::Shown(popup.buyCurrencyIcons[1].Get()));
  EXPECT_EQ(Text(popup.cardName), Card(kCard).cardName());

  Tap(&popup.buyButton->gameObject());
  Step();
  EXPECT_EQ(bought, 1);
  // One tap both runs the callback and closes the popup, and the flag that marks a popup as open
  // must fall with it.
  EXPECT_FALSE(ShellTest::Shown(&popup.gameObject()));
  EXPECT_FALSE(Modals::Instance()->isPopupOpen);

  // Priced in diamonds, the diamond icon shows.
  Modals::ShowCardDescription<ShowCardDescription>(Card(kCard), [&] { ++bought; }, false, 15);
  Step();
  EXPECT_EQ(popup.buyCostLabel->color(), popup.currencyColors[0]);
  EXPECT_FALSE(ShellTest::Shown(popup.buyCurrencyIcons[0].Get()));
  EXPECT_TRUE(ShellTest::Shown(popup.buyCurrencyIcons[1].Get()));

  // The popup was last in purchase mode, so this opening has to hide the buy button as well as
  // show the upgrade. The count stays at 1 because the diamond offer was never tapped.
  OpenUpgrade();
  EXPECT_TRUE(Shown(popup.upgradeButton.Get()));
  EXPECT_FALSE(Shown(popup.buyButton.Get()));
  EXPECT_EQ(bought, 1);
}

TEST_F(CardDescription, EscapeClosesItExceptDuringTheTutorial) {
  Own(kCard, 4, 0);
  OpenMetaScreen(SceneLoader::sceneCaravan);
  ShowCardDescription& popup = OpenUpgrade();
  Modals::SetHasInitTutorial(true);
  PressEscape();
  EXPECT_TRUE(ShellTest::Shown(&popup.gameObject()));
  // The popup is still up from the first key press, so the tutorial flag is the only thing that
  // differs between the two presses.
  Modals::SetHasInitTutorial(false);
  PressEscape();
  EXPECT_FALSE(ShellTest::Shown(&popup.gameObject()));
}

// ---- the level-up marker --------------------------------------------------------------------------

TEST_F(CardDescription, TheLevelUpMarkerPulsesAndScrollsItsArrowsWhileShown) {
  OpenMetaScreen(SceneLoader::sceneCaravan);
  engine::GameObject* original = engine::Resources::Load(battle::kLevelUpMarkerTemplate);
  ASSERT_NE(original, nullptr);
  auto& container = ui::Tools::AddChild(ui::Root::list().front()->gameObject(), "Container");
  // The marker is a copy of the template under a container of its own, so the test animates and
  // hides the copy and leaves the loaded original alone.
  engine::GameObject& marker = ui::Tools::AddChild(container, *original);
  auto* view = marker.GetComponent<CardLevelUpView>();
  ASSERT_NE(view, nullptr);
  Step();
  auto* pulse = view->borderSprite->GetComponent<ui::TweenAlpha>();
  ASSERT_NE(pulse, nullptr);
  EXPECT_EQ(pulse->style, ui::Tweener::Style::PingPong);
  EXPECT_FLOAT_EQ(pulse->to, CardLevelUpView::kPulseAlpha);

  ui::Texture& arrows = *view->arrowTexture;
  const float before = arrows.uvRect.y;
  // Three frames, each as long as one arrow step. The arrows move by lowering the y offset of the
  // texture rectangle.
  Step(3, CardLevelUpView::kArrowStepSeconds);
  EXPECT_LT(arrows.uvRect.y, before);
  // Past a whole image the arrows start over.
  arrows.uvRect.y = -0.995f;
  // The offset is put just short of -1 so that the next step reaches the end of the image; it must
  // wrap round and not run on below -1.
  Step(1, CardLevelUpView::kArrowStepSeconds);
  EXPECT_GE(arrows.uvRect.y, -1.f);

  marker.SetActive(false);
  Step();
  EXPECT_FALSE(view->IsAnimating());
  marker.SetActive(true);
  Step();
  EXPECT_TRUE(view->IsAnimating());
  // Read again after the marker comes back, so the last check measures movement since then and not
  // what was left from before it was hidden.
  const float shown = arrows.uvRect.y;
  Step(2, CardLevelUpView::kArrowStepSeconds);
  EXPECT_LT(arrows.uvRect.y, shown);
}

}  // namespace
}  // namespace shelltest
