/*
 * Fills and drives the popup that opens over a tapped tile. ShowOptions remembers the tile and its
 * card, sets every part of the popup from them and moves it over the tile, then leaves the opening
 * to the WaitAnimation coroutine. The two click handlers act on the remembered tile or card and
 * then close the popup. Handles are checked at each use, so a part that is not set or is gone is
 * skipped while the rest still works.
 */
#include "collection/deck/card_options_handler.h"

#include <string>

#include "battle/definitions/card_model.h"
#include "battle/widgets/action_card.h"
#include "battle/widgets/action_card_visual.h"
#include "collection/deck/deck_card.h"
#include "data/local_game_data.h"
#include "foundation/popups/modals.h"
#include "platform/engine/log.h"
#include "platform/ui/tweener.h"
#include "shell/card_description/show_card_description.h"

using Game::Backend::LocalGameData;

namespace {

// The particles of a legendary card draw above the popup.
constexpr int kParticleOrder = 11;
constexpr float kOpenSeconds = 0.15f;

bool IsDiamondLevel(int storedLevel) { return storedLevel == 8 || storedLevel == 18 || storedLevel == 28; }

void Show(engine::GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

}  // namespace

std::optional<CardOptionsHandler::UpgradePrice> CardOptionsHandler::PriceAt(int storedLevel) {
  const auto entry = LocalGameData::MetaData().CardUpgradeAt(storedLevel);
  if (!entry) return std::nullopt;
  if (IsDiamondLevel(storedLevel)) return UpgradePrice{true, entry->Diamond};
  return UpgradePrice{false, entry->Gold};
}

// With the use action but no upgrade box the height is 650 - 20 = 630; with neither it is 565 - 20
// = 545.
int CardOptionsHandler::BackgroundHeight(bool canShowUse, bool upgradeShown) {
  return (canShowUse ? kHeightWithUse : kHeightWithoutUse) - (upgradeShown ? 0 : kNoUpgradeShorter);
}

bool CardOptionsHandler::IsShown() const {
  const engine::GameObject* popup = cardOptions.Get();
  return popup && popup->activeSelf();
}

void CardOptionsHandler::ShowOptions(DeckCard& deckCard, ActionCard& actionCard) {
  // A second tap on the tile whose popup is open closes it; a tap on another tile refills the
  // popup and moves it there.
  if (IsShown() && selectedDeckCard.Get() == &deckCard) {
    DeactivateCardOptions();
    return;
  }
  selectedDeckCard = deckCard;
  selectedActionCard = actionCard;
  const bool canShowUse = deckCard.CanShowUse();
  if (ui::Label* label = amountLabel.Get()) label->SetText(deckCard.AmountText());
  Show(amountObj.Get(), canShowUse);

  CardModel* model = actionCard.CurrentCardModel.Get();
  if (ActionCard* dummy = dummyActionCard.Get(); dummy && model) {
    dummy->SetVisuals(*model);
    dummy->ToggleCardInteraction(false, false);
    if (ActionCardVisual* face = dummy->CardVisual()) face->ChangeParticlesSortingOrder(kParticleOrder);
  }

  // A level the balance tables do not price (the tables log it) offers no upgrade: the details
  // box shows instead.
  const int level = LocalGameData::DeckData().GetCardLevelById(deckCard.CardID());
  const auto price = PriceAt(level);
  // Without a price the icons and the cost keep what they last showed; upgradeShown is then false,
  // so the upgrade box is hidden.
  if (price) {
    Show(diamondIcon.Get(), price->inDiamonds);
    Show(goldIcon.Get(), !price->inDiamonds);
    if (ui::Label* cost = upgradeCostLabel.Get()) cost->SetText(std::to_string(price->amount));
  }
  const bool upgradeShown = price && actionCard.CanUpgrade() && level < ActionCard::kTopLevel;
  Show(upgradeContainer.Get(), upgradeShown);
  Show(detailsContainer.Get(), !upgradeShown);
  for (auto& use : useObjs) Show(use.Get(), canShowUse);
  if (ui::Sprite* bg = bgSprite.Get()) bg->SetHeight(BackgroundHeight(canShowUse, upgradeShown));

  if (engine::GameObject* popup = cardOptions.Get()) popup->transform().SetPosition(deckCard.transform().position());
  // A coroutine still waiting from an earlier tap is dropped, so only one opening is pending.
  StopCoroutine("WaitAnimation");
  StartCoroutine("WaitAnimation", WaitAnimation());
}

engine::Routine CardOptionsHandler::WaitAnimation() {
  co_await waitEndOfFrame;
  engine::GameObject* popup = cardOptions.Get();
  if (!popup) co_return;
  popup->SetActive(true);
  // The popup starts at a tenth of its width and full height, then widens to full size in 0.15
  // seconds.
  popup->transform().localScale = {0.1f, 1.f, 1.f};
  ui::TweenScale::Begin(*popup, kOpenSeconds, engine::Vector3::One());
}

void CardOptionsHandler::DeactivateCardOptions() {
  // The coroutine must stop first: one still waiting for the end of the frame would show the popup
  // again just after it was hidden.
  StopCoroutine("WaitAnimation");
  Show(cardOptions.Get(), false);
}

void CardOptionsHandler::OnClickUseCard() {
  DeckCard* tile = selectedDeckCard.Get();
  if (OnUseCard && tile) OnUseCard(*tile);
  DeactivateCardOptions();
}

void CardOptionsHandler::OnClickShowDescription() {
  // In its upgrade mode: the upgrade happens there, and the editor's tiles follow it.
  if (ActionCard* card = selectedActionCard.Get())
    if (CardModel* model = card->CurrentCardModel.Get()) shell::ShowCardDescriptionOf(*model);
  DeactivateCardOptions();
}
