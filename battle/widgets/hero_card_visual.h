#pragma once
// A hero card's face: portrait, faction, frame and attack icon by rarity, level with three stars,
// and a price for a hero not owned yet.

#include <optional>
#include <string>
#include <vector>

#include "battle/definitions/enums.h"
#include "foundation/ui_utils/ui_utils.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/ui/label.h"
#include "platform/ui/sprite.h"

class HeroStats;

class HeroCardVisual : public engine::Component {
 public:
  // The tint of a hero the player does not own: the grey of disabled buttons.
  static constexpr engine::Color kNotOwnedTint = Util::UIUtils::kGrayColor;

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

  // The diamond price of hiring a hero of that rarity; none for a value outside the four.
  static std::optional<int> HirePrice(Rarity rarity);

  // Sprites by the hero's id, faction, rarity and attack type; the level; for a hero not owned a
  // grey tint (never undone here) and the hire price in place of the stars.
  void SetVisuals(HeroStats& stats, bool isOwned, int curLevel);
  // The level text shows curLevel + 1; the stars fill from shown levels 10, 20 and 30.
  void UpdateLevel(int curLevel);
  ui::Sprite* AtkIcon() const { return atkIconSprite.Get(); }
  void SetGoldPrice(int price);
  void SetDiamondPrice(int price);
  // Shows or hides the price shown last (when there was one); the stars take the other state.
  void ShowHidePrice(bool enable);

 private:
  void ShowPrice(engine::Handle<engine::GameObject>& go, engine::Handle<ui::Label>& label, int price);
};
