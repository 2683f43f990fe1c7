#pragma once
// The card description popup: one action card in detail, with its name and description, up to
// four effect rows valued at the card's stored level and the six grid positions it targets. In
// upgrade mode (a card's details in the deck editor, a card face's information button) it also
// offers the step to the next level for gold or diamonds; in purchase mode (a store offer) it
// shows the offer's price and a buy button that calls the store back. The popup service makes it
// once per scene from "PopupModals/ShowCardDescription" and shows the same object again.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "battle/definitions/card_model.h"
#include "battle/definitions/enums.h"
#include "battle/widgets/action_card.h"
#include "foundation/currency.h"
#include "foundation/popups/modals.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/sprite.h"

class CardEffectDescription;

// A screen whose tiles show cards the popup can upgrade (the deck editor). The popup finds it in
// its scene when it starts and, after each upgrade, has it redraw every tile of that card.
class UpgradedCardTiles {
 public:
  virtual ~UpgradedCardTiles() = default;
  virtual void RefreshCardLevel(int cardId) = 0;
};

class ShowCardDescription : public engine::Component, public IClosable {
 public:
  using Currency = Game::Backend::DataModels::Currency;

  static constexpr int kEffectRows = 4;
  static constexpr int kTargetSlots = 6;
  // The legendary particles of the shown card draw above the popup.
  static constexpr int kParticleOrder = 11;
  static constexpr const char* kHealTooltip = "TooltipCardMagic";
  static constexpr const char* kAttackTooltip = "TooltipCardAttack";

  // Positions 0 to 2 are the front row, 3 to 5 the back row, left to right.
  using TargetPattern = std::array<bool, kTargetSlots>;
  // The positions a target kind covers; none for a kind outside the known ones.
  static std::optional<TargetPattern> PatternOf(CardTargets target);

  struct UpgradeOffer {
    Currency currency = Currency::Gold;
    int price = 0;
    friend bool operator==(const UpgradeOffer&, const UpgradeOffer&) = default;
  };
  // The step from a stored level, priced by that level's row: diamonds at 8, 18 and 28 (the
  // steps to shown levels 10, 20 and 30), gold otherwise. None at the top level, on the
  // blacksmith's screen (it has its own upgrade list) or for a level the tables do not price.
  static std::optional<UpgradeOffer> OfferAt(int storedLevel, const std::string& sceneName);

  std::function<void()> onClickPurchase;
  engine::Handle<ActionCard> actionCard;
  engine::Handle<ui::Label> cardName, cardDescription;
  std::array<engine::Handle<CardEffectDescription>, kEffectRows> cardEffectDescriptions;
  std::array<engine::Handle<ui::Sprite>, kTargetSlots> targetSlots;
  engine::Handle<ui::Button> upgradeButton;
  engine::Handle<ui::Label> upgradeCostLabel;
  std::array<engine::Handle<engine::GameObject>, 2> upgradeCurrencyIcons;  // [0] diamond, [1] gold
  engine::Handle<ui::Button> buyButton;
  engine::Handle<ui::Label> buyCostLabel;
  std::array<engine::Handle<engine::GameObject>, 2> buyCurrencyIcons;  // [0] gold, [1] diamond
  // By CardEffects value, None to Clock.
  std::vector<std::string> cardEffectKeyNames;
  std::vector<std::string> cardEffectSpriteNames;
  std::array<std::string, 2> cardAttackTypeSpriteNames;  // [0] healing, [1] damaging
  std::array<engine::Color, 2> currencyColors{};         // [0] diamonds, [1] gold
  // The deck editor's tiles, when the popup lives in that screen.
  engine::Handle<engine::Component> deckScreenModel;

  // Upgrade mode.
  void ShowDescription(const CardModel& cardModel);
  // Purchase mode: the buy button calls `callback`, then closes the popup.
  void ShowDescription(const CardModel& cardModel, std::function<void()> callback, bool isGoldCost,
                       int purchaseCost);

  void ClosePopup() override;
  void OnClickedUpgradeButton();
  void OnClickedBuyButton();
  // The confirmed payment: the loading popup stays up until the service answers.
  void UpgradeConfirm();
  void OnRefreshed();
  // A refused or unusable answer: the card stays shown at its old level.
  void OnUpgradeFailed();

  int CardID() const { return _cardID; }
  int CardLevel() const { return _cardLevel; }
  int UpgradePrice() const { return _upgradePrice; }
  Currency CurrentCurrency() const { return _currentCurrency; }
  CardModel* CardModelShown() const { return _cardModel.Get(); }

  void Start() override;
  void Update() override;

  static void DeclareMethods(engine::MethodTable& m);

 private:
  // The catalogue's definition of the card given: the one the upgrade's answer keeps current.
  bool TakeCard(const CardModel& cardModel);
  void SetVisuals();
  void ShowEffects(const CardModel& card);
  void ShowTargets(const CardModel& card);
  void SetTargets(const TargetPattern& pattern, const CardModel& card);
  void ShowUpgrade();
  void ShowPurchase(std::function<void()> callback, bool isGoldCost, int purchaseCost);

  Currency _currentCurrency = Currency::Gold;
  engine::Handle<CardModel> _cardModel;
  int _cardID = 0;
  int _cardLevel = 0;
  int _upgradePrice = 0;
  // An upgrade sent and not yet answered: a second one waits for it.
  bool m_waiting = false;
};

namespace shell {

// Opens the popup in upgrade mode for a card: what the card widgets' information button runs.
void ShowCardDescriptionOf(const CardModel& card);

}  // namespace shell
