/*
 * Checks the hero templates built from definition files, both the shipped ones and broken ones
 * written by a test. SetUp registers everything and keeps the report of which heroes were
 * registered or skipped. The tests then load templates by name and inspect their components
 * without spawning a hero. The expected values for single heroes come from the content, so editing
 * those heroes' files can change the results here.
 */
#include <gtest/gtest.h>

#include "battle/actions/action_handler.h"
#include "battle/actions/base_action.h"
#include "battle/heroes/hero_attack.h"
#include "match/gameplay/gameplay_scene.h"
#include "tests/battle/definitions_fixture.h"

namespace battletest {
namespace {

// The hero templates as the game registers them: the battle's templates first, then the
// definitions of this checkout's content.
class HeroTemplateTest : public DefinitionsTest {
 protected:
  void SetUp() override {
    match::RegisterBattle(ContentFolder());
    report_ = RegisterDefinitionTemplates(ContentFolder());
  }
  // Answers the registered template itself and not a copy, so a test that changed it would change
  // what later loads see.
  HeroStats* Hero(int id) { return engine::Resources::Load<HeroStats>("Heroes/Hero" + std::to_string(id)); }
  DefinitionTemplatesReport report_;
};

TEST_F(HeroTemplateTest, EveryContentHeroCarriesItsAttackAndAnAnimator) {
  // An empty list would let the loop below pass without checking a hero.
  ASSERT_FALSE(report_.heroes.empty());
  for (int id : report_.heroes) {
    HeroStats* hero = Hero(id);
    ASSERT_NE(hero, nullptr) << id;
    HeroAttack* attack = hero->HeroAttack();
    ASSERT_NE(attack, nullptr) << id;
    EXPECT_EQ(attack, hero->gameObject().GetComponent<HeroAttack>()) << id;
    // The two must go together: a hero has no attack steps exactly when its attack delay is 0.
    EXPECT_EQ(attack->attackOrder.empty(), hero->attackDelay == 0) << id;
    auto* animator = hero->gameObject().GetComponentInChildren<engine::Animator>(true);
    ASSERT_NE(animator, nullptr) << id;
    // The animator's object is named in lower case, "hero7" for the template "Heroes/Hero7".
    EXPECT_EQ(animator->gameObject().name(), "hero" + std::to_string(id)) << id;
    EXPECT_EQ(animator->currentState(), "Idle") << id;
    EXPECT_FALSE(animator->GetBool("IS_DEAD")) << id;
  }
  EXPECT_TRUE(report_.skipped.empty());
}

TEST_F(HeroTemplateTest, TheAttackStepsAreReadFromTheFile) {
  HeroAttack* attack = Hero(7)->HeroAttack();
  ASSERT_EQ(attack->attackOrder.size(), 2u);
  EXPECT_EQ(attack->attackOrder[0].targetType, TargetType::FRONT);
  EXPECT_EQ(attack->attackOrder[1].targetType, TargetType::BACK);
  EXPECT_FLOAT_EQ(attack->delayBetweenAttacks, 0.2f);
  EXPECT_TRUE(attack->requireFrontTarget);
  EXPECT_FALSE(attack->attackSFX.empty());
}

TEST_F(HeroTemplateTest, AnAttackVisualIsTheRegisteredHitTemplate) {
  HeroAttack* attack = Hero(1)->HeroAttack();
  ASSERT_TRUE(attack->attackVisual);
  // Compares addresses: the visual has to be the shared registered template, not a copy made for
  // this hero.
  EXPECT_EQ(attack->attackVisual.Get(), engine::Resources::Load("Effects/hit_slash"));
}

TEST_F(HeroTemplateTest, AHeroWithASkillCarriesItsActionChain) {
  HeroStats* hero = Hero(13);
  ASSERT_TRUE(hero->HeroAttack()->hasAction);
  ASSERT_NE(hero->gameObject().GetComponent<ActionHandler>(), nullptr);
  EXPECT_EQ(hero->gameObject().GetComponents<BaseAction>().size(), 1u);
  // Hero 1 is the counterexample: without a skill there is no handler at all, rather than an empty
  // one.
  EXPECT_EQ(Hero(1)->gameObject().GetComponent<ActionHandler>(), nullptr);
}

TEST_F(HeroTemplateTest, SideSkeletonsAreSkeletalAnimationsOfTheirSide) {
  HeroStats* hero = Hero(18);
  ASSERT_EQ(hero->_sideSkeletons.size(), 2u);
  // The order carries the meaning: index 0 is the skeleton for the opposing side and index 1 the
  // one for the player's own side.
  EXPECT_EQ(hero->_sideSkeletons[0]->gameObject().name(), "hero18_side_opponent");
  EXPECT_EQ(hero->_sideSkeletons[1]->gameObject().name(), "hero18_side_own");
  EXPECT_TRUE(Hero(1)->_sideSkeletons.empty());
}

TEST_F(HeroTemplateTest, AFileWithAMalformedAttackIsSkippedAndLogged) {
  auto hero = backend::Json::parse(HeroFile(950));
  // Both files start from a complete hero file and have one field spoiled, so the logged reason
  // can only come from that field. The first has a single attack step of an unknown type; the
  // second names three side skeletons where none or two are accepted.
  hero["attack"]["attackOrder"] = backend::Json::array({{{"type", "PUNCH"}}});
  Write("heroes/hero_950.json", hero.dump());
  auto three = backend::Json::parse(HeroFile(951));
  three["appearance"]["sideSkeletons"] = {"a", "b", "c"};
  Write("heroes/hero_951.json", three.dump());
  const auto report = RegisterDefinitionTemplates(fixtures_.path());
  // The report covers this call alone, so the content heroes from SetUp do not appear in it. Two
  // skipped entries show that the first bad file did not stop the second from being read.
  EXPECT_TRUE(report.heroes.empty());
  ASSERT_EQ(report.skipped.size(), 2u);
  EXPECT_TRUE(HasError("its attack is malformed: attack step 0 is malformed"));
  EXPECT_TRUE(HasError("its \"sideSkeletons\" is not empty or two names"));
  EXPECT_FALSE(engine::Resources::Exists("Heroes/Hero950"));
}

}  // namespace
}  // namespace battletest
