// The interface utilities: button looks, the camera shake, the noise behind it and grid sizing.

#include <gtest/gtest.h>

#include "foundation/ui_utils/ignore_ui_raycast_when_inactive.h"
#include "foundation/ui_utils/perlin_shake.h"
#include "foundation/ui_utils/sv_resize_items.h"
#include "foundation/ui_utils/sv_scroll_block.h"
#include "foundation/ui_utils/ui_utils.h"
#include "platform/engine/display.h"
#include "tests/ui/ui_fixture.h"

namespace popupstest {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

using UiUtilsTest = uitest::UiTest;

TEST_F(UiUtilsTest, ButtonChildrenStatesTintSpritesAndFadeLabels) {
  ui::Button& button = MakeButton(root(), "Buy", 0, 0, 200, 80, 1);
  auto& icon = MakeSprite(button.gameObject(), "Icon", -60, 0, 40, 40, 2, false);
  auto& caption = engine::GameObject::Create("Label", &button.gameObject()).AddComponent<ui::Label>();
  // An uneven colour with full alpha, so that a tint applied to the label by mistake would change
  // its red, green or blue.
  caption.SetColor({1, 0.8f, 0, 1});
  const Color normal{0.9f, 0.9f, 1, 1};
  button.SetDefaultColor(normal);
  button.disabledColor = {0.2f, 0.2f, 0.2f, 1};

  struct Case {
    bool state, grey;
    Color tint;
    float labelAlpha;
  };
  // A disabled button takes its own disabledColor, or a neutral half grey when grey is asked for;
  // an enabled one returns to the default colour. The enabled case comes last, so it also shows
  // that the earlier tints are undone.
  for (const Case& c : {Case{false, false, {0.2f, 0.2f, 0.2f, 1}, 0.75f}, Case{false, true, {0.5f, 0.5f, 0.5f, 1}, 0.75f},
                        Case{true, true, normal, 1.f}}) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << " grey " << c.grey);
    Util::UIUtils::SetButtonChildrenStates(button, c.state, c.grey);
    EXPECT_EQ(button.isEnabled(), c.state);
    EXPECT_EQ(button.gameObject().GetComponent<ui::Sprite>()->color(), c.tint);
    EXPECT_EQ(icon.color(), c.tint);
    // Labels keep their colour and only change alpha: 0.75 while disabled, 1 once enabled again.
    EXPECT_EQ(caption.color(), (Color{1, 0.8f, 0, c.labelAlpha}));
  }
  // A disabled button no longer hears the click.
  Util::UIUtils::SetButtonChildrenStates(button, false, false);
  // Emptied first, so that whatever is heard afterwards can only come from the click below.
  uitest::Heard().clear();
  ui::Camera::Click(ScreenAt(0, 0));
  EXPECT_TRUE(uitest::Heard().empty());
}

TEST_F(UiUtilsTest, OverlappingShakesLeaveTheCameraWhereItStarted) {
  auto& cameraObject = GameObject::Create("Main Camera");
  // An off-centre start with its own depth: a shake that ended at the origin, or moved the camera
  // along z, would be noticed.
  cameraObject.transform().localPosition = {0.5f, -0.25f, -10};
  auto& shake = GameObject::Create("Shake").AddComponent<PerlinShake>();
  shake.m_camera = &cameraObject.AddComponent<engine::Camera>();
  EXPECT_EQ(PerlinShake::instance(), &shake);
  const Vector3 start = cameraObject.transform().localPosition;

  shake.PlayShake(0.5f, 5, 0.3f);
  Step(10);
  ASSERT_NE(cameraObject.transform().localPosition, start);
  EXPECT_EQ(cameraObject.transform().localPosition.z, -10);
  // The second shake starts while the first has the camera displaced. If it took that position as
  // its resting place, the camera would end up off its start.
  shake.PlayShake(0.5f, 5, 0.3f);  // from the displaced position
  // Sixty frames are about twice the half second of the second shake, so both have run out.
  Step(60);
  EXPECT_FALSE(shake.isShaking());
  EXPECT_EQ(cameraObject.transform().localPosition, start);

  // No time at all: ends at once, where it was.
  shake.PlayShake(0, 1, 1);
  EXPECT_FALSE(shake.isShaking());
  EXPECT_EQ(cameraObject.transform().localPosition, start);
  // Cut short by deactivation: back in place too.
  shake.PlayShake(1, 5, 0.3f);
  // Five frames into a shake of a full second, so it is still running when the object is switched
  // off.
  Step(5);
  shake.gameObject().SetActive(false);
  EXPECT_EQ(cameraObject.transform().localPosition, start);
}

TEST_F(UiUtilsTest, NoiseFloorsWholeNumbersOneCellLower) {
  // The cell is not a plain floor of each coordinate, which would give 0 for both of the first two
  // points: the origin lands in cell -1 and the point at one half lands in cell 1.
  EXPECT_EQ(Util::Noise::CellOf(0, 0, 0), (Util::Noise::Cell{-1, -1, -1}));
  EXPECT_EQ(Util::Noise::CellOf(0.5, 0.5, 0.5), (Util::Noise::Cell{1, 1, 1}));
  EXPECT_EQ(Util::Noise::CellOf(-0.5, 0, 0), (Util::Noise::Cell{-1, -1, -1}));
  // Whole numbers fall one lower; the field is smooth there all the same.
  EXPECT_NEAR(Util::Noise::GetNoise(0, 0, 0), Util::Noise::GetNoise(1e-9, 1e-9, 1e-9), 1e-5);
  // Walks 28 points on both sides of zero, the second coordinate at 0.3 of the first. The bounds
  // allow a tenth beyond the range from 0 to 1.
  for (double a = -5; a < 5; a += 0.37) {
    const float n = Util::Noise::GetNoise(a, 0.3 * a, 0);
    EXPECT_GE(n, -0.1f);
    EXPECT_LE(n, 1.1f);
  }
}

TEST_F(UiUtilsTest, GridCellsFollowTheViewAndItemsRespectTheCap) {
  auto& view = GameObject::Create("View", &root());
  auto& panel = view.AddComponent<ui::Panel>();
  panel.clipping = ui::Panel::Clipping::SoftClip;
  panel.SetRect(0, 0, 900, 400);
  auto& grid = GameObject::Create("Grid", &view).AddComponent<ui::Grid>();
  std::vector<ui::Widget*> items;
  for (const char* name : {"a", "b", "c", "d"})
    items.push_back(&GameObject::Create(name, &grid.gameObject()).AddComponent<ui::Sprite>());
  auto& resize = view.AddComponent<SVResizeItems>();
  resize.constrain = SVResizeItems::Constrain::Width;
  resize.columns = 3;
  resize.aspect = 1.5f;
  resize.maxWidth = 250;
  resize.heightGap = 20;
  Step();
  // The view is 900 wide and has 3 columns, so a cell is 300 wide. The cap of 250 limits the item,
  // not its cell.
  EXPECT_EQ(grid.cellWidth, 300);
  EXPECT_EQ(resize.NewWidth(), 250);
  // The height follows from the capped width: 250 / 1.5 is 166.7, rounded to 167. The cell adds
  // the gap of 20, which makes 187.
  EXPECT_EQ(resize.NewHeight(), 167);
  EXPECT_EQ(grid.cellHeight, 187);
  // The items take the capped size themselves; the grid only spaces them.
  for (auto* w : items) EXPECT_EQ(std::make_pair(w->width(), w->height()), std::make_pair(250, 167));

  resize.constrain = SVResizeItems::Constrain::Height;
  resize.rows = 2;
  // With no aspect to derive it from, the width is the view's full 900, and two rows split the
  // height of 400 into 200 each. The width cap of 250 and the gap of 20 are still set but do not
  // enter these results.
  resize.aspect = 0;
  // Called directly, so the new settings take effect without another frame.
  resize.Resize();
  EXPECT_EQ(std::make_pair(resize.NewWidth(), resize.NewHeight()), std::make_pair(900, 200));
  EXPECT_EQ(std::make_pair(grid.cellWidth, grid.cellHeight), std::make_pair(900.f, 200.f));
}

TEST_F(UiUtilsTest, AScrollBlockStopsTheContentAtItsThreshold) {
  auto& view = GameObject::Create("View", &root());
  auto& panel = view.AddComponent<ui::Panel>();
  panel.clipping = ui::Panel::Clipping::SoftClip;
  panel.SetRect(0, 0, 600, 400);
  auto& container = GameObject::Create("Container", &view).AddComponent<ui::Sprite>();
  container.SetDimensions(600, 1000);
  auto& table = GameObject::Create("Table", &view).AddComponent<ui::Table>();
  table.transform().localPosition = {30, -70, 0};
  auto& block = view.AddComponent<SVScrollBlock>();
  block.container = &container;
  Step();
  // The content is 1000 high and the view 400, so it can travel 600.
  EXPECT_EQ(block.Threshold(), 600);
  // The first frame also moves the table to the origin, whatever position it was given.
  EXPECT_EQ(table.transform().localPosition, Vector3::Zero());
  view.transform().localPosition.y = 550;
  // The view already stands at 550 of 600, so only 50 of the requested 100 is left. A move of 20
  // fits and passes unchanged, and x is not limited in either case.
  EXPECT_EQ(block.CheckThreshold({5, 100, 0}), (Vector3{5, 50, 0}));
  EXPECT_EQ(block.CheckThreshold({5, 20, 0}), (Vector3{5, 20, 0}));
}

TEST_F(UiUtilsTest, AnInactiveObjectCatchesNoTouch) {
  auto& s = MakeSprite(root(), "Hit", 0, 0, 100, 100, 1);
  auto& filter = s.gameObject().AddComponent<IgnoreUiRaycastWhenInactive>();
  EXPECT_TRUE(filter.IsRaycastLocationValid({640, 360}, nullptr));
  EXPECT_EQ(ui::Camera::Raycast(ScreenAt(0, 0)), &s.gameObject());
  // The root is switched off, not the sprite itself, so the filter has to take inactive parents
  // into account. The same point gave true just before.
  root().SetActive(false);
  EXPECT_FALSE(filter.IsRaycastLocationValid({640, 360}, nullptr));
}

}  // namespace
}  // namespace popupstest
