#pragma once
// The base of a collection tile: a rarity base, an upgrade progress bar with its label, and a
// level-up marker. Action cards and hero cards derive from it.

#include "battle/definitions/enums.h"
#include "platform/engine/asset_ref.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/ui/label.h"
#include "platform/ui/sprite.h"

class Card : public engine::Component {
 public:
  engine::Handle<engine::GameObject> cardContainer;  // where the tile's face is created
  engine::Handle<ui::Sprite> baseSprite;
  engine::Handle<ui::Sprite> barSprite;
  engine::Handle<ui::Label> progressLabel;
  engine::Handle<engine::GameObject> levelUpContainer;
  engine::AssetRef<engine::GameObject> levelUpTemplate;
  engine::Handle<engine::GameObject> _levelUp;

  // The progress bar is full and the card is below the top level.
  bool CanUpgrade() const { return m_canUpgrade; }

  void BaseVisuals(Rarity rarity, int curProgress, int nextProgress, int curLevel, bool isOwned);

 protected:
  bool m_canUpgrade = false;
};
