/*
 * Fills one row of the upgrade list from a card model, the player's deck and the upgrade prices,
 * and passes a press of its button out through onClickedCard. SetInfos can run again on the same
 * row: it looks up the level and copies afresh and reuses the card picture made earlier. A click
 * sends the id, level and currency of the last SetInfos, so a row must be filled again once its
 * card has changed.
 */
#include "collection/blacksmith/upgrade_card.h"

#include <string>

#include "battle/definitions/card_model.h"
#include "battle/widgets/action_card.h"
#include "data/local_game_data.h"
#include "foundation/text/localization_manager.h"
#include "platform/engine/world.h"
#include "platform/ui/tools.h"

using Game::Backend::LocalGameData;

void UpgradeCard::Start() {
  auto self = engine::Handle<UpgradeCard>(this);
  if (auto* b = upgradeTag.Get())
    ui::EventDelegate::Set(b->onClick, ui::EventDelegate([self] {
                             if (auto* r = self.Get()) r->OnClickedUpgrade();
                           }));
}

void UpgradeCard::SetInfos(CardModel& model) {
  if (auto* l = cardNameLabel.Get()) l->SetText(model.cardName());
  _cardID = model.CardID();
  const auto& deck = LocalGameData::DeckData();
  _cardLevel = deck.GetCardLevelById(_cardID);
  // A card missing from the deck's list goes on with 0 copies and no required amount.
  int copies = 0;
  std::optional<int> required;
  for (const auto& card : deck.TotalCardsList())
    if (card.CardID() == _cardID) {
      copies = card.CardAmount();
      required = card.RequiredAmount();
      break;
    }
  m_row = blacksmith::UpgradeRowOf(copies, _cardLevel, required, LocalGameData::MetaData().CardUpgradeAt(_cardLevel));
  _isDiamondCost = m_row.isDiamondCost;
  if (auto* g = currencyIcons[0].Get()) g->SetActive(!_isDiamondCost);
  if (auto* d = currencyIcons[1].Get()) d->SetActive(_isDiamondCost);
  if (m_row.max) {
    const std::string max = LocalizationManager::GetKeys(LangKeys::Max);
    if (auto* l = cardsAmountLabel.Get()) l->SetText(max);
    if (auto* l = costLabel.Get()) l->SetText(max);
  } else {
    if (auto* l = cardsAmountLabel.Get()) l->SetText(std::to_string(m_row.spare) + "/" + std::to_string(m_row.needed));
    // A level without a known price shows a dash instead of a number.
    if (auto* l = costLabel.Get()) l->SetText(m_row.price ? std::to_string(*m_row.price) : "-");
  }
  if (auto* bar = barProgress.Get()) bar->SetValue(m_row.progress);
  if (auto* b = upgradeTag.Get()) b->gameObject().SetActive(m_row.upgradable);
  // The picture is created once and afterwards only redrawn; without this test each refresh would
  // stack another card in the slot.
  if (!_currentActionCard) {
    engine::GameObject* original = actionCardTemplate.Get();
    engine::GameObject* slot = cardSlot.Get();
    if (original && slot) {
      engine::GameObject& card = ui::Tools::AddChild(*slot, *original);
      card.transform().localPosition = {};
      _currentActionCard = card.GetComponent<ActionCard>();
      if (auto* c = _currentActionCard.Get()) c->ToggleCardInteraction(false, false);
    }
  }
  if (auto* card = _currentActionCard.Get()) card->SetVisuals(model);
}

void UpgradeCard::OnClickedUpgrade() {
  if (onClickedCard) onClickedCard(_cardID, _cardLevel, _isDiamondCost);
}
