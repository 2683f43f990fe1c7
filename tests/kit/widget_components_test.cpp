// The kit's widget components on the toolkit: size limits through anchors, the object-set button,
// the scroll view's step buttons, link buttons, the selected look and the centring of children.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "foundation/kit/activate_deactivate_go_button.h"
#include "foundation/kit/open_qor_link.h"
#include "foundation/kit/scroll_button_handler.h"
#include "foundation/kit/set_active_root.h"
#include "foundation/kit/ui_center_children.h"
#include "foundation/kit/ui_selected_button.h"
#include "foundation/kit/widget_limit_resize.h"
#include "platform/services/settings.h"
#include "tests/kit/kit_fixture.h"

namespace {

using com::qor::standards::ActivateDeactivateGOButton;
using com::qor::standards::OpenQoRLink;
using com::qor::standards::ScrollButtonHandler;
using com::qor::standards::SetActiveRoot;
using com::qor::standards::UI_CenterChildren;
using com::qor::standards::UISelectedButton;
using com::qor::standards::WidgetLimitResize;

class WidgetComponentsTest : public kittest::KitTest {
 protected:
  // An inactive object, so a component's fields can be set before its creation hook runs.
  engine::GameObject& MakeInactive(engine::GameObject& parent, const char* name) {
    // The object is switched off while it is still bare, so no component added later can have its
    // hook run before SetActive(true).
    auto& go = engine::GameObject::Create(name, &parent);
    go.SetActive(false);
    return go;
  }
};

// ---- WidgetLimitResize ----------------------------------------------------------------------

struct Anchors {
  // For each side, a fraction of the target's size and an offset in pixels added to it. On a
  // target 400 wide, a left side of 0.1 and 20 lies at 40 + 20 = 60. The cases fill these by
  // position, so the order left, right, bottom, top must stay.
  float leftRel, leftAbs, rightRel, rightAbs, bottomRel, bottomAbs, topRel, topAbs;
};

// One widget with its limit: the anchors it starts with, the anchors expected as soon as the limit
// is created, and the size that follows from them.
struct LimitCase {
  const char* name;
  WidgetLimitResize::Constrain constrain;
  // In pixels, on the axis that constrain names; the other axis has to come out unchanged.
  float limit;
  Anchors before;
  Anchors after;
  // The widget's size once the anchors ran again.
  int width, height;
};

class WidgetLimitResizeTest : public WidgetComponentsTest, public ::testing::WithParamInterface<LimitCase> {};

// The check has two stages. The anchors are compared straight after activation, before a frame has
// run, which shows that the limit rewrites them in its creation hook; the size is compared only
// after a step.
TEST_P(WidgetLimitResizeTest, PullsTheAnchorsInByHalfTheExcess) {
  const LimitCase& c = GetParam();
  // A target of 400 by 400 turns the fractions into whole pixels: 0.2 is 80 and 0.8 is 320.
  engine::GameObject& target = ui::Tools::AddWidget<ui::Sprite>(root(), "Target", 400, 400).gameObject();
  engine::GameObject& limited = MakeInactive(root(), "Limited");
  // Its size when the limit is created is the one its anchors give.
  auto& widget = limited.AddComponent<ui::Sprite>();
  // The anchors are set while the object is inactive, because the size they give is what the limit
  // measures when it wakes.
  widget.leftAnchor.Set(&target, c.before.leftRel, c.before.leftAbs);
  widget.rightAnchor.Set(&target, c.before.rightRel, c.before.rightAbs);
  widget.bottomAnchor.Set(&target, c.before.bottomRel, c.before.bottomAbs);
  widget.topAnchor.Set(&target, c.before.topRel, c.before.topAbs);
  auto& limit = limited.AddComponent<WidgetLimitResize>();
  limit.constrain = c.constrain;
  limit.limit = c.limit;
  // The limit does its work during this call, so constrain and limit must be set by now.
  limited.SetActive(true);

  // The test never assigns thisWidget; the component has to find the widget on its own object.
  EXPECT_EQ(limit.thisWidget.Get(), &widget);
  const Anchors& a = c.after;
  EXPECT_FLOAT_EQ(widget.leftAnchor.relative, a.leftRel);
  EXPECT_FLOAT_EQ(widget.leftAnchor.absolute, a.leftAbs);
  EXPECT_FLOAT_EQ(widget.rightAnchor.relative, a.rightRel);
  EXPECT_FLOAT_EQ(widget.rightAnchor.absolute, a.rightAbs);
  EXPECT_FLOAT_EQ(widget.bottomAnchor.relative, a.bottomRel);
  EXPECT_FLOAT_EQ(widget.bottomAnchor.absolute, a.bottomAbs);
  EXPECT_FLOAT_EQ(widget.topAnchor.relative, a.topRel);
  EXPECT_FLOAT_EQ(widget.topAnchor.absolute, a.topAbs);
  // New anchors change the size only when they are run again, which takes a frame.
  Step();
  EXPECT_EQ(widget.width(), c.width);
  EXPECT_EQ(widget.height(), c.height);
}

// Every side flush with the target, which makes a widget of 400 by 400.
constexpr Anchors kFull{0, 0, 1, 0, 0, 0, 1, 0};
using Constrain = WidgetLimitResize::Constrain;

// In the first case 400 is 100 over the limit of 300, so each side moves in by 50. The second ends
// at 242, above its limit of 201, because the fractions are kept: the sides lie at 40 + 39 = 79
// and 360 - 39 = 321. In the third the bottom offset becomes 10 + 37.5 and the top one -5 - 37.5,
// and 400 - 47.5 - 42.5 gives 310. A size equal to the limit is left alone, as the last case
// shows.
INSTANTIATE_TEST_SUITE_P(
    Limits, WidgetLimitResizeTest,
    ::testing::Values(
        LimitCase{"WidthOverTheLimit", Constrain::Width, 300, kFull, {0, 50, 1, -50, 0, 0, 1, 0}, 300, 400},
        // 280 wide: 39.5 pixels off each side, cut to 39.
        LimitCase{"WidthReplacesOffsetsInWholePixelsAndKeepsRelativeParts", Constrain::Width, 201,
                  {0.1f, 20, 0.9f, -20, 0, 0, 1, 0}, {0.1f, 39, 0.9f, -39, 0, 0, 1, 0}, 242, 400},
        // 225 high: 37.5 pixels added to each offset, measured from the target's own edges now,
        // so the widget ends taller than before, as the screens built on it expect.
        LimitCase{"HeightAddsToOffsetsAndPinsRelativeParts", Constrain::Height, 150,
                  {0, 0, 1, 0, 0.2f, 10, 0.8f, -5}, {0, 0, 1, 0, 0, 47.5f, 1, -42.5f}, 400, 310},
        LimitCase{"WidthUnderTheLimit", Constrain::Width, 500, kFull, kFull, 400, 400},
        LimitCase{"HeightAtTheLimit", Constrain::Height, 225, {0, 0, 1, 0, 0.2f, 10, 0.8f, -5},
                  {0, 0, 1, 0, 0.2f, 10, 0.8f, -5}, 400, 225}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

// The object is active from the start, so the hook runs inside AddComponent. The capture must be
// open before that line or the error would be missed.
TEST_F(WidgetComponentsTest, ALimitWithoutAWidgetIsALoggedErrorAndChangesNothing) {
  engine::LogCapture log;
  engine::GameObject::Create("Bare", &root()).AddComponent<WidgetLimitResize>();
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "WidgetLimitResize on 'Bare' has no widget to limit"));
}

// ---- ActivateDeactivateGOButton and SetActiveRoot -------------------------------------------

TEST_F(WidgetComponentsTest, TheObjectSetButtonDeactivatesFirstSoAnObjectInBothListsEndsActive) {
  engine::GameObject& a = engine::GameObject::Create("A", &root());
  engine::GameObject& b = engine::GameObject::Create("B", &root());
  engine::GameObject& both = engine::GameObject::Create("Both", &root());
  engine::GameObject& gone = engine::GameObject::Create("Gone", &root());
  // Starts inactive so that its activation by the click can be seen.
  b.SetActive(false);
  engine::GameObject& button = MakeClickable(root(), "Switch", 0, 0);
  auto& sets = button.AddComponent<ActivateDeactivateGOButton>();
  // Both stands in the two lists and tells the order of work: were activation done first, it would
  // end inactive.
  sets.activate = {&b, &both, &gone};
  sets.deactivate = {&a, &gone, &both};
  // Destroyed only after the lists are filled, so each of them holds an entry whose object no
  // longer exists when the click comes.
  engine::Object::DestroyImmediate(&gone);

  // Opened after the setup, so the count of two covers the click alone.
  engine::LogCapture log;
  ASSERT_TRUE(ui::Camera::ClickObject(button));
  EXPECT_FALSE(a.activeSelf());
  EXPECT_TRUE(b.activeSelf());
  EXPECT_TRUE(both.activeSelf());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2) << "the destroyed object is skipped in each list";
}

TEST_F(WidgetComponentsTest, SetActiveRootHidesAndShowsItsObjectAsAClickHandler) {
  engine::GameObject& shown = engine::GameObject::Create("Shown", &root());
  auto& activeRoot = shown.AddComponent<SetActiveRoot>();
  engine::GameObject& hide = MakeClickable(root(), "Hide", -200, 0);
  // The handler is bound by its name as text, so renaming the method would still compile and would
  // show up only when the test runs.
  ui::EventDelegate::Add(hide.AddComponent<ui::Button>().onClick, ui::EventDelegate(&activeRoot, "DisableRoot"));
  engine::GameObject& show = MakeClickable(root(), "Show", 200, 0);
  ui::EventDelegate::Add(show.AddComponent<ui::Button>().onClick, ui::EventDelegate(&activeRoot, "EnableRoot"));

  ASSERT_TRUE(ui::Camera::ClickObject(hide));
  EXPECT_FALSE(shown.activeSelf());
  // Shown is inactive at this point, and its own component is what must bring it back.
  ASSERT_TRUE(ui::Camera::ClickObject(show));
  EXPECT_TRUE(shown.activeSelf()) << "an inactive object's handler still runs when called by name";
}

// ---- ScrollButtonHandler --------------------------------------------------------------------

class ScrollButtonHandlerTest : public WidgetComponentsTest {
 protected:
  // A 1000-pixel clipping view with five items `spacing` apart, centred on the middle one, and
  // step buttons that already had a handler of their own.
  void Build(float spacing) {
    // The view, grid and items come first, then the step buttons, and the handler last, since it
    // refers to all of them.
    engine::GameObject& viewObject = engine::GameObject::Create("View", &root());
    panel_ = &viewObject.AddComponent<ui::Panel>();
    panel_->clipping = ui::Panel::Clipping::SoftClip;
    // The step follows from this width and not from the spacing of the items: it is 550 for both
    // spacings the tests use.
    panel_->SetRect(0, 0, 1000, 200);
    view_ = &viewObject.AddComponent<ui::ScrollView>();
    view_->movement = ui::ScrollView::Movement::Horizontal;
    engine::GameObject& grid = engine::GameObject::Create("Grid", &viewObject);
    center_ = &grid.AddComponent<ui::CenterOnChild>();
    for (int i = 0; i < 5; ++i) {
      auto& item = ui::Tools::AddWidget<ui::Sprite>(grid, "Item" + std::to_string(i), 200, 100);
      // Item2 sits at 0, with Item0 and Item1 on its left at -2 and -1 spacings and Item3 and
      // Item4 on its right.
      item.transform().localPosition = {spacing * static_cast<float>(i - 2), 0, 0};
    }
    left_ = &MakeClickable(root(), "Left", -300, -250).AddComponent<ui::Button>();
    right_ = &MakeClickable(root(), "Right", 300, -250).AddComponent<ui::Button>();
    // Added before the handler wakes, so the tests can tell whether it replaces what the buttons
    // had or adds to it. One counter serves both buttons.
    for (ui::Button* b : {left_, right_}) ui::EventDelegate::Add(b->onClick, ui::EventDelegate(std::function<void()>([this] { ++oldHandlerRuns_; })));

    // Kept inactive until its four references are set, so that it wakes with all of them in place.
    engine::GameObject& handlerObject = MakeInactive(root(), "Handler");
    handler_ = &handlerObject.AddComponent<ScrollButtonHandler>();
    handler_->center = center_;
    handler_->sView = view_;
    handler_->btnLeft = left_;
    handler_->btnRight = right_;
    handlerObject.SetActive(true);
    Step();
  }
  // How far the content has been moved. It grows as the view steps right, which brings items from
  // the left of the grid to the centre.
  float ViewX() const { return view_->transform().localPosition.x; }
  // Gives "none" when no item is centred, so a failed expectation prints a name instead of
  // following a null pointer.
  std::string Centred() const { return center_->centeredObject() ? center_->centeredObject()->name() : "none"; }

  // These point into objects of the test's world and don't own them. They are null until Build has
  // run, so each test must call it first.
  ui::Panel* panel_ = nullptr;
  ui::ScrollView* view_ = nullptr;
  ui::CenterOnChild* center_ = nullptr;
  ui::Button* left_ = nullptr;
  ui::Button* right_ = nullptr;
  ScrollButtonHandler* handler_ = nullptr;
  int oldHandlerRuns_ = 0;
};

// The spacing equals the step here, so each step ends exactly on an item and recentring has
// nothing to correct. That leaves the bare step visible: 550, then 1100.
TEST_F(ScrollButtonHandlerTest, TwoRightStepsOnAThousandPixelViewMoveItElevenHundredPixels) {
  Build(550);
  EXPECT_FLOAT_EQ(handler_->x, 550.f);
  ASSERT_TRUE(ui::Camera::ClickObject(right_->gameObject()));
  EXPECT_FLOAT_EQ(ViewX(), 550.f);
  // Item1 stands at -550 in the grid, and moving the content by 550 puts it in the middle.
  EXPECT_EQ(Centred(), "Item1");
  ASSERT_TRUE(ui::Camera::ClickObject(right_->gameObject()));
  EXPECT_FLOAT_EQ(ViewX(), 1100.f);
  EXPECT_EQ(Centred(), "Item0");
  // The clip offset runs against the view's movement by the same amount, 1100 against -1100;
  // otherwise the clipping window would travel with the content.
  EXPECT_FLOAT_EQ(panel_->clipOffset.x, -1100.f) << "the window stays where it is on the screen";
  EXPECT_EQ(oldHandlerRuns_, 0) << "the buttons' own handlers were replaced";

  ASSERT_TRUE(ui::Camera::ClickObject(left_->gameObject()));
  EXPECT_FLOAT_EQ(ViewX(), 550.f);
  EXPECT_EQ(Centred(), "Item1");
}

// Spacing and step differ here, 500 against 550, so the kept position and the view's real one
// drift apart. After the first step the target is 550, the nearest item is Item1 at -500, and the
// view settles at 500.
TEST_F(ScrollButtonHandlerTest, EachStepStartsFromTheKeptPositionNotFromWhereTheViewWasMoved) {
  Build(500);
  handler_->ClickRight();
  EXPECT_FLOAT_EQ(ViewX(), 500.f) << "recentred on the nearest item";
  EXPECT_FLOAT_EQ(handler_->sViewPos.x, 550.f);
  // Takes the view from 500 to 180. A step from there would reach 730 and centre Item1 again, 230
  // away against 270 for Item0. Starting from the kept 550 it reaches 1100, where Item0 at -1000
  // is nearest, so the view ends at 1000.
  view_->MoveRelative({-320, 0, 0});  // a drag by hand
  handler_->ClickRight();
  EXPECT_FLOAT_EQ(handler_->sViewPos.x, 1100.f);
  EXPECT_FLOAT_EQ(ViewX(), 1000.f);
  EXPECT_EQ(Centred(), "Item0");
}

// No field is set, so the steps are called directly rather than through buttons. Both must return
// without touching the absent view.
TEST_F(WidgetComponentsTest, AScrollHandlerWithoutAViewLogsAndItsStepsDoNothing) {
  engine::LogCapture log;
  auto& handler = engine::GameObject::Create("Handler", &root()).AddComponent<ScrollButtonHandler>();
  Step();
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "ScrollButtonHandler on 'Handler' has no scroll view to step"));
  handler.ClickRight();
  handler.ClickLeft();
}

// ---- OpenQoRLink ----------------------------------------------------------------------------

struct LinkCase {
  const char* name;
  OpenQoRLink::LinkType linkType;
  // Expected twice over: as the component's URL once it has started, and as the address that the
  // click opens.
  std::string expected;
};

class OpenQoRLinkTest : public WidgetComponentsTest, public ::testing::WithParamInterface<LinkCase> {};

// Follows one link from the settings to the component's URL and on to the opened address, with a
// listener counting the click on the way.
TEST_P(OpenQoRLinkTest, AClickTellsItsListenersAndOpensTheMakersLinkOfItsKind) {
  const LinkCase& c = GetParam();
  engine::GameObject& button = MakeClickable(root(), "Link", 0, 0);
  // Switched off before the component is added, so that its kind, URL and listener are in place
  // when it wakes.
  button.SetActive(false);
  auto& link = button.AddComponent<OpenQoRLink>();
  link.linkType = c.linkType;
  // A preset that the known kinds must overwrite and an unknown kind must keep.
  link.URL = "https://example.org/set-on-the-object";
  int clicked = 0;
  link.LinkClicked.Add([&] { ++clicked; });
  button.SetActive(true);
  Step();
  EXPECT_EQ(link.URL, c.expected);

  ASSERT_TRUE(ui::Camera::ClickObject(button));
  EXPECT_EQ(clicked, 1);
  // The whole list is compared, so opening the link twice would fail too.
  EXPECT_EQ(engine::Application::openedURLs(), std::vector<std::string>{c.expected});
}

// The expected links are read from default settings instead of being written out, so a changed
// default needs no change here. The value 7 is cast in to stand for a kind the component doesn't
// know.
INSTANTIATE_TEST_SUITE_P(
    Links, OpenQoRLinkTest,
    ::testing::Values(LinkCase{"MoreGames", OpenQoRLink::LinkType::MoreGames, services::LinkSettings{}.moreGamesUrl},
                      LinkCase{"Facebook", OpenQoRLink::LinkType::Facebook, services::LinkSettings{}.facebookUrl},
                      LinkCase{"Twitter", OpenQoRLink::LinkType::Twitter, services::LinkSettings{}.twitterUrl},
                      LinkCase{"UnknownKindKeepsTheObjectsLink", static_cast<OpenQoRLink::LinkType>(7),
                               "https://example.org/set-on-the-object"}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

TEST_F(WidgetComponentsTest, AnEmptyLinkStillTellsItsListenersAndOpensNothing) {
  // Emptied before the component exists, so it finds no link at whatever point it reads the
  // settings.
  services::Settings().links.facebookUrl.clear();
  auto& link = engine::GameObject::Create("Link", &root()).AddComponent<OpenQoRLink>();
  link.linkType = OpenQoRLink::LinkType::Facebook;
  Step();
  int clicked = 0;
  link.LinkClicked.Add([&] { ++clicked; });
  // Called directly, since this object has nothing to click. The listeners must be told even when
  // there is nothing to open.
  link.OpenLink();
  EXPECT_EQ(clicked, 1);
  EXPECT_TRUE(engine::Application::openedURLs().empty());
}

// ---- UISelectedButton -----------------------------------------------------------------------

class UISelectedButtonTest : public WidgetComponentsTest, public ::testing::WithParamInterface<bool> {};

// Runs once for each starting state. The same calls follow in both, so the look must not depend on
// how the button began.
TEST_P(UISelectedButtonTest, ShowsTheSuffixedSpriteWhileSelectedWhateverTheStart) {
  engine::GameObject& go = MakeInactive(root(), "Choice");
  // The name is set before activation because the component takes its default name from the
  // sprite.
  go.AddComponent<ui::Sprite>().spriteName = "A";
  auto& selected = go.AddComponent<UISelectedButton>();
  selected.selectedSpriteNameSuffix = "S";
  selected.startSelected = GetParam();
  go.SetActive(true);
  Step();
  auto* sprite = go.GetComponent<ui::Sprite>();
  EXPECT_EQ(selected.IsSelected(), GetParam());
  // The default "A" with the suffix "S" gives "AS".
  EXPECT_EQ(sprite->spriteName, GetParam() ? "AS" : "A");

  // Selecting twice in a row, and for one of the runs on top of a selected start, would pile up
  // suffixes if the shown name were the base.
  selected.SetIsSelected(true);
  selected.SetIsSelected(true);
  EXPECT_EQ(sprite->spriteName, "AS") << "the suffix is added to the default name, not to the name shown";
  selected.SetIsSelected(false);
  EXPECT_EQ(sprite->spriteName, "A");
  // The default must survive the changes of look, or the plain name could not be restored.
  EXPECT_EQ(selected.defaultSpriteName, "A");
}

INSTANTIATE_TEST_SUITE_P(Starts, UISelectedButtonTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           // Without this the two runs would be named by number, 0 and 1.
                           return std::string(info.param ? "StartSelected" : "StartUnselected");
                         });

// The selected state is kept apart from the look: it changes even when there is no sprite to show
// it.
TEST_F(WidgetComponentsTest, ASelectedButtonWithoutASpriteChangesNothing) {
  auto& selected = engine::GameObject::Create("NoSprite", &root()).AddComponent<UISelectedButton>();
  Step();
  selected.SetIsSelected(true);
  EXPECT_TRUE(selected.IsSelected());
  EXPECT_EQ(selected.defaultSpriteName, "");
}

// ---- UI_CenterChildren ----------------------------------------------------------------------

class CenterChildrenTest : public WidgetComponentsTest {
 protected:
  // A row off its container's centre: two items at (0, 0) and (300, 200) of a container at
  // (100, 50), the second one larger.
  UI_CenterChildren& Build(UI_CenterChildren::Direction direction, bool everyFrame = true) {
    // Inactive until the direction and everyFrame are set, so that the component starts with the
    // values under test.
    container_ = &MakeInactive(root(), "Row");
    // Away from the origin, so that centring on the root instead of on the container would be
    // noticed.
    container_->transform().localPosition = {100, 50, 0};
    ui::Tools::AddWidget<ui::Sprite>(*container_, "First", 100, 100);
    // The unequal sizes separate the centre of the bounds from the average of the positions. With
    // each widget centred on its position, the bounds run from -50 to 380 in x and from -50 to 230
    // in y, so their centre is (165, 90), while the positions average (150, 100).
    auto& second = ui::Tools::AddWidget<ui::Sprite>(*container_, "Second", 160, 60);
    second.transform().localPosition = {300, 200, 0};
    auto& centre = container_->AddComponent<UI_CenterChildren>();
    centre.direction = direction;
    centre.everyFrame = everyFrame;
    container_->SetActive(true);
    // Recorded before a frame has run, so the tests can compare with the untouched layout.
    for (auto* child : container_->children()) before_.push_back(child->transform().localPosition);
    return centre;
  }
  // Where the widgets' bounds are centred, in the container's pixels (0, 0 when centred on it).
  ui::Vector3 OffCentre() const {
    // The bounds are absolute, so their centre is brought into the container's space before it is
    // compared with zero.
    return ui::Tools::InverseTransformPoint(container_->transform(),
                                            ui::Tools::CalculateAbsoluteWidgetBounds(*container_).center());
  }
  // Goes by order of creation: 0 is First, 1 is Second.
  ui::Vector3 ChildPosition(int i) const { return container_->children()[i]->transform().localPosition; }

  engine::GameObject* container_ = nullptr;
  std::vector<ui::Vector3> before_;
};

struct CenterCase {
  const char* name;
  UI_CenterChildren::Direction direction;
  // The axes on which the bounds must end up centred; on the others each child has to keep its
  // coordinate.
  bool movesX, movesY;
};

class CenterChildrenDirectionTest : public CenterChildrenTest, public ::testing::WithParamInterface<CenterCase> {};

// Three things are checked: the bounds are centred on the axes named, nothing moves on the others,
// and the children keep their spacing. The last would catch children being centred one by one,
// which would stack them.
TEST_P(CenterChildrenDirectionTest, CentresTheChildrensBoundsOnTheContainerOnTheAxesNamed) {
  const CenterCase& c = GetParam();
  Build(c.direction);
  Step();
  const ui::Vector3 off = OffCentre();
  if (c.movesX) {
    EXPECT_NEAR(off.x, 0.f, 0.01f);
  }
  if (c.movesY) {
    EXPECT_NEAR(off.y, 0.f, 0.01f);
  }
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    if (!c.movesX) {
      EXPECT_FLOAT_EQ(ChildPosition(i).x, before_[i].x) << "x is left as it was";
    }
    if (!c.movesY) {
      EXPECT_FLOAT_EQ(ChildPosition(i).y, before_[i].y) << "y is left as it was";
    }
  }
  // The children keep their places relative to each other.
  const ui::Vector3 gapBefore = before_[1] - before_[0], gap = ChildPosition(1) - ChildPosition(0);
  EXPECT_NEAR(gap.x, gapBefore.x, 0.01f);
  EXPECT_NEAR(gap.y, gapBefore.y, 0.01f);
}

using Direction = UI_CenterChildren::Direction;
INSTANTIATE_TEST_SUITE_P(Directions, CenterChildrenDirectionTest,
                         ::testing::Values(CenterCase{"None", Direction::None, false, false},
                                           CenterCase{"Horizontal", Direction::Horizontal, true, false},
                                           CenterCase{"Vertical", Direction::Vertical, false, true},
                                           CenterCase{"Both", Direction::Both, true, true}),
                         [](const ::testing::TestParamInfo<CenterCase>& info) { return std::string(info.param.name); });

// The row is disturbed after the first centring and then watched over several frames, so staying
// put is tested as well as recentring.
TEST_F(CenterChildrenTest, WithoutEveryFrameItRecentresAtStartAndWhenAskedOnly) {
  UI_CenterChildren& centre = Build(Direction::Both, false);
  Step();
  ASSERT_NEAR(OffCentre().x, 0.f, 0.01f) << "centred when it first ran";
  engine::Transform& first = container_->children()[0]->transform();
  // First forms the left edge of the bounds. Moving that edge by 200 with the right one fixed
  // moves the centre by half as much, hence the -100 below.
  first.localPosition.x -= 200;
  Step(3);
  EXPECT_NEAR(OffCentre().x, -100.f, 0.01f) << "no recentring on its own";
  // A request for one recentring: the component clears the flag itself, as checked after the step.
  centre.repositionNow = true;
  Step();
  EXPECT_FALSE(centre.repositionNow);
  EXPECT_NEAR(OffCentre().x, 0.f, 0.01f);
  EXPECT_NEAR(OffCentre().y, 0.f, 0.01f);
}

// No child is moved by the test here; only a size changes, so the component must measure the
// bounds afresh.
TEST_F(CenterChildrenTest, EveryFrameFollowsAChildThatGrows) {
  Build(Direction::Horizontal);
  Step();
  // From 160 to 400 the right edge goes out by 120, which would leave the centre 60 off if nothing
  // followed.
  container_->children()[1]->GetComponent<ui::Sprite>()->SetWidth(400);
  Step();
  EXPECT_NEAR(OffCentre().x, 0.f, 0.01f);
}

}  // namespace
