/*
 * Checks tweens by stepping virtual time and reading the value each one drives. Sixty steps make
 * one second, so 0.25 s is 15 steps. Begin starts a tween from the object's present value and
 * returns it, and the tests set its method, delay, style or time scale choice before the first
 * Step.
 */
#include <gtest/gtest.h>

#include "tests/ui/ui_fixture.h"

namespace uitest {
namespace {

using engine::GameObject;
using engine::Vector3;
using ui::EventDelegate;

using TweenTest = UiTest;

TEST_F(TweenTest, PositionReachesItsEndExactlyAtItsDuration) {
  auto& go = GameObject::Create("title", &root());
  auto& t = ui::TweenPosition::Begin(go, 1.0f, {0, 300, 0});
  t.method = ui::Tweener::Method::EaseOut;
  EventDelegate::Add(t.onFinished, EventDelegate([] { Heard().push_back(ui::Tweener::current()->name()); }));
  Step(59);
  EXPECT_LT(go.transform().localPosition.y, 300);
  // After 59 of 60 steps a straight line would stand at 300 x 59/60 = 295, so a value above 299
  // shows the easing at work.
  EXPECT_GT(go.transform().localPosition.y, 299);
  EXPECT_TRUE(Heard().empty());
  Step();
  EXPECT_EQ(go.transform().localPosition, (Vector3{0, 300, 0}));
  EXPECT_EQ(Heard(), std::vector<std::string>{"title"});
  EXPECT_FALSE(t.enabled());
}

TEST_F(TweenTest, ScaledTweensFollowTheTimeScaleAndRealOnesDoNot) {
  engine::Time::SetTimeScale(0.5f);
  auto& game = MakeSprite(root(), "game", 0, 0, 10, 10, 1, false);
  auto& real = MakeSprite(root(), "real", 0, 0, 10, 10, 1, false);
  ui::TweenAlpha::Begin(game.gameObject(), 1.f, 0.f);
  ui::TweenAlpha::Begin(real.gameObject(), 1.f, 0.f).ignoreTimeScale = true;
  Step(60);
  EXPECT_EQ(real.alpha(), 0.f);
  // At half time scale, 60 steps are 0.5 s of game time, half of the one-second fade; the next 60
  // finish it.
  EXPECT_NEAR(game.alpha(), 0.5f, 1e-4);
  Step(60);
  EXPECT_EQ(game.alpha(), 0.f);
}

TEST_F(TweenTest, DelayLoopAndPingPong) {
  auto& a = MakeSprite(root(), "delayed", 0, 0, 100, 10, 1, false);
  auto& w = ui::TweenWidth::Begin(a, 0.5f, 200);
  w.delay = 0.25f;
  Step(15);
  EXPECT_EQ(a.width(), 100) << "still waiting";
  Step(15);
  // The first 15 steps use up the delay. These 15 are half of the 0.5 s run, so the width is
  // midway from 100 to 200.
  EXPECT_EQ(a.width(), 150);
  Step(15);
  EXPECT_EQ(a.width(), 200);

  auto& b = MakeSprite(root(), "pulse", 0, 0, 10, 10, 1, false);
  auto& s = ui::TweenScale::Begin(b.gameObject(), 1.f, {2, 2, 2});
  s.style = ui::Tweener::Style::PingPong;
  Step(90);  // there and half way back
  EXPECT_NEAR(b.transform().localScale.x, 1.5f, 1e-3);
  EXPECT_TRUE(s.enabled()) << "ping-pong never finishes";
}

TEST_F(TweenTest, PanelAlphaComposesIntoWhatItHolds) {
  auto& panelObject = GameObject::Create("banner", &root());
  auto& panel = panelObject.AddComponent<ui::Panel>();
  auto& box = MakeSprite(panelObject, "box", 0, 0, 10, 10, 1, false);
  box.SetAlpha(0.5f);
  auto& icon = MakeSprite(box.gameObject(), "icon", 0, 0, 10, 10, 2, false);
  ui::TweenAlpha::Begin(panelObject, 0.5f, 0.f);
  Step(15);
  EXPECT_NEAR(panel.alpha, 0.5f, 1e-4);
  // The icon's own alpha is 1, so the panel's 0.5 times the box's 0.5 gives 0.25.
  EXPECT_NEAR(icon.finalAlpha(), 0.25f, 1e-4);
  Step(15);
  EXPECT_EQ(icon.finalAlpha(), 0.f);
}

TEST_F(TweenTest, ResetAndPlayRestartsAKeptTweener) {
  auto& s = MakeSprite(root(), "glow", 0, 0, 10, 10, 1, false);
  auto& c = s.gameObject().AddComponent<ui::TweenColor>();
  c.from = {1, 1, 1, 1};
  c.to = {1, 0, 0, 1};
  c.duration = 0.5f;
  Step(30);
  EXPECT_EQ(s.color(), (ui::Color{1, 0, 0, 1}));
  // Puts the start colour back at once, without a Step; PlayForward then runs the finished tween
  // again.
  c.ResetToBeginning();
  EXPECT_EQ(s.color(), (ui::Color{1, 1, 1, 1}));
  c.PlayForward();
  Step(30);
  EXPECT_EQ(s.color(), (ui::Color{1, 0, 0, 1}));
}

}  // namespace
}  // namespace uitest
