#pragma once
// The small popup over a tapped tile of the deck editor: an enlarged copy of the card, the number
// of copies, the use action (for tiles of the collection), the details action that opens the card
// description, and the price of the card's next upgrade when it can be upgraded. The popup only
// shows the price: the card description popup is the way to upgrade.

#include <functional>
#include <optional>
#include <vector>

#include "battle/widgets/action_card.h"
#include "collection/deck/deck_card.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/ui/label.h"
#include "platform/ui/sprite.h"


class CardOptionsHandler : public engine::Component {
 public:
  // Background heights: with the use action or without, less this when the upgrade box is hidden.
  static constexpr int kHeightWithUse = 650;
  static constexpr int kHeightWithoutUse = 565;
  static constexpr int kNoUpgradeShorter = 20;

  struct UpgradePrice {
    bool inDiamonds = false;
    int amount = 0;
    friend bool operator==(const UpgradePrice&, const UpgradePrice&) = default;
  };
  // The price of the step from a stored level: diamonds at 8, 18 and 28, gold otherwise; nothing
  // when the balance tables have no entry for the level.
  static std::optional<UpgradePrice> PriceAt(int storedLevel);
  static int BackgroundHeight(bool canShowUse, bool upgradeShown);

  std::function<void(DeckCard&)> OnUseCard;
  engine::Handle<ActionCard> dummyActionCard;
  engine::Handle<engine::GameObject> cardOptions;
  engine::Handle<engine::GameObject> upgradeContainer;
  engine::Handle<engine::GameObject> detailsContainer;
  engine::Handle<engine::GameObject> goldIcon, diamondIcon;
  engine::Handle<ui::Label> upgradeCostLabel;
  std::vector<engine::Handle<engine::GameObject>> useObjs;
  engine::Handle<engine::GameObject> amountObj;
  engine::Handle<ui::Label> amountLabel;
  engine::Handle<ui::Sprite> bgSprite;
  engine::Handle<DeckCard> selectedDeckCard;
  engine::Handle<ActionCard> selectedActionCard;

  bool IsShown() const;
  void ShowOptions(DeckCard& deckCard, ActionCard& actionCard);
  void DeactivateCardOptions();
  void OnClickUseCard();
  void OnClickShowDescription();
  engine::Routine WaitAnimation();

 private:
  engine::WaitForEndOfFrame waitEndOfFrame;
};
