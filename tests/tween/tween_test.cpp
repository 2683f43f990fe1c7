/*
 * Checks the easing curves as plain functions, then tweens on objects in a test world that runs on
 * virtual time. The tween tests start moves, scales or punches and advance frames with Step, a
 * sixtieth of a second each, so a duration in seconds becomes a frame count. Results are read back
 * from the transforms, the completion callbacks and the number of tweens left on the object.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/tween/easing.h"
#include "platform/tween/tween.h"
#include "tests/support/world_fixture.h"

namespace tweentest {
namespace {

using engine::GameObject;
using engine::Vector3;
using tween::Tween;

// A curve takes a start, an end and a time from 0 to 1. For easeInBack the halfway value is 0.25 *
// (1.35079 - 1.70158), about -0.088: still behind its start at half time.
TEST(Easing, NamedCurvesStartAndEndWhereTheyShould) {
  struct Case {
    const char* name;
    float half;  // value at t = 0.5 between 0 and 1
  } cases[] = {
      {"easeOutCirc", std::sqrt(0.75f)},
      {"easeOutQuint", 1 - 0.5f * 0.5f * 0.5f * 0.5f * 0.5f},
      {"easeInBack", 0.25f * (2.70158f * 0.5f - 1.70158f)},
      {"easeInQuad", 0.25f},
      {"linear", 0.5f},
      {"EASEOUTCIRC", std::sqrt(0.75f)},  // names match without regard to case
  };
  for (const auto& c : cases) {
    auto f = tween::FindEase(c.name);
    ASSERT_NE(f, nullptr) << c.name;
    EXPECT_NEAR(f(0, 1, 0), 0, 1e-6) << c.name;
    EXPECT_NEAR(f(0, 1, 1), 1, 1e-6) << c.name;
    EXPECT_NEAR(f(0, 1, 0.5f), c.half, 1e-5) << c.name;
  }
  EXPECT_LT(tween::Ease("easeInBack", 0, 1, 0.2f), 0) << "it winds up before it goes";
  for (const auto& name : tween::EaseNames()) {
    EXPECT_NEAR(tween::Ease(name, 2, 5, 0), 2, 1e-5) << name;
    // punch is held only to its starting value; the other curves must also arrive at 5.
    if (name != "punch") {
      EXPECT_NEAR(tween::Ease(name, 2, 5, 1), 5, 1e-5) << name;
    }
  }
  EXPECT_EQ(tween::FindEase("easeSideways"), nullptr);
}

class TweenTest : public testsupport::WorldTest {};

TEST_F(TweenTest, MoveReachesItsTargetExactlyAtItsTime) {
  auto& parent = GameObject::Create("slot");
  parent.transform().localPosition = {10, 0, 0};
  auto& coin = GameObject::Create("coin", &parent);
  int done = 0;
  tween::Options o;
  o.time = 0.75f;
  o.easeType = "easeInBack";
  o.onComplete = [&] { ++done; };
  Tween::MoveTo(coin, {1, 2, 0}, o);  // world space
  // 0.75 s is 45 frames, so after 44 the coin must still be short of its target and the callback
  // unheard.
  Step(44);
  EXPECT_EQ(done, 0);
  EXPECT_NE(coin.transform().position(), (Vector3{1, 2, 0}));
  Step();
  EXPECT_EQ(coin.transform().position(), (Vector3{1, 2, 0}));
  EXPECT_EQ(done, 1);
  EXPECT_EQ(Tween::Count(coin), 0);

  // With isLocal the target is relative to the slot at x = 10, so zero here is (10, 0, 0) in the
  // world.
  o.isLocal = true;
  o.onComplete = nullptr;
  Tween::MoveTo(coin, {0, 0, 0}, o);
  Step(45);
  EXPECT_EQ(coin.transform().localPosition, (Vector3{0, 0, 0}));
}

TEST_F(TweenTest, ANewMoveReplacesAnUnfinishedOne) {
  auto& icon = GameObject::Create("icon");
  int firstDone = 0;
  tween::Options first;
  first.time = 2;
  first.easeType = "easeOutCirc";
  first.onComplete = [&] { ++firstDone; };
  Tween::MoveTo(icon, {5, 5, 0}, first);
  Tween::ScaleTo(icon, {2, 2, 2}, 1.f, "easeOutQuint");
  Step(30);
  Tween::MoveTo(icon, {-1, 0, 0}, 0.5f, "easeInBack");
  EXPECT_EQ(Tween::Count(icon), 2) << "the scale goes on";
  // This makes 180 frames, 3 s in all, past the 2 s of the first move: had it survived, it would
  // have completed and been counted.
  Step(150);
  EXPECT_EQ(icon.transform().position(), (Vector3{-1, 0, 0}));
  EXPECT_EQ(icon.transform().localScale, (Vector3{2, 2, 2}));
  EXPECT_EQ(firstDone, 0);
}

TEST_F(TweenTest, DelayAndTimeScale) {
  engine::Time::SetTimeScale(0.5f);
  auto& game = GameObject::Create("game");
  auto& real = GameObject::Create("real");
  tween::Options o;
  o.time = 0.5f;
  o.delay = 0.1f;
  o.easeType = "linear";
  Tween::ScaleTo(game, {3, 3, 3}, o);
  o.ignoreTimeScale = true;
  Tween::ScaleTo(real, {3, 3, 3}, o);
  Step(6);  // 0.1 s real, 0.05 s of game time
  EXPECT_EQ(real.transform().localScale, Vector3::One()) << "the delay just ran out";
  // At 36 frames the real-time tween has had its 0.1 s delay and 0.5 s duration. The other has had
  // 0.3 s of game time, 0.2 s of it past the delay, so it is near 1.8.
  Step(30);
  EXPECT_EQ(real.transform().localScale, (Vector3{3, 3, 3}));
  EXPECT_LT(game.transform().localScale.x, 3);
  Step(36);
  EXPECT_EQ(game.transform().localScale, (Vector3{3, 3, 3}));
}

TEST_F(TweenTest, PunchesWobbleAndComeBack) {
  auto& star = GameObject::Create("star");
  star.transform().localScale = {1, 1, 1};
  star.transform().localPosition = {4, 0, 0};
  tween::Options o;
  o.time = 0.5f;
  o.delay = 0.1f;
  Tween::PunchScale(star, {1.5f, 1.5f, 1.5f}, o);
  Tween::PunchPosition(star, {-0.05f, 0, 0}, 0.5f);
  float largest = 1;
  // Delay and duration together take 36 frames, so 40 cover the whole punch and the return to
  // rest.
  for (int i = 0; i < 40; ++i) {
    Step();
    largest = std::max(largest, star.transform().localScale.x);
  }
  EXPECT_GT(largest, 1.5f);
  EXPECT_EQ(star.transform().localScale, Vector3::One());
  EXPECT_EQ(star.transform().localPosition, (Vector3{4, 0, 0}));

  o.loopType = tween::LoopType::Loop;
  o.delay = 0;
  Tween::PunchScale(star, {0.05f, 0.05f, 0}, o);
  Step(300);
  EXPECT_EQ(Tween::Count(star), 1) << "a looping punch never ends";
  Tween::Stop(star);
  Step();
  EXPECT_EQ(Tween::Count(star), 0);
}

TEST_F(TweenTest, UnknownEasingWarnsAndMovesLinearly) {
  engine::LogCapture log;
  auto& go = GameObject::Create("go");
  Tween::MoveTo(go, {10, 0, 0}, 1.f, "easeSideways");
  EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "Unknown easing 'easeSideways'; easing linearly"));
  // Half of the one second has passed, so a linear move over 10 units stands at 5.
  Step(30);
  EXPECT_NEAR(go.transform().position().x, 5, 1e-3);
}

}  // namespace
}  // namespace tweentest
