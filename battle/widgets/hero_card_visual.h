#pragma once
// A hero card's face: portrait, faction, frame and attack icon by rarity, level with three stars,
// and a price for a hero not owned yet.

#include <string>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/ui/label.h"
#include "platform/ui/sprite.h"

class HeroStats;

class HeroCardVisual : public engine::Component {
 public:
  engine::Handle<ui::Sprite> factionSprite, heroSprite, frameSprite, atkIconSprite;
  std::vector<engine::Handle<ui::Sprite>> rankSprites;  // three
  engine::Handle<ui::Label> levelLabel;
  engine::Handle<engine::GameObject> goldPriceGo;
  engine::Handle<ui::Label> goldPriceLabel;
  engine::Handle<engine::GameObject> diamondPriceGo;
  engine::Handle<ui::Label> diamondPriceLabel;
  std::string _starFullSpriteName = "star_full";
  std::string _starEmptySpriteName = "star_empty";
  engine::Handle<engine::GameObject> _currentPriceGo;

  void SetVisuals(HeroStats& stats, bool isOwned, int curLevel);
  void UpdateLevel(int curLevel);
  ui::Sprite* AtkIcon() const { return atkIconSprite.Get(); }
  void SetGoldPrice(int price);
  void SetDiamondPrice(int price);
  void ShowHidePrice(bool enable);
};
