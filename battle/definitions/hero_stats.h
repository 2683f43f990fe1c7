#pragma once
// A hero's definition: the component on the root of each "Heroes/Hero{id}" template. The values
// on the template are the built-in defaults; the login's refresh overwrites them in memory with
// the backend's balance values, so every later use (heroes instantiated afterwards included)
// sees those.

#include <string>
#include <vector>

#include "battle/definitions/enums.h"
#include "battle/heroes/hero_attack.h"
#include "data/catalogue/definitions.h"
#include "platform/backend/document.h"
#include "platform/backend/request.h"
#include "platform/engine/animation.h"
#include "platform/engine/handle.h"

// How much of one kind of damage gets through: 0.8 lets 80 % through.
struct Resistence {
  Modifier attackModifier = Modifier::NORMAL;
  float reduction = 1.f;

  // One line of JSON: the member name under "attackModifier", the number under "reduction".
  std::string Log() const;
};

class HeroStats : public HeroDefinition {
 public:
  int HP = 0;
  int armor = 0;
  int maxArmor = 0;
  int bodyHP = 0;
  HeroAttackType attackType = HeroAttackType::MELEE;
  int attackValue = 0;
  float attackDelay = 0.f;
  float criticalChance = 0.f;
  float criticalMultiplier = 1.1f;
  float blockChance = 0.f;
  float blockReduction = 0.8f;
  std::vector<Resistence> resistences;
  int price = 0;
  int heroID = 0;
  Faction faction = Faction::YELLOW;
  Rarity rarity = Rarity::Common;
  bool untargetableByEquipments = false;
  bool isBlocked = false;
  // Entry 0 is shown for a hero of the opposing side, entry 1 for one of the player's own side;
  // empty for heroes animated by an animator.
  std::vector<engine::Handle<engine::SkeletonAnimation>> _sideSkeletons;

  // Localised texts: "char{id}_name", "char{id}_desc", "char{id}_desc2".
  std::string heroName() const;
  std::string description() const;
  std::string skill() const;

  // Shows the skeleton of the given side and hides the other; none for a hero without two.
  engine::SkeletonAnimation* GetCharacterSkeleton(bool isMine);
  // The attack definition on the same object, looked up once and kept.
  ::HeroAttack* HeroAttack();

  int HeroId() const override { return heroID; }
  // Sends "REQUEST_HERO_STATS" with "heroID"; the reply is applied by OnRefreshReply.
  void Refresh() override;
  // An error reply is logged and changes nothing. Otherwise the reply's "heroStats" is applied:
  // it is read whole first, and a document that lacks one of its keys or carries a value that
  // does not convert is logged and applied not at all, so a definition is never left half
  // refreshed. Returns whether the values were taken.
  bool OnRefreshReply(const backend::Reply& reply);
  // Applies a "heroStats" document (the same form the content files carry).
  bool ApplyStats(const backend::Document& stats, std::string* why);

 private:
  engine::Handle<::HeroAttack> m_heroAttack;
};

// Markers a hero template may carry; nothing looks them up.
class HeroSkill : public engine::Component {};
class HeroSpriteAppearence : public engine::Component {};

// The rest of a hero template's content (its attack definition and appearance), kept as data for
// the battle hero to build from.
class HeroTemplateData : public engine::Component {
 public:
  backend::Json attack = backend::Json::object();
  backend::Json appearance = backend::Json::object();
};

// The catalogue's hero definition of an id, or null.
HeroStats* FindHeroStats(int heroId);
