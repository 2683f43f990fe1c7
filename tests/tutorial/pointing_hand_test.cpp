// The tutorial's pointing hand on the main screen: made under the scene's interface, hidden at
// every step change, rocking or swiping as the step asks, and gone with its scene.

#include "platform/engine/engine.h"
#include "platform/ui/root.h"
#include "platform/ui/tweener.h"
#include "platform/ui/widget.h"
#include "startup/scene_loader.h"
#include "tests/tutorial/tutorial_fixture.h"

namespace tutorial_test {
namespace {

// These tests drive the hand directly through the controller, with no tutorial script deciding
// when it appears. Setup brings the game to the main screen, records the scripts and enters part
// 5. Each test then places or swipes the hand and reads back its panel, position and tweens.
// Hand() and Shown() ask the controller anew at each call, so they follow a hand that is hidden or
// lost with its scene.
class PointingHand : public TutorialTest {
 protected:
  void SetUp() override {
    StartOnTheMainScreen();
    // A fatal assertion inside a helper returns only from that helper, so without this check setup
    // would go on with a game that never started.
    if (HasFatalFailure()) return;
    RecordTheScripts();
    InitAt(5);
  }
  engine::GameObject* Hand() { return Controller().hand.Get(); }
  // A panel that does not exist, as before the first placing or after its scene has gone, counts
  // as not shown.
  bool Shown() {
    auto* panel = Controller().HandPanel();
    return panel && panel->activeInHierarchy();
  }
};

TEST_F(PointingHand, IsMadeUnderTheScenesInterfaceWithTheHandAsItsFirstChild) {
  EXPECT_EQ(Controller().HandPanel(), nullptr) << "nothing until a step shows it";
  Controller().SetHandPosition({120, -40, 0}, true, false, false);
  engine::GameObject* panel = Controller().HandPanel();
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(panel->parent(), nullptr);
  EXPECT_NE(panel->parent()->GetComponent<ui::Root>(), nullptr);
  EXPECT_EQ(panel->scene(), &engine::SceneManager::GetActiveScene());
  ASSERT_NE(Hand(), nullptr);
  EXPECT_EQ(Hand(), &panel->transform().GetChild(0).gameObject());
  EXPECT_EQ(Hand()->transform().localPosition, engine::Vector3(120, -40, 0));
  EXPECT_TRUE(Hand()->GetComponent<ui::TweenRotation>()->enabled()) << "a hand that may animate rocks";
  EXPECT_TRUE(Shown());
}

TEST_F(PointingHand, PointsWithItsTipWhenTheWidgetSizeIsAddedAndRocksOnlyWhenAsked) {
  Controller().SetHandPosition({0, 0, 0}, true, false, false);
  const auto* widget = Hand()->GetComponent<ui::Widget>();
  ASSERT_NE(widget, nullptr);
  // The flags after the position are, in order, whether the hand may rock, whether the position is
  // in world space, and whether the widget's size is added. Height is subtracted because y points
  // up: a 60 by 80 widget placed at (10, 20) ends at (70, -60).
  Controller().SetHandPosition({10, 20, 0}, false, false, true);
  const engine::Vector3 tip(10.f + static_cast<float>(widget->width()), 20.f - static_cast<float>(widget->height()), 0);
  EXPECT_EQ(Hand()->transform().localPosition, tip);
  EXPECT_FALSE(Hand()->GetComponent<ui::TweenRotation>()->enabled());
  // A world position lands there whatever the panel's own place.
  Controller().SetHandPosition({0.25f, -0.5f, 0}, true, true, false);
  const engine::Vector3 world = Hand()->transform().position();
  EXPECT_NEAR(world.x, 0.25f, 1e-4f);
  EXPECT_NEAR(world.y, -0.5f, 1e-4f);
}

TEST_F(PointingHand, IsHiddenAtEveryStepChangeAndShownAgainInTheSamePanel) {
  Controller().SetHandPosition({0, 0, 0}, true, false, false);
  engine::GameObject* panel = Controller().HandPanel();
  for (int step = 1; step <= 3; ++step) {
    Controller().Step();
    EXPECT_FALSE(Shown()) << "step " << step << " shows no hand";
    // Showing the hand again gives the next step, and the part change after the loop, something to
    // hide.
    Controller().SetHandPosition({0, 0, 0}, true, false, false);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Controller().HandPanel(), panel);
  }
  Controller().ChangeTutorialPart();
  EXPECT_FALSE(Shown()) << "nor does the next part's first step";
}

TEST_F(PointingHand, ASwipeLoopsFromTheFirstPointToTheSecondUntilItIsEnded) {
  Controller().SetHandSwipeAnim({-100, 0, 0}, {100, 0, 0}, false, false, false);
  ASSERT_NE(Hand(), nullptr);
  EXPECT_FALSE(Hand()->GetComponent<ui::TweenRotation>()->enabled()) << "a swiping hand does not rock";
  auto* swipe = Hand()->GetComponent<ui::TweenPosition>();
  ASSERT_NE(swipe, nullptr);
  EXPECT_EQ(swipe->style, ui::Tweener::Style::Loop);
  EXPECT_EQ(swipe->duration, 1.f);
  EXPECT_EQ(swipe->to, engine::Vector3(100, 0, 0));
  Step(30, 1.0 / 60);
  const float halfway = Hand()->transform().localPosition.x;
  EXPECT_GT(halfway, -100.f);
  EXPECT_LT(halfway, 100.f);
  // The first 30 frames cover 0.5 s of the 1 s swipe; 45 more make 1.25 s, a quarter into the
  // second pass and so left of the halfway reading. A swipe that turned back at the end would
  // still be right of it.
  Step(45, 1.0 / 60);  // past the end: the loop has started over
  EXPECT_LT(Hand()->transform().localPosition.x, halfway);

  Controller().DeactivateTween();
  EXPECT_FALSE(swipe->enabled());
  // The position is read after the tween is stopped, so half a second more of frames must leave it
  // exactly equal.
  const engine::Vector3 stopped = Hand()->transform().localPosition;
  Step(30, 1.0 / 60);
  EXPECT_EQ(Hand()->transform().localPosition, stopped);
}

TEST_F(PointingHand, GoesWithItsSceneAndTheNextOneGetsItsOwn) {
  Controller().SetHandPosition({0, 0, 0}, true, false, false);
  SceneLoader::Load(SceneLoader::sceneTavern);
  ASSERT_TRUE(ReachScene(SceneLoader::sceneTavern));
  EXPECT_EQ(Controller().HandPanel(), nullptr);
  EXPECT_EQ(Hand(), nullptr);
  Controller().SetHandPosition({0, 0, 0}, true, false, false);
  ASSERT_NE(Controller().HandPanel(), nullptr);
  // The controller outlives the scene change, so its new panel must belong to the scene now
  // active.
  EXPECT_EQ(Controller().HandPanel()->scene(), &engine::SceneManager::GetActiveScene());
  EXPECT_TRUE(Shown());
}

}  // namespace
}  // namespace tutorial_test
