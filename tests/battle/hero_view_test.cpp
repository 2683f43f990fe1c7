/*
 * Checks what a player sees of a hero on a single client: its appearance, attack lunge, swap jump,
 * death, hit squash, life bar, item icon and side skeletons. Start() registers two small heroes,
 * spawns two on each side and waits until they stand. Each test then triggers one change through
 * the controller, the swap manager or SetHp, and steps time to look at the view at chosen moments.
 * Most of the timing follows from the attack delay given to Start().
 */
#include <gtest/gtest.h>

#include "battle/heroes/hero_view.h"
#include "tests/battle/battle_fixture.h"

namespace battletest {
namespace {

constexpr int kHero = 901;
constexpr int kFoe = 902;

// One client against the computer; the hero's single attack step waits `delay` seconds.
class HeroViewTest : public BattleTest {
 protected:
  void Start(float delay = 0.5f, const std::string& attackType = "MELEE") {
    backend::Json hero = PlainHero(kHero);
    hero["attack"]["delayBetweenAttacks"] = delay;
    hero["stats"]["attackType"] = attackType;
    hero["stats"]["HP"] = 500;
    AddHero(hero);
    AddHero(PlainHero(kFoe));
    AddClient("solo");
    SpawnSide(client(0), {kHero, kHero}, 0, true);
    SpawnSide(client(0), {kFoe, kFoe}, 0, false);
    WaitUntilPlaced();
  }
  template <class F>
  auto In(F&& fn) {
    // Plain auto returns by value, which is why the tests hand pointers such as slot() out of the
    // client and dereference them outside.
    return client(0)(std::forward<F>(fn));
  }
  // Looks up whoever stands on the slot now. After a swap it answers another hero, so tests keep
  // the reference they took before.
  HeroModel& Mine(int slot = 0) { return *HeroOn(client(0), 1, slot); }
  engine::GameObject& Appearance(HeroModel& hero) { return *hero.heroApperance; }
  // Measured relative to the hero, so it is 0 at rest wherever the hero stands.
  float Lunge(HeroModel& hero) { return Appearance(hero).transform().localPosition.z; }
  void Attack(HeroModel& hero) {
    In([&] { hero.GetComponent<HeroController>()->AttackNow(); });
  }
};

TEST_F(HeroViewTest, TheAppearanceStandsOnTheHeroAndPlaysIdle) {
  Start();
  HeroModel& hero = Mine();
  engine::GameObject& appearance = Appearance(hero);
  EXPECT_EQ(appearance.transform().parent(), &hero.transform());
  EXPECT_EQ(appearance.transform().localPosition, engine::Vector3::Zero());
  EXPECT_EQ(hero.animator->currentState(), "Idle");
  const HeroView* view = hero.GetComponent<HeroView>();
  EXPECT_EQ(view->heroShadowTransform->transform().parent(), &appearance.transform());
  EXPECT_EQ(view->heroShadowTransform->transform().localPosition, (engine::Vector3{-0.08f, 0.27f, 0.155f}));
  EXPECT_FALSE(view->heroShadowTransform->activeSelf());
  EXPECT_EQ(hero.transform().parent(), &In([&] { return hero.slot(); })->transform());
}

TEST_F(HeroViewTest, AFrontRowMeleeAttackLungesWaitsAndComesBackASecondAfterItEnds) {
  Start(0.5f);
  HeroModel& hero = Mine();
  Attack(hero);
  // The step waits its delay, then the motion: 0.1 + 0.3 + 0.5 + 0.3 s forward, the flag
  // cleared, 1 s more forward, and 0.2 s back. Each wait ends on the first frame past it.
  StepSeconds(0.5 + 0.3);
  // At 0.8 s the 0.5 s delay is over and the appearance has gone its full way forward.
  EXPECT_FLOAT_EQ(Lunge(hero), 1.35f);
  EXPECT_EQ(hero.animator->currentState(), "Attack");
  StepSeconds(0.85);
  // Now at 1.65 s, just before the flag is cleared at 0.5 + 0.1 + 0.3 + 0.5 + 0.3 = 1.7 s; the
  // next check, at 1.85 s, is just after it.
  EXPECT_TRUE(hero.isAttacking());
  StepSeconds(0.2);
  EXPECT_FALSE(hero.isAttacking());
  StepSeconds(0.8);
  // At 2.65 s the hero is still forward, since the way back begins only at 1.7 + 1 = 2.7 s. It
  // takes 0.2 s, so by the last check at 3.1 s the hero has been back since about 2.9 s.
  EXPECT_FLOAT_EQ(Lunge(hero), 1.35f);
  StepSeconds(0.45);
  EXPECT_EQ(Lunge(hero), 0.f);
  EXPECT_EQ(hero.animator->currentState(), "Idle");
}

TEST_F(HeroViewTest, ARangedFrontHeroAttacksWithoutALungeButWithTheSameWaits) {
  Start(0.5f, "RANGED");
  HeroModel& hero = Mine();
  Attack(hero);
  StepSeconds(0.8);
  // The checks fall at the same times as in the melee test; only the distance differs, so a ranged
  // attack keeps its length although nothing moves.
  EXPECT_EQ(Lunge(hero), 0.f);
  EXPECT_EQ(hero.animator->currentState(), "Attack");
  StepSeconds(0.85);
  EXPECT_TRUE(hero.isAttacking());
  StepSeconds(0.2);
  EXPECT_FALSE(hero.isAttacking());
}

TEST_F(HeroViewTest, AHeroSwappedJustAfterItsAttackBeganComesBackAtOnceAndStopsAttacking) {
  Start(0.5f);
  HeroModel& hero = Mine(0);
  Attack(hero);
  // 0.6 s is 0.1 s into the motion, early enough for the lunge to have begun. Left alone, the
  // attack would last until about 1.7 s, so finding it over at 0.9 s shows that the swap cut it
  // short.
  StepSeconds(0.6);
  ASSERT_GT(Lunge(hero), 0.f);
  ASSERT_EQ(hero.animator->currentState(), "Attack");
  In([&] { SwapManager::instance()->SwapHero(Mine(0), Mine(1)); });
  StepSeconds(0.3);
  EXPECT_FALSE(hero.isAttacking());
  EXPECT_EQ(Lunge(hero), 0.f);
}

TEST_F(HeroViewTest, ALivingHeroJumpsWhenItSwaps) {
  Start();
  HeroModel& hero = Mine(0);
  In([&] { SwapManager::instance()->SwapHero(Mine(0), Mine(1)); });
  // Checked before any step, so the jump has to start within the swap call itself.
  EXPECT_EQ(hero.animator->currentState(), "Jump");
  StepSeconds(0.5);
  EXPECT_EQ(hero.transform().parent(), &SlotOn(client(0), 1, 1)->transform());
  // The hero hangs under its new slot, and a zero offset means that it has also arrived there.
  EXPECT_EQ(hero.transform().localPosition, engine::Vector3::Zero());
}

TEST_F(HeroViewTest, ADyingHeroPlaysItsDeathHidesAndTellsItsSlot) {
  Start();
  HeroModel& hero = Mine(0);
  Slot& slot = *In([&] { return hero.slot(); });
  int told = 0;
  In([&] {
    slot.onSlotHeroDead.Add([&] { ++told; });
    // SetHp takes the damage to deal, not the new value: 1000 is more than the hero's 500 and
    // kills it.
    hero.SetHp(1000, EffectType::NORMAL);
  });
  // The animation flag and the effect are set within the hit. Hiding the appearance and telling
  // the slot are checked only after the death has had time to play.
  EXPECT_TRUE(hero.animator->GetBool("IS_DEAD"));
  EXPECT_TRUE(hero.GetComponent<HeroView>()->deathEffect->activeSelf());
  StepSeconds(0.5);
  EXPECT_FALSE(Appearance(hero).activeSelf());
  EXPECT_FALSE(hero.deathAnimationPlaying);
  EXPECT_FALSE(slot.attackCanvas->activeSelf());
  EXPECT_EQ(told, 1);
}

TEST_F(HeroViewTest, AHeroWithoutAnAnimatorStillDies) {
  Start();
  HeroModel& hero = Mine(0);
  // With the handle empty no animation can report its end, so hiding the hero and telling the
  // slot, exactly once, must not depend on one.
  hero.animator.Reset();
  int told = 0;
  In([&] {
    hero.slot()->onSlotHeroDead.Add([&] { ++told; });
    hero.SetHp(1000, EffectType::NORMAL);
  });
  StepSeconds(0.5);
  EXPECT_TRUE(hero.isDead());
  EXPECT_FALSE(Appearance(hero).activeSelf());
  EXPECT_EQ(told, 1);
}

TEST_F(HeroViewTest, AHitSquashesTheHeroAndASecondHitRestoresTheFirstScale) {
  Start();
  HeroModel& hero = Mine(0);
  const engine::Vector3 rest = hero.transform().localScale;
  In([&] { hero.SetHp(10, EffectType::NORMAL); });
  StepSeconds(0.1);
  EXPECT_NEAR(hero.transform().localScale.y, rest.y * 0.8f, 1e-4f);
  // The second hit lands while the hero is still squashed. Taking the current scale as the one to
  // return to would leave the hero at 0.8 of its height for good, so the final comparison is with
  // the scale from before the first hit.
  In([&] { hero.SetHp(10, EffectType::NORMAL); });
  StepSeconds(0.5);
  EXPECT_EQ(hero.transform().localScale, rest);
  EXPECT_FALSE(hero.GetComponent<HeroView>()->damagedEffect->activeSelf());
}

TEST_F(HeroViewTest, AHitRedrawsTheLifeBarAndABlockDoesNot) {
  Start();
  HeroModel& hero = Mine(0);
  ui::Sprite& bar = *In([&] { return hero.slot(); })->currentLifeUI[0];
  In([&] { hero.SetHp(250, EffectType::NORMAL); });
  // 250 damage out of 500 leaves half the bar.
  EXPECT_FLOAT_EQ(bar.fillAmount(), 0.5f);
  // A marker that no redraw would produce: with 250 of 500 left, drawing the bar again would put
  // it back to 0.5.
  bar.SetFillAmount(0.9f);
  In([&] { hero.SetHp(0, EffectType::BLOCK); });
  EXPECT_FLOAT_EQ(bar.fillAmount(), 0.9f);
}

TEST_F(HeroViewTest, AnItemWithAnIconShowsItOnTheSlotAndItsRemovalHidesIt) {
  Start();
  HeroModel& hero = Mine(0);
  In([&] { hero.GetComponent<HeroController>()->InsertEquipment("TowerShield", 1); });
  StepAll();
  Slot& slot = *In([&] { return hero.slot(); });
  EXPECT_EQ(hero.equipmentSprite, "equip_tower_shield");
  EXPECT_TRUE(slot.equipment->gameObject().activeSelf());
  EXPECT_EQ(slot.equipmentVisual->spriteName, "equip_tower_shield");
  EXPECT_EQ(slot.equipmentAnimator->currentState(), "Equip");
  // The removal goes by equipment id, and 4 is the one of the shield put on above. No step
  // follows, so the icon has to go within the call.
  In([&] { hero.GetComponent<HeroController>()->RemoveEquipment(4); });
  EXPECT_TRUE(hero.equipmentSprite.empty());
  EXPECT_FALSE(slot.equipment->gameObject().activeSelf());
}

TEST_F(HeroViewTest, AnItemThatKeepsTheWornOnesLeavesTheIconAsItIs) {
  Start();
  HeroModel& hero = Mine(0);
  In([&] {
    hero.GetComponent<HeroController>()->InsertEquipment("TowerShield", 1);
    hero.GetComponent<HeroController>()->InsertEquipment("Buckler", 1);
  });
  // The second item joins the first instead of replacing it, and the icon stays that of the first.
  EXPECT_EQ(hero.equipments.size(), 2u);
  EXPECT_EQ(hero.equipmentSprite, "equip_tower_shield");
}

// ---- skeletal heroes ------------------------------------------------------------------------

class SkeletalHeroTest : public BattleTest {};

TEST_F(SkeletalHeroTest, EachSidePlaysItsOwnSkeletonWithTheSideSuffix) {
  AddClient("solo");
  SpawnSide(client(0), {18}, 0, true);
  SpawnSide(client(0), {18}, 0, false);
  WaitUntilPlaced();
  HeroModel& own = *HeroOn(client(0), 1, 0);
  HeroModel& theirs = *HeroOn(client(0), 2, 0);
  ASSERT_TRUE(own.SideSkeleton);
  ASSERT_TRUE(theirs.SideSkeleton);
  EXPECT_EQ(own.SideSkeleton->gameObject().name(), "hero18_side_own");
  EXPECT_EQ(theirs.SideSkeleton->gameObject().name(), "hero18_side_opponent");
  // The suffix follows the side: the player's own hero is seen from the back and the opposing one
  // from the front.
  EXPECT_EQ(own.SideSkeleton->CurrentAnimation(0), "idle-back");
  EXPECT_EQ(theirs.SideSkeleton->CurrentAnimation(0), "idle-front");
  client(0)([&] {
    own.GetComponent<HeroView>()->PlayAnimation("Attack");
    own.GetComponent<HeroView>()->PlayAnimation("Jump");
  });
  // The jump asked for during the attack neither interrupts it nor joins the queue; what follows
  // the attack is the looping idle.
  EXPECT_EQ(own.SideSkeleton->CurrentAnimation(0), "attack-back");
  ASSERT_EQ(own.SideSkeleton->Queue(0).size(), 1u);
  EXPECT_EQ(own.SideSkeleton->Queue(0)[0].name, "idle-back");
  EXPECT_TRUE(own.SideSkeleton->Queue(0)[0].loop);
  EXPECT_FLOAT_EQ(own.SideSkeleton->timeScale, 1.4f);
}

}  // namespace
}  // namespace battletest
