/*
 * Checks which object the pointer reaches and what a click, a toggle or typed text then does.
 * Input comes in three ways: through the camera's pointer calls, straight to an object with
 * ClickObject, or through the engine's input feed, which is handled at the next Step. Callbacks
 * write to the shared Heard log, which goes on growing within a test, so tests that compare single
 * clicks clear it first.
 */
#include <gtest/gtest.h>

#include "tests/ui/ui_fixture.h"

namespace uitest {
namespace {

using engine::GameObject;
using engine::Vector2;
using ui::Button;
using ui::Camera;
using ui::EventDelegate;

// A component that hears the click by method name only, as scene-bound behaviours do.
class NamedClick : public engine::Component {
 public:
  // Counted per instance, so a template and its copy can be told apart.
  int clicks = 0;
  void OnClick() { ++clicks; }
  // Joins both arguments, so the log shows that each arrived with its value and in its place.
  void Note(std::string text, int n) { Heard().push_back(text + std::to_string(n)); }
  // Delegates look methods up by these strings, so they must match the names given to
  // EventDelegate; a method left out here cannot be bound by name.
  static void DeclareMethods(engine::MethodTable& m) {
    m.Add("OnClick", &NamedClick::OnClick);
    m.Add("Note", &NamedClick::Note);
  }
};

using PointerTest = UiTest;

TEST_F(PointerTest, ClickReachesTheTopmostWidgetOnly) {
  // "low" spans -100..100, "high" 0..100 on both axes; "deep" sits in a panel drawn above both
  // although its own depth is lowest; "glass" covers everything but has no collider.
  MakeButton(root(), "low", 0, 0, 200, 200, 1);
  MakeButton(root(), "high", 50, 50, 100, 100, 5);
  auto& overlay = GameObject::Create("overlay", &root());
  overlay.AddComponent<ui::Panel>().depth = 10;
  MakeButton(overlay, "deep", -80, -80, 40, 40, 0);
  MakeSprite(root(), "glass", 0, 0, 1000, 700, 50, /*collider=*/false);

  struct Case {
    Vector2 at;
    std::vector<std::string> heard;
  } cases[] = {
      {ScreenAt(60, 60), {"high"}},   // both cover it: the higher depth wins
      {ScreenAt(-50, 50), {"low"}},   // only the lower one is there
      {ScreenAt(-80, -80), {"deep"}},  // the panel's depth counts before the widget's
      {ScreenAt(300, 300), {}},        // nothing that catches the pointer
  };
  // glass has the highest depth and lies over all four points, yet it must neither win nor block a
  // click.
  for (const auto& c : cases) {
    Heard().clear();
    Camera::Click(c.at);
    EXPECT_EQ(Heard(), c.heard) << "at " << c.at.x << "," << c.at.y;
  }
}

TEST_F(PointerTest, AmongEqualDepthsTheLaterInTreeOrderWins) {
  auto& a = MakeButton(root(), "a", 0, 0, 100, 100, 3);
  auto& b = MakeButton(root(), "b", 0, 0, 100, 100, 3);
  auto& holder = GameObject::Create("holder", &root());
  MakeButton(holder, "c", 0, 0, 100, 100, 3);
  auto& kept = MakeButton(root(), "kept", 0, 0, 100, 100, 3);
  // Taken out of the interface root, kept becomes a tree of its own, which is then moved to the
  // persistent scene.
  kept.gameObject().transform().SetParent(nullptr);
  engine::Object::DontDestroyOnLoad(kept.gameObject());
  auto collider = [](ui::Button& button) { return button.GetComponent<ui::BoxCollider>(); };
  // Returns the name of the button that caught a click at a point all four cover, or an empty
  // string if none did.
  auto clickedAt = [&] {
    Heard().clear();
    Camera::Click(ScreenAt(10, 10));
    return Heard().empty() ? std::string() : Heard().front();
  };
  // The persistent scene comes after the active one.
  EXPECT_EQ(clickedAt(), "kept");
  collider(kept)->SetEnabled(false);
  // Enabling a collider anew changes nothing: the order is the trees'.
  collider(a)->SetEnabled(false);
  collider(a)->SetEnabled(true);
  EXPECT_EQ(clickedAt(), "c");
  // The order is now holder with c, then a, then b, so b comes last. Moving b to the front next
  // leaves a as the last.
  holder.transform().SetAsFirstSibling();
  EXPECT_EQ(clickedAt(), "b");
  b.gameObject().transform().SetAsFirstSibling();
  EXPECT_EQ(clickedAt(), "a");
}

TEST_F(PointerTest, ObjectsOnTheirWayOutDoNotCatchThePointer) {
  MakeButton(root(), "under", 0, 0, 100, 100, 1);
  auto& parent = GameObject::Create("parent", &root());
  MakeButton(parent, "child", 0, 0, 100, 100, 5);
  auto& gone = MakeButton(root(), "gone", 0, 0, 100, 100, 9);
  auto& off = MakeButton(root(), "off", 0, 0, 100, 100, 8);
  off.gameObject().SetActive(false);
  auto clickedAt = [&] {
    Heard().clear();
    Camera::Click(ScreenAt(10, 10));
    return Heard().empty() ? std::string() : Heard().front();
  };
  EXPECT_EQ(clickedAt(), "gone");
  // Destruction is completed only later in the frame, but the collider must stop catching at once.
  // The next highest depth is off with 8, which is inactive, so the click falls to child with 5.
  engine::Object::Destroy(gone.GetComponent<ui::BoxCollider>());
  EXPECT_EQ(clickedAt(), "child");
  // Within the frame of its parent's destruction the child is still there, but not to the pointer.
  engine::Object::Destroy(&parent);
  EXPECT_EQ(clickedAt(), "under");
  // Once the frame has really removed the objects, the answer must be the same as while they were
  // waiting to go.
  Step();
  EXPECT_EQ(clickedAt(), "under");
}

TEST_F(PointerTest, AColliderFollowsWhicheverWidgetItsObjectHasNow) {
  auto& button = MakeButton(root(), "button", 0, 0, 100, 100, 1);
  auto& collider = *button.GetComponent<ui::BoxCollider>();
  collider.size = {20, 20};  // what it covers without a widget to follow
  // The button is centred on 0, so a point is hit when x is within half the width: 40 is inside a
  // width of 100, and 90 inside one of 200.
  auto hit = [&](float x) { return Camera::Raycast(ScreenAt(x, 0)) == &button.gameObject(); };
  ASSERT_TRUE(hit(40));
  auto& first = *button.GetComponent<ui::Widget>();
  first.SetWidth(200);
  EXPECT_TRUE(hit(90)) << "the widget it follows grew";
  // Without its widget the collider falls back to its own 20 x 20, which reaches only to x = 10:
  // 40 misses and 5 hits.
  engine::Object::Destroy(&first);
  EXPECT_FALSE(hit(40)) << "its widget is on its way out: its own size";
  EXPECT_TRUE(hit(5));
  // Lets the destruction finish before a new widget is added. The reference to the first one must
  // not be used from here on.
  Step();
  button.gameObject().AddComponent<ui::Sprite>().SetDimensions(60, 60);
  EXPECT_TRUE(hit(25)) << "a new widget, followed at once";
  EXPECT_FALSE(hit(40));
}

TEST_F(PointerTest, EngineMouseInputDrivesTheSameClick) {
  MakeButton(root(), "ok", 0, 0, 100, 40, 1);
  // Press and release arrive in the same frame and must still make one click.
  engine::InputFeed::MouseDown(0, ScreenAt(10, 5));
  engine::InputFeed::MouseUp(0, ScreenAt(10, 5));
  Step();
  EXPECT_EQ(Heard(), std::vector<std::string>{"ok"});

  // Pressing on the button and releasing elsewhere is no click.
  engine::InputFeed::MouseDown(0, ScreenAt(10, 5));
  Step();
  // The size of 1 below is the click from the first half, as the log is not cleared between.
  engine::InputFeed::MouseUp(0, ScreenAt(400, 300));
  Step();
  EXPECT_EQ(Heard().size(), 1u);
}

TEST_F(PointerTest, ClickListsReplaceAddRemoveAndBindArgumentsByName) {
  auto& b = MakeButton(root(), "b", 0, 0, 100, 100, 1);
  auto& receiver = GameObject::Create("receiver").AddComponent<NamedClick>();
  Heard().clear();
  // Set drops what the list held, including the handler that logs the button's name: "b" does not
  // turn up in the log below.
  EventDelegate::Set(b.onClick, EventDelegate(&receiver, "Note", {"hit ", 7}));
  auto extra = EventDelegate::Add(b.onClick, EventDelegate([] { Heard().push_back("extra"); }));
  // A one-shot entry leaves the list after its first call, so it is missing from the second click.
  EventDelegate::Add(b.onClick, EventDelegate([] { Heard().push_back("once"); }), /*oneShot=*/true);
  Camera::ClickObject(b.gameObject());
  Camera::ClickObject(b.gameObject());
  EXPECT_EQ(Heard(), (std::vector<std::string>{"hit 7", "extra", "once", "hit 7", "extra"}));

  Heard().clear();
  // An entry can be removed by the handle that Add returned, or by a newly built delegate with the
  // same target, method and arguments.
  EXPECT_TRUE(EventDelegate::Remove(b.onClick, extra));
  EXPECT_TRUE(EventDelegate::Remove(b.onClick, EventDelegate(&receiver, "Note", {"hit ", 7})));
  Camera::ClickObject(b.gameObject());
  EXPECT_TRUE(Heard().empty());

  engine::LogCapture log;
  // Note wants an int second, so the string "x" cannot be passed. The mismatch shows up as a
  // logged error when the click calls the delegate, not as an exception.
  EventDelegate::Set(b.onClick, EventDelegate(&receiver, "Note", {"wrong kinds", "x"}));
  Camera::ClickObject(b.gameObject());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "NamedClick.Note"));
}

TEST_F(PointerTest, DelegatesByNameFollowTheCopyWhenATemplateIsInstantiated) {
  engine::Resources::Register("Popups/Dialog", [](GameObject& t) {
    t.AddComponent<ui::Sprite>().SetDimensions(100, 100);
    t.AddComponent<ui::BoxCollider>();
    auto& target = t.AddComponent<NamedClick>();
    auto& button = t.AddComponent<Button>();
    // Bound to the template's own component. Instantiating must redirect it to the matching
    // component of the copy, or a click on the copy would count on the template.
    EventDelegate::Set(button.onClick, EventDelegate(&target, "OnClick"));
  });
  GameObject& copy = ui::Tools::AddChild(root(), *engine::Resources::Load("Popups/Dialog"));
  Camera::ClickObject(copy);
  // The copy's own behaviour hears the click twice: as the button's delegate and as the click
  // message; the template's never does.
  EXPECT_EQ(copy.GetComponent<NamedClick>()->clicks, 2);
  EXPECT_EQ(engine::Resources::Load<NamedClick>("Popups/Dialog")->clicks, 0);
}

TEST_F(PointerTest, DisabledButtonIgnoresClicksAndShowsItsDisabledColour) {
  auto& b = MakeButton(root(), "b", 0, 0, 100, 100, 1);
  b.SetDefaultColor({1, 1, 1, 1});
  b.SetIsEnabled(false);
  EXPECT_FALSE(b.isEnabled());
  EXPECT_EQ(b.gameObject().GetComponent<ui::Sprite>()->color(), b.disabledColor);
  Camera::ClickObject(b.gameObject());
  EXPECT_TRUE(Heard().empty());

  // Enabled again, the button goes through the full sequence: hover on a move, the pressed colour
  // while held down, and the click only on release.
  b.SetIsEnabled(true);
  Camera::PointerMove(ScreenAt(0, 0));
  EXPECT_EQ(b.state(), Button::State::Hover);
  Camera::PointerDown(ScreenAt(0, 0));
  EXPECT_EQ(b.gameObject().GetComponent<ui::Sprite>()->color(), b.pressed);
  Camera::PointerUp(ScreenAt(0, 0));
  EXPECT_EQ(Heard(), std::vector<std::string>{"b"});
}

TEST_F(PointerTest, ClippedPartOfAWidgetDoesNotCatchThePointer) {
  auto& view = GameObject::Create("view", &root());
  auto& panel = view.AddComponent<ui::Panel>();
  panel.clipping = ui::Panel::Clipping::SoftClip;
  // The panel shows x from -50 to 50 while the row spans -200 to 200, so 150 is on the row but
  // clipped away and 40 is visible.
  panel.SetRect(0, 0, 100, 100);
  MakeButton(view, "row", 0, 0, 400, 40, 1);
  Camera::Click(ScreenAt(150, 0));
  EXPECT_TRUE(Heard().empty());
  Camera::Click(ScreenAt(40, 0));
  EXPECT_EQ(Heard(), std::vector<std::string>{"row"});
  EXPECT_EQ(Camera::lastHit().object.Get(), GameObject::Find("row"));
}

TEST_F(PointerTest, ToggleGroupKeepsOneOn) {
  std::vector<ui::Toggle*> tabs;
  for (int i = 0; i < 3; ++i) {
    auto& s = MakeSprite(root(), "tab" + std::to_string(i), -200.f + 150.f * i, 0, 100, 50, 1);
    auto& t = s.gameObject().AddComponent<ui::Toggle>();
    t.group = 4;
    // Only the first tab starts on. This is applied in the Step below and must not be reported,
    // since the log expected later begins with the first click.
    t.startsActive = i == 0;
    EventDelegate::Add(t.onChange, EventDelegate([] {
      auto* c = ui::Toggle::current();
      Heard().push_back(c->name() + (c->value() ? "+" : "-"));
    }));
    tabs.push_back(&t);
  }
  Step();
  EXPECT_TRUE(tabs[0]->value());
  Camera::ClickObject(tabs[2]->gameObject());
  // The tab that goes off reports before the one that comes on.
  EXPECT_EQ(Heard(), (std::vector<std::string>{"tab0-", "tab2+"}));
  Camera::ClickObject(tabs[2]->gameObject());  // the last one on stays on
  EXPECT_TRUE(tabs[2]->value());
  EXPECT_EQ(ui::Toggle::GetActiveToggle(4), tabs[2]);
}

TEST_F(PointerTest, InputFieldTakesTypedTextWhileSelected) {
  auto& s = MakeSprite(root(), "name", 0, 0, 200, 40, 1);
  auto& field = s.gameObject().AddComponent<ui::InputField>();
  auto& label = ui::Tools::AddWidget<ui::Label>(s.gameObject(), "text");
  field.label = &label;
  field.defaultText = "Your name";
  field.characterLimit = 5;
  EventDelegate::Add(field.onSubmit, EventDelegate([] { Heard().push_back(ui::InputField::current()->value()); }));
  Step();
  EXPECT_EQ(label.text(), "Your name");
  // Text typed without a selection is lost rather than kept for later: no "abc" appears in the
  // value once the field is selected.
  engine::InputFeed::Type("abc");
  Step();
  EXPECT_EQ(field.value(), "") << "not selected yet";
  Camera::ClickObject(s.gameObject());
  // The limit of 5 applies to each key as it comes. "Zunta" fills the field and the r is refused,
  // the backspace removes the a, and the ! fits again, giving "Zunt!".
  engine::InputFeed::Type("Zuntar\b!");
  Step();
  EXPECT_EQ(field.value(), "Zunt!");
  // Return submits the value, and the callback reads it through current().
  engine::InputFeed::TapKey(engine::KeyCode::Return);
  Step();
  EXPECT_EQ(Heard(), std::vector<std::string>{"Zunt!"});
  EXPECT_EQ(label.text(), "Zunt!");
}

}  // namespace
}  // namespace uitest
