// What the composition root builds on: templates kept loaded by whoever holds them, steps that
// extend a scene after its builder, and per-world services whose missed wiring is loud.

#include <gtest/gtest.h>

#include "platform/engine/asset_ref.h"
#include "platform/engine/services.h"
#include "tests/engine/recorder.h"
#include "tests/support/world_fixture.h"

namespace enginetest {
namespace {

using namespace engine;
using HeldTemplates = testsupport::WorldTest;
using SceneExtensions = testsupport::WorldTest;
using WorldServices = testsupport::WorldTest;

// A component that keeps a template loaded, as a definition keeps its effect templates.
class Holder : public Component {
 public:
  // Copied along with the component, so an instantiated copy of the owner has a hold of its own.
  AssetRef<GameObject> held;
};

// The builder sets value to 1. A later 5 therefore means the same loaded template with its change,
// and a 1 means it was built again.
void RegisterTemplates() {
  for (const char* path : {"Effects/Held", "Effects/Free"})
    Resources::Register(path, [](GameObject& root) { root.AddComponent<Recorder>().value = 1; });
}

TEST_F(HeldTemplates, SurviveTheUnloadWithTheirChangesWhileAFreeOneIsBuiltAgain) {
  RegisterTemplates();
  GameObject* held = Resources::Load("Effects/Held");
  GameObject* free = Resources::Load("Effects/Free");
  held->GetComponent<Recorder>()->value = 5;
  free->GetComponent<Recorder>()->value = 5;
  // A Handle only watches: it turns false when its object goes and doesn't keep the template
  // loaded.
  Handle<GameObject> freeHandle(free);
  // Holding one component is enough to keep the whole template loaded.
  AssetRef<Recorder> ref(held->GetComponent<Recorder>());

  Resources::UnloadUnusedAssets();
  EXPECT_EQ(Resources::Load("Effects/Held"), held);
  EXPECT_EQ(ref->value, 5) << "the same loaded template, with its run-time change";
  EXPECT_FALSE(freeHandle) << "nothing held it";
  EXPECT_EQ(Resources::Load<Recorder>("Effects/Free")->value, 1) << "built anew from its builder";

  // Drops the only hold, so the next unload may free the template and the Load after it runs the
  // builder again.
  ref.Reset();
  Resources::UnloadUnusedAssets();
  EXPECT_EQ(Resources::Load<Recorder>("Effects/Held")->value, 1);
}

TEST_F(HeldTemplates, FollowCopiesAndEndWithTheObjectThatKeepsThem) {
  RegisterTemplates();
  auto& owner = GameObject::Create("owner");
  owner.AddComponent<Holder>().held = AssetRef<GameObject>(Resources::Load("Effects/Held"));
  GameObject& copy = Object::Instantiate(owner);
  // Destroyed at once, so that by the time of the unload only the copy's hold is left.
  Object::DestroyImmediate(&owner);
  GameObject* held = Resources::Load("Effects/Held");
  // Neither the raw pointer nor this handle counts as a hold. That is why the handle can report
  // the template gone at the end, although both are still in scope.
  Handle<GameObject> heldHandle(held);

  Resources::UnloadUnusedAssets();
  EXPECT_EQ(Resources::Load("Effects/Held"), held) << "the copy still holds it";
  EXPECT_EQ(copy.GetComponent<Holder>()->held.Get(), held);

  Object::DestroyImmediate(&copy);
  Resources::UnloadUnusedAssets();
  EXPECT_FALSE(heldHandle) << "the last hold went with the copy";
}

TEST_F(SceneExtensions, RunAfterTheBuilderInOrderBeforeAnyHookOrTheLoadedNotice) {
  SceneManager::RegisterScene("Screen", [](Scene& scene) {
    auto& panel = GameObject::Create("panel");
    panel.AddComponent<Recorder>().label = "panel";
    // Makes the panel available to extensions under a name of its own, "Panel", which need not
    // match the object's name, "panel".
    scene.Expose("Panel", panel);
  });
  // The order of adding is the order of running. The label is captured by value because the
  // extension runs later, during the load.
  for (const char* label : {"first", "second"})
    SceneManager::AddSceneExtension("Screen", [label](Scene& scene) {
      GameObject* panel = scene.Exposed("Panel");
      // On failure this leaves only the lambda, before the null panel is used. It compiles because
      // the lambda returns nothing.
      ASSERT_NE(panel, nullptr);
      // Objects made while a scene is being built aren't active yet, which is what gives
      // extensions time to add to them before any hook runs.
      Note(std::string(label) + " sees the panel unstarted: " + (panel->activeInHierarchy() ? "no" : "yes"));
      // As a child of the panel, the added object gets its hooks after the panel's.
      auto& added = GameObject::Create(label, panel);
      added.AddComponent<Recorder>().label = label;
    });
  SceneManager::sceneLoaded().Add([](Scene&) { Note("loaded"); });
  SceneManager::LoadScene("Screen");
  Step();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"first sees the panel unstarted: yes",
                                               "second sees the panel unstarted: yes", "panel.Awake",
                                               "panel.OnEnable", "first.Awake", "first.OnEnable", "second.Awake",
                                               "second.OnEnable", "loaded", "panel.Start", "first.Start",
                                               "second.Start"}));
  // An unknown name answers null and doesn't fail the call, so callers have to check.
  EXPECT_EQ(SceneManager::GetActiveScene().Exposed("Nothing"), nullptr);
}

struct ExampleHooks {
  // The name by which the error message refers to the service.
  static constexpr const char* kServiceName = "ExampleHooks";
  int value = 0;
};

TEST_F(WorldServices, ReadBeforeTheyAreEmplacedAreAnErrorOnceAndEmplacedOnesAreSilent) {
  {
    LogCapture log;
    EXPECT_EQ(Service<ExampleHooks>::Find(), nullptr);
    // A missing service is reported but still yields a usable object, and the same one each time:
    // the 3 written here is read back below. The three reads together log a single error.
    Service<ExampleHooks>::Get().value = 3;
    EXPECT_EQ(Service<ExampleHooks>::Get().value, 3);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Has(LogLevel::Error, "ExampleHooks was read before the game put it in place"));
  }

  // Services belong to a world, so a relaunch starts without the one that was created on demand
  // above.
  Relaunch();
  LogCapture fresh;
  // Emplace comes before the first Get, which is the order that keeps the log free of errors.
  Service<ExampleHooks>::Emplace().value = 7;
  EXPECT_EQ(Service<ExampleHooks>::Get().value, 7);
  EXPECT_EQ(fresh.Count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace enginetest
