// The engine's simple interface layer beside the toolkit: clicked through the toolkit's pointer,
// drawn through its draw list.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/ui/simple/button.h"
#include "platform/ui/simple/graphic.h"
#include "platform/ui/simple/toggle.h"
#include "tests/ui/ui_fixture.h"

namespace {

// Places buttons, toggles and images under the fixture's root, then sends clicks and drags at
// screen points that ScreenAt works out from the same local coordinates. Place gives a test one
// object that holds a 100 x 40 Image with the component under test beside it. Results come back
// through listeners that write into the test's own locals, through the draw list, or through
// PointerLog, which turns pointer events into lines of text that can be compared whole.
class SimpleLayerTest : public uitest::UiTest {
 protected:
  // Returns the T; the Image beside it stays reachable through GetComponent, which is how the
  // anchored position test changes its pivot.
  template <class T>
  T& Place(const char* name, float x, float y) {
    auto& go = engine::GameObject::Create(name, root_);
    go.transform().localPosition = {x, y, 0};
    go.AddComponent<ui::simple::Image>().SetDimensions(100, 40);
    return go.AddComponent<T>();
  }
};

TEST_F(SimpleLayerTest, AButtonRunsItsListenersInOrderUntilTheyAreRemoved) {
  auto& button = Place<ui::simple::Button>("Button", 0, 0);
  std::vector<int> heard;
  // Only the first listener's id is kept, so the second one stays until RemoveAllListeners.
  const engine::EventId first = button.onClick.AddListener([&] { heard.push_back(1); });
  button.onClick.AddListener([&] { heard.push_back(2); });
  ui::Camera::Click(ScreenAt(0, 0));
  EXPECT_EQ(heard, (std::vector<int>{1, 2}));

  button.onClick.RemoveListener(first);
  ui::Camera::Click(ScreenAt(0, 0));
  EXPECT_EQ(heard, (std::vector<int>{1, 2, 2}));

  button.interactable = false;
  ui::Camera::Click(ScreenAt(0, 0));
  EXPECT_EQ(heard.size(), 3u) << "a button that is not interactable ignores the pointer";
  // Interactable again first, so that the silence of the next click can only come from the empty
  // listener list.
  button.interactable = true;
  button.onClick.RemoveAllListeners();
  ui::Camera::Click(ScreenAt(0, 0));
  EXPECT_EQ(heard.size(), 3u);
}

TEST_F(SimpleLayerTest, AnInstantiatedButtonStartsWithoutTheOriginalsListeners) {
  auto& button = Place<ui::simple::Button>("Button", 0, 0);
  int heard = 0;
  button.onClick.AddListener([&] { ++heard; });
  auto& copy = engine::Object::Instantiate(button, &root_->transform());
  EXPECT_EQ(copy.onClick.listenerCount(), 0u);
  // Invoke bypasses the pointer, so it does not matter that a click might meet the original
  // instead; a listener carried over would raise heard to 1.
  copy.onClick.Invoke();
  EXPECT_EQ(heard, 0);
}

TEST_F(SimpleLayerTest, AToggleFlipsOnClickAndCanBeSetWithoutTellingItsListeners) {
  auto& toggle = Place<ui::simple::Toggle>("Toggle", 200, 0);
  auto& mark = engine::GameObject::Create("Checkmark", &toggle.gameObject()).AddComponent<ui::simple::Graphic>();
  toggle.graphic = &mark;
  // Starts from a known off state before the listener is added, so the first click must turn the
  // toggle on.
  toggle.SetIsOnWithoutNotify(false);
  std::vector<bool> heard;
  toggle.onValueChanged.Add([&](bool on) { heard.push_back(on); });

  ui::Camera::Click(ScreenAt(200, 0));
  EXPECT_TRUE(toggle.isOn());
  EXPECT_EQ(mark.alpha(), 1.f) << "the check mark shows while on";
  toggle.SetIsOnWithoutNotify(false);
  EXPECT_FALSE(toggle.isOn());
  EXPECT_EQ(mark.alpha(), 0.f);
  // The toggle is already off, so this call changes nothing and is not told. The click and the
  // next call give the two trues.
  toggle.SetIsOn(false);
  toggle.SetIsOn(true);
  EXPECT_EQ(heard, (std::vector<bool>{true, true})) << "only clicks and real changes are told";
}

TEST_F(SimpleLayerTest, GraphicsAreDrawnInTheirColourAndAnImageKnowsItsRectangle) {
  auto& image = engine::GameObject::Create("Picture", root_).AddComponent<ui::simple::Image>();
  image.SetDimensions(200, 100);
  image.pivot = ui::Pivot::BottomLeft;
  image.SetSprite("white");
  image.SetColor({1, 0, 0, 1});
  EXPECT_EQ(image.rect(), (engine::Rect{0, 0, 200, 100}));
  image.pivot = ui::Pivot::Center;
  // A centred pivot moves the corner by minus half the size: -200/2 = -100 and -100/2 = -50.
  EXPECT_EQ(image.rect(), (engine::Rect{-100, -50, 200, 100}));

  // Without this flag the test would pass when no item is called Picture, because the checks in
  // the loop would never run.
  bool drawn = false;
  for (const ui::DrawItem& item : ui::BuildDrawList())
    if (item.objectName == "Picture") {
      drawn = true;
      EXPECT_EQ(item.color, (engine::Color{1, 0, 0, 1}));
      EXPECT_EQ(item.image, "white");
    }
  EXPECT_TRUE(drawn);
}

}  // namespace

namespace {

// Notes the pointer events an image passes on, with where they put the pointer in its rectangle.
class PointerLog : public engine::Component,
                   public ui::simple::IPointerDownHandler,
                   public ui::simple::IDragHandler,
                   public ui::simple::IPointerUpHandler {
 public:
  std::vector<std::string> lines;
  void OnPointerDown(const ui::simple::PointerEventData& e) override { Note("down", e); }
  void OnDrag(const ui::simple::PointerEventData& e) override { Note("drag", e); }
  void OnPointerUp(const ui::simple::PointerEventData& e) override { Note("up", e); }

 private:
  // Rounding to whole units lets the lines be compared as strings without float noise. The object
  // must hold a ui::Widget, since the lookup is dereferenced unchecked; Place's Image provides it.
  void Note(const char* what, const ui::simple::PointerEventData& e) {
    engine::Vector2 local;
    ui::simple::ScreenPointToLocalPointInRectangle(*GetComponent<ui::Widget>(), e.position, e.pressEventCamera, local);
    lines.push_back(std::string(what) + " " + std::to_string(std::lround(local.x)) + "," +
                    std::to_string(std::lround(local.y)) + (e.pressEventCamera ? " seen" : " unseen"));
  }
};

TEST_F(SimpleLayerTest, AnImageThatCatchesThePointerPassesPressDragAndReleaseToItsHandlers) {
  auto& log = Place<PointerLog>("Pad", 100, 50);
  // The collider is what lets the pointer hit the image; the next test leaves it out and hears
  // nothing.
  log.gameObject().AddComponent<ui::BoxCollider>();
  ui::Camera::Drag(ScreenAt(110, 50), ScreenAt(130, 40), 2);
  // The pad's centre is at (100, 50), so the press at (110, 50) reads 10,0. Two steps to (130, 40)
  // move (10, -5) each, and the release repeats the last point.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"down 10,0 seen", "drag 20,-5 seen", "drag 30,-10 seen",
                                                 "up 30,-10 seen"}));
  log.lines.clear();
  ui::Camera::Drag(ScreenAt(100, 50), ScreenAt(400, 50), 1);
  EXPECT_EQ(log.lines.back(), "up 300,0 seen") << "the release goes to the pressed image, wherever it happens";
}

TEST_F(SimpleLayerTest, AnImageWithoutAColliderLetsThePointerThroughAndTellsNothing) {
  auto& log = Place<PointerLog>("Pad", 0, 0);
  ui::Camera::Drag(ScreenAt(0, 0), ScreenAt(30, 0), 2);
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(SimpleLayerTest, AnImagesAnchoredPositionIsMeasuredFromItsParentsCentre) {
  auto& pad = Place<PointerLog>("Pad", 0, 0);
  pad.GetComponent<ui::simple::Image>()->pivot = ui::Pivot::BottomLeft;  // 100 x 40
  auto& knob = engine::GameObject::Create("Knob", &pad.gameObject()).AddComponent<ui::simple::Image>();
  knob.SetAnchoredPosition({10, -5});
  // With its pivot at the bottom left, the pad has its centre at local (50, 20); adding (10, -5)
  // gives (60, 15).
  EXPECT_EQ(knob.transform().localPosition, (engine::Vector3{60, 15, 0}));
  EXPECT_EQ(knob.anchoredPosition(), (engine::Vector2{10, -5}));
}

}  // namespace
