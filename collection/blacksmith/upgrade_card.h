#pragma once
// One row of the card upgrade list: the card, its name, its spare copies against the copies the
// next level needs with a bar, the price in the currency the service charges, and the upgrade
// button once enough copies are there.

#include <array>
#include <functional>

#include "collection/blacksmith/blacksmith_figures.h"
#include "platform/engine/asset_ref.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_bar.h"

#include "battle/widgets/action_card.h"
class CardModel;

class UpgradeCard : public engine::Component {
 public:
  std::function<void(int cardId, int curLevel, bool isDiamondCost)> onClickedCard;
  engine::AssetRef<engine::GameObject> actionCardTemplate;
  engine::Handle<engine::GameObject> cardSlot;
  // Element 0 gold, element 1 diamonds.
  std::array<engine::Handle<engine::GameObject>, 2> currencyIcons;
  engine::Handle<ui::Button> upgradeTag;
  engine::Handle<ui::Label> cardNameLabel, cardsAmountLabel, costLabel;
  engine::Handle<ui::ProgressBar> barProgress;

  void SetInfos(CardModel& cardModel);
  void OnClickedUpgrade();

  ui::Button* UpgradeTagButton() const { return upgradeTag.Get(); }
  int CardID() const { return _cardID; }
  int CardLevel() const { return _cardLevel; }
  bool IsDiamondCost() const { return _isDiamondCost; }
  const blacksmith::UpgradeRow& Row() const { return m_row; }

  void Start() override;

 private:
  engine::Handle<ActionCard> _currentActionCard;
  bool _isDiamondCost = false;
  int _cardID = 0;
  int _cardLevel = 0;
  blacksmith::UpgradeRow m_row;
};
