#pragma once
// Floating texts over heroes (damage, armour loss, block, a custom line, a score) from a fixed
// pool of texts. The pool's parent measures in the board's units, in which a text rises by half
// a unit and a block or dialogue line stays within two units of the centre; the texts themselves
// are sized in interface pixels.

#include <string>
#include <vector>

#include "platform/engine/asset_ref.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/ui/label.h"

class DamageTextFeedback;

class BattleTextHandler : public engine::Component {
 public:
  engine::Handle<engine::GameObject> damagePoolParent;
  engine::AssetRef<engine::GameObject> damageTextTemplate;
  int damagePoolAmount = 8;
  engine::Handle<engine::GameObject> uiPoolParent;
  engine::AssetRef<engine::GameObject> uiLabelTemplate;
  std::vector<engine::Color> textColors;  // one per EffectType value
  std::vector<engine::Handle<DamageTextFeedback>> damagePoolList;
  std::vector<engine::Handle<ui::Label>> uiLabelPoolList;

  // The scene's handler, or null.
  static BattleTextHandler* Find();

  void ShowDamage(engine::GameObject& goHero, int damageAmount, engine::Color color);
  void ShowArmorReduction(engine::GameObject& goHero, int armorAmount, engine::Color color);
  void ShowBlock(engine::GameObject& goHero);
  void ShowCustomText(const std::string& text, engine::GameObject& goHero);
  void ShowScoreText(engine::GameObject& goHero, engine::Vector3 targetPos, int scoreAmount, engine::Color color);
  DamageTextFeedback* GetPooledDamageText(engine::Vector3 position);
  ui::Label* GetPooledUILabel();
  void RPCShowEffect() {}

  void Start() override;

 private:
  void TextAnimation(DamageTextFeedback& text);
  void LabelAnimation(ui::Label& label, engine::Vector3 targetPos);
  // textColors[effectType], or white with a logged error when the scene set too few colours.
  engine::Color TextColor(int effectType) const;
  static void ClampX(DamageTextFeedback& text);
  void Show(DamageTextFeedback& text, std::string line, engine::Color color);
};
