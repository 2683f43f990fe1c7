#pragma once
// A hero card: the card base with the hero's experience bar and the face it creates inside itself.

#include "battle/widgets/card.h"
#include "platform/engine/asset_ref.h"
#include "platform/engine/handle.h"

class HeroCardVisual;
class HeroStats;

class HeroCard : public Card {
 public:
  engine::AssetRef<engine::GameObject> heroCardVisual;  // the face template
  engine::Handle<HeroCardVisual> _heroCardVisual;
  engine::Handle<HeroStats> CurrentHeroStats;

  void SetVisuals(HeroStats& stats, bool isOwned);
  // The base from the player's level of the hero and hero experience against what the next level
  // needs; then the face (only its level with `isLevelUpdate`).
  void UpdateVisuals(bool isLevelUpdate, bool isOwned);
  // The face, created from `heroCardVisual` under `cardContainer` on first use.
  HeroCardVisual* GetHeroCardVisual();
};
