#pragma once
// A world on virtual time with its own temporary data folder, current for the test's duration.
// The engine catches exceptions at its boundaries and checks its own invariants after every
// frame; either report fails the test unless the test says it expects them.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "tests/support/temp_folder.h"

namespace testsupport {

using TempDir = testing_support::TempFolder;

inline engine::WorldSettings TestSettings(const std::string& dataPath, const std::string& name = "test") {
  engine::WorldSettings s;
  s.name = name;
  s.dataPath = dataPath;
  s.seed = 12345;
  s.echoLog = false;
  s.deviceUniqueIdentifier = "test-device-" + name;
  s.checkInvariants = true;  // whatever the build type
  return s;
}

class WorldTest : public ::testing::Test {
 protected:
  WorldTest()
      : world_(std::make_unique<engine::World>(TestSettings(dir_.path()))),
        scope_(std::make_unique<engine::World::Scope>(*world_)),
        engineReports_(std::make_unique<engine::LogCapture>()) {}
  ~WorldTest() override {
    CheckEngineReports();
    engineReports_.reset();
    scope_.reset();
    world_.reset();
  }

  engine::World& world() { return *world_; }
  void Step(int frames = 1, double dt = 1.0 / 60.0) { world_->StepFrames(frames, dt); }
  // Starts the world anew on the same data folder, as a second launch of the game would.
  void Relaunch() {
    CheckEngineReports();
    engineReports_.reset();
    scope_.reset();
    world_.reset();
    world_ = std::make_unique<engine::World>(TestSettings(dir_.path()));
    scope_ = std::make_unique<engine::World::Scope>(*world_);
    engineReports_ = std::make_unique<engine::LogCapture>();
  }
  // For tests that make code throw, or break the engine's books, on purpose.
  void ExpectCaughtExceptions() { exceptionsExpected_ = true; }
  void ExpectBrokenInvariants() { brokenInvariantsExpected_ = true; }

  TempDir dir_;
  std::unique_ptr<engine::World> world_;
  std::unique_ptr<engine::World::Scope> scope_;

 private:
  void CheckEngineReports() {
    if (!engineReports_) return;
    for (const auto& e : engineReports_->Entries()) {
      if (e.level == engine::LogLevel::Exception && !exceptionsExpected_)
        ADD_FAILURE() << "an exception was logged: " << e.text;
      if (e.level == engine::LogLevel::Error && !brokenInvariantsExpected_ &&
          e.text.rfind("engine invariant broken: ", 0) == 0)
        ADD_FAILURE() << e.text;
    }
    engineReports_->Clear();
  }

  std::unique_ptr<engine::LogCapture> engineReports_;
  bool exceptionsExpected_ = false;
  bool brokenInvariantsExpected_ = false;
};

}  // namespace testsupport
