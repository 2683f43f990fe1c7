/*
 * Fills the popup with one card and runs the purchase or upgrade started from it. Both
 * ShowDescription overloads go through TakeCard and SetVisuals, then show one of the two buttons.
 * SetVisuals has to come first, because the upgrade offer is derived from the level it reads. An
 * upgrade goes from the button through the payment dialog to UpgradeConfirm, and from there to
 * OnRefreshed or OnUpgradeFailed. The callbacks hold handles, so an answer may arrive after the
 * popup is destroyed.
 */
#include "shell/card_description/show_card_description.h"

#include <string>
#include <utility>

#include "battle/definitions/card_model.h"
#include "battle/widgets/action_card_visual.h"
#include "data/local_game_data.h"
#include "foundation/ui_utils/button_show_tooltip.h"
#include "foundation/ui_utils/ui_utils.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/ui/event_delegate.h"
#include "shell/card_description/card_effect_description.h"
#include "shell/feedback/currencies_feedback.h"
#include "startup/scene_loader.h"

using Game::Backend::LocalGameData;

namespace {

// Null is accepted, so an icon left unset in the layout is skipped.
void Show(engine::GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}
// The same for a handle to a component: it switches the whole object the component sits on, and an
// empty handle does nothing.
template <class T>
void Show(const engine::Handle<T>& part, bool shown) {
  if (T* p = part.Get()) p->gameObject().SetActive(shown);
}

// These are levels as stored, one below the level shown: stored 8 is shown as 9, and its step
// leads to 10.
bool IsDiamondStep(int storedLevel) { return storedLevel == 8 || storedLevel == 18 || storedLevel == 28; }

}  // namespace

// ---- what is shown --------------------------------------------------------------------------------

std::optional<ShowCardDescription::TargetPattern> ShowCardDescription::PatternOf(CardTargets target) {
  // Slots 0 to 2 are the front and 3 to 5 the back, so a line is a slot and the one three after
  // it: LeftLine is 0 and 3. None yields a real pattern with every slot off, which SetTargets
  // applies; a value outside the enum yields nullopt, and ShowTargets then does nothing.
  switch (target) {
    case CardTargets::None: return TargetPattern{};
    case CardTargets::All: return TargetPattern{true, true, true, true, true, true};
    case CardTargets::FrontSingle: return TargetPattern{false, true, false, false, false, false};
    case CardTargets::FrontRow: return TargetPattern{true, true, true, false, false, false};
    case CardTargets::BackSingle: return TargetPattern{false, false, false, false, true, false};
    case CardTargets::BackRow: return TargetPattern{false, false, false, true, true, true};
    case CardTargets::LeftLine: return TargetPattern{true, false, false, true, false, false};
    case CardTargets::MiddleLine: return TargetPattern{false, true, false, false, true, false};
    case CardTargets::RightLine: return TargetPattern{false, false, true, false, false, true};
  }
  return std::nullopt;
}

std::optional<ShowCardDescription::UpgradeOffer> ShowCardDescription::OfferAt(int storedLevel,
                                                                              const std::string& sceneName) {
  // The top level is ruled out before the table is asked, so no row is looked up for a step that
  // does not exist.
  if (storedLevel >= ActionCard::kTopLevel || sceneName == SceneLoader::sceneBlacksmith) return std::nullopt;
  // A level the tables lack is logged by the model; the popup then offers nothing.
  const auto row = LocalGameData::MetaData().CardUpgradeAt(storedLevel);
  if (!row) return std::nullopt;
  if (IsDiamondStep(storedLevel)) return UpgradeOffer{Currency::Diamond, row->Diamond};
  return UpgradeOffer{Currency::Gold, row->Gold};
}

void ShowCardDescription::ShowDescription(const CardModel& cardModel) {
  if (!TakeCard(cardModel)) return;
  SetVisuals();
  ShowUpgrade();
}

void ShowCardDescription::ShowDescription(const CardModel& cardModel, std::function<void()> callback, bool isGoldCost,
                                          int purchaseCost) {
  if (!TakeCard(cardModel)) return;
  SetVisuals();
  ShowPurchase(std::move(callback), isGoldCost, purchaseCost);
}

bool ShowCardDescription::TakeCard(const CardModel& cardModel) {
  // Callers hand in whatever copy they hold (a dealt card, a store offer's); the catalogue's
  // definition is the one whose level an upgrade brings up to date.
  CardModel* definition = FindCardModel(cardModel.CardID());
  if (!definition) {
    engine::Log::Error("ShowCardDescription: the card " + std::to_string(cardModel.CardID()) +
                       " is not in the catalogue; the popup stays closed");
    // Both ShowDescription overloads stop on false, so neither the visuals nor the buttons are
    // touched for an unknown card.
    ClosePopup();
    return false;
  }
  _cardModel = *definition;
  return true;
}

void ShowCardDescription::SetVisuals() {
  CardModel* card = _cardModel.Get();
  if (!card) return;
  _cardID = card->CardID();
  // The level comes from the deck data on every call, not from the card. That is why OnRefreshed
  // can call this again after an upgrade and get the new level.
  _cardLevel = LocalGameData::DeckData().GetCardLevelById(_cardID);
  if (ui::Label* l = cardName.Get()) l->SetText(card->cardName());
  if (ui::Label* l = cardDescription.Get()) l->SetText(card->cardDescription());
  if (ActionCard* widget = actionCard.Get()) {
    widget->SetVisuals(*card);
    // The popup's own copy of the card opens nothing when tapped.
    widget->ToggleCardInteraction(false, false);
    if (ActionCardVisual* face = widget->CardVisual()) face->ChangeParticlesSortingOrder(kParticleOrder);
  }
  ShowEffects(*card);
  ShowTargets(*card);
}

void ShowCardDescription::ShowEffects(const CardModel& card) {
  for (int i = 0; i < kEffectRows; ++i) {
    CardEffectDescription* row = cardEffectDescriptions[static_cast<std::size_t>(i)].Get();
    if (!row) continue;
    // Rows match effects by index: with two effects, rows 0 and 1 show and rows 2 and 3 are
    // hidden. An effect of kind None hides its own row and the later ones do not move up. Effects
    // past the fourth have no row.
    const bool has = static_cast<int>(card.cardEffectDatas.size()) > i &&
                     card.cardEffectDatas[static_cast<std::size_t>(i)].CardEffect() != CardEffects::None;
    row->gameObject().SetActive(has);
    if (!has) continue;
    const CardEffectData& e = card.cardEffectDatas[static_cast<std::size_t>(i)];
    const auto kind = static_cast<std::size_t>(e.CardEffect());
    // The kind indexes both lists, so it must fit the shorter one. A negative value turns into a
    // huge unsigned one and is caught here too.
    if (kind >= cardEffectKeyNames.size() || kind >= cardEffectSpriteNames.size()) {
      engine::Log::Error("ShowCardDescription: no title or icon for the effect " + std::to_string(kind) +
                         " of card " + std::to_string(card.CardID()));
      // The row was switched on above, so it is hidden again rather than left with an earlier
      // card's text.
      row->gameObject().SetActive(false);
      continue;
    }
    row->SetEffectDescription(cardEffectSpriteNames[kind], cardEffectKeyNames[kind], e.ValueAtLevel(_cardLevel),
                              e.ConditionText());
  }
}

void ShowCardDescription::ShowTargets(const CardModel& card) {
  if (const auto pattern = PatternOf(card.cardTarget)) SetTargets(*pattern, card);
}

void ShowCardDescription::SetTargets(const TargetPattern& pattern, const CardModel& card) {
  const bool heals = card.targetAttackType == AttackType::HEAL;
  for (std::size_t i = 0; i < targetSlots.size(); ++i) {
    ui::Sprite* slot = targetSlots[i].Get();
    if (!slot) continue;
    slot->gameObject().SetActive(pattern[i]);
    // Sprite and tooltip are set on hidden slots as well; only the active state depends on the
    // pattern.
    slot->SetSpriteName(cardAttackTypeSpriteNames[heals ? 0 : 1]);
    if (auto* tooltip = slot->GetComponent<ButtonShowTooltip>()) tooltip->tagText = heals ? kHealTooltip : kAttackTooltip;
  }
}

void ShowCardDescription::ShowUpgrade() {
  // Uses the level SetVisuals stored, so it must run after it.
  const auto offer = OfferAt(_cardLevel, engine::SceneManager::GetActiveScene().name());
  Show(buyButton, false);
  Show(upgradeButton, offer.has_value());
  // Without an offer the button is already hidden, and the stored price and currency keep their
  // previous values.
  if (!offer) return;
  _currentCurrency = offer->currency;
  _upgradePrice = offer->price;
  // Diamonds come first in both currencyColors and upgradeCurrencyIcons, so one flag picks the
  // colour and the icon.
  const bool diamonds = _currentCurrency == Currency::Diamond;
  if (ui::Label* cost = upgradeCostLabel.Get()) {
    cost->SetText(std::to_string(_upgradePrice));
    cost->SetColor(currencyColors[diamonds ? 0 : 1]);
  }
  Show(upgradeCurrencyIcons[0].Get(), diamonds);
  Show(upgradeCurrencyIcons[1].Get(), !diamonds);
  // The card widget decides whether the upgrade is possible now, and SetVisuals has just given it
  // this card. With no widget the answer counts as no.
  const ActionCard* widget = actionCard.Get();
  if (ui::Button* button = upgradeButton.Get()) Util::UIUtils::SetButtonChildrenStates(*button, widget && widget->CanUpgrade(), false);
}

void ShowCardDescription::ShowPurchase(std::function<void()> callback, bool isGoldCost, int purchaseCost) {
  Show(upgradeButton, false);
  Show(buyButton, true);
  onClickPurchase = std::move(callback);
  if (ui::Label* cost = buyCostLabel.Get()) {
    cost->SetText(std::to_string(purchaseCost));
    cost->SetColor(currencyColors[isGoldCost ? 1 : 0]);
  }
  // These icons are stored gold first, the reverse of upgradeCurrencyIcons and of the colours used
  // above, so the indexes cannot be copied between the two modes.
  Show(buyCurrencyIcons[0].Get(), isGoldCost);
  Show(buyCurrencyIcons[1].Get(), !isGoldCost);
}

// ---- the player's actions -------------------------------------------------------------------------

void ShowCardDescription::ClosePopup() { Modals::ClosePopup(&gameObject()); }

void ShowCardDescription::OnClickedBuyButton() {
  // With no callback the tap is ignored and the popup stays open.
  if (!onClickPurchase) return;
  // Kept for a later tap, as the store hands the same callback again with each offer.
  std::function<void()> purchase = onClickPurchase;
  // The local copy is what runs, so the callback may itself replace onClickPurchase without
  // destroying the function being executed.
  purchase();
  ClosePopup();
}

void ShowCardDescription::OnClickedUpgradeButton() {
  if (m_waiting) return;
  // The dialog can outlive this popup, for instance across a scene change. The handle then gives
  // null and the confirmation is dropped, where a captured this would dangle.
  engine::Handle<ShowCardDescription> self(this);
  // The dialog checks the balance and offers the store when it falls short.
  Modals::ShowPaymentConfirmation(
      _upgradePrice, _currentCurrency,
      [self] {
        if (auto* popup = self.Get()) popup->UpgradeConfirm();
      },
      LangKeys::ConfirmPayment, LangKeys::Yes, LangKeys::No);
}

void ShowCardDescription::UpgradeConfirm() {
  // Checked again here because two dialogs could be opened before either is confirmed; only the
  // first confirmation sends a request.
  if (m_waiting) return;
  // Set before the request goes out: were it set afterwards, an answer delivered during the call
  // would clear it too early and block later upgrades.
  m_waiting = true;
  Modals::ShowLoadingPopup();
  engine::Handle<ShowCardDescription> self(this);
  // The loading popup is closed on every answer, even once the popup went with its scene.
  LocalGameData::DeckData().ImproveCardRequest(
      _cardID,
      [self] {
        if (auto* popup = self.Get())
          popup->OnRefreshed();
        else
          Modals::CloseLoading();
      },
      [self] {
        if (auto* popup = self.Get())
          popup->OnUpgradeFailed();
        else
          Modals::CloseLoading();
      });
}

void ShowCardDescription::OnRefreshed() {
  m_waiting = false;
  Modals::CloseLoading();
  // The handle is typed as a plain component, as UpgradedCardTiles is not one itself, hence the
  // cast. In a scene without such a screen it gives null and no tiles are redrawn.
  if (auto* tiles = dynamic_cast<UpgradedCardTiles*>(deckScreenModel.Get())) tiles->RefreshCardLevel(_cardID);
  // Flies a "+1" of player experience from the world origin to the level counter.
  shell::ShowCurrenciesFeedback(1, engine::Vector3{}, Currency::PlayerExp);
  // Reads the new level first, then prices the next step from it: after an upgrade from stored 7
  // to 8, the offer turns from gold to diamonds.
  SetVisuals();
  ShowUpgrade();
}

void ShowCardDescription::OnUpgradeFailed() {
  // Clearing the flag lets the player try again; the level and the offer on screen are still the
  // valid ones, so nothing is redrawn.
  m_waiting = false;
  Modals::CloseLoading();
}

// ---- lifecycle ------------------------------------------------------------------------------------

void ShowCardDescription::Start() {
  // The search goes by interface, so this popup needs no knowledge of the concrete screen class.
  // The first match is kept.
  const auto found = engine::Object::FindComponents(
      [](const engine::Component& c) { return dynamic_cast<const UpgradedCardTiles*>(&c) != nullptr; });
  if (!found.empty()) deckScreenModel = found.front();
  if (ui::Button* b = upgradeButton.Get())
    ui::EventDelegate::Set(b->onClick, ui::EventDelegate(this, "OnClickedUpgradeButton"));
  if (ui::Button* b = buyButton.Get()) ui::EventDelegate::Set(b->onClick, ui::EventDelegate(this, "OnClickedBuyButton"));
}

void ShowCardDescription::Update() {
  // Escape is ignored while the initial tutorial is present, so the popup cannot be closed that
  // way during it.
  if (engine::Input::GetKeyDown(engine::KeyCode::Escape) && !Modals::HasInitTutorial()) ClosePopup();
}

// The click delegates set in Start refer to methods by these strings, so a renamed method has to
// be changed in both places.
void ShowCardDescription::DeclareMethods(engine::MethodTable& m) {
  m.Add("ClosePopup", &ShowCardDescription::ClosePopup);
  m.Add("OnClickedUpgradeButton", &ShowCardDescription::OnClickedUpgradeButton);
  m.Add("OnClickedBuyButton", &ShowCardDescription::OnClickedBuyButton);
}

namespace shell {

void ShowCardDescriptionOf(const CardModel& card) { Modals::ShowCardDescription<ShowCardDescription>(card); }

}  // namespace shell
