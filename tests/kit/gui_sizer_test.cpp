// The kit's sizing helpers on the immediate-mode interface: the matrices they set on screens of
// several shapes, and what the pass then draws.

#include <gtest/gtest.h>

#include <string>

#include "foundation/kit/gui_helper.h"
#include "foundation/kit/gui_sizer.h"
#include "platform/engine/gui.h"
#include "tests/kit/kit_fixture.h"

namespace {

using com::qor::standards::GUIHelper;
using com::qor::standards::GUISizer;

// The scale is the smaller of width / 1920 and height / 1080, and each offset is half of what is
// left over. For 1440x1080 that is min(0.75, 1) = 0.75; the height used is 810, leaving 270, so
// offsetY is 135.
struct ScreenCase {
  std::string name;
  int width, height;
  float scale;
  float offsetX, offsetY;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures
// instead of its raw bytes.
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class GUISizerTest : public kittest::KitTest, public ::testing::WithParamInterface<ScreenCase> {
 protected:
  void SetUp() override {
    // Screen size and GUI matrix are shared by all tests, so each case sets both before it
    // measures anything.
    engine::Screen::SetSize(GetParam().width, GetParam().height);
    engine::GUI::SetMatrix(engine::Matrix4x4::Identity());
  }
};

TEST_P(GUISizerTest, BeginGUIScalesTheReferenceToFitAndCentresIt) {
  const ScreenCase& c = GetParam();
  GUISizer::BeginGUI();
  const engine::Matrix4x4& m = engine::GUI::matrix();
  EXPECT_FLOAT_EQ(m.Get(0, 0), c.scale);
  EXPECT_FLOAT_EQ(m.Get(1, 1), c.scale);
  EXPECT_FLOAT_EQ(m.Get(2, 2), c.scale);
  EXPECT_FLOAT_EQ(m.Get(0, 3), c.offsetX);
  EXPECT_FLOAT_EQ(m.Get(1, 3), c.offsetY);
  // The reference's far corner lands on the screen's edge along the fitted side.
  const engine::Vector3 corner = m.MultiplyPoint({1920, 1080, 0});
  // On the 2400-wide screen the corner lands at 1920 + 240 = 2160, which is 2400 - 240: the
  // margins on both sides are equal.
  EXPECT_FLOAT_EQ(corner.x, c.width - c.offsetX);
  EXPECT_FLOAT_EQ(corner.y, c.height - c.offsetY);
  GUISizer::EndGUI();
  EXPECT_EQ(engine::GUI::matrix(), engine::Matrix4x4::Identity());
}

TEST_P(GUISizerTest, BeginGUIWithoutOffsetScalesAlone) {
  GUISizer::BeginGUI_WithoutOffset();
  // With no translation the content stays at the top left, and any spare room falls to the right
  // or below. The same EndGUI closes this kind of begin.
  EXPECT_EQ(engine::GUI::matrix(), engine::Matrix4x4::Scale({GetParam().scale, GetParam().scale, GetParam().scale}));
  GUISizer::EndGUI();
}

INSTANTIATE_TEST_SUITE_P(GUISizer, GUISizerTest,
                         ::testing::Values(ScreenCase{"Reference1920x1080", 1920, 1080, 1.f, 0.f, 0.f},
                                           ScreenCase{"Wider2400x1080", 2400, 1080, 1.f, 240.f, 0.f},
                                           ScreenCase{"Narrower1440x1080", 1440, 1080, 0.75f, 0.f, 135.f},
                                           ScreenCase{"Taller1920x1280", 1920, 1280, 1.f, 0.f, 100.f}),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) { return info.param.name; });

class GUISizerNestingTest : public kittest::KitTest {};

TEST_F(GUISizerNestingTest, NestedBeginsEndInTurnAndAnEndTooManyChangesNothing) {
  engine::Screen::SetSize(1440, 1080);
  // A starting matrix other than the identity shows that begin builds on what is there and that
  // end brings back exactly that.
  const engine::Matrix4x4 base = engine::Matrix4x4::Translate({10, 20, 0});
  engine::GUI::SetMatrix(base);
  GUISizer::BeginGUI();
  const engine::Matrix4x4 outer = engine::GUI::matrix();
  EXPECT_EQ(outer, base * engine::Matrix4x4::TRS({0, 135, 0}, {}, {0.75f, 0.75f, 0.75f}))
      << "begin multiplies onto the matrix in place";
  // The inner begin scales again, to 0.75 * 0.75 = 0.5625, and its end must return to the outer
  // matrix, not to the base.
  GUISizer::BeginGUI_WithoutOffset();
  GUISizer::EndGUI();
  EXPECT_EQ(engine::GUI::matrix(), outer);
  GUISizer::EndGUI();
  EXPECT_EQ(engine::GUI::matrix(), base);
  // The stack is already empty here, so this surplus end must leave the matrix alone.
  GUISizer::EndGUI();
  EXPECT_EQ(engine::GUI::matrix(), base);
  EXPECT_TRUE(GUISizer::stack().empty());
}

class GUIHelperTest : public kittest::KitTest {};

TEST_F(GUIHelperTest, MeasuresTheReferenceByTheScreensHeight) {
  // The reference is 640 units high, so 1280 pixels give a scale of 2 and the width becomes 1920 /
  // 2 = 960. Unlike the sizer's, this matrix leaves z at 1.
  engine::Screen::SetSize(1920, 1280);
  GUIHelper::MakeRelative();
  EXPECT_EQ(engine::GUI::matrix(), engine::Matrix4x4::Scale({2, 2, 1}));
  EXPECT_EQ(GUIHelper::GetFullscreenRect(), (engine::Rect{0, 0, 960, 640}));
  // AbsRect takes fractions of the full rectangle: 0.5 * 960 = 480 across, 0.25 * 640 = 160 down.
  EXPECT_EQ(GUIHelper::AbsRect({0.5f, 0.25f, 0.5f, 0.5f}), (engine::Rect{480, 160, 480, 320}));
  EXPECT_EQ(GUIHelper::GetSize(), (engine::Vector2{960, 640}));

  engine::Screen::SetSize(2560, 1280);
  EXPECT_EQ(GUIHelper::GetFullscreenRect(), (engine::Rect{0, 0, 1280, 640})) << "a wider screen is wider, never higher";
}

// A behaviour of the immediate-mode pass that draws one box in reference units.
class ReferenceBox : public engine::GUIBehaviour {
 public:
  void OnGUI() override {
    GUISizer::BeginGUI();
    engine::GUI::Box({0, 0, 1920, 1080}, "whole");
    GUISizer::EndGUI();
    // Drawn after EndGUI, so its rectangle is in plain pixels and would reveal a matrix left
    // behind by the box.
    engine::GUI::Label({5, 5, 100, 20}, "unscaled");
  }
};

class ImmediatePassTest : public kittest::KitTest {};

TEST_F(ImmediatePassTest, DrawsThroughTheMatrixSetInIt) {
  engine::Screen::SetSize(1440, 1080);
  engine::GameObject::Create("Overlay").AddComponent<ReferenceBox>();
  const auto commands = engine::GUI::RunPass();
  ASSERT_EQ(commands.size(), 2u);
  // Recorded rectangles are already in screen pixels: 1920 * 0.75 = 1440 wide and 1080 * 0.75 =
  // 810 high, starting 135 down.
  EXPECT_EQ(commands[0].rect, (engine::Rect{0, 135, 1440, 810})) << "letterboxed on the narrower screen";
  EXPECT_FLOAT_EQ(commands[0].textScale, 0.75f);
  EXPECT_EQ(commands[1].rect, (engine::Rect{5, 5, 100, 20}));
  EXPECT_FALSE(engine::GUI::inPass());
}

}  // namespace
