// The engine's self-check after every frame: silent over a frame that does everything the engine
// offers, and one error per broken invariant when a test breaks the books on purpose.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/engine/world_internals.h"
#include "tests/engine/recorder.h"
#include "tests/support/world_fixture.h"

namespace enginetest {
namespace {

using namespace engine;

// Has an Update hook, so the engine lists it for per-frame updates. That makes it the plain filler
// of the busy run and the victim whose bookkeeping the corruptions tamper with.
class Ticker : public Component {
 public:
  // The expected error texts below spell the type this way, without its namespaces.
  static constexpr const char* kTypeName = "Ticker";
  int ticks = 0;
  // Set by the BrokenInvariant test; its index tells the corruption which routine slot to mark as
  // stopped.
  RoutineHandle fuse;
  void Update() override { ++ticks; }
  // Waits once per pass, so it stays pending for `frames` frames. Counts such as 100 or 1000
  // outlast the test, so only a stop, a deactivation or a destroy can end the routine early.
  Routine Tick(int frames) {
    for (int i = 0; i < frames; ++i) co_await NextFrame{};
  }
  // Waits for another routine first and for time second, so one run covers a nested wait and a
  // timed one.
  Routine Nested() {
    co_await Tick(2);
    co_await WaitForSeconds(0.02f);
  }
};

// Does the things that are hardest on the engine's books from inside its own hooks.
class Troublemaker : public Component {
 public:
  static constexpr const char* kTypeName = "Troublemaker";
  Handle<GameObject> adopt;  // reparented under this object on the first Update
  bool litter = false;       // creates an object while being destroyed

  void Update() override {
    // The handle gives null once its object is gone. Clearing it afterwards makes later frames do
    // nothing, so the reparenting happens once, in the middle of an update pass.
    if (auto* go = adopt.Get()) go->transform().SetParent(&transform());
    adopt = nullptr;
  }
  void OnDestroy() override {
    // The new object carries a component with an Update hook, so the update list grows while the
    // engine is taking objects down.
    if (litter) GameObject::Create("litter").AddComponent<Ticker>();
  }
  // Destroys its own object at once, then waits: the routine must end without reaching it.
  Routine Vanish() {
    co_await NextFrame{};
    // From here on `this` is gone, so the rest of the body names no member.
    Object::DestroyImmediate(&gameObject());
    co_await NextFrame{};
  }
};

void RegisterContent() {
  SceneManager::RegisterScene("Arena", [](Scene&) {
    // The slots go under the board before any card does, so GetChild(0) and GetChild(1) in the
    // busy run are slots with a Ticker each.
    auto& board = GameObject::Create("board");
    for (int i = 0; i < 3; ++i) GameObject::Create("slot", &board).AddComponent<Ticker>();
    board.AddComponent<Troublemaker>().litter = true;
  });
  Resources::Register("Cards/Card", [](GameObject& root) {
    auto& r = root.AddComponent<Recorder>();
    auto& face = GameObject::Create("Face", &root);
    face.AddComponent<Ticker>();
    // Points from the root to its own child, so a copy of the template has an internal link that
    // must lead to the copy's Face.
    r.link = face;
  });
}

class EngineSelfCheck : public testsupport::WorldTest {
 protected:
  // Runs the check by hand between frames; 0 means the books are in order.
  int Check() { return world().internals().CheckInvariants(); }
};

TEST_F(EngineSelfCheck, IsOnInTestBuildsAndCanBeTurnedOff) {
  EXPECT_TRUE(world().settings().checkInvariants);
  auto settings = testsupport::TestSettings(dir_.path(), "unchecked");
  settings.checkInvariants = false;
  World unchecked(settings);
  // Makes the second world the current one, so the object below is created in it and not in the
  // fixture's world.
  World::Scope scope(unchecked);
  LogCapture log;
  auto& t = GameObject::Create("t").AddComponent<Ticker>();
  // The component is already listed once, so this is the same breach as
  // ComponentListedTwiceForUpdate, which logs an error when the check is on.
  unchecked.internals().updaters.push_back(&t);
  unchecked.Step();
  // The extra entry is still the last one, as nothing was added since. It is taken out before the
  // world is torn down.
  unchecked.internals().updaters.pop_back();
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(EngineSelfCheck, PassesSilentlyOverABusyRun) {
  LogCapture log;
  RegisterContent();
  auto& keep = GameObject::Create("keep");
  keep.AddComponent<Recorder>().label = "keep";
  // Must outlive the scene changes further down; it also takes in the first card, which moves that
  // card to another scene's tree.
  Object::DontDestroyOnLoad(keep);
  SceneManager::LoadScene("Arena");
  Step();

  // Instantiation under a scene object, moves between scenes and back, every kind of destroy.
  GameObject& board = *GameObject::Find("board");
  std::vector<Handle<GameObject>> cards;
  // Four cards for four fates: the first goes under the persistent object, the second to the root
  // and back, the third is destroyed at once and the fourth after a delay.
  for (int i = 0; i < 4; ++i) cards.emplace_back(Object::Instantiate(*Resources::Load("Cards/Card"), &board.transform()));
  cards[0]->transform().SetParent(&keep.transform());
  cards[1]->transform().SetParent(nullptr);
  // The card has just become a root; the board's next Update brings it back under the board, the
  // second move of the same object.
  board.GetComponent<Troublemaker>()->adopt = cards[1];
  Object::DestroyImmediate(cards[2].Get());
  Object::Destroy(cards[3].Get(), 0.05f);
  // Destroys the component alone; its slot object stays, so the child indices do not shift before
  // the next line.
  Object::Destroy(board.transform().GetChild(0).gameObject().GetComponent<Ticker>());
  board.transform().GetChild(1).gameObject().SetActive(false);

  // Routines: nested, stopped by name, stopped by deactivation, and one that destroys its owner.
  auto& runner = GameObject::Create("runner").AddComponent<Ticker>();
  runner.StartCoroutine(runner.Nested());
  // Started under a name, because StopCoroutine below finds it by that name.
  runner.StartCoroutine("blink", runner.Tick(100));
  auto& vanisher = GameObject::Create("vanisher").AddComponent<Troublemaker>();
  // Once the routine has run, `vanisher` refers to a destroyed component, so nothing below touches
  // it.
  vanisher.StartCoroutine(vanisher.Vanish());
  auto& sleeper = GameObject::Create("sleeper", &board).AddComponent<Ticker>();
  sleeper.StartCoroutine(sleeper.Tick(100));
  auto& late = GameObject::Create("late").AddComponent<Ticker>();
  late.SetEnabled(false);  // waits for Start until enabled
  // Long enough for the adoption and the self-destruction to happen while `late` still waits for
  // its Start.
  Step(2);
  runner.StopCoroutine("blink");
  sleeper.gameObject().SetActive(false);
  late.SetEnabled(true);
  Step(5);
  EXPECT_EQ(Check(), 0);

  // A scene change whose unloading creates an object, then an asynchronous load of the same.
  SceneManager::LoadScene("Arena");
  Step();
  auto op = SceneManager::LoadSceneAsync("Arena");
  ASSERT_TRUE(world().StepUntil([&] { return op->isDone; }, 5));
  Resources::UnloadUnusedAssets();
  Object::Instantiate(*Resources::Load("Cards/Card"));
  Step(3);

  EXPECT_EQ(Check(), 0);
  // The streamed text is evaluated only when the comparison fails, so front() is not called on an
  // empty log in a passing run.
  EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Entries().front().text;
  // The Arena loaded last is still up, so its own board has not littered yet and any litter found
  // would come from an earlier one.
  EXPECT_EQ(GameObject::Find("litter"), nullptr) << "what the unloading created went with the scene";
}

// One way of breaking the books, the invariant it breaks and what the error names.
struct Corruption {
  // Becomes the last part of the test's name, so it must be unique and made of letters, digits and
  // underscores.
  const char* name;
  std::function<void(World::Internals&, Ticker& victim)> corrupt;
  // Has to undo `corrupt` completely: the test ends by expecting a check with no breaches.
  std::function<void(World::Internals&, Ticker& victim)> repair;
  // A function and not a plain string, because a routine's slot number is known only at run time.
  std::function<std::string(Ticker& victim)> logged;
};

std::vector<GameObject*>& Mutable(const std::vector<GameObject*>& list) {
  // Defined behaviour only while the vector behind the reference is not itself a const object.
  return const_cast<std::vector<GameObject*>&>(list);
}

std::size_t UpdateSlot(const World::Internals& in, const Component& c) {
  // The position also indexes updatersAwake, which runs parallel to the list. A component that is
  // not listed gives the list's size, one past the last mark, so callers must pass a listed one.
  return static_cast<std::size_t>(std::find(in.updaters.begin(), in.updaters.end(), &c) - in.updaters.begin());
}

const Corruption kCorruptions[] = {
    {"ComponentListedTwiceForUpdate",
     [](World::Internals& in, Ticker& v) {
       in.updaters.push_back(&v);
       in.updaters.push_back(&v);  // two breaches of one kind: still one line
     },
     [](World::Internals& in, Ticker&) { in.updaters.resize(in.updaters.size() - 2); },
     [](Ticker&) {
       return std::string("engine invariant broken: the update list holds an entry it should not: Ticker on 'victim'");
     }},
    {"SleepingMarkOnAnAwakeComponent",
     [](World::Internals& in, Ticker& v) { in.updatersAwake[UpdateSlot(in, v)] = 0; },
     [](World::Internals& in, Ticker& v) { in.updatersAwake[UpdateSlot(in, v)] = 1; },
     [](Ticker&) {
       // The victim is enabled and has started by the time the mark is set to 0, so the mark alone
       // is wrong.
       return std::string(
           "engine invariant broken: a per-frame list marks a component awake or asleep against its enabled and "
           "started state: Ticker on 'victim'");
     }},
    {"DestroyedObjectLeftAmongChildren",
     [](World::Internals&, Ticker& v) {
       // Created and destroyed the regular way, so the only trace left is the pointer put back by
       // hand.
       GameObject* ghost = &GameObject::Create("ghost", &v.gameObject());
       Object::DestroyImmediate(ghost);
       Mutable(v.gameObject().children()).push_back(ghost);  // dangling: only compared, never read
     },
     [](World::Internals&, Ticker& v) { Mutable(v.gameObject().children()).pop_back(); },
     [](Ticker&) {
       // Names the parent, since the destroyed child can no longer be asked for its name.
       return std::string("engine invariant broken: a destroyed object is still in a scene's tree: a child of 'victim'");
     }},
    {"ObjectHeldByAnotherScenesTree",
     [](World::Internals& in, Ticker& v) {
       // Moves only the tree entry; the victim still names the active scene as its own. It works
       // because the victim has no parent and is therefore listed among the roots.
       std::erase(Mutable(in.activeScene->GetRootGameObjects()), &v.gameObject());
       Mutable(in.persistentScene.GetRootGameObjects()).push_back(&v.gameObject());
     },
     [](World::Internals& in, Ticker& v) {
       std::erase(Mutable(in.persistentScene.GetRootGameObjects()), &v.gameObject());
       Mutable(in.activeScene->GetRootGameObjects()).push_back(&v.gameObject());
     },
     [](Ticker&) {
       return std::string(
           "engine invariant broken: an object's scene is not the scene whose tree holds it: 'victim' in scene "
           "'DontDestroyOnLoad'");
     }},
    {"StoppedRoutineKeepsItsSlot",
     [](World::Internals& in, Ticker& v) { in.routines[v.fuse.index].stopped = true; },
     [](World::Internals& in, Ticker& v) { in.routines[v.fuse.index].stopped = false; },
     [](Ticker& v) {
       return "engine invariant broken: a stopped or finished routine still holds its slot: routine slot " +
              std::to_string(v.fuse.index) + " 'fuse'";
     }},
    {"StartedComponentQueuedForStart",
     [](World::Internals& in, Ticker& v) {
       // Queued during drawing, after this frame's start step, so the check sees it.
       Handle<Component> h(v);
       // Registered with the victim as owner so that repair can remove it. It queues anew in each
       // frame; the entry left by the last broken frame is worked off in the frame after the
       // repair.
       in.world->onDraw.Add([&in, h] { in.startQueue.push_back(h); }, &v);
     },
     [](World::Internals& in, Ticker& v) { in.world->onDraw.RemoveAll(&v); },
     [](Ticker&) {
       return std::string(
           "engine invariant broken: the start queue holds a component that has started or is listed twice: Ticker "
           "on 'victim'");
     }},
};

class BrokenInvariant : public EngineSelfCheck, public ::testing::WithParamInterface<Corruption> {};

TEST_P(BrokenInvariant, IsLoggedOncePerFrameNamingTheObject) {
  ExpectBrokenInvariants();
  auto& victim = GameObject::Create("victim").AddComponent<Ticker>();
  victim.fuse = victim.StartCoroutine("fuse", victim.Tick(1000));
  // Lets the victim start. Without this frame the sleeping mark and the start queue entry would
  // not contradict its state.
  Step();
  LogCapture log;
  auto& in = world().internals();
  GetParam().corrupt(in, victim);
  Step();
  // One line even for the corruption that adds two wrong entries.
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_TRUE(log.Has(LogLevel::Error, GetParam().logged(victim))) << log.Entries().front().text;
  Step();
  EXPECT_EQ(log.Count(LogLevel::Error), 2) << "once in each frame it stays broken";
  GetParam().repair(in, victim);
  Step();
  // The count is a running total: one error from each of the two broken frames and none from the
  // repaired one.
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
  EXPECT_EQ(Check(), 0);
}

INSTANTIATE_TEST_SUITE_P(EachCorruption, BrokenInvariant, ::testing::ValuesIn(kCorruptions),
                         [](const ::testing::TestParamInfo<Corruption>& info) { return info.param.name; });

}  // namespace
}  // namespace enginetest
