/*
 * Drives scene loading by asking for a load, stepping the world and comparing the lines that
 * recorder components and test callbacks leave in one shared log. A load is only a request: the
 * next Step tears down the old scene, runs the new scene's builder and then fires its hooks, so
 * assertions come after a Step. Tests that load a scene successfully call RegisterScenes first.
 * The last two tests build their own World objects; where they use static engine calls,
 * World::Scope decides which world answers.
 */
#include <gtest/gtest.h>

#include "tests/engine/recorder.h"
#include "tests/support/world_fixture.h"

namespace enginetest {
namespace {

using namespace engine;
using Scenes = testsupport::WorldTest;

void RegisterScenes() {
  SceneManager::RegisterScene("Splash", [](Scene&) {
    auto& a = GameObject::Create("splash");
    a.AddComponent<Recorder>().label = "splash";
  });
  SceneManager::RegisterScene("Loading", [](Scene&) {
    auto& a = GameObject::Create("a");
    a.AddComponent<Recorder>().label = "a";
    auto& b = GameObject::Create("b", &a);
    b.AddComponent<Recorder>().label = "b";
  });
  // The position in this list is the build index, so LoadScene(0) means "Splash" and index 1 means
  // "Loading".
  SceneManager::SetBuildList({"Splash", "Loading"});
}

TEST_F(Scenes, SceneLoadReplacesTheSceneAndRunsHooksAfterItIsBuilt) {
  RegisterScenes();
  std::vector<std::string> loaded;
  SceneManager::sceneLoaded().Add([&](Scene& s) {
    loaded.push_back(s.name());
    Note("loaded " + s.name());
  });
  SceneManager::LoadScene(0);
  EXPECT_TRUE(Lines().empty()) << "a load happens on the next frame";
  Step();
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Splash");
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 0);
  // Drops what the first load logged, so the comparison below covers only the switch from one
  // scene to the other.
  Lines().clear();

  SceneManager::LoadScene("Loading");
  Step();
  // The old scene is disabled and destroyed before anything new wakes. Each new object then gets
  // Awake and OnEnable together, parent before child, and sceneLoaded comes between the last
  // OnEnable and the first Start. A listener can thus still set things up before Start runs.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"splash.OnDisable", "splash.OnDestroy", "a.Awake",
                                               "a.OnEnable", "b.Awake", "b.OnEnable", "loaded Loading",
                                               "a.Start", "b.Start"}));
  EXPECT_EQ(loaded, (std::vector<std::string>{"Splash", "Loading"}));
}

TEST_F(Scenes, PersistentObjectsSurviveSceneChanges) {
  RegisterScenes();
  auto& keep = GameObject::Create("keep");
  keep.AddComponent<Recorder>().label = "keep";
  // Without this call "keep" would belong to the untitled starting scene and be destroyed by the
  // first load.
  Object::DontDestroyOnLoad(keep);
  Handle<GameObject> h(keep);
  SceneManager::LoadScene("Splash");
  Step();
  SceneManager::LoadScene("Loading");
  Step();
  EXPECT_TRUE(h);
  EXPECT_EQ(h->scene(), &SceneManager::PersistentScene());
  EXPECT_EQ(std::count(Lines().begin(), Lines().end(), "keep.OnDestroy"), 0);
}

TEST_F(Scenes, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
  RegisterScenes();
  auto op = SceneManager::LoadSceneAsync("Loading");
  // Cleared before any frame runs, so the load can't activate in the Step below.
  op->allowSceneActivation = false;
  Step();
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  // Thirty more frames show that the hold depends on the flag and isn't just a delay.
  Step(30);
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_FALSE(op->isDone);
  EXPECT_NE(SceneManager::GetActiveScene().name(), "Loading");
  op->allowSceneActivation = true;
  Step();
  EXPECT_TRUE(op->isDone);
  EXPECT_FLOAT_EQ(op->progress, 1.0f);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Loading");
}

TEST_F(Scenes, UnknownSceneIsLoggedAndNothingChanges) {
  LogCapture log;
  SceneManager::LoadScene("Nowhere");
  Step();
  EXPECT_TRUE(log.Has(LogLevel::Error,
                      "Scene 'Nowhere' couldn't be loaded because it has not been registered"));
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Untitled");
}

// Creates an object from its OnDestroy, `times` times (negative: every time).
class Litter : public Component {
 public:
  // Creations still to come. Each new object inherits the count left after its creator was
  // destroyed, and a negative count is passed on unchanged.
  int times = 1;
  void OnDestroy() override {
    if (times == 0) return;
    if (times > 0) --times;
    GameObject::Create("litter").AddComponent<Litter>().times = times;
  }
};

TEST_F(Scenes, ObjectsCreatedWhileASceneUnloadsGoWithIt) {
  LogCapture log;
  RegisterScenes();
  // With 2, "messy" leaves a litter with 1, that one leaves a litter with 0, and the last leaves
  // nothing. The unload therefore has to repeat its sweep to catch objects born during it.
  GameObject::Create("messy").AddComponent<Litter>().times = 2;
  SceneManager::LoadScene("Splash");
  Step();
  EXPECT_EQ(GameObject::Find("litter"), nullptr);
  EXPECT_EQ(SceneManager::GetActiveScene().GetRootGameObjects().size(), 1u) << "only the splash";
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(Scenes, ASceneThatKeepsCreatingObjectsAsItUnloadsHandsThemToTheNextScene) {
  LogCapture log;
  RegisterScenes();
  // A count of -1 never runs out, so each destroyed litter is replaced by another and no number of
  // sweeps empties the scene. The unload has to stop and move the one that remains.
  GameObject::Create("messy").AddComponent<Litter>().times = -1;
  SceneManager::LoadScene("Splash");
  Step();
  GameObject* litter = GameObject::Find("litter");
  ASSERT_NE(litter, nullptr);
  EXPECT_EQ(litter->scene(), &SceneManager::GetActiveScene());
  EXPECT_TRUE(log.Has(LogLevel::Error, "Scene 'Untitled' kept creating objects while it unloaded; 1 move to the next scene"));
  // Ends the chain: with 0 its OnDestroy returns at once when this object is destroyed in turn.
  litter->GetComponent<Litter>()->times = 0;
}

struct Counter {
  int value = 0;
};

TEST(Worlds, TwoWorldsInOneThreadShareNoStatics) {
  testsupport::TempDir d1, d2;
  World w1(testsupport::TestSettings(d1.path(), "one"));
  World w2(testsupport::TestSettings(d2.path(), "two"));
  {
    World::Scope s(w1);
    WorldStatic<Counter>::Get().value = 1;
    GameObject::Create("only-in-one").AddComponent<Recorder>();
  }
  {
    World::Scope s(w2);
    EXPECT_EQ(WorldStatic<Counter>::Get().value, 0);
    WorldStatic<Counter>::Get().value = 2;
    EXPECT_TRUE(Object::FindObjectsOfType<Recorder>().empty());
    EXPECT_EQ(Application::persistentDataPath(), d2.path());
  }
  // Step needs no Scope. Each world counts its own frames, so frameCount is 1 below although two
  // steps have run.
  w1.Step();
  w2.Step();
  World::Scope s(w1);
  EXPECT_EQ(WorldStatic<Counter>::Get().value, 1);
  EXPECT_EQ(Time::frameCount(), 1);
  EXPECT_EQ(Object::FindObjectsOfType<Recorder>().size(), 1u);
}

TEST(Worlds, PostedWorkRunsOnTheNextFrame) {
  testsupport::TempDir d;
  World w(testsupport::TestSettings(d.path()));
  int ran = 0;
  // Joining first means the thread has finished posting when ran is checked, so the 0 shows that
  // Post queues the work instead of running it on the calling thread.
  std::thread([&] { w.Post([&] { ++ran; }); }).join();
  EXPECT_EQ(ran, 0);
  w.Step();
  EXPECT_EQ(ran, 1);
}

}  // namespace
}  // namespace enginetest
