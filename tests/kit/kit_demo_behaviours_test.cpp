/*
 * Plays the demo's behaviours panel on virtual time and compares what its objects show and where
 * they stand with the motion expected of them. The fixture has the panel open before a test body
 * runs, so each test looks its objects up by name, takes a starting value where it needs one, and
 * steps. Sixty steps make a second, and the expected numbers below follow from that.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "foundation/kit/follower_behaviour.h"
#include "foundation/kit/kit_demo.h"
#include "foundation/kit/move_forever.h"
#include "foundation/kit/panel_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/legacy_animation.h"
#include "platform/engine/renderer.h"
#include "platform/ui/label.h"
#include "tests/kit/kit_fixture.h"

namespace kittest {
namespace {

using engine::GameObject;

// "KitDemo" as the window opens it, with the behaviours' panel opened from panel A.
class KitDemoBehaviours : public KitDemoTest {
 protected:
  KitDemoBehaviours() : KitDemoTest("PanelBehaviours") {}
  float X(const char* name) { return Object(name).transform().localPosition.x; }
};

TEST_F(KitDemoBehaviours, TheSpinnerTurnsAndItsHandGoesRound) {
  const engine::Vector3 hand = Object("RotateHand").transform().localPosition;
  Step(30);
  EXPECT_GT(Object("RotateSpinner").transform().localEulerAngles.z, 40);
  EXPECT_NE(Object("RotateHand").transform().localPosition, hand);
}

TEST_F(KitDemoBehaviours, TheSpriteSheetFlipsItsCellsAndTheMarkFollows) {
  auto& sheet = Object("SpriteSheet");
  EXPECT_TRUE(sheet.GetComponent<engine::Animation>()->IsPlaying("Animation"));
  const auto& label = *Object("SpriteSheetCaption").GetComponent<ui::Label>();
  Step(1);
  EXPECT_EQ(label.text(), "Sprite sheet: cell 1");
  // With the step above that is 31 / 60 s, and times four cells a second gives 2.07: two full
  // cells have passed, so the third shows.
  Step(30);  // half a second at four cells a second
  EXPECT_EQ(label.text(), "Sprite sheet: cell 3");
}

TEST_F(KitDemoBehaviours, TheBallBouncesAndItsShadowShrinksAsItRises) {
  // Taken before any step, while the ball is still down and its shadow at its largest; at the top
  // it should be half of this.
  const float ground = Object("BlobShadow").transform().localScale.x;
  Step(36);  // the top of the bounce
  EXPECT_GT(Object("Ball").transform().localPosition.y, 90);
  EXPECT_NEAR(Object("BlobShadow").transform().localScale.x, ground * 0.5f, 0.05f);
}

TEST_F(KitDemoBehaviours, TheMoverStartsOverAtTheRightEdgeOfItsPartAndTheFollowerTrailsIt) {
  float furthest = X("Mover");
  bool wrapped = false;
  // The limit of six seconds ends the loop if the mover never turns back, and the assertion after
  // it then reports that.
  for (int i = 0; i < 60 * 6 && !wrapped; ++i) {
    Step(1);
    wrapped = X("Mover") < furthest;
    if (!wrapped) {
      furthest = X("Mover");
      // The follower stays at -420 until the mover is more than 60 ahead, then keeps that gap:
      // with the mover at -300 it stands at -360.
      EXPECT_NEAR(X("Follower"), std::max(-420.f, furthest - 60), 1) << "trails it to the right";
    }
  }
  ASSERT_TRUE(wrapped);
  EXPECT_LE(furthest, 150) << "the spawner has the panel's right third";
  EXPECT_GT(furthest, 120);
  EXPECT_FLOAT_EQ(X("Mover"), -420);
  // It runs after the mover, so it has already come back with it, its dead radius short of it.
  EXPECT_NEAR(X("Follower"), -420 + 60, 1);
  EXPECT_TRUE(Object("Follower").GetComponent<com::qor::standards::FollowerBehaviour>()->enabled());
}

TEST_F(KitDemoBehaviours, TheEmailCheckShowsItsVerdicts) {
  EXPECT_EQ(Object("Email1").GetComponent<ui::Label>()->text(), "anna@example.com ok");
  EXPECT_EQ(Object("Email4").GetComponent<ui::Label>()->text(), "dee@example.email no");
  // Refused because 256 is over 255, the largest value one part of an IPv4 address can hold.
  EXPECT_EQ(Object("Email6").GetComponent<ui::Label>()->text(), "x@256.1.1.1 no");
}

}  // namespace
}  // namespace kittest
