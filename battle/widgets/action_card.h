#pragma once
// An action card's tile: the card base, the face it creates inside itself, the copies icon and
// the border, refreshed from the player's collection.

#include "battle/widgets/card.h"
#include "platform/engine/asset_ref.h"
#include "platform/engine/handle.h"
#include "platform/ui/collider.h"
#include "platform/ui/sprite.h"

class ActionCardVisual;
class CardModel;

class ActionCard : public Card {
 public:
  // The border of a tile whose copies count toward an upgrade, and of one whose do not.
  static constexpr engine::Color kCopiesBorder = engine::Color::White();
  static constexpr engine::Color kNoCopiesBorder{0.5f, 0.5f, 0.5f, 1.f};

  engine::AssetRef<engine::GameObject> cardVisual;  // the face template
  engine::Handle<ui::Sprite> cardAmountIcon;
  engine::Handle<ui::Sprite> borderSprite;
  engine::Handle<ActionCardVisual> _cardVisual;
  engine::Handle<ui::BoxCollider> _boxCollider;
  engine::Handle<CardModel> CurrentCardModel;

  // The face, created from `cardVisual` under `cardContainer` on first use.
  ActionCardVisual* CardVisual();
  void SetVisuals(CardModel& cardModel);
  // Reads the player's copies and stored level of the card shown: the progress once more than
  // the four kept copies are owned, the copies icon and border, then the face (only its level
  // with `isLevelUpdate`).
  void UpdateVisuals(bool isLevelUpdate);
  void ToggleCardInteraction(bool colliderActive, bool iconActive);
  // The toolkit's click on the tile: the face offers its information button.
  void OnClick();

  void Awake() override;

  static void DeclareMethods(engine::MethodTable& m);
};
