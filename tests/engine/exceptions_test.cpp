// Exceptions thrown by game code that the engine calls: each boundary logs one exception entry
// that says where it happened, and the frame goes on.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "platform/engine/world_internals.h"
#include "tests/engine/recorder.h"
#include "tests/support/world_fixture.h"

namespace enginetest {
namespace {

using namespace engine;

// Throws from the hook or call named in `throwIn`, `times` times (negative: every time).
class Thrower : public Component {
 public:
  static constexpr const char* kTypeName = "Thrower";
  // Compared with the name each hook or call passes to Throw. "routine", "condition" and "copy"
  // match no hook, so such a thrower can be activated without harm.
  std::string throwIn;
  // Counted down by Throw; at 0 the component behaves normally, and a negative value is left as it
  // is and so never runs out.
  int times = 1;
  bool foreign = false;  // throws something that is not a std::exception
  int updates = 0;
  bool destroyed = false;

  Thrower() = default;
  // Throws after the members are set, so the new object never comes to exist while the original
  // stays whole. Throw counts down the copy's own times, and the original keeps its count. The
  // counters updates and destroyed start afresh in a copy.
  Thrower(const Thrower& other) : Component(other), throwIn(other.throwIn), times(other.times) {
    if (throwIn == "copy") Throw("copy");
  }

  void Awake() override { Throw("Awake"); }
  void OnEnable() override { Throw("OnEnable"); }
  void OnDisable() override { Throw("OnDisable"); }
  void Start() override { Throw("Start"); }
  void Update() override {
    // Counted before the throw, so an update that fails is counted as well.
    ++updates;
    Throw("Update");
  }
  void LateUpdate() override { Throw("LateUpdate"); }
  void OnApplicationPause(bool) override { Throw("OnApplicationPause"); }
  void OnApplicationFocus(bool) override { Throw("OnApplicationFocus"); }
  void OnDestroy() override {
    destroyed = true;
    Throw("OnDestroy");
  }

  // Waits a frame first, so that the exception comes out when the engine resumes the routine and
  // not out of the code that started it.
  Routine Fails() {
    co_await NextFrame{};
    Throw("routine");
  }
  Routine WaitsOnAFailingCondition() {
    // Here the condition itself throws, not the routine's body. Returning false keeps the routine
    // waiting should Throw let the call pass.
    co_await WaitUntil([this] {
      Throw("condition");
      return false;
    });
  }
  void Explode() { Throw("Explode"); }
  // Makes Explode callable by its name, which the Invoke case needs.
  static void DeclareMethods(MethodTable& m) { m.Add("Explode", &Thrower::Explode); }

  // Returns quietly unless the place matches and throws are left. The count drops before the
  // throw, because nothing after it would run: with times = 1 the first matching call throws and
  // the next one passes.
  void Throw(std::string_view where) {
    if (where != throwIn || times == 0) return;
    if (times > 0) --times;
    if (foreign) throw 42;
    throw std::runtime_error("boom");
  }
};

// Returns the thrower on an inactive object; the caller decides when to activate it, and so when
// the hooks run.
Thrower& MakeThrower(std::string throwIn, GameObject* parent = nullptr) {
  auto& go = GameObject::Create("thrower", parent);
  go.SetActive(false);  // so that a throwing Awake or OnEnable waits for the test's frame
  auto& t = go.AddComponent<Thrower>();
  // Set only after AddComponent, which the inactive object makes possible: on an active one Awake
  // and OnEnable would have run before they had a place to throw from.
  t.throwIn = std::move(throwIn);
  return t;
}

// Writes what it sees of each frame, so a test can tell that a frame ran to its end.
class Bystander : public Component {
 public:
  // The frame number in the text lets a test ask for one particular frame instead of counting
  // lines.
  void Update() override { Note("Update@" + std::to_string(Time::frameCount())); }
  void LateUpdate() override { Note("LateUpdate@" + std::to_string(Time::frameCount())); }
};

// One place where the engine calls game code: how to make that code throw there, and the log entry
// expected for it. The name also becomes the last part of the test's name, so it must be unique
// and made of letters and digits.
struct Boundary {
  const char* name;
  // Sets up code that throws once, during the next frame or the one after.
  std::function<void(World&)> arrange;
  std::string logged;
};

// Posts the activation so that Awake and OnEnable throw inside a frame and not in the test's own
// call. The handle is checked because the object may be gone by the time the callback runs.
void Activate(Thrower& t) {
  Handle<GameObject> go(t.gameObject());
  World::Current().Post([go] {
    if (go) go->SetActive(true);
  });
}

// The first cases throw from component hooks, the next from routines and delayed or posted calls,
// and the rest from builders, copying and listeners. Each must throw once only, since the test
// allows a single exception entry.
const Boundary kBoundaries[] = {
    {"Awake", [](World&) { Activate(MakeThrower("Awake")); }, "Exception in Thrower.Awake on 'thrower': boom"},
    {"OnEnable", [](World&) { Activate(MakeThrower("OnEnable")); },
     "Exception in Thrower.OnEnable on 'thrower': boom"},
    {"Start", [](World&) { Activate(MakeThrower("Start")); }, "Exception in Thrower.Start on 'thrower': boom"},
    {"Update", [](World&) { Activate(MakeThrower("Update")); }, "Exception in Thrower.Update on 'thrower': boom"},
    {"LateUpdate", [](World&) { Activate(MakeThrower("LateUpdate")); },
     "Exception in Thrower.LateUpdate on 'thrower': boom"},
    {"OnDisable",
     [](World& w) {
       Handle<GameObject> go(MakeThrower("OnDisable").gameObject());
       // Activated at once, which throws nothing as only OnDisable matches. The posted call then
       // brings on the throwing hook within a frame.
       go->SetActive(true);
       w.Post([go] { go->SetActive(false); });
     },
     "Exception in Thrower.OnDisable on 'thrower': boom"},
    {"OnDestroy",
     [](World& w) {
       Handle<GameObject> go(MakeThrower("OnDestroy").gameObject());
       go->SetActive(true);
       // Destroying an active object also runs OnDisable, which passes quietly here; only
       // OnDestroy has a matching name.
       w.Post([go] { Object::Destroy(go.Get()); });
     },
     "Exception in Thrower.OnDestroy on 'thrower': boom"},
    {"OnApplicationPause",
     [](World& w) {
       MakeThrower("OnApplicationPause").gameObject().SetActive(true);
       w.Post([&w] { w.SetApplicationPaused(true); });
     },
     "Exception in Thrower.OnApplicationPause on 'thrower': boom"},
    {"OnApplicationFocus",
     [](World& w) {
       MakeThrower("OnApplicationFocus").gameObject().SetActive(true);
       w.Post([&w] { w.SetApplicationFocused(false); });
     },
     "Exception in Thrower.OnApplicationFocus on 'thrower': boom"},
    {"Routine",
     [](World&) {
       auto& t = MakeThrower("routine");
       t.gameObject().SetActive(true);
       // The routine's first step only reaches its NextFrame, so the exception belongs to a later
       // frame.
       t.StartCoroutine(t.Fails());
     },
     "Exception in a routine of Thrower on 'thrower': boom"},
    {"NamedRoutine",
     [](World&) {
       auto& t = MakeThrower("routine");
       t.gameObject().SetActive(true);
       // Same routine as in the case before, but started under a name, which the log entry then
       // gives.
       t.StartCoroutine("fuse", t.Fails());
     },
     "Exception in the routine 'fuse' of Thrower on 'thrower': boom"},
    {"WaitCondition",
     [](World&) {
       auto& t = MakeThrower("condition");
       t.gameObject().SetActive(true);
       t.StartCoroutine(t.WaitsOnAFailingCondition());
     },
     "Exception in the wait condition of a routine of Thrower on 'thrower': boom"},
    {"Posted", [](World& w) { w.Post([] { throw std::runtime_error("boom"); }); },
     "Exception in a posted callback: boom"},
    {"Invoke",
     [](World&) {
       auto& t = MakeThrower("Explode");
       t.gameObject().SetActive(true);
       t.Invoke("Explode", 0);
     },
     "Exception in the delayed call Thrower.Explode on 'thrower': boom"},
    {"SceneBuilder",
     [](World&) {
       SceneManager::RegisterScene("Broken", [](Scene&) {
         // Something is built before the throw, so the scene is left half made and not empty.
         GameObject::Create("built");
         throw std::runtime_error("boom");
       });
       SceneManager::LoadScene("Broken");
     },
     "Exception in the builder of scene 'Broken': boom"},
    {"TemplateBuilder",
     [](World& w) {
       Resources::Register("Broken/Box", [](GameObject& root) {
         GameObject::Create("part", &root).AddComponent<Recorder>();
         throw std::runtime_error("boom");
       });
       // Loading is what runs the builder. The engine catches the exception there, so the caller
       // sees a null result instead of the exception.
       w.Post([] { EXPECT_EQ(Resources::Load("Broken/Box"), nullptr); });
     },
     "Exception in the builder of template 'Broken/Box': boom"},
    {"Copy",
     [](World& w) {
       auto& t = MakeThrower("copy");
       Handle<GameObject> go(t.gameObject());
       w.Post([go] {
         // Instantiate still returns an object when one component cannot be copied; it just lacks
         // that component.
         auto& copy = Object::Instantiate(*go);
         EXPECT_EQ(copy.GetComponent<Thrower>(), nullptr) << "the copy goes without it";
       });
     },
     "Exception in copying Thrower on 'thrower': boom"},
    {"SceneLoadedListener",
     [](World&) {
       SceneManager::RegisterScene("Fine", [](Scene&) {});
       // The flag lives on the heap because the listener's own captures are const in a plain
       // lambda and would be separate in each copy of it. std::exchange reads and clears it in one
       // step, so the first call throws and later ones do not.
       auto once = std::make_shared<bool>(true);
       SceneManager::sceneLoaded().Add([once](Scene&) {
         if (std::exchange(*once, false)) throw std::runtime_error("boom");
       });
       SceneManager::LoadScene("Fine");
     },
     "Exception in a sceneLoaded listener: boom"},
    {"AsyncCompletedListener",
     [](World&) {
       SceneManager::RegisterScene("Fine", [](Scene&) {});
       // The listener is added after the load was requested, which works because the operation
       // completes in a later frame.
       SceneManager::LoadSceneAsync("Fine")->completed.Add([](AsyncOperation&) { throw std::runtime_error("boom"); });
     },
     "Exception in a completed listener of the load of scene 'Fine': boom"},
    {"DrawListener",
     [](World& w) {
       // Drawing happens in each frame the test steps, so without the flag a second entry would
       // follow and break the count of one.
       auto once = std::make_shared<bool>(true);
       w.onDraw.Add([once] {
         if (std::exchange(*once, false)) throw std::runtime_error("boom");
       });
     },
     "Exception in an onDraw listener: boom"},
    {"LogListener",
     [](World& w) {
       // The exception's own entry is logged too. The flag is cleared before the throw, so hearing
       // that entry cannot make the listener throw again.
       auto once = std::make_shared<bool>(true);
       w.onLog.Add([once](LogLevel, std::string_view) {
         if (std::exchange(*once, false)) throw std::runtime_error("boom");
       });
       // Gives the listener something to hear inside a frame.
       w.Post([] { Log::Info("heard"); });
     },
     "Exception in an onLog listener: boom"},
    {"ForeignException",
     [](World&) {
       auto& t = MakeThrower("Update");
       // Throws an int, which has no what(), so the entry ends in a fixed text instead of "boom".
       t.foreign = true;
       Activate(t);
     },
     "Exception in Thrower.Update on 'thrower': unknown exception"},
};

class EngineBoundary : public testsupport::WorldTest, public ::testing::WithParamInterface<Boundary> {};

TEST_P(EngineBoundary, LogsOneExceptionEntryAndTheFrameGoesOn) {
  ExpectCaughtExceptions();
  // Starts capturing before arrange, so an entry logged while the case is being set up would be
  // counted too.
  LogCapture log;
  GetParam().arrange(world());
  // Created after the code that throws, so it runs after it in each list it is on.
  auto& bystander = GameObject::Create("bystander");
  bystander.AddComponent<Bystander>();
  // Several cases load a scene, which would otherwise take the bystander away with the old one and
  // leave its lines missing.
  Object::DontDestroyOnLoad(bystander);
  world().onDraw.Add([] { Note("Draw@" + std::to_string(Time::frameCount())); });

  // Stops at the first exception entry. The bound leaves room for cases that need more than one
  // frame to throw.
  ASSERT_TRUE(world().StepUntil([&] { return log.Count(LogLevel::Exception) > 0; }, 4));
  // The frame in which the exception was logged. The extra Step makes the next one: if the entry
  // came in frame 2, the lines of frames 2 and 3 are looked for.
  const int frame = Time::frameCount();
  Step();
  // Counted after the extra frame, so an exception logged twice for one throw, or thrown again,
  // would show.
  EXPECT_EQ(log.Count(LogLevel::Exception), 1);
  EXPECT_TRUE(log.Has(LogLevel::Exception, GetParam().logged)) << log.Entries().front().text;
  EXPECT_EQ(log.Count(LogLevel::Error), 0) << "nothing else went wrong, the engine's books included";
  for (int f : {frame, frame + 1})
    for (const char* what : {"Update@", "LateUpdate@", "Draw@"}) {
      const std::string line = what + std::to_string(f);
      // Update, LateUpdate and Draw must all be there for both frames, which shows that the throw
      // cut neither its own frame nor the next one short.
      EXPECT_NE(std::find(Lines().begin(), Lines().end(), line), Lines().end()) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(EachBoundary, EngineBoundary, ::testing::ValuesIn(kBoundaries),
                         [](const ::testing::TestParamInfo<Boundary>& info) { return info.param.name; });

using EngineExceptions = testsupport::WorldTest;

TEST_F(EngineExceptions, AnUpdateThatThrowsEveryFrameKeepsItsUpdateAndOthersStillRun) {
  ExpectCaughtExceptions();
  LogCapture log;
  auto& t = MakeThrower("Update");
  // Throws in each of the three frames, so an engine that dropped a component after a failed
  // Update would give fewer than three updates and entries.
  t.times = -1;
  t.gameObject().SetActive(true);
  // Created after the thrower, so its updates come later in the frame and would be lost if the
  // exception ended the pass.
  auto& other = GameObject::Create("other").AddComponent<Recorder>();
  other.recordUpdates = true;
  Step(3);
  EXPECT_EQ(t.updates, 3);
  EXPECT_EQ(log.Count(LogLevel::Exception), 3);
  EXPECT_EQ(std::count(Lines().begin(), Lines().end(), "r.Update"), 3);
  EXPECT_EQ(std::count(Lines().begin(), Lines().end(), "r.LateUpdate"), 3);
}

TEST_F(EngineExceptions, AComponentWhoseAwakeThrewStaysRegisteredAndLivesOn) {
  ExpectCaughtExceptions();
  auto& t = MakeThrower("Awake");
  // Held beside the reference because it can still be asked after the object is destroyed, when t
  // may no longer be used.
  Handle<Thrower> h(t);
  t.gameObject().SetActive(true);
  Step(2);
  ASSERT_TRUE(h);
  EXPECT_EQ(t.gameObject().GetComponent<Thrower>(), &t);
  EXPECT_TRUE(t.isActiveAndEnabled());
  // Only Awake throws, and once. Two frames giving two updates show that the component goes on to
  // its normal life.
  EXPECT_EQ(t.updates, 2);
  Object::Destroy(&t.gameObject());
  // Destroy only marks the object; the handle turns false once a frame has run.
  Step();
  EXPECT_FALSE(h);
}

TEST_F(EngineExceptions, AThrowingOnDestroyStillCompletesTheDestruction) {
  ExpectCaughtExceptions();
  auto& parent = GameObject::Create("parent");
  auto& t = MakeThrower("OnDestroy", &parent);
  t.gameObject().SetActive(true);
  // Added after the thrower under the same parent, so that destroying the parent has to get past
  // the exception to reach it.
  auto& sibling = GameObject::Create("sibling", &parent).AddComponent<Recorder>();
  sibling.label = "sibling";
  Handle<GameObject> hp(parent), ht(t.gameObject());
  Object::Destroy(&parent);
  Step();
  EXPECT_FALSE(hp);
  EXPECT_FALSE(ht);
  EXPECT_EQ(std::count(Lines().begin(), Lines().end(), "sibling.OnDestroy"), 1);
  // Neither the parent nor a child set loose by the exception may be left as a root.
  EXPECT_TRUE(SceneManager::GetActiveScene().GetRootGameObjects().empty());
}

TEST_F(EngineExceptions, AThrowingTemplateBuilderLeavesNoHalfBuiltTemplate) {
  ExpectCaughtExceptions();
  LogCapture log;
  int builds = 0;
  Resources::Register("Popups/Box", [&](GameObject& root) {
    GameObject::Create("Label", &root).AddComponent<Recorder>();
    // Only the first build fails, and it does so after the child was added, so there is a
    // half-built template to clean up.
    if (++builds == 1) throw std::runtime_error("boom");
  });
  EXPECT_EQ(Resources::Load("Popups/Box"), nullptr);
  // Templates are built in a scene of their own, so a root left there would be the remains of the
  // failed build.
  EXPECT_TRUE(world().internals().templateScene.GetRootGameObjects().empty());
  EXPECT_EQ(log.Count(LogLevel::Error), 0) << "the exception entry says why";
  // The next Load builds it anew.
  GameObject* box = Resources::Load("Popups/Box");
  ASSERT_NE(box, nullptr);
  // One child, not two: nothing of the failed build was carried into the new one.
  EXPECT_EQ(box->transform().childCount(), 1);
  EXPECT_EQ(Resources::Load("Popups/Box"), box);
  // One failed build and one good one. The Load just before returned the same object without
  // building again.
  EXPECT_EQ(builds, 2);
}

TEST_F(EngineExceptions, AThrowingSceneBuilderLeavesWhatItBuiltRunning) {
  ExpectCaughtExceptions();
  SceneManager::RegisterScene("Broken", [](Scene&) {
    GameObject::Create("built").AddComponent<Recorder>().label = "built";
    throw std::runtime_error("boom");
  });
  SceneManager::LoadScene("Broken");
  Step(2);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Broken");
  // The hooks of what was built before the throw run in their usual order. An exact comparison
  // also rules out hooks that run twice over the two frames.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"built.Awake", "built.OnEnable", "built.Start"}));
  // Hooks were only held while the builder ran.
  EXPECT_TRUE(GameObject::Create("later").AddComponent<Recorder>().isActiveAndEnabled());
}

TEST_F(EngineExceptions, AThrowingListenerDoesNotKeepTheNextOnesFromRunning) {
  ExpectCaughtExceptions();
  SceneManager::RegisterScene("Fine", [](Scene&) {});
  // Throws on both loads, and is added first so that the next listener has to run after it.
  SceneManager::sceneLoaded().Add([](Scene&) { throw std::runtime_error("boom"); });
  SceneManager::sceneLoaded().Add([](Scene& s) { Note("loaded " + s.name()); });
  SceneManager::LoadScene("Fine");
  Step();
  SceneManager::LoadScene("Fine");
  Step();
  // One line for each load: the second listener ran both times, and the failure in the first load
  // did not unhook it.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"loaded Fine", "loaded Fine"}));
}

}  // namespace
}  // namespace enginetest
