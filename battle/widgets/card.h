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
  // Stored levels run from 0; from this one on a card or hero is at the top and upgrades no more.
  static constexpr int kTopLevel = 29;

  engine::Handle<engine::GameObject> cardContainer;  // where the tile's face is created
  engine::Handle<ui::Sprite> baseSprite;
  engine::Handle<ui::Sprite> barSprite;
  engine::Handle<ui::Label> progressLabel;
  engine::Handle<engine::GameObject> levelUpContainer;
  engine::AssetRef<engine::GameObject> levelUpTemplate;
  engine::Handle<engine::GameObject> _levelUp;

  // The progress bar is full and the card is below the top level.
  bool CanUpgrade() const { return m_canUpgrade; }

  // The rarity base ("exp_" and the rarity's sprite name), the progress toward the next level
  // (curProgress of nextProgress; the top level shows the maximum text and a full bar) and, for
  // an owned card on the two screens where upgrades start (tavern, deck editor), the level-up
  // marker while an upgrade is possible.
  void BaseVisuals(Rarity rarity, int curProgress, int nextProgress, int curLevel, bool isOwned);

 protected:
  bool m_canUpgrade = false;

 private:
  void ShowLevelUp(bool show);
};
