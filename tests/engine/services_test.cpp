/*
 * Checks the static engine facades, from preferences and input to logging, and then the animation
 * components, all against the world the fixture makes current. Their effects appear at different
 * times: preference writes and pause notices at once, input on the next Step, animation over many
 * steps. The frame counts rest on a step of 1/60 s, so 6 steps are 0.1 s.
 */
#include <gtest/gtest.h>

#include "tests/engine/recorder.h"
#include "tests/support/world_fixture.h"

namespace enginetest {
namespace {

using namespace engine;
using WorldFacades = testsupport::WorldTest;

TEST_F(WorldFacades, PreferencesPersistAcrossLaunches) {
  PlayerPrefs::SetInt("coins", 5);
  PlayerPrefs::SetFloat("volume", 0.25f);
  // A tab and a newline would break the entry apart if the store used them as separators without
  // escaping them.
  PlayerPrefs::SetString("name", "tab\tand\nline");
  // Starts the application anew, so the reads below depend on what was stored and not on values
  // still in memory.
  Relaunch();
  EXPECT_EQ(PlayerPrefs::GetInt("coins"), 5);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volume"), 0.25f);
  EXPECT_EQ(PlayerPrefs::GetString("name"), "tab\tand\nline");
  EXPECT_EQ(PlayerPrefs::GetInt("missing", -3), -3);
  EXPECT_EQ(PlayerPrefs::GetInt("name", 9), 9) << "a value of another type reads as missing";
  PlayerPrefs::DeleteKey("coins");
  EXPECT_FALSE(PlayerPrefs::HasKey("coins"));
}

TEST_F(WorldFacades, RandomRangesAndSeeds) {
  Random::InitState(7);
  std::vector<int> first;
  for (int i = 0; i < 50; ++i) {
    // The integer range leaves out its upper bound, giving 0, 1 or 2, while the float range below
    // may return its upper bound.
    const int v = Random::Range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    first.push_back(v);
    const float f = Random::Range(1.f, 2.f);
    ASSERT_GE(f, 1.f);
    ASSERT_LE(f, 2.f);
  }
  // An empty integer range answers its lower bound. This comes before the generator is seeded
  // again, so it can't disturb the replay.
  EXPECT_EQ(Random::Range(4, 4), 4);
  Random::InitState(7);
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(Random::Range(0, 3), first[i]);
    // The result is dropped, but the call is needed: the first pass alternated integer and float
    // draws from the same generator, and leaving it out would shift the later integers.
    Random::Range(1.f, 2.f);
  }
}

TEST_F(WorldFacades, InputIsAppliedAtTheStartOfTheNextFrame) {
  // One tap queues both a press and a release. They are spread over two frames, so the key is down
  // in the first and up in the second, and a game that polls once a frame can't miss it.
  InputFeed::TapKey(KeyCode::Escape);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  Step();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));

  // The mouse button is also reported as a touch, so touch code can be driven with a mouse.
  InputFeed::MouseDown(0, {10, 20});
  Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  InputFeed::MouseMove({15, 20});
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // The delta is measured from the position in the previous frame: 15 - 10 = 5 across and 20 - 20
  // = 0 down.
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{5, 0}));
  InputFeed::MouseUp(0, {15, 20});
  Step();
  // An ended touch is still reported for the frame of its release and is gone one frame later.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Step();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(WorldFacades, PauseAndFocusReachActiveComponents) {
  struct Pausable : Component {
    void OnApplicationPause(bool p) override { Note(p ? "paused" : "resumed"); }
    void OnApplicationFocus(bool f) override { Note(f ? "focus" : "blur"); }
  };
  GameObject::Create("p").AddComponent<Pausable>();
  // No Step follows before the check, so the hooks have to run inside these calls, in the order of
  // the calls.
  world().SetApplicationPaused(true);
  world().SetApplicationFocused(false);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"paused", "blur"}));
  EXPECT_TRUE(Application::isPaused());
}

// Each world is its own device: one can lose its network while another in the same process keeps it.
TEST_F(WorldFacades, InternetReachabilityIsPerWorldAndStartsFromItsSettings) {
  EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
  WorldSettings offline = testsupport::TestSettings(dir_.path() + "/other", "other");
  // Has to be set before the World is built, which takes its starting value from these settings.
  offline.internetReachability = NetworkReachability::NotReachable;
  World other(offline);
  {
    World::Scope scope(other);
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
    Application::SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
  }
  // Changes the fixture's world only. The second Scope below then finds the other world still on
  // carrier data.
  Application::SetInternetReachability(NetworkReachability::NotReachable);
  EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
  World::Scope scope(other);
  EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
}

TEST_F(WorldFacades, LogListenersSeeEveryLineButNotTheirOwn) {
  LogCapture capture;
  int heard = 0;
  world().onLog.Add([&](LogLevel, std::string_view) {
    // The listener logs from inside its own call. If that line came back to it, it would call
    // itself without end, so heard staying at 1 shows that the nested line skips it while the
    // capture still receives it.
    ++heard;
    Log::Error("from the listener");
  });
  Log::Warning("one");
  EXPECT_EQ(heard, 1);
  EXPECT_TRUE(capture.Has(LogLevel::Warning, "one"));
  EXPECT_TRUE(capture.Has(LogLevel::Error, "from the listener"));
}

}  // namespace
}  // namespace enginetest

namespace enginetest {
namespace {

using namespace engine;
using AnimationTest = testsupport::WorldTest;

TEST_F(AnimationTest, SkeletalTracksPlayTheirQueueAndReportCompletion) {
  auto& s = GameObject::Create("hero").AddComponent<SkeletonAnimation>();
  // Lengths in seconds at normal speed. The track needs them to know when the attack is over and
  // the queued animation may start.
  s.durations = {{"attack-back", 0.5f}, {"idle-back", 1.f}};
  std::vector<std::string> done;
  s.onComplete.Add([&](int, const std::string& name) { done.push_back(name); });
  s.SetAnimation(0, "attack-back", false);
  s.AddAnimation(0, "idle-back", true, 0);
  s.timeScale = 2;  // the attack takes 0.25 s
  // At double speed 16 frames play 0.533 s of animation, just past the attack's 0.5 s. Frame 15
  // would land exactly on the end, so one more keeps rounding from deciding the result.
  Step(16);         // 0.267 s
  EXPECT_EQ(s.CurrentAnimation(0), "idle-back");
  // The idle animation has started but is far from the end of its 1 s, so only the attack has
  // completed.
  EXPECT_EQ(done, (std::vector<std::string>{"attack-back"}));
  EXPECT_TRUE(s.Queue(0).empty());
}

TEST_F(AnimationTest, AnimatorStatesAndParticles) {
  auto& go = GameObject::Create("fx");
  auto& a = go.AddComponent<Animator>();
  a.Play("Jump");
  a.SetBool("IS_DEAD", true);
  Step(6);
  EXPECT_EQ(a.currentState(), "Jump");
  EXPECT_NEAR(a.stateTime(), 0.1f, 1e-4);
  EXPECT_TRUE(a.GetBool("IS_DEAD"));
  EXPECT_FALSE(a.GetBool("missing"));

  auto& p = go.AddComponent<ParticleSystem>();
  p.duration = 0.1f;
  p.Play();
  // Three frames are 0.05 s, inside the 0.1 s duration. Four more make 7 / 60 = 0.117 s, just past
  // it.
  Step(3);
  EXPECT_TRUE(p.isPlaying());
  Step(4);
  EXPECT_FALSE(p.isPlaying());
}

}  // namespace
}  // namespace enginetest
