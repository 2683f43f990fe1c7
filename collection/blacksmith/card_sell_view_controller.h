#pragma once
// The card upgrade list: one row per owned card with copies beyond the four kept, the rows that
// can be upgraded moved to the top; a row's upgrade asks for payment in the currency the service
// charges and sends the upgrade through the deck model.

#include <vector>

#include "collection/blacksmith/blacksmith_element.h"
#include "collection/blacksmith/upgrade_card.h"
#include "platform/backend/request.h"
#include "platform/engine/asset_ref.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"
#include "platform/ui/button.h"
#include "platform/ui/grid.h"
#include "platform/ui/scroll_view.h"

class CardSellViewController : public BlacksmithElement {
 public:
  engine::Handle<engine::GameObject> panelUpgrade;
  engine::AssetRef<engine::GameObject> upgradeTemplate;
  engine::Handle<ui::ScrollView> scrollView;
  engine::Handle<ui::Grid> upgradeGrid;
  engine::Handle<ui::Button> closeButton;
  engine::Handle<engine::GameObject> noCards;

  void OpenSell();
  void CloseSell();
  engine::Routine UpdateCardInfos();
  void OnClickedSell(int cardId, int curLevel, bool isDiamondCost);
  void UpgradeConfirm() { ImproveCardRequest(_currentCardID); }
  void ImproveCardRequest(int cardId);
  void OnRefreshed();

  // One row per catalogue card, in catalogue order.
  const std::vector<engine::Handle<UpgradeCard>>& UpgradeCardsList() const { return upgradeCards; }
  // The row of a card id, or null when the catalogue had no such card.
  UpgradeCard* RowOf(int cardId) const;
  bool IsSellOpen() const { return m_isSellOpen; }

  void Start() override;

 private:
  void Rebuild();

  int _currentCardID = 0;
  std::vector<engine::Handle<UpgradeCard>> upgradeCards;
  bool m_isSellOpen = false;
  bool m_waiting = false;
};
