// The scene-bound behaviours: the desktop error log, timed destroy, the light, screen and frame
// rate settings.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "foundation/local_save/local_save_data.h"
#include "foundation/scene/destroy_on_time.h"
#include "foundation/scene/exception_logging.h"
#include "foundation/scene/scene_behaviours.h"
#include "platform/engine/display.h"
#include "tests/support/world_fixture.h"

namespace popupstest {
namespace {

using engine::GameObject;
using engine::Log;
using engine::LogCapture;

using SceneTest = testsupport::WorldTest;

// Copies the file through its stream buffer, so newlines are kept as written. A file that cannot
// be opened gives an empty text, so a missing log shows up as a failed comparison and not as an
// exception.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(SceneTest, ErrorsAndExceptionsAppendThreeLinesAndNothingElseIsWritten) {
  ExpectCaughtExceptions();
  auto& logging = GameObject::Create("Logging").AddComponent<ExceptionLogging>();
  EXPECT_EQ(logging.saveFile, "Log.txt");
  // Moved into the test's own folder before the first message is logged; the default is a bare
  // name, which would resolve against the working directory.
  logging.saveFile = dir_.path() + "/Log.txt";
  Log::Info("plain");
  Log::Warning("careful");
  EXPECT_FALSE(std::filesystem::exists(logging.saveFile));
  Log::Error("broken");
  Log::Exception("thrown");
  // One the engine caught at a boundary arrives the same way.
  world().Post([] { throw std::runtime_error("late"); });
  // The posted callback throws while this frame runs, so its entry comes last in the file.
  Step();
  // Each entry is the kind, the message and an empty line, so three entries make nine lines. The
  // plain and careful messages leave no trace.
  const std::string written =
      "Error\nbroken\n\nException\nthrown\n\nException\nException in a posted callback: late\n\n";
  EXPECT_EQ(ReadFile(logging.saveFile), written);
  // Kept across scene changes; a disabled one writes nothing.
  EXPECT_EQ(logging.gameObject().scene(), &engine::SceneManager::PersistentScene());
  logging.SetEnabled(false);
  Log::Error("unheard");
  Log::Exception("unheard");
  EXPECT_EQ(ReadFile(logging.saveFile), written);
}

TEST_F(SceneTest, ALogFileThatCannotBeWrittenIsSkippedSilently) {
  auto& logging = GameObject::Create("Logging").AddComponent<ExceptionLogging>();
  logging.saveFile = dir_.path();  // a folder: opening it for appending fails
  LogCapture log;
  Log::Error("first");
  Log::Error("second");
  // Exactly the test's own two errors. A third entry would mean that the failed write had itself
  // been logged.
  EXPECT_EQ(log.Entries().size(), 2u);
  EXPECT_TRUE(std::filesystem::is_directory(dir_.path()));
}

TEST_F(SceneTest, OnAPhoneTheLoggerRemovesItself) {
  auto settings = testsupport::TestSettings(dir_.path(), "phone");
  settings.platform = engine::RuntimePlatform::Android;
  engine::World phone(settings);
  // Makes the phone world the current one, so the object below is created there and not in the
  // fixture's world.
  engine::World::Scope scope(phone);
  auto& logging = GameObject::Create("Logging").AddComponent<ExceptionLogging>();
  logging.saveFile = dir_.path() + "/Log.txt";
  engine::Handle<GameObject> object(&logging.gameObject());
  // Logged before the phone world's first frame: even an error this early must not create the
  // file.
  Log::Error("never written");
  phone.Step();
  EXPECT_FALSE(object);
  EXPECT_FALSE(std::filesystem::exists(dir_.path() + "/Log.txt"));
}

TEST_F(SceneTest, DestroyOnTimeDeactivatesAndReplaysOrDestroys) {
  auto& pooled = GameObject::Create("Hit");
  // Inactive while it is set up, so that TimeToDestroy is in place before the activation that
  // starts the timer.
  pooled.SetActive(false);
  auto& timer = pooled.AddComponent<DestroyOnTime>();
  timer.TimeToDestroy = 1;
  pooled.SetActive(true);
  // A delay of 1 lasts about sixty frames: still active after 59, inactive by 61. The margin on
  // either side keeps the test from depending on the exact frame.
  Step(59);
  EXPECT_TRUE(pooled.activeSelf());
  Step(2);
  EXPECT_FALSE(pooled.activeSelf());
  pooled.SetActive(true);  // the pool reuses it: the timer starts again
  Step(30);
  EXPECT_TRUE(pooled.activeSelf());
  Step(31);
  EXPECT_FALSE(pooled.activeSelf());

  auto& burst = GameObject::Create("Burst");
  burst.SetActive(false);
  auto& particles = burst.AddComponent<engine::ParticleSystem>();
  particles.loop = true;
  auto& once = burst.AddComponent<DestroyOnTime>();
  once.TimeToDestroy = 0.5f;
  once.onlyDisable = false;
  once.particles = &particles;
  // Ten times TimeToDestroy, so the object is gone before this delay runs out.
  once.delayToStopParticle = 5;
  burst.SetActive(true);
  EXPECT_TRUE(particles.isPlaying());
  engine::Handle<GameObject> handle(&burst);
  // Just over the thirty frames that a delay of 0.5 takes. With onlyDisable off the object is
  // destroyed, not deactivated, and that empties the handle.
  Step(32);
  EXPECT_FALSE(handle);
}

TEST_F(SceneTest, SettingsBehavioursApplyWhenTheyFirstRun) {
  LocalSaveData::LocalData().SetCanShowShadows(false);
  auto& scene = GameObject::Create("Scene");
  auto& light = scene.AddComponent<engine::Light>();
  scene.AddComponent<LightHandler>().directionalLight = &light;
  scene.AddComponent<DontDimScreen>();
  // The value is set after AddComponent has returned, so 45 takes effect only because the
  // component applies it later, in the step below.
  scene.AddComponent<SetFrameRate>().desiredFrameRate = 45;
  Step();
  EXPECT_EQ(light.shadows, engine::LightShadows::None);
  EXPECT_EQ(engine::Screen::sleepTimeout(), engine::Screen::kNeverSleep);
  EXPECT_EQ(engine::Application::targetFrameRate(), 45);
  // The component that runs later wins: its 60 replaces the 45.
  GameObject::Create("Lock").AddComponent<FramerateLock>();
  Step();
  EXPECT_EQ(engine::Application::targetFrameRate(), 60);
  EXPECT_EQ(GameObject::Create("Version").AddComponent<GameVersion>().Version(), 67);
}

}  // namespace
}  // namespace popupstest
