// Enabling, disabling and recolouring a toolkit button's or widget's whole subtree.

#include <gtest/gtest.h>

#include "foundation/kit/widget_extensions.h"
#include "tests/kit/kit_fixture.h"

namespace {

using com::qor::standards::WidgetExtensions;

// The four colours differ from one another, so a colour copied into the wrong field of an added
// button would be noticed.
constexpr ui::Color kDisabled{0.1f, 0.2f, 0.3f, 1.f};
constexpr ui::Color kDefault{0.9f, 0.8f, 0.7f, 1.f};
constexpr ui::Color kPressed{0.4f, 0.5f, 0.6f, 1.f};
constexpr ui::Color kHover{0.6f, 0.6f, 0.1f, 1.f};

class WidgetExtensionsTest : public kittest::KitTest {
 protected:
  // A button with a caption below it and a mark below the caption, neither with a button.
  ui::Button& MakeButtonWithCaption() {
    // Only the top object gets a button here. The mark lies two levels down, so a pass that stops
    // at direct children would miss it.
    engine::GameObject& go = MakeClickable(root(), "Button", 0, 0);
    auto& button = go.AddComponent<ui::Button>();
    button.disabledColor = kDisabled;
    button.SetDefaultColor(kDefault);
    button.pressed = kPressed;
    button.hover = kHover;
    auto& caption = ui::Tools::AddWidget<ui::Label>(go, "Caption", 80, 30);
    ui::Tools::AddWidget<ui::Sprite>(caption.gameObject(), "Mark", 10, 10);
    return button;
  }
  // The size plays no part in these tests; the name and the place in the tree do.
  ui::Widget& MakeWidget(engine::GameObject& parent, const char* name, ui::Color color) {
    auto& w = ui::Tools::AddWidget<ui::Sprite>(parent, name, 10, 10);
    w.SetColor(color);
    return w;
  }
};

// One call has to create the missing buttons, copy the colours of the button passed in and enable
// them, at both depths.
TEST_F(WidgetExtensionsTest, EnablingGivesEveryObjectBelowAButtonWithTheSameColours) {
  ui::Button& button = MakeButtonWithCaption();
  WidgetExtensions::EnableButtonRecursive(button, true);

  for (const char* path : {"Caption", "Caption/Mark"}) {
    SCOPED_TRACE(path);
    engine::Transform* t = button.transform().Find(path);
    // Stops the test when the path is not found, because the pointer is followed on the next line.
    ASSERT_NE(t, nullptr);
    auto* added = t->gameObject().GetComponent<ui::Button>();
    ASSERT_NE(added, nullptr) << "a button was added where there was none";
    EXPECT_TRUE(added->isEnabled());
    EXPECT_EQ(added->disabledColor, kDisabled);
    EXPECT_EQ(added->defaultColor(), kDefault);
    EXPECT_EQ(added->pressed, kPressed);
    EXPECT_EQ(added->hover, kHover);
  }
  EXPECT_TRUE(button.isEnabled());
}

// Three passes run over one tree: disable without the button, disable with it, then enable. The
// caption and mark pointers from the first pass are used after the later ones, which relies on the
// added buttons being kept.
TEST_F(WidgetExtensionsTest, DisablingReachesTheWholeSubtreeAndTheButtonOnlyWhenAsked) {
  ui::Button& button = MakeButtonWithCaption();
  WidgetExtensions::DisableButtonRecursive(button, false);
  auto* caption = button.transform().Find("Caption")->gameObject().GetComponent<ui::Button>();
  auto* mark = button.transform().Find("Caption/Mark")->gameObject().GetComponent<ui::Button>();
  ASSERT_NE(caption, nullptr);
  ASSERT_NE(mark, nullptr);
  EXPECT_FALSE(caption->isEnabled());
  EXPECT_FALSE(mark->isEnabled());
  EXPECT_TRUE(button.isEnabled()) << "without includeSelf the button itself is left as it was";

  WidgetExtensions::DisableButtonRecursive(button, true);
  EXPECT_FALSE(button.isEnabled());
  // The button already had its component, so including it must not add another.
  EXPECT_EQ(button.gameObject().GetComponents<ui::Button>().size(), 1u);
  EXPECT_EQ(caption->gameObject().GetComponents<ui::Button>().size(), 1u) << "a second pass reuses the buttons";

  WidgetExtensions::EnableButtonRecursive(button, true);
  EXPECT_TRUE(button.isEnabled());
  EXPECT_TRUE(mark->isEnabled());
}

// Top holds three branches: Black with BelowBlack under it, ClearBlack, and NoWidget with
// BelowPlain under it. The first and the last look alike but must end differently: black is passed
// over and the descent goes on, while a missing widget stops it.
TEST_F(WidgetExtensionsTest, RecolouringSkipsBlackWidgetsButNotTheirChildren) {
  ui::Widget& top = MakeWidget(root(), "Top", kDefault);
  ui::Widget& black = MakeWidget(top.gameObject(), "Black", ui::Color::Black());
  ui::Widget& belowBlack = MakeWidget(black.gameObject(), "BelowBlack", kHover);
  // Black in its colour channels but fully transparent, so it shows whether alpha counts in the
  // comparison.
  ui::Widget& clear = MakeWidget(top.gameObject(), "ClearBlack", ui::Color::Clear());
  engine::GameObject& plain = engine::GameObject::Create("NoWidget", &top.gameObject());
  ui::Widget& belowPlain = MakeWidget(plain, "BelowPlain", kHover);

  // kPressed is given to none of the widgets beforehand, so finding it afterwards means this call
  // reached them.
  WidgetExtensions::UpdateColorRecursive(top, kPressed);

  EXPECT_EQ(top.color(), kDefault) << "the widget passed in keeps its colour";
  EXPECT_EQ(black.color(), ui::Color::Black());
  EXPECT_EQ(belowBlack.color(), kPressed);
  EXPECT_EQ(clear.color(), kPressed) << "only opaque black is kept";
  EXPECT_EQ(belowPlain.color(), kHover) << "an object without a widget ends the descent";
}

}  // namespace
