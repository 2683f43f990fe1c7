#include "foundation/singleton/singleton.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/scene.h"
#include "platform/engine/world.h"
#include "tests/foundation/world_fixture.h"

// Managers of the shapes the game has: one with both base hooks, one with its own creation hook
// (as the sound manager), one with its own first-enable hook (as the games-service component).
namespace zunt_test::managers {

class Mixer : public com::qor::standards::Singleton<Mixer> {
 public:
  int volume = 0;
};

class OwnAwake : public com::qor::standards::Singleton<OwnAwake> {
 public:
  void Awake() override { ++awakened; }
  int awakened = 0;
};

class OwnStart : public com::qor::standards::Singleton<OwnStart> {
 public:
  void Start() override { ++started; }
  int started = 0;
};

// Keeps its base's hooks by calling them from its own.
class Chained : public com::qor::standards::Singleton<Chained> {
 public:
  void Awake() override { Singleton::Awake(); }
  void Start() override { Singleton::Start(); }
};

}  // namespace zunt_test::managers

namespace {

using engine::GameObject;
using engine::LogLevel;
using engine::Object;
using engine::SceneManager;
using zunt_test::managers::Chained;
using zunt_test::managers::Mixer;
using zunt_test::managers::OwnAwake;
using zunt_test::managers::OwnStart;

const std::string kMoreThanOne =
    "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
    "Reopening the scene might fix it. Requested type: ";

class SingletonTest : public WorldTest {
 protected:
  template <class T>
  T& Place(const std::string& name) {
    return GameObject::Create(name).AddComponent<T>();
  }
  bool Persistent(const engine::Component& c) const { return c.gameObject().scene() == &SceneManager::PersistentScene(); }
  // A scene whose builder places a copy of the manager on an object with a child.
  template <class T>
  void RegisterSceneWith(const std::string& scene) {
    SceneManager::RegisterScene(scene, [](engine::Scene&) {
      GameObject& go = GameObject::Create("SceneCopy");
      go.AddComponent<T>();
      GameObject::Create("Child", &go);
    });
  }
};

TEST_F(SingletonTest, TwoCopiesWithNothingCachedLogTheFullNameThenTheHuntKeepsTheFirst) {
  Mixer& first = Place<Mixer>("First");
  Mixer& second = Place<Mixer>("Second");
  engine::Handle<Mixer> secondHandle(second);

  EXPECT_EQ(Mixer::Instance(), &first);
  EXPECT_TRUE(log.Has(LogLevel::Error, kMoreThanOne + "zunt_test.managers.Mixer"));
  EXPECT_EQ(log.Count(LogLevel::Error), 1);

  world.Step();  // first enables: the first copy's hunt removes the second, whose own is skipped
  EXPECT_TRUE(log.Has(LogLevel::Info, "Destroyed 1 duplicates"));
  EXPECT_FALSE(secondHandle);
  EXPECT_EQ(Object::FindObjectsOfType<Mixer>(), std::vector<Mixer*>{&first});
  EXPECT_TRUE(Persistent(first));
  EXPECT_EQ(log.Count(LogLevel::Info), 1);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(SingletonTest, WithoutObjectOrTemplateInstanceCreatesAKeptObjectNamedAfterTheType) {
  Mixer* mixer = Mixer::Instance();
  ASSERT_NE(mixer, nullptr);
  EXPECT_EQ(mixer->gameObject().name(), "Mixer");
  EXPECT_TRUE(Persistent(*mixer));
  EXPECT_EQ(Mixer::Instance(), mixer);
  world.Step();
  EXPECT_EQ(Mixer::Instance(), mixer);
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(SingletonTest, ATemplateNamedAfterTheTypeIsInstantiated) {
  engine::Resources::Register("Mixer", [](GameObject& root) { root.AddComponent<Mixer>().volume = 7; });
  Mixer* mixer = Mixer::Instance();
  ASSERT_NE(mixer, nullptr);
  EXPECT_EQ(mixer->volume, 7);
  EXPECT_EQ(mixer->gameObject().name(), "Mixer") << "no copy suffix";
  EXPECT_TRUE(Persistent(*mixer));
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(SingletonTest, ATemplateWithoutTheComponentGivesNullAndIsNotKept) {
  engine::Resources::Register("Mixer", [](GameObject&) {});
  EXPECT_EQ(Mixer::Instance(), nullptr);
  EXPECT_TRUE(log.Has(LogLevel::Error, "Singleton instance is null"));
  GameObject* made = GameObject::Find("Mixer");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->scene(), &SceneManager::GetActiveScene());
}

TEST_F(SingletonTest, ADestroyedInstanceIsLookedUpAgain) {
  Mixer* created = Mixer::Instance();
  engine::Handle<Mixer> old(created);
  Object::Destroy(&created->gameObject());
  world.Step();
  ASSERT_FALSE(old);

  Mixer& placed = Place<Mixer>("Placed");
  EXPECT_EQ(Mixer::Instance(), &placed) << "an existing one is found before anything is created";
  Object::Destroy(&placed.gameObject());
  world.Step();
  Mixer* again = Mixer::Instance();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->gameObject().name(), "Mixer");
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(SingletonTest, ASceneCopyOfALiveManagerGoesWithItsWholeObject) {
  Mixer* kept = Mixer::Instance();
  kept->volume = 3;
  world.Step();
  RegisterSceneWith<Mixer>("Next");
  SceneManager::LoadScene("Next");
  world.Step();  // loads, hunts after the load, destroys at the end of the frame
  EXPECT_EQ(Object::FindObjectsOfType<Mixer>(), std::vector<Mixer*>{kept});
  EXPECT_EQ(kept->volume, 3);
  EXPECT_EQ(GameObject::Find("SceneCopy"), nullptr);
  EXPECT_EQ(GameObject::Find("Child"), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Info), 1);
  EXPECT_TRUE(log.Has(LogLevel::Info, "Destroyed 1 duplicates"));

  // And again on the next load: the subscription lasts as long as the manager.
  SceneManager::LoadScene("Next");
  world.Step();
  EXPECT_EQ(Object::FindObjectsOfType<Mixer>(), std::vector<Mixer*>{kept});
  EXPECT_EQ(log.Count(LogLevel::Info), 2);
}

TEST_F(SingletonTest, OwnHooksReplaceTheBasesAndChainedOnesKeepThem) {
  const std::size_t before = SceneManager::sceneLoaded().Count();
  OwnAwake* ownAwake = OwnAwake::Instance();
  EXPECT_EQ(ownAwake->awakened, 1);
  EXPECT_EQ(SceneManager::sceneLoaded().Count(), before) << "no subscription to scene loads";
  Mixer::Instance();
  Chained::Instance();
  EXPECT_EQ(SceneManager::sceneLoaded().Count(), before + 2);

  // Own first-enable hook: placed in a scene, the object is neither kept nor hunted at its start.
  OwnStart& a = Place<OwnStart>("A");
  OwnStart& b = Place<OwnStart>("B");
  world.Step();
  EXPECT_EQ(a.started, 1);
  EXPECT_EQ(b.started, 1);
  EXPECT_FALSE(Persistent(a));
  EXPECT_EQ(Object::FindObjectsOfType<OwnStart>().size(), 2u);

  // Chained hooks: a placed copy survives scene changes and a second one is hunted at start.
  Object::Destroy(&Chained::Instance()->gameObject());
  world.Step();
  Chained& placed = Place<Chained>("Placed");
  Place<Chained>("Extra");
  world.Step();
  EXPECT_TRUE(Persistent(placed));
  EXPECT_EQ(Object::FindObjectsOfType<Chained>(), std::vector<Chained*>{&placed});
}

TEST_F(SingletonTest, WithoutTheCreationHookASceneCopyIsHuntedOnlyAtItsFirstEnable) {
  OwnAwake* kept = OwnAwake::Instance();
  world.Step();
  // The scene's copy starts disabled: no first enable, and no hunt after the load either.
  SceneManager::RegisterScene("Next", [](engine::Scene&) {
    GameObject::Create("SceneCopy").AddComponent<OwnAwake>().SetEnabled(false);
  });
  SceneManager::LoadScene("Next");
  world.Step();
  ASSERT_NE(GameObject::Find("SceneCopy"), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Info), 0);

  // Its first enable runs the base's hunt, which keeps the manager from before.
  GameObject::Find("SceneCopy")->GetComponent<OwnAwake>()->SetEnabled(true);
  world.Step();
  EXPECT_EQ(GameObject::Find("SceneCopy"), nullptr);
  EXPECT_EQ(Object::FindObjectsOfType<OwnAwake>(), std::vector<OwnAwake*>{kept});
  EXPECT_TRUE(log.Has(LogLevel::Info, "Destroyed 1 duplicates"));
}

TEST_F(SingletonTest, EachWorldHasItsOwnManager) {
  Mixer* here = Mixer::Instance();
  testing_support::TempFolder otherFolder;
  engine::World other(engine::WorldSettings{.dataPath = otherFolder.path(), .echoLog = false});
  {
    engine::World::Scope otherScope(other);
    Mixer* there = Mixer::Instance();
    ASSERT_NE(there, nullptr);
    EXPECT_NE(there, here);
    EXPECT_EQ(Mixer::Instance(), there);
  }
  EXPECT_EQ(Mixer::Instance(), here);
}

}  // namespace
