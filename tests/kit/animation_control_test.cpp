/*
 * Steps two scene components through virtual time: one hangs end-of-clip calls on a legacy
 * animation's clips, the other punches an object's scale whenever the object is shown. The door
 * tests fill two parallel name lists, let one frame pass so that the lists take effect, then play
 * clips and read the door's log of calls. The badge test needs only an object with the component
 * on it, and compares its scale with one before and after the punch is due to end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/kit/animate_tween_ui.h"
#include "foundation/kit/animation_control.h"
#include "platform/engine/engine.h"
#include "platform/engine/legacy_animation.h"
#include "tests/support/world_fixture.h"

namespace kittest {
namespace {

using com::qor::standards::AnimateTweenUI;
using com::qor::standards::AnimationControl;

// Writes down which end-of-clip method ran, and when.
class Door : public engine::Component {
 public:
  std::vector<std::string> calls;
  // The frame number goes into the entry, so a call that comes a frame early or late fails the
  // comparison as surely as a missing one.
  void Opened() { calls.push_back("Opened@" + std::to_string(engine::Time::frameCount())); }
  void Closed() { calls.push_back("Closed@" + std::to_string(engine::Time::frameCount())); }
  static void DeclareMethods(engine::MethodTable& m) {
    m.Add("Opened", &Door::Opened);
    m.Add("Closed", &Door::Closed);
  }
};

// The last key sits at `length`, which makes that the clip's end and so the time at which an end
// event has to fire.
std::shared_ptr<engine::AnimationClip> Swing(std::string name, float length) {
  auto clip = std::make_shared<engine::AnimationClip>(name);
  engine::AnimationCurve turn;
  turn.AddKey(0, 0);
  turn.AddKey(length, 90);
  clip->SetCurve("", engine::AnimatedType::Transform, "localEulerAngles.y", turn);
  return clip;
}

class AnimationControlTest : public testsupport::WorldTest {
 protected:
  AnimationControlTest() : object_(engine::GameObject::Create("Door")) {
    door_ = &object_.AddComponent<Door>();
    animation_ = &object_.AddComponent<engine::Animation>();
    // Nothing may run before a test calls Play, or the frame numbers in the log would shift.
    animation_->playAutomatically = false;
    animation_->AddClip(Swing("Open", 0.5f), "Open");
    animation_->AddClip(Swing("Close", 1), "Close");
    control_ = &object_.AddComponent<AnimationControl>();
  }
  void Frames(int n) { Step(n, 0.1); }

  engine::GameObject& object_;
  Door* door_ = nullptr;
  engine::Animation* animation_ = nullptr;
  AnimationControl* control_ = nullptr;
};

TEST_F(AnimationControlTest, EachListedClipCallsItsMethodAtItsEnd) {
  // "Slam" has no clip on the animation, so the third pair must be passed over without disturbing
  // the first two.
  control_->animationNames = {"Open", "Close", "Slam"};
  control_->endEventNames = {"Opened", "Closed", "Slammed"};
  Frames(1);
  animation_->Play("Open");
  Frames(6);  // 0.5 s in at frame 6
  animation_->Play("Close");
  // Close starts after frame 7 and lasts ten frames of 0.1 s, so it ends at frame 17. The two
  // frames beyond that would show a repeated call.
  Frames(12);
  EXPECT_EQ(door_->calls, (std::vector<std::string>{"Opened@6", "Closed@17"}));
  EXPECT_EQ(animation_->GetState("Open")->clip()->events().front().time, 0.5f);
}

TEST_F(AnimationControlTest, AClipListedWithoutAMethodIsReportedAndTheOthersStillGetTheirs) {
  control_->animationNames = {"Open", "Close"};
  control_->endEventNames = {"Opened"};
  engine::LogCapture log;
  Frames(1);
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "AnimationControl on \"Door\": 2 animations but 1 end events"));
  // Names pair up by index: "Open" still gets "Opened", while "Close", at index 1, has no partner
  // and stays without an event.
  EXPECT_EQ(animation_->GetState("Open")->clip()->events().size(), 1u);
  EXPECT_TRUE(animation_->GetState("Close")->clip()->events().empty());
}

TEST_F(AnimationControlTest, StopsAndCrossFadesByNameThroughTheMethodTable) {
  Frames(1);
  animation_->Play("Open");
  ASSERT_TRUE(control_->CallMethod("CrossFadeAnimation", std::vector<engine::Value>{"Close"}));
  Frames(1);
  EXPECT_TRUE(animation_->IsPlaying("Open"));
  EXPECT_TRUE(animation_->IsPlaying("Close"));
  // Four frames make 0.4 s since the cross-fade. Close lasts a full second, so it is still running
  // when StopAnimation is called below.
  Frames(3);  // past the default fade
  EXPECT_FALSE(animation_->IsPlaying("Open"));

  ASSERT_TRUE(control_->CallMethod("StopAnimation"));
  EXPECT_FALSE(animation_->isPlaying());
}

TEST_F(AnimationControlTest, TheAnimationIsLookedUpOnceAndKept) {
  EXPECT_EQ(control_->animation(), animation_);
  EXPECT_EQ(control_->_animation.Get(), animation_);
}

class AnimateTweenUITest : public testsupport::WorldTest {};

TEST_F(AnimateTweenUITest, EachShowingPunchesTheScaleForHalfASecond) {
  auto& go = engine::GameObject::Create("Badge");
  go.AddComponent<AnimateTweenUI>();
  Step(1, 0.1);
  EXPECT_NE(go.transform().localScale, engine::Vector3::One());
  // Six steps make 0.6 s, past the half second, and the scale must be back at exactly one.
  Step(5, 0.1);
  EXPECT_EQ(go.transform().localScale, engine::Vector3::One());

  // Hiding and showing again must start a new punch, which a punch tied only to the object's
  // creation would not do.
  go.SetActive(false);
  go.SetActive(true);
  Step(1, 0.1);
  EXPECT_NE(go.transform().localScale, engine::Vector3::One());
}

}  // namespace
}  // namespace kittest
