// The wave spawner on virtual time: cycles and their intervals, hordes, placement, the wave
// messages, and cycles whose template or point to follow is gone.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "foundation/kit/spawner_behaviour.h"
#include "platform/engine/engine.h"
#include "platform/engine/legacy_animation.h"
#include "tests/support/world_fixture.h"

namespace {

using com::qor::standards::SpawnCicle;
using com::qor::standards::SpawnerBehaviour;

// Marks the copies a spawner makes.
class Spawned : public engine::Component {};

// Counts the "NewWave" messages its object hears.
class WaveListener : public engine::Component {
 public:
  int waves = 0;
  void NewWave() { ++waves; }
  // The message is sent by name, so the method has to be entered in the table under that same text
  // to be found.
  static void DeclareMethods(engine::MethodTable& m) { m.Add("NewWave", &WaveListener::NewWave); }
};

// Frames of a quarter second: every time and interval below is a whole number of them, exactly
// representable, so a window's end falls on a frame.
constexpr double kFrame = 0.25;

// Shared setup for the spawner tests. A test builds an inactive spawner with MakeSpawner,
// activates it with Run, then moves time on with Advance and counts the result through Copies or a
// WaveListener. Nothing is spawned between Run and the first frame, since the cycles do not exist
// until then.
class SpawnerTest : public testsupport::WorldTest {
 protected:
  // The enemy template carries Spawned, which is how its copies are recognised later. The
  // controller's name matters as well, because the spawner looks for the object called
  // GameController when a wave opens.
  SpawnerTest() {
    engine::Resources::Register("SpawnerTest/Enemy", [](engine::GameObject& go) { go.AddComponent<Spawned>(); });
    enemy_ = engine::Resources::Load("SpawnerTest/Enemy");
    controller_ = &engine::GameObject::Create("GameController").AddComponent<WaveListener>();
  }

  // An inactive spawner, for the fields to be set before it first runs.
  SpawnerBehaviour& MakeSpawner(std::vector<float> times, std::vector<float> rates,
                                std::vector<engine::GameObject*> templates) {
    // The lists are parallel: times holds a start and an end for each cycle, while rates and
    // templates hold one entry each. {0, 10, 10, 20} with {2, 1} is one cycle from 0 to 10 with an
    // interval of 2 s and one from 10 to 20 with 1 s. A null template makes its cycle a wave
    // marker that sends a message instead of making copies.
    auto& go = engine::GameObject::Create("Spawner");
    // Has to come before AddComponent, or the component would be added to an active object while
    // its lists are still empty.
    go.SetActive(false);
    auto& spawner = go.AddComponent<SpawnerBehaviour>();
    spawner.spawnTimes = std::move(times);
    spawner.spawnRates = std::move(rates);
    for (auto* t : templates) spawner.templates.emplace_back(t);
    return spawner;
  }
  // Activates the spawner; its cycles are built in the next frame, which also runs their first.
  void Run(SpawnerBehaviour& spawner) { spawner.gameObject().SetActive(true); }
  // Rounds to the nearest whole frame, so pass multiples of a quarter second: 0.3 would advance
  // just 0.25.
  void Advance(double seconds) { Step(static_cast<int>(std::lround(seconds / kFrame)), kFrame); }
  // Counts below the spawner's object, so the templates themselves, which are not its children,
  // are left out. The true includes inactive copies.
  static int Copies(const SpawnerBehaviour& spawner) {
    return static_cast<int>(spawner.gameObject().GetComponentsInChildren<Spawned>(true).size());
  }

  // Not owned by the fixture. It is the template handed to the spawners, so tests compare and copy
  // it but do not destroy it.
  engine::GameObject* enemy_ = nullptr;
  // Listens on the GameController object. It dangles once a test destroys that object and must not
  // be read after that.
  WaveListener* controller_ = nullptr;
};

TEST_F(SpawnerTest, ACycleSpawnsAtItsIntervalUntilItsEndAndTheNextWaveIsToldOnce) {
  SpawnerBehaviour& spawner = MakeSpawner({0, 10, 10, 20}, {2, 1}, {enemy_, nullptr});
  // A second listener, on the spawner's own object, so that the two receivers of the message can
  // be counted apart.
  auto& parentHears = spawner.gameObject().AddComponent<WaveListener>();
  Run(spawner);
  std::vector<int> copiesAtEachSecond;
  // Sampling once a second shows when copies appear as well as how many: with an interval of 2 s
  // the count rises at seconds 2, 4, 6, 8 and 10, then stays at 5.
  for (int second = 1; second <= 12; ++second) {
    Advance(1);
    copiesAtEachSecond.push_back(Copies(spawner));
    if (second == 9) EXPECT_EQ(controller_->waves, 0) << "the wave is told when its window opens";
  }
  EXPECT_EQ(copiesAtEachSecond, (std::vector<int>{0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 5}))
      << "the first after 2 s, and one in the frame at exactly second 10";
  EXPECT_EQ(controller_->waves, 1);
  EXPECT_EQ(parentHears.waves, 1) << "the wave message goes to the spawner's own object first";
  EXPECT_FLOAT_EQ(spawner.TotalTime(), 20.f);
  // Still 2 at second 12, though the first cycle has ended: this is the number of cycles built,
  // not of those still running. The assertion also guards the indexing below.
  ASSERT_EQ(spawner.activeCicles, 2);
  EXPECT_FALSE(spawner.cicles[0]->Active());
  EXPECT_TRUE(spawner.cicles[1]->Active());
  EXPECT_TRUE(spawner.isActive);

  // Reaches second 21, past the last window's end at 20. The wave count must still be 1, so
  // closing a window sends nothing.
  Advance(9);
  EXPECT_FALSE(spawner.cicles[1]->Active());
  EXPECT_FALSE(spawner.isActive) << "every cycle ended";
  EXPECT_EQ(controller_->waves, 1);
  EXPECT_FLOAT_EQ(spawner.cicles[0]->SpawnCounter(), 5.f);
}

TEST_F(SpawnerTest, AnIntervalOfZeroSpawnsInEveryFrameOfTheWindow) {
  SpawnerBehaviour& spawner = MakeSpawner({0, 2}, {0}, {enemy_});
  Run(spawner);
  // Eight frames of 0.25 s fill the window, including the one that lands exactly on its end at 2
  // s. The next two seconds must add none.
  Advance(2);
  EXPECT_EQ(Copies(spawner), 8);
  Advance(2);
  EXPECT_EQ(Copies(spawner), 8);
}

TEST_F(SpawnerTest, AFrameLongerThanTheIntervalStillSpawnsOneCopy) {
  SpawnerBehaviour& spawner = MakeSpawner({0, 100}, {0.1f}, {enemy_});
  Run(spawner);
  // Two and a half intervals of 0.1 s pass in each frame, but the surplus is not made up with
  // extra copies, so four frames give four.
  Advance(1);
  EXPECT_EQ(Copies(spawner), 4) << "one a frame, not ten a second";
}

TEST_F(SpawnerTest, AHordeShortensTheIntervalForItsPeriodOnly) {
  SpawnerBehaviour& spawner = MakeSpawner({0, 100, 0, 100}, {2, 2}, {enemy_, nullptr});
  engine::Resources::Register("SpawnerTest/Other", [](engine::GameObject& go) { go.AddComponent<Spawned>(); });
  // Replaces the null entry before the spawner runs. Left null, the second cycle would be a wave
  // marker, and the test needs a real cycle with a different template to show that the boost
  // passes it by.
  spawner.templates[1] = engine::AssetRef<engine::GameObject>(engine::Resources::Load("SpawnerTest/Other"));
  Run(spawner);
  // The boost acts on built cycles, and they are built in this frame. It also puts 0.25 s on the
  // clock, which the counts below depend on.
  Step(1, kFrame);
  spawner.BoostSpawn(enemy_, 5, 0.5f);
  EXPECT_FLOAT_EQ(spawner.cicles[0]->Rate(), 0.5f);
  EXPECT_FLOAT_EQ(spawner.cicles[1]->Rate(), 2.f) << "only the cycles of that template";
  // The time already waited carries over into the shorter interval, so copies fall at spawner
  // times 0.5, 1.0, 1.5 and so on. This advance ends at 4.75, after the ninth at 4.5.
  Advance(4.5);
  EXPECT_FLOAT_EQ(spawner.cicles[0]->SpawnCounter(), 9.f) << "every 0.5 s";
  // Reaches 5.25, which is 5 s after the boost. The tenth copy came at 5.0, and the interval is 2
  // s again from here.
  Advance(0.5);
  EXPECT_FLOAT_EQ(spawner.cicles[0]->SpawnCounter(), 10.f) << "the last one of the horde at its fifth second";
  EXPECT_FLOAT_EQ(spawner.cicles[0]->Rate(), 2.f) << "back to the initial interval after 5 s";
  // Reaches 6.75, still short of the next copy: the restored interval runs from the last copy at
  // 5.0, so it is due at 7.0.
  Advance(1.5);
  EXPECT_FLOAT_EQ(spawner.cicles[0]->SpawnCounter(), 10.f);
  Advance(0.25);
  EXPECT_FLOAT_EQ(spawner.cicles[0]->SpawnCounter(), 11.f) << "2 s after the horde's last";
  Advance(2);
  EXPECT_FLOAT_EQ(spawner.cicles[0]->SpawnCounter(), 12.f);
}

TEST_F(SpawnerTest, WithoutARadiusEveryCopyIsExactlyAtTheSpawnerAndUnderIt) {
  SpawnerBehaviour& spawner = MakeSpawner({0, 10}, {1}, {enemy_});
  spawner.transform().localPosition = {3.5f, -2.f, 7.f};
  Run(spawner);
  Advance(5);
  const auto copies = spawner.gameObject().GetComponentsInChildren<Spawned>(true);
  ASSERT_EQ(copies.size(), 5u);
  for (Spawned* copy : copies) {
    // An exact comparison, because without a radius no random offset may be added to the position.
    EXPECT_EQ(copy->transform().position(), (engine::Vector3{3.5f, -2.f, 7.f}));
    EXPECT_EQ(copy->transform().parent(), &spawner.transform());
  }
}

TEST_F(SpawnerTest, ARadiusPlacesCopiesInItsBoxWithTheDrawsInAxisOrder) {
  SpawnerBehaviour& spawner = MakeSpawner({0, 10}, {1}, {enemy_});
  spawner.spawnRadius = {4, 2, 0};
  spawner.transform().localPosition = {10, 10, 1};
  Run(spawner);
  // Stops one frame before the first copy is due at 1 s, so the generator is in the state in which
  // that copy will find it.
  Advance(0.75);
  // The next draws are the next copy's, x then y then z.
  std::mt19937_64 saved = engine::Random::generator();
  // Declarators in one declaration are evaluated from left to right, so x is drawn before y, in
  // the same order as the spawner draws them.
  const float x = engine::Random::Range(-4.f, 4.f), y = engine::Random::Range(-2.f, 2.f);
  // Puts the generator back, so that the spawner draws the same two numbers again. Without this
  // the expected offsets would belong to numbers already used up.
  engine::Random::generator() = saved;
  Advance(0.25);
  const auto copies = spawner.gameObject().GetComponentsInChildren<Spawned>(true);
  ASSERT_EQ(copies.size(), 1u);
  const engine::Vector3 p = copies[0]->transform().position();
  EXPECT_FLOAT_EQ(p.x, 10 + x);
  EXPECT_FLOAT_EQ(p.y, 10 + y);
  EXPECT_FLOAT_EQ(p.z, 1.f);
  // Five more copies, checked against the bounds alone: the radius is a half extent, so x stays
  // within 6 to 14 and y within 8 to 12.
  Advance(5);
  for (Spawned* copy : spawner.gameObject().GetComponentsInChildren<Spawned>(true)) {
    const engine::Vector3 q = copy->transform().position();
    EXPECT_LE(std::abs(q.x - 10), 4.f);
    EXPECT_LE(std::abs(q.y - 10), 2.f);
  }
}

TEST_F(SpawnerTest, CopiesFaceThePointToFollowThenTurnByTheRandomAngle) {
  auto& target = engine::GameObject::Create("Player");
  target.transform().localPosition = {10, 0, 0};
  SpawnerBehaviour& spawner = MakeSpawner({0, 10}, {1}, {enemy_});
  spawner.pointToFollow = &target;
  Run(spawner);
  Advance(1);
  auto copies = spawner.gameObject().GetComponentsInChildren<Spawned>(true);
  ASSERT_EQ(copies.size(), 1u);
  const engine::Vector3 facing = copies[0]->transform().localEulerAngles;
  EXPECT_NEAR(facing.x, 0.f, 1e-4f);
  // An unturned object faces +z, and the target lies along +x from the spawner at the origin,
  // which is a turn of 90 degrees about y.
  EXPECT_NEAR(facing.y, 90.f, 1e-4f) << "turned towards +x";

  // Changed between two copies, so the first one stays as the unturned reference for the second.
  spawner.randomAngle = 30;
  Advance(1);
  copies = spawner.gameObject().GetComponentsInChildren<Spawned>(true);
  ASSERT_EQ(copies.size(), 2u);
  // The result has length 1, so its x is the cosine of the angle to the target's direction, +x.
  // Rounding could push it just past 1, where acos gives no number, hence the clamp below.
  const engine::Vector3 forward = engine::RotateByEuler(copies[1]->transform().localEulerAngles, {0, 0, 1});
  // A turn of at most 30 degrees about each of two axes leaves the copy within about 42 degrees
  // of the target's direction.
  const float towardsTarget = std::acos(engine::Mathf::Clamp(forward.x, -1.f, 1.f)) * 180.f / 3.14159265f;
  // Two turns of 30 degrees give cos 30 * cos 30 = 0.75 at worst, an angle of about 41.4 degrees.
  EXPECT_LE(towardsTarget, 42.5f);
  EXPECT_NE(copies[1]->transform().localEulerAngles, facing) << "turned at random";
}

TEST_F(SpawnerTest, ADestroyedPointToFollowStopsTheSpawnerWithAWarning) {
  auto& target = engine::GameObject::Create("Player");
  SpawnerBehaviour& spawner = MakeSpawner({0, 10, 5, 6}, {1, 1}, {enemy_, nullptr});
  spawner.pointToFollow = &target;
  Run(spawner);
  Advance(2);
  ASSERT_EQ(Copies(spawner), 2);
  engine::Object::Destroy(&target);
  engine::LogCapture log;
  // Runs on to second 7, past the wave window from 5 to 6. The wave count of 0 therefore shows
  // that the whole spawner stopped, not just the cycle that makes copies.
  Advance(5);
  EXPECT_EQ(Copies(spawner), 2) << "no copy turned towards nothing";
  EXPECT_EQ(controller_->waves, 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "the point to follow was destroyed; the spawner stops"));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1) << "said once, not at every frame";
  EXPECT_FALSE(spawner.isActive);
}

TEST_F(SpawnerTest, ACycleWhoseTemplateWasDestroyedStopsInsteadOfBecomingAWave) {
  // A live object serves as the template here, so that it can be destroyed while the cycle is
  // running.
  auto& live = engine::GameObject::Create("LiveTemplate");
  live.AddComponent<Spawned>();
  SpawnerBehaviour& spawner = MakeSpawner({0, 10}, {1}, {&live});
  Run(spawner);
  Advance(1);
  ASSERT_EQ(Copies(spawner), 1);
  // A destroyed template must not be taken for the null one that marks a wave. The cycle has to go
  // by what it was built with, not by what its reference holds now.
  engine::Object::Destroy(&live);
  engine::LogCapture log;
  Advance(3);
  EXPECT_EQ(Copies(spawner), 1);
  EXPECT_EQ(controller_->waves, 0) << "a cycle made with a template is never a wave marker";
  EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "SpawnCicle from 0 s to 10 s stops: its template was destroyed"));
  EXPECT_FALSE(spawner.cicles[0]->Active());
}

// One set of lists that do not match in length. The field built is the number of cycles that
// should still be made from the complete entries.
struct SettingsCase {
  const char* name;
  std::vector<float> times;
  std::vector<float> rates;
  int templates;
  int built;
};

class SpawnerSettingsTest : public SpawnerTest, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(SpawnerSettingsTest, IncompleteCyclesAreLoggedAndNotBuilt) {
  const SettingsCase& c = GetParam();
  // Repeats the same enemy template as many times as the case asks for, which may be none.
  SpawnerBehaviour& spawner = MakeSpawner(c.times, c.rates, std::vector<engine::GameObject*>(c.templates, enemy_));
  engine::LogCapture log;
  Run(spawner);
  Advance(3);
  EXPECT_EQ(spawner.activeCicles, c.built);
  EXPECT_EQ(static_cast<int>(spawner.cicles.size()), c.built);
  // One error for each case, even where two cycles lack a template.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  // The complete cycles work normally despite the error: with an interval of 1 s, three seconds
  // give three copies for each cycle built.
  EXPECT_EQ(Copies(spawner), 3 * c.built);
}

// In the first case the third time, 0, has no end. In the second the second cycle has no rate. In
// the last neither cycle has a template, which differs from a null template: a missing entry is an
// error, not a wave.
INSTANTIATE_TEST_SUITE_P(Settings, SpawnerSettingsTest,
                         ::testing::Values(SettingsCase{"TimeWithoutItsPair", {0, 10, 0}, {1, 1}, 2, 1},
                                           SettingsCase{"TooFewRates", {0, 10, 0, 10}, {1}, 2, 1},
                                           SettingsCase{"TooFewTemplates", {0, 10, 0, 10}, {1, 1}, 0, 0}),
                         [](const ::testing::TestParamInfo<SettingsCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so the case names above are written without spaces.
                           return std::string(info.param.name);
                         });

TEST_F(SpawnerTest, ANewWavePlaysTheWaveTextsClipAndTellsTheGameController) {
  auto& text = engine::GameObject::Create("WaveText");
  auto& animation = text.AddComponent<engine::Animation>();
  // With automatic playing off, a playing clip can only have been started by the wave.
  animation.playAutomatically = false;
  auto clip = std::make_shared<engine::AnimationClip>("WaveIn");
  engine::AnimationCurve curve;
  curve.AddKey(0, 0);
  curve.AddKey(1, 2);
  clip->SetCurve("", engine::AnimatedType::Transform, "localScale.x", curve);
  animation.clip = clip;
  // A null template with a window starting at 0 opens the wave in the very first frame. The clip
  // lasts 1 s, so it is still playing after that frame's 0.25 s.
  SpawnerBehaviour& spawner = MakeSpawner({0, 1}, {1}, {nullptr});
  spawner.newWaveText = &text;
  Run(spawner);
  Step(1, kFrame);
  EXPECT_TRUE(animation.isPlaying());
  EXPECT_EQ(controller_->waves, 1);
}

TEST_F(SpawnerTest, ASpawnerOnTheGameControllerTellsItsNeighboursOnceWithoutHearingItself) {
  engine::GameObject& controllerObject = controller_->gameObject();
  // The same precaution as in MakeSpawner, which cannot be used because the spawner has to share
  // the controller's object.
  controllerObject.SetActive(false);
  auto& spawner = controllerObject.AddComponent<SpawnerBehaviour>();
  spawner.spawnTimes = {0, 1};
  spawner.spawnRates = {1};
  spawner.templates.emplace_back(nullptr);
  engine::LogCapture log;
  controllerObject.SetActive(true);
  Step(1, kFrame);
  // Both routes end at the same listener, so it counts 2. The spawner sits on that object as well,
  // and had the message started it again the count would be higher.
  EXPECT_EQ(controller_->waves, 2) << "once from the cycle to the object, once from NewWave to the controller";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no wave text to animate"));
}

TEST_F(SpawnerTest, AWaveWithoutAGameControllerIsALoggedError) {
  // Destroyed at once, so the controller is already gone when the spawner looks for it by name.
  // From here on controller_ must not be used.
  engine::Object::DestroyImmediate(&controller_->gameObject());
  SpawnerBehaviour& spawner = MakeSpawner({0, 1}, {1}, {nullptr});
  engine::LogCapture log;
  Run(spawner);
  Step(1, kFrame);
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "SpawnerBehaviour on 'Spawner': no object named GameController hears the new wave"));
}

TEST_F(SpawnerTest, ACycleOnItsOwnStopsWhenItsParentIsGone) {
  auto& parent = engine::GameObject::Create("Parent");
  // Built directly, without a spawner, so the cycle can outlive the object it spawns under.
  SpawnCicle cicle(parent, 0, 10, 1, enemy_);
  // One call with 1 covers the interval of 1 and makes the first copy, which proves the cycle
  // worked before its parent went away.
  cicle.Spawn(1, {}, nullptr, 0);
  EXPECT_FLOAT_EQ(cicle.SpawnCounter(), 1.f);
  engine::Object::DestroyImmediate(&parent);
  engine::LogCapture log;
  // Another copy would be due now. The cycle has to notice the missing parent first, and it ends
  // itself with a warning.
  cicle.Spawn(1, {}, nullptr, 0);
  EXPECT_FALSE(cicle.Active());
  EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "SpawnCicle from 0 s to 10 s stops: its spawner's object was destroyed"));
}

}  // namespace
