#pragma once
// The booster choice: the panel of four booster types, the details of the one chosen (title,
// card count, duration, guarantee, price) and its purchase for the selected forge — for nothing,
// a rewarded video, gold or diamonds. During the first play the purchase writes the local forge
// record the tutorial gave the visit instead.

#include <array>
#include <string>
#include <vector>

#include "collection/blacksmith/blacksmith_element.h"
#include "platform/backend/request.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/sprite.h"

class CardBoosterViewController : public BlacksmithElement {
 public:
  engine::Handle<engine::GameObject> panelCardBooster;
  std::vector<engine::Handle<ui::Button>> boosterTypeCloseButtons;
  std::array<engine::Handle<ui::Button>, 4> boosterTypesButtons;
  // Element 0 belongs to type 2, element 1 to type 3, and so on for a longer table.
  std::vector<engine::Handle<ui::Label>> boosterTypePrices;
  engine::Handle<engine::GameObject> popupBoosterDetails;
  std::array<engine::Handle<engine::GameObject>, 4> smiths;
  std::array<engine::Handle<engine::GameObject>, 2> cardPacks;
  std::array<engine::Handle<engine::GameObject>, 4> priceTypes;
  engine::Handle<ui::Label> titleLabel, cardsAmountLabel, timeLabel, descriptionLabel;
  std::vector<engine::Handle<ui::Label>> boosterDetailsPrices;
  engine::Handle<ui::Sprite> borderSprite, glowSprite;
  engine::Handle<ui::Button> forgeButton;
  std::vector<engine::Handle<ui::Button>> boosterDetailsCloseButtons;
  std::array<engine::Color, 4> glowColors{}, titleColors{}, boosterColors{};
  const std::array<std::string, 4> forgeTitlesTags = {"Forge1", "Forge2", "Forge3", "Forge4"};

  void OnOpenBoosterPanel() { OpenCloseBoosterPanel(true); }
  void OpenCloseBoosterPanel(bool enable);
  void OnCloseBoosterDetails();
  void OnClickedBooster(int clickedBooster);
  void OnClickForge();
  void OnConfirmVideo();
  void VideoPurchaseCards() { PurchaseForgeBoosterRequest(true); }
  void PurchaseCards() { PurchaseForgeBoosterRequest(false); }
  void PurchaseForgeBoosterRequest(bool isVideo);
  // The purchase's reply; false when it changed nothing.
  bool OnPurchaseReply(int boosterType, const backend::Reply& reply);
  // Writes the booster table's prices into the labels that exist for them.
  void WritePrices();

  const std::array<engine::Handle<ui::Button>, 4>& BoosterTypes() const { return boosterTypesButtons; }
  const std::vector<engine::Handle<ui::Button>>& BoosterTypeCloseButtons() const { return boosterTypeCloseButtons; }
  bool IsBoosterOpen() const { return m_isBoosterOpen; }
  bool IsBoosterDetailsOpen() const { return m_isBoosterDetailsOpen; }
  int ClickedBooster() const { return _clickedBooster; }
  int Price() const { return _price; }

  void Start() override;

 private:
  int _clickedBooster = 0;
  int _price = 0;
  bool m_isBoosterOpen = false;
  bool m_isBoosterDetailsOpen = false;
};
