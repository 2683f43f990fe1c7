#pragma once
// A card's face: picture, action-point cost, rarity frame, level with three rank stars, the
// particles of legendary cards and an information button that opens the card description.

#include <string>
#include <vector>

#include "platform/engine/asset_ref.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/sprite.h"
#include "platform/ui/widget.h"

class CardModel;

class ActionCardVisual : public engine::Component {
 public:
  engine::Event<engine::GameObject&, bool> OnShowInfoButton;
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

  void SetVisuals(CardModel& cardModel, bool isGameplay, int curLevel);
  void UpdateLevel(int curLevel);
  void AnchorToParent(bool isGameplay);
  void CheckCardParticles();
  void ChangeParticlesSortingOrder(int order);
  void DeactivateRankVisuals();
  void ShowInfoButton();
  void ShowDescription();

  void Start() override;

 private:
  engine::Handle<CardModel> m_card;
};
