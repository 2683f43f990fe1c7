/*
 * Checks curve evaluation by itself, then clip playback on a live object. The fixture puts an
 * event sink and an Animation on one object; a test gives the Animation clips, runs frames of a
 * tenth of a second and reads back the object's local x, the playing states or the sink's calls. A
 * clip set as the default starts with the first frame, while added clips wait for Play or
 * CrossFade. The first frame already moves a clip forward, so after n frames it stands at n tenths
 * of a second, which is how the expected numbers come about.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/legacy_animation.h"
#include "platform/engine/renderer.h"
#include "tests/support/world_fixture.h"

namespace enginetest {
namespace {

using engine::AnimatedType;
using engine::Animation;
using engine::AnimationClip;
using engine::AnimationCurve;
using engine::GameObject;
using engine::WrapMode;

constexpr double kFrame = 0.1;  // a coarse frame keeps the event times easy to read

// Writes down each method an animation event calls and the clip time it was called at.
class EventSink : public engine::Component {
 public:
  std::vector<std::string> calls;

  void Hit() { calls.push_back("Hit@" + Stamp()); }
  void Say(std::string word) { calls.push_back(word + "@" + Stamp()); }
  void StopAll() {
    // Stops before writing the entry, so the entry also shows that the method ran to its end after
    // the stop. Needs an Animation on the same object, or the pointer is null.
    GetComponent<Animation>()->Stop();
    calls.push_back("StopAll@" + Stamp());
  }

  // Clip events find their method through these strings. A name not added here has no receiver, as
  // the NoSuchMethod test shows.
  static void DeclareMethods(engine::MethodTable& methods) {
    methods.Add("Hit", &EventSink::Hit);
    methods.Add("Say", &EventSink::Say);
    methods.Add("StopAll", &EventSink::StopAll);
  }

 private:
  // The time of the frame the call came in, in tenths of a second.
  static std::string Stamp() { return std::to_string(engine::Mathf::RoundToInt(engine::Time::time() * 10)); }
};

// A clip moving the object's local x from `from` to `to` over `length` seconds in a straight line.
std::shared_ptr<AnimationClip> Slide(std::string name, float from, float to, float length) {
  auto clip = std::make_shared<AnimationClip>(std::move(name));
  AnimationCurve x;
  // Giving both keys the slope of the line itself makes the curve straight: from 0 to 10 in 1
  // second the slope is 10, and half a second in gives 5. `length` must not be 0.
  const float slope = (to - from) / length;
  x.AddKey({0, from, slope, slope});
  x.AddKey({length, to, slope, slope});
  clip->SetCurve("", AnimatedType::Transform, "localPosition.x", x);
  return clip;
}

class LegacyAnimation : public testsupport::WorldTest {
 protected:
  // The object owns both components, so the two pointers hold for as long as it lives. Nothing has
  // started yet when a test body begins, so it can still set the clip or turn off automatic play.
  LegacyAnimation() : object_(GameObject::Create("Animated")) {
    sink_ = &object_.AddComponent<EventSink>();
    animation_ = &object_.AddComponent<Animation>();
  }
  void StepFrames(int frames) { Step(frames, kFrame); }
  float X() const { return object_.transform().localPosition.x; }

  GameObject& object_;
  EventSink* sink_ = nullptr;
  Animation* animation_ = nullptr;
};

TEST(AnimationCurve, SteppedKeysHoldTheirValueUntilTheNextKey) {
  AnimationCurve curve;
  for (auto [time, value] : {std::pair{0.f, 10.f}, {1.f, 20.f}, {2.f, 30.f}})
    curve.AddKey({time, value, AnimationCurve::kStepped, 0});
  // Before the first key the curve gives the first value, and after the last key the last one.
  EXPECT_EQ(curve.Evaluate(-1), 10);
  EXPECT_EQ(curve.Evaluate(0.99f), 10);
  EXPECT_EQ(curve.Evaluate(1), 20);
  EXPECT_EQ(curve.Evaluate(1.5f), 20);
  EXPECT_EQ(curve.Evaluate(5), 30);
}

TEST(AnimationCurve, KeysStayInTimeOrderAndAKeyAtTheSameTimeReplacesTheOldOne) {
  AnimationCurve curve;
  curve.AddKey(2, 5);
  curve.AddKey(0, 1);
  // The returned index is the key's place in time order: the key at 0 comes first, so the one at 2
  // is at 1. The length stays 2 because the old key was replaced.
  EXPECT_EQ(curve.AddKey(2, 7), 1);
  ASSERT_EQ(curve.length(), 2);
  EXPECT_EQ(curve.keys()[0].time, 0);
  EXPECT_EQ(curve.keys()[1].value, 7);
}

TEST(AnimationCurve, TangentsMatchingTheSlopeGiveAStraightLine) {
  AnimationCurve curve;
  curve.AddKey({0, 0, 2, 2});
  curve.AddKey({1, 2, 2, 2});
  // The quarter point is the telling one. With flat tangents a cubic would give 0.3125 here, yet
  // still 1 at the middle.
  EXPECT_FLOAT_EQ(curve.Evaluate(0.25f), 0.5f);
  EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 1.f);
}

TEST_F(LegacyAnimation, PlaysTheDefaultClipWhenItStartsAndAStateLastsItsLastKey) {
  animation_->clip = Slide("Move", 0, 10, 1);
  // Added by name as well, so its state can be asked for before the first frame has run.
  animation_->AddClip(animation_->clip, "Move");
  EXPECT_FLOAT_EQ(animation_->GetState("Move")->length(), 1.f);

  StepFrames(5);
  EXPECT_TRUE(animation_->IsPlaying("Move"));
  // Five frames make 0.5 seconds, half of the way from 0 to 10.
  EXPECT_NEAR(X(), 5, 1e-4);
}

TEST_F(LegacyAnimation, AClipPlayedOnceEndsOnItsLastFrameAndStops) {
  animation_->playAutomatically = false;
  animation_->AddClip(Slide("Move", 0, 10, 1), "Move");
  ASSERT_TRUE(animation_->Play("Move"));
  // Three frames more than the clip needs, so it has ended and stopped by then.
  StepFrames(13);
  EXPECT_FALSE(animation_->isPlaying());
  // Exactly 10, because the last sample is taken at the last key. The object keeps that value
  // although the state's time goes back to 0.
  EXPECT_EQ(X(), 10);
  EXPECT_EQ(animation_->GetState("Move")->time, 0) << "a stopped state rewinds";
}

TEST_F(LegacyAnimation, ALoopingClipStartsOverAndAClampedOneHoldsItsEnd) {
  auto loop = Slide("Loop", 0, 10, 1);
  loop->wrapMode = WrapMode::Loop;
  animation_->AddClip(loop, "Loop");
  animation_->Play("Loop");
  StepFrames(13);
  EXPECT_TRUE(animation_->IsPlaying("Loop"));
  // 1.3 seconds into a clip of 1 second is 0.3 seconds into the second lap, so x is 3.
  EXPECT_NEAR(X(), 3, 1e-3);

  animation_->wrapMode = WrapMode::ClampForever;  // for states whose clip says nothing
  animation_->AddClip(Slide("Hold", 0, 4, 1), "Hold");
  animation_->Play("Hold");
  // Twice the clip's length: one played once would have stopped by now.
  StepFrames(20);
  EXPECT_TRUE(animation_->IsPlaying("Hold"));
  // Play, unlike CrossFade, ends the state that was playing.
  EXPECT_FALSE(animation_->IsPlaying("Loop"));
  EXPECT_EQ(X(), 4);
}

TEST_F(LegacyAnimation, EventsCallTheirMethodByNameAtTheirTimeOnceEachPass) {
  auto clip = Slide("Move", 0, 1, 1);
  clip->wrapMode = WrapMode::Loop;
  // Added out of time order on purpose; the calls still come in the order of their times.
  clip->AddEvent({0.45f, "Hit", {}});
  clip->AddEvent({0, "Say", "start"});
  clip->AddEvent({1, "Say", "end"});
  animation_->clip = clip;

  StepFrames(5);
  // The event at 0 is called in the first frame. 0.45 lies between the fourth and fifth frames and
  // is called in the one that passes it, the fifth.
  EXPECT_EQ(sink_->calls, (std::vector<std::string>{"start@1", "Hit@5"}));
  StepFrames(10);
  // The end and the next lap's start are passed in the same frame.
  EXPECT_EQ(sink_->calls, (std::vector<std::string>{"start@1", "Hit@5", "end@10", "start@10", "Hit@15"}));
}

TEST_F(LegacyAnimation, AnEventThatStopsTheAnimationEndsItThere) {
  auto clip = Slide("Move", 0, 10, 1);
  clip->AddEvent({0.3f, "StopAll", {}});
  clip->AddEvent({0.6f, "Hit", {}});
  animation_->clip = clip;
  // Runs on well past 0.6 seconds, so the second event would have been called if the stop had not
  // held.
  StepFrames(10);
  EXPECT_EQ(sink_->calls, (std::vector<std::string>{"StopAll@3"}));
  EXPECT_FALSE(animation_->isPlaying());
}

TEST_F(LegacyAnimation, AnEventWithoutAReceiverIsLoggedAndPlayGoesOn) {
  auto clip = Slide("Move", 0, 10, 1);
  clip->AddEvent({0.2f, "NoSuchMethod", {}});
  animation_->clip = clip;
  engine::LogCapture log;
  // The event is due in the second frame; the two after it show that the error is not repeated and
  // the clip keeps running.
  StepFrames(4);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(animation_->isPlaying());
}

TEST_F(LegacyAnimation, PlayingAnUnknownStateIsRefusedWithAWarningAndTheCurrentOneGoesOn) {
  animation_->clip = Slide("Move", 0, 10, 1);
  StepFrames(2);
  engine::LogCapture log;
  // The refusal comes back as false and leaves the running state alone, unlike a Play that
  // succeeds.
  EXPECT_FALSE(animation_->Play("Jump"));
  EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "Animation.Play: \"Animated\" has no state \"Jump\""));
  EXPECT_TRUE(animation_->IsPlaying("Move"));
}

TEST_F(LegacyAnimation, StopStopsEveryState) {
  animation_->AddClip(Slide("A", 0, 10, 1), "A");
  animation_->AddClip(Slide("B", 0, 10, 1), "B");
  animation_->Play("A");
  animation_->CrossFade("B");
  // One frame is 0.1 of the 0.3 seconds the fade takes, so both states are still playing when Stop
  // is called.
  StepFrames(1);
  ASSERT_TRUE(animation_->IsPlaying("A") && animation_->IsPlaying("B"));
  animation_->Stop();
  EXPECT_FALSE(animation_->isPlaying());
}

TEST_F(LegacyAnimation, ACrossFadeBlendsTheTwoClipsOverTheDefaultLengthThenStopsTheOldOne) {
  // Makes a clip that holds one value for 10 seconds. With both clips constant, x depends on the
  // blend weights alone, and neither ends during the test.
  auto stay = [](std::string name, float x) {
    auto clip = std::make_shared<AnimationClip>(name);
    AnimationCurve curve;
    curve.AddKey(0, x);
    curve.AddKey(10, x);
    clip->SetCurve("", AnimatedType::Transform, "localPosition.x", curve);
    return clip;
  };
  animation_->AddClip(stay("Left", 0), "Left");
  animation_->AddClip(stay("Right", 8), "Right");
  animation_->Play("Left");
  StepFrames(1);
  // The fractions below rest on this length, so a changed default fails here first.
  ASSERT_EQ(Animation::kDefaultFadeLength, 0.3f);

  animation_->CrossFade("Right");
  StepFrames(1);  // a third of the way
  EXPECT_NEAR(animation_->GetState("Right")->weight, 1 / 3.f, 1e-4);
  // Left counts for two thirds and Right for one: 0 * 2/3 + 8 * 1/3.
  EXPECT_NEAR(X(), 8 / 3.f, 1e-3);
  // Three frames complete the 0.3 seconds, so Right has full weight and x is exactly 8.
  StepFrames(2);
  EXPECT_FALSE(animation_->IsPlaying("Left"));
  EXPECT_EQ(X(), 8);
}

TEST_F(LegacyAnimation, MaterialCurvesDriveTheSharedMaterialOfEveryRendererThatHasIt) {
  auto material = std::make_shared<engine::Material>("Sheet");
  object_.AddComponent<engine::MeshRenderer>().SetSharedMaterial(material);
  // Not a child of the animated object, so the change can reach it only through the material they
  // share.
  auto& sibling = GameObject::Create("Sibling").AddComponent<engine::MeshRenderer>();
  sibling.SetSharedMaterial(material);

  auto clip = std::make_shared<AnimationClip>("Flip");
  AnimationCurve x;
  x.AddKey({0, 0, AnimationCurve::kStepped, 0});
  x.AddKey({0.5f, 0.5f, AnimationCurve::kStepped, 0});
  // Repeats the value of the key before it; it only makes the clip last 1 second.
  x.AddKey({1, 0.5f, AnimationCurve::kStepped, 0});
  clip->SetCurve("", AnimatedType::Material, "_MainTex.offset.x", x);
  animation_->clip = clip;

  // 0.4 seconds is short of the second key, so the first value still holds; two more frames pass
  // it.
  StepFrames(4);
  EXPECT_EQ(sibling.sharedMaterial()->GetTextureOffset("_MainTex").x, 0);
  StepFrames(2);
  EXPECT_EQ(sibling.sharedMaterial()->GetTextureOffset("_MainTex").x, 0.5f);
}

TEST_F(LegacyAnimation, CurvesReachChildrenByPathAndSkipOnesThatAreMissing) {
  auto& arm = GameObject::Create("Arm", &GameObject::Create("Body", &object_));
  auto clip = std::make_shared<AnimationClip>("Wave");
  AnimationCurve turn;
  turn.AddKey(0, 0);
  turn.AddKey(1, 90);
  clip->SetCurve("Body/Arm", AnimatedType::Transform, "localEulerAngles.z", turn);
  // There is no Leg under Body. This curve must be skipped without keeping the Arm's curve from
  // working.
  clip->SetCurve("Body/Leg", AnimatedType::Transform, "localEulerAngles.z", turn);
  animation_->clip = clip;
  StepFrames(12);
  // Past the end, so the last key's value is exact. In between, the angle would depend on the
  // tangents the curve chose for keys given without any.
  EXPECT_EQ(arm.transform().localEulerAngles.z, 90);
}

TEST_F(LegacyAnimation, AnInstantiatedCopyHasItsOwnStatesOnTheSameClips) {
  animation_->playAutomatically = false;
  animation_->AddClip(Slide("Move", 0, 10, 1), "Move");
  auto& copy = engine::Object::Instantiate(*animation_);
  copy.Play("Move");
  EXPECT_FALSE(animation_->IsPlaying("Move"));
  // The same clip pointer on both sides: the copy shares the clip and has its own playing state.
  EXPECT_EQ(copy.GetState("Move")->clip(), animation_->GetState("Move")->clip());
}

}  // namespace
}  // namespace enginetest
