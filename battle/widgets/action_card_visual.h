#pragma once
// A card's face: picture, action-point cost, rarity frame, level with three rank stars, the
// particles of legendary cards and an information button that opens the card description.

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/asset_ref.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/ui/button.h"
#include "platform/ui/event_delegate.h"
#include "platform/ui/label.h"
#include "platform/ui/sprite.h"
#include "platform/ui/widget.h"

class CardModel;

// The card description popup belongs to the menus' layer above this one; the composition root
// names what opens it for a card. Until then the information button opens the bare popup.
struct CardDescriptionHooks {
  std::function<void(const CardModel& card)> showCardDescription;
  static CardDescriptionHooks& Get();
};

class ActionCardVisual : public engine::Component {
 public:
  // The drawing order of the legendary particles on the blacksmith screen, above its forge.
  static constexpr int kBlacksmithParticleOrder = 7;

  // A copied face starts without listeners: the template's would belong to another screen.
  ui::LocalEvent<engine::GameObject&, bool> OnShowInfoButton;
  engine::Handle<ui::Sprite> cardSprite, frameSprite;
  std::vector<engine::Handle<ui::Sprite>> rankSprites;  // three
  engine::Handle<ui::Label> manaLabel;
  engine::Handle<ui::Label> levelLabel;
  engine::AssetRef<engine::GameObject> particleLegendary;
  engine::Handle<engine::GameObject> mParticle;
  engine::Handle<ui::Button> btnInfo;
  std::string _starFullSpriteName = "star_full";
  std::string _starEmptySpriteName = "star_empty";
  engine::Handle<ui::Widget> myWidget;

  ui::Label* ManaLabel() const { return manaLabel.Get(); }
  engine::GameObject* InfoIcon() const;
  // The card shown.
  CardModel* Card() const;

  // Picture, cost, frame, level (in battle the player's stored level of the card, whatever
  // `curLevel` says), particles and anchoring.
  void SetVisuals(CardModel& cardModel, bool isGameplay, int curLevel);
  // The level text shows curLevel + 1; the stars fill from shown levels 10, 20 and 30.
  void UpdateLevel(int curLevel);
  // In battle the face keeps a margin inside its parent; elsewhere it fills the parent exactly.
  void AnchorToParent(bool isGameplay);
  // Legendary cards carry particles (made once, then reactivated); any other card hides them.
  void CheckCardParticles();
  void ChangeParticlesSortingOrder(int order);
  void DeactivateRankVisuals();
  // Raises OnShowInfoButton with the information button's object and false, when anyone listens.
  void ShowInfoButton();
  // Opens the card description popup for the card shown.
  void ShowDescription();

  // The information button's only click action becomes ShowDescription.
  void Start() override;

  static void DeclareMethods(engine::MethodTable& m);

 private:
  ui::Widget* MyWidget();

  engine::Handle<CardModel> m_card;
};
