// The kit's tab group on virtual time, and the tristate colouring, clicked through the simple
// interface layer's buttons.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/kit/tab_button.h"
#include "foundation/kit/tab_controller.h"
#include "foundation/kit/tab_receiver.h"
#include "foundation/kit/tristate_button.h"
#include "platform/ui/simple/button.h"
#include "platform/ui/simple/graphic.h"
#include "tests/kit/kit_fixture.h"

namespace {

using com::qor::standards::ITabReceiver;
using com::qor::standards::TabButton;
using com::qor::standards::TabController;
using com::qor::standards::TristateButton;

// A page that a tab shows, noting what it was told.
class Page : public engine::Component, public ITabReceiver {
 public:
  // Calls are kept in the order they came, so a test can check both the whole history and the
  // latest call.
  std::vector<std::string> told;
  void OnTabSelected() override { told.push_back("selected"); }
  void OnTabUnselected() override { told.push_back("unselected"); }
};

class TabControllerTest : public kittest::KitTest {
 protected:
  // Three tabs, built as a scene's builder builds them: the whole tree first, then its hooks.
  void PlaceGroup() {
    auto& group = engine::GameObject::Create("Tabs", root_);
    // The group stays inactive while it is wired, because the tabs register themselves with the
    // controller once their hooks run. Activating it earlier would run those hooks before the
    // controller, receivers and start tab are set.
    group.SetActive(false);
    controller_ = &group.AddComponent<TabController>();
    for (int i = 0; i < 3; ++i) {
      const std::string n = std::to_string(i);
      auto& page = engine::GameObject::Create("Page" + n, root_);
      pages_.push_back(&page.AddComponent<Page>());
      // The tabs sit at x = -200, 0 and 200, apart from each other, so that a click aimed at one
      // does not land on its neighbour.
      auto& tabObject = MakeClickable(group, "Tab" + n, -200.f + 200.f * static_cast<float>(i), 0);
      tabObject.AddComponent<ui::simple::Button>();
      auto& tab = tabObject.AddComponent<TabButton>();
      tab.controller = controller_;
      // The receiver is assigned as the page's game object; the Page component on it is what notes
      // the calls.
      tab.TabReceiver = &page;
      tabs_.push_back(&tab);
    }
    // The middle tab is the start tab, so a controller that simply picked the first or last one
    // would fail the tests.
    controller_->startSelectedButton = tabs_[1];
    group.SetActive(true);
  }
  // One flag per tab in creation order, so a single comparison also shows that no second tab is
  // selected.
  std::vector<bool> Selected() const {
    std::vector<bool> out;
    for (TabButton* tab : tabs_) out.push_back(tab->selected());
    return out;
  }

  TabController* controller_ = nullptr;
  std::vector<TabButton*> tabs_;
  std::vector<Page*> pages_;
};

TEST_F(TabControllerTest, ShowsEveryTabUnselectedForHalfASecondThenTheStartTab) {
  PlaceGroup();
  ASSERT_EQ(controller_->buttons.size(), 3u) << "each tab registers itself";
  // The checks fall at 0.1 s, 0.4 s and 0.6 s, on both sides of the half second and clear of the
  // boundary itself, where float rounding could decide the result.
  Step(1, 0.1);
  EXPECT_EQ(Selected(), (std::vector<bool>{false, false, false}));
  // Comparing the whole history shows that each page was told exactly once by now, the start tab's
  // page included.
  for (Page* page : pages_) EXPECT_EQ(page->told, std::vector<std::string>{"unselected"});
  Step(3, 0.1);
  EXPECT_EQ(controller_->SelectedButton(), nullptr) << "still within the half second";
  Step(2, 0.1);
  EXPECT_EQ(Selected(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(controller_->SelectedButton(), tabs_[1]);
  EXPECT_EQ(pages_[1]->told, (std::vector<std::string>{"unselected", "selected"}));
}

TEST_F(TabControllerTest, AClickedTabUnselectsTheSelectedOneAndSelectsItself) {
  PlaceGroup();
  // One second is well past the initial delay, so tab 1 is already selected when the click
  // arrives.
  Step(10, 0.1);
  std::vector<bool> heard;
  // Added after the start sequence, so the listener hears only what the clicks cause. The first
  // click gives a single true, since tab 2 was not selected and had nothing to undo.
  tabs_[2]->onValueChanged.Add([&](bool selected) { heard.push_back(selected); });
  ASSERT_TRUE(ui::Camera::ClickObject(tabs_[2]->gameObject()));
  EXPECT_EQ(Selected(), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(pages_[1]->told.back(), "unselected");
  EXPECT_EQ(heard, std::vector<bool>{true});

  // The controller does not treat a click on the current tab as a special case: it unselects tab
  // 2, heard as false, and then selects it again, heard as true.
  ASSERT_TRUE(ui::Camera::ClickObject(tabs_[2]->gameObject()));
  EXPECT_EQ(heard, (std::vector<bool>{true, false, true})) << "selecting the selected tab unselects and reselects it";
  EXPECT_EQ(controller_->SelectedButton(), tabs_[2]);
}

TEST_F(TabControllerTest, ATabWithoutAReceiverStillSelects) {
  PlaceGroup();
  // Two ways of having no receiver are covered: tab 0 has its reference cleared before the first
  // step, and tab 2 loses its page after the group has started.
  tabs_[0]->TabReceiver.Reset();
  Step(10, 0.1);
  engine::Object::Destroy(&pages_[2]->gameObject());
  // Gives the engine a frame to carry out the destruction, so that the click meets a receiver that
  // is already gone.
  Step();
  ASSERT_TRUE(ui::Camera::ClickObject(tabs_[2]->gameObject()));
  EXPECT_EQ(controller_->SelectedButton(), tabs_[2]) << "a receiver gone before its tab is not told";
}

struct TristateCase {
  std::string name;
  // A pointer to the member function lets one test body drive all three actions.
  void (TristateButton::*act)();
  TristateButton::State state;
  engine::Color color;
};
void PrintTo(const TristateCase& c, std::ostream* os) { *os << c.name; }

class TristateButtonTest : public kittest::KitTest, public ::testing::WithParamInterface<TristateCase> {};

// The three colours differ and use values a float holds exactly, so plain equality is enough and
// one state cannot pass for another.
constexpr engine::Color kSelected{0.f, 1.f, 0.f, 1.f};
constexpr engine::Color kUnselected{0.f, 0.f, 1.f, 1.f};
constexpr engine::Color kDisabled{0.5f, 0.5f, 0.5f, 1.f};

TEST_P(TristateButtonTest, ColoursEveryGraphicByItsState) {
  auto& go = engine::GameObject::Create("Tristate", root_);
  // Graphics, colours and the initial state are set while the object is inactive; activating it is
  // what applies the initial state, as the assertions right after it expect.
  go.SetActive(false);
  auto& button = go.AddComponent<TristateButton>();
  // Two graphics, so that colouring only the first one would be caught.
  for (const char* name : {"Face", "Frame"})
    button.graphics.emplace_back(&engine::GameObject::Create(name, &go).AddComponent<ui::simple::Graphic>());
  button.selectedColor = kSelected;
  button.unselectedColor = kUnselected;
  button.disabledColor = kDisabled;
  button.useInitialState = true;
  button.initialState = TristateButton::State::Unselected;
  go.SetActive(true);
  ASSERT_EQ(button.MyState(), TristateButton::State::Unselected);
  ASSERT_EQ(button.graphics[0]->color(), kUnselected) << "the initial state is shown at creation";

  (button.*GetParam().act)();
  // Each case starts from Unselected, so the Deselect case checks that repeating the current state
  // leaves state and colour as they were.
  EXPECT_EQ(button.MyState(), GetParam().state);
  for (const auto& graphic : button.graphics) EXPECT_EQ(graphic->color(), GetParam().color);
}

// The case name becomes part of the test's name, which googletest limits to letters, digits and
// underscores; a new case needs a unique name of that form.
INSTANTIATE_TEST_SUITE_P(
    TristateButton, TristateButtonTest,
    ::testing::Values(TristateCase{"Select", &TristateButton::Select, TristateButton::State::Selected, kSelected},
                      TristateCase{"Deselect", &TristateButton::Deselect, TristateButton::State::Unselected, kUnselected},
                      TristateCase{"Disable", &TristateButton::Disable, TristateButton::State::Disabled, kDisabled}),
    [](const ::testing::TestParamInfo<TristateCase>& info) { return info.param.name; });

}  // namespace
