// The scene router on its own: routing through the Loading scene, the previous scene and the
// asset collection count.

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "app/zunt/composition_root.h"
#include "startup/scenes.h"
#include "startup/scene_loader.h"
#include "tests/support/world_fixture.h"

namespace {

// The scenes are registered with empty builders, so what the tests see comes from routing alone
// and not from a scene's content.
class SceneLoaderTest : public testsupport::WorldTest {
 protected:
  SceneLoaderTest() {
    for (const char* name : {"Splash", "Loading", "MainScreen", "Tavern"})
      engine::SceneManager::RegisterScene(name, [](engine::Scene&) {});
    engine::SceneManager::SetBuildList({"Splash", "Loading", "MainScreen", "Tavern"});
    // Created before any scene loads: LoadDirect goes around SceneLoader::Load, so the loader has
    // to be there to notice those changes itself.
    SceneLoader::Instance();
  }
  // Puts up any scene, Loading included, without asking the router for a target; the two steps let
  // the load take effect before the test goes on.
  void LoadDirect(const char* name) {
    engine::SceneManager::LoadScene(name);
    Step(2);
  }
  std::string Active() { return engine::SceneManager::GetActiveScene().name(); }
};

TEST_F(SceneLoaderTest, LoadingMeansTheMainScreenThroughTheLoadingScene) {
  LoadDirect("MainScreen");
  SceneLoader::Load("Loading");
  Step(2);
  EXPECT_EQ(Active(), "Loading");
  EXPECT_EQ(SceneLoader::Instance()->LevelLoaderScene(), "MainScreen");
}

TEST_F(SceneLoaderTest, WhileTheLoadingSceneIsUpOnlyTheTargetChanges) {
  LoadDirect("Loading");
  // Compared at the end to show that frames really ran, so a world standing still cannot pass for
  // a scene that stayed.
  const int frame = engine::Time::frameCount();
  SceneLoader::Load("Tavern");
  Step(2);
  EXPECT_EQ(Active(), "Loading");
  EXPECT_EQ(SceneLoader::Instance()->LevelLoaderScene(), "Tavern");
  EXPECT_GT(engine::Time::frameCount(), frame);
}

// Loading comes directly before Tavern here, yet MainScreen is the expected answer.
TEST_F(SceneLoaderTest, ThePreviousSceneSkipsTheLoadingScene) {
  LoadDirect("MainScreen");
  LoadDirect("Loading");
  LoadDirect("Tavern");
  EXPECT_EQ(SceneLoader::Instance()->PreviousScene(), "MainScreen");
  EXPECT_EQ(SceneLoader::Instance()->currentScene, "Tavern");
}

// Four calls count up to 4; the fifth wraps the count to 0 instead of leaving 5.
TEST_F(SceneLoaderTest, EveryFifthVisitCollects) {
  for (int i = 0; i < 4; ++i) SceneLoader::GarbageCollector();
  EXPECT_EQ(SceneLoader::Instance()->countForGC, 4);
  SceneLoader::GarbageCollector();
  EXPECT_EQ(SceneLoader::Instance()->countForGC, 0);
}

}  // namespace

namespace {

// In refused rows host and port are fillers that are not compared.
struct AddressCase {
  const char* text;
  bool ok;
  const char* host;
  int port;
};

TEST(ParseAddressTest, ReadsHostAndPortAndRefusesTheRest) {
  // The port's limits are tried from both sides: 1 and 65535 pass, 0 and 65536 do not.
  const AddressCase cases[] = {
      {"127.0.0.1:5055", true, "127.0.0.1", 5055}, {"relay.local:1", true, "relay.local", 1},
      {"host:65535", true, "host", 65535},          {"host:65536", false, "", 0},
      {"host:0", false, "", 0},                     {"host:", false, "", 0},
      {":5055", false, "", 0},                      {"host", false, "", 0},
      {"host:50x5", false, "", 0},                  {"host:-1", false, "", 0},
  };
  for (const auto& c : cases) {
    // Start values that no row expects: "host:65536" has a readable host, but a refusal must leave
    // both outputs untouched.
    std::string host = "unchanged";
    int port = -7;
    EXPECT_EQ(zunt::ParseAddress(c.text, host, port), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(host, c.host) << c.text;
      EXPECT_EQ(port, c.port) << c.text;
    } else {
      EXPECT_EQ(host, "unchanged") << c.text;
      EXPECT_EQ(port, -7) << c.text;
    }
  }
}

}  // namespace
