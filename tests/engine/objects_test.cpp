/*
 * Pins down how objects live: when hooks run, when destruction takes effect, how templates are
 * copied, and how lookups, messages, transforms and events behave. Recorder components write the
 * hooks they run to a list that Lines() returns, so a test acts, steps the world and compares the
 * whole list in order. Tests that care only about later hooks clear the list after setting up. The
 * types declared at the top serve the tests of type names and of lookup by base class or
 * interface.
 */
#include <gtest/gtest.h>

#include "tests/engine/recorder.h"
#include "tests/support/world_fixture.h"

namespace enginetest {
namespace {

using engine::GameObject;
using engine::Handle;
using engine::Object;
using engine::Resources;
using ObjectsAndTemplates = testsupport::WorldTest;

namespace app {
// Sits one namespace deeper so that its full type name has a part of its own for that.
class Manager : public engine::Component {};
}  // namespace app

class Shape : public engine::Component {};
class Square final : public Shape {};
// Not a Component. The virtual destructor makes it polymorphic, so a component that also derives
// from it can be found through it.
class Clickable {
 public:
  virtual ~Clickable() = default;
};
// Clickable is the second base, so a Tile's Clickable pointer normally has another address than
// its Component pointer, and a lookup must convert it properly.
class Tile : public engine::Component, public Clickable {};

TEST_F(ObjectsAndTemplates, AddComponentRunsCreationAndEnableAtOnceAndStartBeforeFirstUpdate) {
  auto& go = GameObject::Create("a");
  auto& r = go.AddComponent<Recorder>();
  // Can be set this late because creation and enabling have already run inside AddComponent, while
  // the first Update waits for a frame.
  r.recordUpdates = true;
  EXPECT_EQ(Lines(), (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  Step();
  Step();
  // Two frames give two rounds of updates but a single Start.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update",
                                               "r.LateUpdate", "r.Update", "r.LateUpdate"}));
}

TEST_F(ObjectsAndTemplates, InactiveObjectDefersCreationUntilActivated) {
  auto& go = GameObject::Create("a");
  // Must come before AddComponent, which would otherwise run the creation hooks at once.
  go.SetActive(false);
  go.AddComponent<Recorder>();
  Step();
  EXPECT_TRUE(Lines().empty());
  go.SetActive(true);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  go.SetActive(false);
  EXPECT_EQ(Lines().back(), "r.OnDisable");
  Step();
  // The three are Awake, OnEnable and OnDisable. The object was active only between two frames, so
  // no frame ever got to its Start.
  EXPECT_EQ(Lines().size(), 3u) << "no Start while inactive";
}

TEST_F(ObjectsAndTemplates, DisabledComponentIsCreatedButNotEnabledNorStarted) {
  auto& go = GameObject::Create("a");
  // Keeps the hooks back until the component is disabled; on an active object OnEnable would have
  // run inside AddComponent.
  go.SetActive(false);
  auto& r = go.AddComponent<Recorder>();
  r.SetEnabled(false);
  go.SetActive(true);
  Step();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"r.Awake"}));
  r.SetEnabled(true);
  // Enabling calls OnEnable at once, but Start needs a frame.
  Step();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start"}));
}

TEST_F(ObjectsAndTemplates, DestroyIsDeferredToTheEndOfTheFrameAndHandlesThenReadEmpty) {
  auto& parent = GameObject::Create("parent");
  auto& child = GameObject::Create("child", &parent);
  child.AddComponent<Recorder>().label = "child";
  auto& pr = parent.AddComponent<Recorder>();
  pr.label = "parent";
  Handle<GameObject> hp(parent), hc(child);
  Handle<Recorder> hr(pr);
  // Gets Start out of the way, so that after clearing, the list holds only what destruction
  // writes.
  Step();
  Lines().clear();

  Object::Destroy(&parent);
  // The hooks compared below appear once each, so a second request does not destroy twice.
  Object::Destroy(&parent);  // harmless
  EXPECT_TRUE(hp) << "still there until the frame ends";
  EXPECT_TRUE(Lines().empty());
  Step();
  EXPECT_FALSE(hp);
  EXPECT_FALSE(hc);
  EXPECT_FALSE(hr);
  EXPECT_TRUE(hp == nullptr);
  // Children go before their parent, and each component is disabled before it is destroyed. The
  // child was never destroyed by name; it went with its parent.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"child.OnDisable", "child.OnDestroy",
                                               "parent.OnDisable", "parent.OnDestroy"}));
}

TEST_F(ObjectsAndTemplates, DestroyAfterDelayAndDestroyingAComponentAlone) {
  auto& go = GameObject::Create("a");
  auto& r = go.AddComponent<Recorder>();
  Handle<GameObject> h(go);
  Handle<Recorder> hr(r);
  // Destroys the component alone, so its handle empties while the object's stays good.
  Object::Destroy(&r);
  Step();
  EXPECT_FALSE(hr);
  EXPECT_TRUE(h);
  EXPECT_EQ(go.GetComponent<Recorder>(), nullptr);

  // Must not be due after 20 frames but must be after 40, which holds for a frame length from
  // 0.0125 up to just under 0.025 seconds.
  Object::Destroy(&go, 0.5f);
  Step(20);
  EXPECT_TRUE(h);
  Step(20);
  EXPECT_FALSE(h);
}

TEST_F(ObjectsAndTemplates, ReusedSlotsDoNotRevivePreviousHandles) {
  Handle<GameObject> old(GameObject::Create("old"));
  // Frees the slot at once, so the next object may take it over. The old handle must still read
  // empty and not lead to the newcomer.
  Object::DestroyImmediate(old.Get());
  auto& fresh = GameObject::Create("fresh");
  EXPECT_FALSE(old);
  EXPECT_EQ(Handle<GameObject>(fresh)->name(), "fresh");
}

TEST_F(ObjectsAndTemplates, TemplatesLoadOnceAndInstancesCopyCurrentValuesWithInternalLinks) {
  int builds = 0;
  Resources::Register("Popups/Box", [&](GameObject& root) {
    // Counts how often the builder runs; two loads must give one build and the same pointer.
    ++builds;
    auto& r = root.AddComponent<Recorder>();
    r.label = "box";
    auto& label = GameObject::Create("Label", &root);
    r.link = label;  // points inside the template
  });
  auto* t1 = Resources::Load("Popups/Box");
  auto* t2 = Resources::Load("Popups/Box");
  ASSERT_NE(t1, nullptr);
  EXPECT_EQ(t1, t2);
  EXPECT_EQ(builds, 1);
  EXPECT_TRUE(Lines().empty()) << "templates run no hooks";

  // Written to the template itself, so the copy made next and any later load see 7.
  t1->GetComponent<Recorder>()->value = 7;  // a run-time change to the template persists
  auto& copy = Object::Instantiate(*t1);
  auto* r = copy.GetComponent<Recorder>();
  // The name is the last part of the path with the suffix for copies.
  EXPECT_EQ(copy.name(), "Box(Clone)");
  EXPECT_EQ(r->value, 7);
  ASSERT_TRUE(r->link);
  // The copied link has been redirected to the Label inside the copy; the next line rules out that
  // it still points into the template.
  EXPECT_EQ(r->link.Get(), copy.transform().Find("Label")->gameObject().handle().Get());
  EXPECT_NE(r->link.Get(), t1->transform().Find("Label")->gameObject().handle().Get());
  EXPECT_EQ(Resources::Load<Recorder>("Popups/Box")->value, 7);
  // Two lines in all: the copy ran its hooks and the template ran none.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"box.Awake", "box.OnEnable"}));
}

TEST_F(ObjectsAndTemplates, InstantiationRunsHooksInTreeOrderAfterTheWholeTreeExists) {
  Resources::Register("Tree", [](GameObject& root) {
    root.AddComponent<Recorder>().label = "root";
    auto& a = GameObject::Create("a", &root);
    a.AddComponent<Recorder>().label = "a";
    auto& a1 = GameObject::Create("a1", &a);
    a1.AddComponent<Recorder>().label = "a1";
    auto& b = GameObject::Create("b", &root);
    // An inactive object in a template stays inactive in the copy, so no line of b appears.
    b.SetActive(false);
    b.AddComponent<Recorder>().label = "b";
  });
  Object::Instantiate(*Resources::Load("Tree"));
  // Parents before children, and each component is created and enabled before the next one's turn.
  // The hooks do not run as one round of Awake and then one of OnEnable.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"root.Awake", "root.OnEnable", "a.Awake", "a.OnEnable",
                                               "a1.Awake", "a1.OnEnable"}));
}

TEST_F(ObjectsAndTemplates, UnknownTemplateLogsAndGivesNone) {
  engine::LogCapture log;
  // A missing path gives null and a logged error, so callers that dereference the result must know
  // the path is registered.
  EXPECT_EQ(Resources::Load("Heroes/Hero999"), nullptr);
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "Resource not found: Heroes/Hero999"));
}

TEST_F(ObjectsAndTemplates, LoadAllListsAFolderInPathOrder) {
  // CardsExtra begins with the same letters as Cards but is another folder, so its entry must not
  // turn up in the listing.
  for (const char* p : {"Cards/Card2", "Cards/Card10", "Heroes/Hero1", "CardsExtra/X"})
    Resources::Register(p, [](GameObject& root) { root.AddComponent<Recorder>(); });
  std::vector<std::string> names;
  for (auto* go : Resources::LoadAll("Cards")) names.push_back(go->name());
  // Paths are compared as text: '1' sorts before '2', so Card10 comes before Card2 although it was
  // registered later.
  EXPECT_EQ(names, (std::vector<std::string>{"Card10", "Card2"}));
  EXPECT_EQ(Resources::LoadAll<Recorder>("Heroes").size(), 1u);
}

TEST_F(ObjectsAndTemplates, TypeNamesComeFromTheNamespaces) {
  auto& m = GameObject::Create("m").AddComponent<app::Manager>();
  // The full name keeps the enclosing namespaces, the unnamed one too, joined by dots.
  EXPECT_EQ(m.GetType().fullName, "enginetest.(anonymous namespace).app.Manager");
  EXPECT_EQ(m.GetType().shortName, "Manager");
  // The short name is what follows the last dot, or the whole name if there is none.
  EXPECT_EQ(engine::ShortTypeName("com.qor.standards.Timer"), "Timer");
  EXPECT_EQ(engine::ShortTypeName("Timer"), "Timer");
}

TEST_F(ObjectsAndTemplates, CallsByNameReachTheMethodWithConvertedArguments) {
  engine::LogCapture log;
  auto& parent = GameObject::Create("p");
  parent.AddComponent<Recorder>().label = "p";
  auto& child = GameObject::Create("c", &parent);
  child.AddComponent<Recorder>().label = "c";
  // Drops the lines written on creation, so only the calls made by name are compared.
  Lines().clear();

  // SendMessage stays on the object itself, hence no line from the child; BroadcastMessage also
  // reaches the children.
  EXPECT_TRUE(parent.SendMessage("Ping"));
  // The arguments are fitted to the method's parameters: 2 and 1.5 come out as 3, without the
  // fraction.
  EXPECT_TRUE(parent.BroadcastMessage("Add", {2, 1.5f, true, "x"}));
  // There is a receiver, but one string does not fit its parameters. The result is false as for a
  // missing method, and only the logged text tells the two apart.
  EXPECT_FALSE(parent.SendMessage("Add", {"wrong"}));
  EXPECT_FALSE(parent.SendMessage("Missing"));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"p.Ping", "p.Add 3 yes x", "c.Add 3 yes x"}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Recorder.Add was called with arguments that do not fit"));
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "SendMessage Missing has no receiver!"));
}

// Touch and slider messages carry a screen position or a world displacement.
struct VectorReceiver : engine::Component {
  void At(engine::Vector2 p) { Note("At " + engine::Value(p).ToString()); }
  void By(engine::Vector3 d) { Note("By " + engine::Value(d).ToString()); }
  // Ties each name to its method, whose parameter type decides which vectors fit.
  static void DeclareMethods(engine::MethodTable& m) {
    m.Add("At", &VectorReceiver::At);
    m.Add("By", &VectorReceiver::By);
  }
};

TEST_F(ObjectsAndTemplates, MessagesCarryVectorsOfTheirOwnKindOnly) {
  engine::LogCapture log;
  auto& go = GameObject::Create("v");
  go.AddComponent<VectorReceiver>();
  EXPECT_TRUE(go.SendMessage("At", {engine::Vector2{1.5f, -2}}));
  EXPECT_TRUE(go.BroadcastMessage("By", {engine::Vector3{0, 0.25f, 3}}));
  // The z part is not dropped to make the argument fit; the call is refused and leaves no line.
  EXPECT_FALSE(go.SendMessage("At", {engine::Vector3{1, 2, 3}})) << "a 3D vector is not a 2D one";
  EXPECT_FALSE(go.SendMessage("By", {1.0f}));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"At (1.5, -2)", "By (0, 0.25, 3)"}));
  EXPECT_EQ(engine::Value(engine::Vector2{1, 2}), engine::Value(engine::Vector2{1, 2}));
  // The numbers agree and z is 0, yet the values differ: the kind of vector is part of the
  // comparison.
  EXPECT_NE(engine::Value(engine::Vector2{1, 2}), engine::Value(engine::Vector3{1, 2, 0}));
}

TEST_F(ObjectsAndTemplates, FindObjectsOfTypeSeesActiveObjectsOldestFirst) {
  auto& a = GameObject::Create("a").AddComponent<Recorder>();
  auto& b = GameObject::Create("b").AddComponent<Recorder>();
  auto& c = GameObject::Create("c").AddComponent<Recorder>();
  // Deactivated after creation, so it must be missing from the search by type and from the search
  // by name.
  c.gameObject().SetActive(false);
  auto found = Object::FindObjectsOfType<Recorder>();
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0], &a);
  EXPECT_EQ(found[1], &b);
  EXPECT_EQ(GameObject::Find("b"), &b.gameObject());
  EXPECT_EQ(GameObject::Find("c"), nullptr);
}

TEST_F(ObjectsAndTemplates, GetComponentFindsBasesAndInterfacesAndNothingElse) {
  auto& shape = GameObject::Create("shape");
  shape.AddComponent<Shape>();
  auto& square = GameObject::Create("square");
  square.AddComponent<Square>();
  auto& tile = GameObject::Create("tile");
  tile.AddComponent<Tile>();
  // Added under the record of its base: the record does not say what the component is.
  auto& disguised = GameObject::Create("disguised");
  // Really a Square, but added with Shape's type record. A lookup that trusted the record would
  // miss it when asked for a Square.
  disguised.AddComponent(std::unique_ptr<engine::Component>(new Square), engine::TypeOf<Shape>());

  // One row per object, saying which of the four lookups must find something on it.
  struct Case {
    GameObject* object;
    bool shape, square, clickable, tile;
  } cases[] = {
      {&shape, true, false, false, false},
      {&square, true, true, false, false},
      {&tile, false, false, true, true},
      {&disguised, true, true, false, false},
  };
  // Twice: the second round is answered from what the first one learnt about the types.
  for (int round = 0; round < 2; ++round)
    for (const auto& c : cases) {
      // Adds the object and the round to a failure, since all rows share the same expectations
      // below.
      SCOPED_TRACE(c.object->name() + " in round " + std::to_string(round));
      EXPECT_EQ(c.object->GetComponent<Shape>() != nullptr, c.shape);
      EXPECT_EQ(c.object->GetComponent<Square>() != nullptr, c.square);
      EXPECT_EQ(c.object->GetComponent<Clickable>() != nullptr, c.clickable);
      EXPECT_EQ(c.object->GetComponent<Tile>() != nullptr, c.tile);
      // Anything added qualifies as a Component, so the answer must be the first in the list.
      EXPECT_EQ(c.object->GetComponent<engine::Component>(), c.object->components().front().get());
    }
  // A cast lands on the same object a dynamic_cast does, interfaces beside Component included.
  auto* t = tile.GetComponent<Tile>();
  EXPECT_EQ(tile.GetComponent<Clickable>(), static_cast<Clickable*>(t));
  EXPECT_EQ(engine::HandleCast<Tile>(Handle<engine::Component>(t)).Get(), t);
  // A cast to a type the component does not have gives an empty handle.
  EXPECT_EQ(engine::HandleCast<Square>(Handle<engine::Component>(t)).Get(), nullptr);
  // The shape, the square and the disguised one, since derived types count.
  EXPECT_EQ(Object::FindObjectsOfType<Shape>().size(), 3u);
  EXPECT_EQ(Object::FindObjectsOfType<Clickable>(), std::vector<Clickable*>{t});
}

TEST_F(ObjectsAndTemplates, WorldPositionComposesParents) {
  auto& p = GameObject::Create("p");
  p.transform().localPosition = {10, 0, 0};
  p.transform().localScale = {2, 2, 1};
  auto& c = GameObject::Create("c", &p);
  c.transform().localPosition = {1, 1, 0};
  // The parent's scale stretches the child's offset before the parent's position is added: 10 + 1
  // * 2 = 12 and 0 + 1 * 2 = 2.
  EXPECT_EQ(c.transform().position(), (engine::Vector3{12, 2, 0}));
  c.transform().SetParent(nullptr);
  // Leaving the parent keeps the place in the world, so the local position takes on the former
  // world values.
  EXPECT_EQ(c.transform().localPosition, (engine::Vector3{12, 2, 0}));
}

TEST_F(ObjectsAndTemplates, WorldPositionAndScaleComposeEveryLevel) {
  auto& g = GameObject::Create("g");
  g.transform().localPosition = {10, 0, 0};
  g.transform().localScale = {2, 2, 1};
  auto& p = GameObject::Create("p", &g);
  p.transform().localPosition = {1, 1, 0};
  p.transform().localScale = {3, 1, 1};
  auto& c = GameObject::Create("c", &p);
  c.transform().localPosition = {1, 2, 0};
  engine::Transform& t = c.transform();
  // p lies at (12, 2, 0) and the scales above c multiply to (6, 2, 1), so x is 12 + 1 * 6 = 18 and
  // y is 2 + 2 * 2 = 6.
  EXPECT_EQ(t.position(), (engine::Vector3{18, 6, 0}));
  EXPECT_EQ(t.lossyScale(), (engine::Vector3{6, 2, 1}));
  engine::Vector3 position, scale;
  // The combined call must agree with the two separate ones.
  t.GetPositionAndScale(position, scale);
  EXPECT_EQ(position, t.position());
  EXPECT_EQ(scale, t.lossyScale());
  t.SetPosition({24, 10, 0});
  // The way back divides by the scale above: (24 - 12) / 6 = 2 and (10 - 2) / 2 = 4.
  EXPECT_EQ(t.localPosition, (engine::Vector3{2, 4, 0}));
}

TEST(Events, AHandlerMayRemoveItselfOrAnotherDuringARaise) {
  engine::Event<int> e;
  std::vector<std::string> seen;
  // Declared ahead of the first handler, which captures it by reference and reads it only when
  // raised, after the real id has been stored.
  engine::EventId second = 0;
  engine::EventId first = e.Add([&](int) {
    seen.push_back("first");
    // The handler takes itself off while it is running, then removes one that has not had its
    // turn, which must not be called any more.
    e.Remove(first);
    e.Remove(second);
    // Added during a raise, so it is first called in the next one.
    e.Add([&](int) { seen.push_back("late"); });
  });
  second = e.Add([&](int) { seen.push_back("second"); });
  e.Add([&](int v) { seen.push_back("third " + std::to_string(v)); });
  e.Raise(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "third 1"}));
  seen.clear();
  e.Raise(2);
  EXPECT_EQ(seen, (std::vector<std::string>{"third 2", "late"}));
  int owner = 0;
  // The address of `owner` serves only as a key by which RemoveAll finds the handler.
  e.Add([&](int) { seen.push_back("owned"); }, &owner);
  e.RemoveAll(&owner);
  // The third handler and the late one are left; the first two were removed during the raise and
  // the owned one just now.
  EXPECT_EQ(e.Count(), 2u);
}

}  // namespace
}  // namespace enginetest
