#pragma once
// A battle hero's presentation: its appearance in its slot, the idle, attack, jump and death
// animations, the swap move, the hit squash, the floating texts and the slot's bars and icon.
// It decides nothing: it follows the hero model's events and the controller's calls.

#include <string>
#include <vector>

#include "battle/definitions/enums.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

class BattleTextHandler;
class HeroModel;

class HeroView : public engine::Component {
 public:
  engine::Handle<BattleTextHandler> battleTextHandler;
  engine::Vector3 m_scale;
  engine::Handle<engine::GameObject> heroShadowTransform;
  engine::Handle<HeroModel> heroModel;
  engine::Handle<engine::GameObject> deathEffect;
  std::vector<std::string> swapSFX;
  std::string deathSFX;
  engine::Handle<engine::GameObject> damagedEffect;

  void SetHeroAppearence(engine::GameObject& heroAppearance);
  void SetHeroToSlot(int newSlot, bool resetPosition);
  void ShowEquipment(const std::string& sprite);
  void HideEquipment();
  engine::Routine AttackAnimationRoutine(int attackAmount, float attackDelay);
  void PlayAnimation(const std::string& clipName);

  void Start() override;

 private:
  void UpdateLifebar();
  void ShowHPChange(int change, EffectType effectType);
  void ShowArmorReduction();
  void DisableLifeBar();
  void OnDeath();
  void MoveToSlot();
  void OnHeroDamaged();
  engine::Routine OnSwapFinished(float delay);
  engine::Routine DamagedFeedback();
  engine::Routine DeathAnimation();
};
