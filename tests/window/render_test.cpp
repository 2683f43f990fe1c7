/*
 * Builds small widget trees, draws them into an offscreen picture and compares chosen pixels with
 * the expected colours. Put adds sprites around the centre of a 1280 x 720 screen, Draw renders
 * the world as it stands, and At reads the picture by screen point, with y counted from the
 * bottom. Colours are compared through Near with a small tolerance, while Lit counts pixels where
 * an area matters more than a colour. The picture is a copy, so a change to a widget shows only
 * after another Draw. Tests that loop over cases destroy their sprite before the next one, so each
 * picture holds a single case.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/window/canvas.h"
#include "platform/window/mesh.h"
#include "tests/ui/ui_fixture.h"

namespace windowtest {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using window::Image;
using window::Pixel;

// Entries match by full name or by prefix: icon_fogo gets the circle and gem_1 the diamond. The
// boxes have no outline, so a probe near their edge still reads the plain fill.
constexpr const char* kShapes = R"({"sprites": [
  {"name": "box_red", "shape": "rect", "color": "#FF0000", "outline": false},
  {"name": "box_blue", "shape": "rect", "color": "#0000FF", "outline": false},
  {"name": "box_white", "shape": "rect", "color": "#FFFFFF", "outline": false},
  {"name": "box_grey", "shape": "rect", "color": "#808080", "outline": false},
  {"name": "star_full", "shape": "star", "color": "#FFD23C"},
  {"prefix": "icon_", "shape": "circle", "color": "#4A90D9"},
  {"prefix": "gem_", "shape": "diamond", "color": "#6FD6E8", "outline": false}
]})";

// The casts keep only the low byte, so the arguments must be within 0 to 255.
Pixel Rgb(int r, int g, int b) { return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b), 255}; }
// Has to stay equal to the window's default, since many probes take this colour as proof that
// nothing was drawn there.
const Pixel kBackground = Rgb(28, 31, 38);  // window::kDefaultBackground

::testing::AssertionResult Near(Pixel got, Pixel want, int tolerance = 3) {
  // Alpha is not compared. The bytes widen to int before the subtraction, so a negative difference
  // is handled properly by abs.
  if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
      std::abs(got.b - want.b) <= tolerance)
    return ::testing::AssertionSuccess();
  // Without the int conversions the bytes would print as characters.
  return ::testing::AssertionFailure() << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b)
                                       << ") want (" << int(want.r) << "," << int(want.g) << "," << int(want.b) << ")";
}

class RenderTest : public uitest::UiTest {
 protected:
  // An EXPECT, because gtest's fatal assertions can't be used in a constructor.
  RenderTest() { EXPECT_TRUE(shapes_.LoadText(kShapes)); }

  // Each call makes a new canvas from the current shapes_ and doesn't step the world, so anything
  // that needs an update must get it before the call.
  Image Draw(int width = 1280, int height = 720, const window::FontFiles& fonts = window::DefaultFontFiles()) {
    window::OffscreenCanvas canvas(width, height, shapes_, fonts);
    EXPECT_TRUE(canvas.ok());
    canvas.DrawWorld();
    return canvas.ReadPixels();
  }
  // The pixel under a toolkit screen point (origin bottom-left) of an image as big as the screen.
  static Pixel At(const Image& img, Vector2 screen) {
    // Picture rows count from the top and screen points from the bottom: in a picture 720 high,
    // screen y 0 is row 719 and y 360 is row 359.
    return img.At(static_cast<int>(std::floor(screen.x)), img.height - 1 - static_cast<int>(std::floor(screen.y)));
  }
  // A sprite at local (x, y) under the root, i.e. at screen (640 + x, 360 + y).
  ui::Sprite& Put(GameObject& parent, std::string image, float x, float y, int w, int h, int depth,
                  Color tint = Color::White()) {
    // Passes the text on before the next line moves it away; the two can't be swapped.
    auto& s = MakeSprite(parent, image, x, y, w, h, depth, /*collider=*/false);
    s.SetSpriteName(std::move(image));
    s.SetColor(tint);
    return s;
  }
  // Lit pixels (clearly brighter than the background) inside a screen rectangle.
  static int Lit(const Image& img, engine::Rect r, int (*channel)(Pixel) = nullptr) {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
        // The right and upper bounds of the rectangle are left out. Without a channel function a
        // pixel counts when its sum exceeds the background's 97 by more than 90, that is, from 188
        // up.
        const Pixel p = At(img, {static_cast<float>(x), static_cast<float>(y)});
        if (channel ? channel(p) > 0 : (p.r + p.g + p.b > kBackground.r + kBackground.g + kBackground.b + 90)) ++n;
      }
    return n;
  }

  // Read at each Draw, so a test may replace the table between pictures.
  window::ShapeTable shapes_;
};

// The tint multiplies channel by channel: red {1, 0, 0} keeps the gem's 0x6F and clears the rest.
// With no image the tint is the colour itself, 0.2 * 255 = 51 for red. The placeholder is probed
// away from its middle, where its name is printed.
TEST_F(RenderTest, SpritesDrawTheirShapeInTheirColourTintedByTheWidget) {
  struct Case {
    std::string image;
    Color tint;
    Vector2 probe;  // from the sprite's centre
    Pixel want;
  } cases[] = {
      {"star_full", Color::White(), {0, 0}, Rgb(0xFF, 0xD2, 0x3C)},
      {"star_full", Color::White(), {-45, -45}, kBackground},  // outside the star's points
      {"icon_fogo", Color::White(), {0, 0}, Rgb(0x4A, 0x90, 0xD9)},
      {"icon_fogo", Color::White(), {-47, 47}, kBackground},  // the circle leaves the corners
      {"gem_1", {1, 0, 0, 1}, {0, 0}, Rgb(0x6F, 0, 0)},        // tint multiplies
      {"gem_1", Color::White(), {-45, -45}, kBackground},
      {"", {0.2f, 0.4f, 0.6f, 1}, {-45, -45}, Rgb(51, 102, 153)},  // no image: a plain area of its colour
      {"nobody_knows", Color::White(), {-40, -40}, Rgb(140, 140, 148)},  // the neutral placeholder
  };
  for (const auto& c : cases) {
    auto& s = Put(root(), c.image, 0, 0, 100, 100, 1, c.tint);
    const Image img = Draw();
    EXPECT_TRUE(Near(At(img, ScreenAt(c.probe.x, c.probe.y)), c.want)) << "'" << c.image << "' at " << c.probe.x << "," << c.probe.y;
    // Destroyed at once, so the next case isn't drawn together with this sprite at the same depth.
    engine::Object::DestroyImmediate(&s.gameObject());
  }
}

TEST_F(RenderTest, EveryShapeCoversTheAreaOfItsOutline) {
  using window::Shape;
  // The word list below is indexed by the enum's value, so its order must follow the order of
  // Shape.
  for (Shape shape : {Shape::Rect, Shape::RoundedRect, Shape::Circle, Shape::Ellipse, Shape::Star, Shape::Diamond,
                      Shape::Triangle, Shape::Hexagon}) {
    // A 100 pixel square centred on (640, 360) begins at 640 - 50 = 590 and 360 - 50 = 310.
    const engine::Rect r{590, 310, 100, 100};  // the sprite below, in screen pixels
    const auto outline = window::ShapeOutline(shape, r);
    const float area = window::Area(window::FillTriangles(outline, r, {}));
    window::ShapeTable one;
    const char* word[] = {"rect", "rounded", "circle", "ellipse", "star", "diamond", "triangle", "hexagon"};
    ASSERT_TRUE(one.LoadText(std::string(R"({"sprites": [{"name": "s", "shape": ")") + word[static_cast<int>(shape)] +
                             R"(", "color": "#FFFFFF", "outline": false}]})"));
    shapes_ = one;
    auto& s = Put(root(), "s", 0, 0, 100, 100, 1);
    const Image img = Draw();
    // The counted area reaches 10 pixels past the sprite on each side, so a shape drawn too large
    // is noticed too.
    const int drawn = Lit(img, {580, 300, 120, 120});
    // Edge pixels are either counted whole or not at all, hence the 4% allowance: 400 pixels for
    // the full square of 10000.
    EXPECT_NEAR(drawn, area, area * 0.04f) << word[static_cast<int>(shape)];
    engine::Object::DestroyImmediate(&s.gameObject());
  }
}

TEST_F(RenderTest, AnUnknownNamePrintsItselfOnThePlaceholder) {
  Put(root(), "nobody_knows", 0, 0, 200, 60, 1);
  const Image img = Draw();
  // The name's letters are light on the grey placeholder.
  int light = 0;
  // The placeholder's red is about 140 and the background's 28, so only the letters get above 200.
  for (int x = -80; x < 80; ++x)
    for (int y = -10; y < 10; ++y)
      if (At(img, ScreenAt(static_cast<float>(x), static_cast<float>(y))).r > 200) ++light;
  EXPECT_GT(light, 30);
}

TEST_F(RenderTest, DepthAndPanelDepthDecideWhatIsOnTop) {
  // Drawn in the opposite order of creation: the depths decide, not the tree.
  Put(root(), "box_blue", 0, 0, 100, 100, 5);
  // Blue spans x -50 to 50 and red -30 to 70, so they overlap at 30 and only red is left at 60.
  Put(root(), "box_red", 20, 0, 100, 100, 1);
  auto& overlay = GameObject::Create("overlay", &root());
  overlay.AddComponent<ui::Panel>().depth = 3;
  Put(overlay, "box_white", 200, 0, 100, 100, 0);
  // White spans 150 to 250 and grey 170 to 270. At 230 both are present and the panel's depth
  // decides before the widget's own; at 260 only grey remains.
  Put(root(), "box_grey", 220, 0, 100, 100, 50);
  const Image img = Draw();
  EXPECT_TRUE(Near(At(img, ScreenAt(30, 0)), Rgb(0, 0, 255)));      // blue (depth 5) over red (1)
  EXPECT_TRUE(Near(At(img, ScreenAt(60, 0)), Rgb(255, 0, 0)));      // red where blue is not
  EXPECT_TRUE(Near(At(img, ScreenAt(230, 0)), Rgb(255, 255, 255)));  // the higher panel wins over depth 50
  EXPECT_TRUE(Near(At(img, ScreenAt(260, 0)), Rgb(128, 128, 128)));
}

TEST_F(RenderTest, AlphaAndPanelAlphaBlendOverWhatIsBelow) {
  Put(root(), "box_red", 0, 0, 100, 100, 1);
  Put(root(), "box_blue", 0, 0, 100, 100, 2, {1, 1, 1, 0.5f});
  auto& faded = GameObject::Create("faded", &root());
  faded.AddComponent<ui::Panel>().alpha = 0.5f;
  Put(faded, "box_white", 300, 0, 100, 100, 1);
  const Image img = Draw();
  // Half of blue over red leaves about 127.5 in each of the two channels.
  EXPECT_TRUE(Near(At(img, ScreenAt(0, 0)), Rgb(128, 0, 128), 4));
  EXPECT_TRUE(Near(At(img, ScreenAt(300, 0)),
                   Rgb((255 + kBackground.r) / 2, (255 + kBackground.g) / 2, (255 + kBackground.b) / 2), 4));
}

TEST_F(RenderTest, AClippingPanelShowsOnlyWhatIsInsideItsRegion) {
  auto& view = GameObject::Create("view", &root());
  auto& panel = view.AddComponent<ui::Panel>();
  panel.clipping = ui::Panel::Clipping::SoftClip;
  // The region reaches 50 each way from the centre, so 45 is inside and 60 and 70 are outside. The
  // sprite reaches 200, so only clipping can explain background there.
  panel.SetRect(0, 0, 100, 100);
  Put(view, "box_red", 0, 0, 400, 400, 1);
  const Image img = Draw();
  EXPECT_TRUE(Near(At(img, ScreenAt(0, 0)), Rgb(255, 0, 0)));
  EXPECT_TRUE(Near(At(img, ScreenAt(45, -45)), Rgb(255, 0, 0)));
  EXPECT_TRUE(Near(At(img, ScreenAt(60, 0)), kBackground));
  EXPECT_TRUE(Near(At(img, ScreenAt(0, -70)), kBackground));
}

TEST_F(RenderTest, FilledSpritesDrawOnlyTheirFill) {
  using Dir = ui::Sprite::FillDirection;
  // The sprite spans -100 to 100. A horizontal quarter fills -100 to -50, or 50 to 100 when
  // inverted, and a vertical half fills the lower side. The two Radial90 probes mirror each other
  // across the diagonal from the lower left corner, so exactly the half above it must be filled.
  struct Case {
    Dir direction;
    bool invert;
    float amount;
    Vector2 filled, empty;  // probes from the centre of a 200 x 200 sprite
  } cases[] = {
      {Dir::Horizontal, false, 0.25f, {-80, 0}, {-20, 0}},
      {Dir::Horizontal, true, 0.25f, {80, 0}, {20, 0}},
      {Dir::Vertical, false, 0.5f, {0, -50}, {0, 50}},
      {Dir::Radial360, false, 0.25f, {50, 50}, {-50, 50}},
      {Dir::Radial180, false, 0.5f, {-50, -50}, {50, -50}},
      {Dir::Radial90, false, 0.5f, {-70, 20}, {20, -70}},
  };
  for (const auto& c : cases) {
    auto& s = Put(root(), "box_white", 0, 0, 200, 200, 1);
    s.type = ui::Sprite::Type::Filled;
    s.fillDirection = c.direction;
    s.invert = c.invert;
    s.SetFillAmount(c.amount);
    const Image img = Draw();
    EXPECT_TRUE(Near(At(img, ScreenAt(c.filled.x, c.filled.y)), Rgb(255, 255, 255))) << static_cast<int>(c.direction);
    EXPECT_TRUE(Near(At(img, ScreenAt(c.empty.x, c.empty.y)), kBackground)) << static_cast<int>(c.direction);
    engine::Object::DestroyImmediate(&s.gameObject());
  }
}

TEST_F(RenderTest, AProgressBarDrawsItsValue) {
  auto& back = Put(root(), "box_grey", 0, 0, 400, 40, 1);
  auto& front = Put(root(), "box_red", 0, 0, 400, 40, 2);
  auto& bar = back.gameObject().AddComponent<ui::ProgressBar>();
  bar.foregroundWidget = &front;
  bar.backgroundWidget = &back;
  bar.SetValue(0.3f);
  // Gives the bar its update before the picture is taken. At 0.3 the front covers 0.3 * 400 = 120
  // pixels, from -200 to -80, and the probes at -90 and -70 sit on either side of that edge.
  Step();
  const Image img = Draw();
  EXPECT_TRUE(Near(At(img, ScreenAt(-190, 0)), Rgb(255, 0, 0)));
  EXPECT_TRUE(Near(At(img, ScreenAt(-90, 0)), Rgb(255, 0, 0)));  // 27.5% along
  EXPECT_TRUE(Near(At(img, ScreenAt(-70, 0)), Rgb(128, 128, 128)));  // 32.5% along
  EXPECT_TRUE(Near(At(img, ScreenAt(190, 0)), Rgb(128, 128, 128)));
}

TEST_F(RenderTest, LabelsDrawTheirMarkupRunsInTheirColoursAndWeights) {
  auto& label = ui::Tools::AddWidget<ui::Label>(root(), "text", 600, 60);
  label.fontSize = 40;
  label.alignment = ui::Label::Alignment::Left;
  label.SetText("[FF0000]RRRRRR[-] [00FF00]GGGGGG[-]");
  Image img = Draw();
  // Without fonts labels are left out, so the test stops here with the cause instead of failing on
  // pixel counts.
  ASSERT_TRUE(window::OffscreenCanvas(8, 8, shapes_).hasFonts()) << "DejaVu Sans is not installed (fonts-dejavu-core)";
  // These capture nothing, which lets them convert to the plain function pointer that Lit takes.
  auto red = [](Pixel p) { return p.r > 150 && p.g < 80 ? 1 : 0; };
  auto green = [](Pixel p) { return p.g > 150 && p.r < 80 ? 1 : 0; };
  // The runs follow one another: every red pixel lies left of every green one.
  int redRight = -1, greenLeft = 1 << 30, reds = 0, greens = 0;
  for (int x = 300; x < 980; ++x)
    for (int y = 320; y < 400; ++y) {
      const Pixel p = At(img, {static_cast<float>(x), static_cast<float>(y)});
      if (red(p)) redRight = std::max(redRight, x), ++reds;
      if (green(p)) greenLeft = std::min(greenLeft, x), ++greens;
    }
  // The counts matter for the order check too: with no red at all, redRight would stay at -1 and
  // pass it.
  EXPECT_GT(reds, 100);
  EXPECT_GT(greens, 100);
  EXPECT_LT(redRight, greenLeft);
  EXPECT_GE(redRight, 340) << "the text starts at the label's left edge";

  // A bold run covers more of the screen than the same text in the regular weight.
  label.SetText("[FF0000]RRRRRR GGGGGG[-]");
  // Same text, colour and area in both pictures, so the weight is the only difference. Bold has to
  // cover over a tenth more.
  const int regular = Lit(Draw(), {340, 330, 600, 60}, red);
  label.SetText("[FF0000][b]RRRRRR GGGGGG[/b][-]");
  const int bold = Lit(Draw(), {340, 330, 600, 60}, red);
  EXPECT_GT(bold, regular + regular / 10);
}

TEST_F(RenderTest, LabelsWrapToTheirWidthAndFollowTheirAlignment) {
  auto& label = ui::Tools::AddWidget<ui::Label>(root(), "text", 200, 200);
  label.fontSize = 20;
  label.overflowMethod = ui::Label::Overflow::ClampContent;
  label.SetText("one two three four five six seven eight nine ten eleven twelve");
  // y grows upwards here, so top keeps the largest lit y and bottom the smallest. If nothing is
  // lit, their difference is negative and the wrapping check fails.
  struct Spread {
    float meanX = 0;
    int top = -1, bottom = 1 << 30;
  };
  auto spread = [&](const Image& img) {
    Spread out;
    long sum = 0, n = 0;
    for (int y = 0; y < 720; ++y)
      for (int x = 0; x < 1280; ++x)
        if (Lit(img, {static_cast<float>(x), static_cast<float>(y), 1, 1}) > 0) {
          sum += x, ++n;
          out.top = std::max(out.top, y), out.bottom = std::min(out.bottom, y);
          // The label is 200 wide around 640, from 540 to 740, with 2 pixels of slack for the
          // edges of letters.
          EXPECT_TRUE(x >= 538 && x < 742) << "lit outside the label's width at x " << x;
        }
    out.meanX = n ? static_cast<float>(sum) / static_cast<float>(n) : 0;
    return out;
  };
  label.alignment = ui::Label::Alignment::Left;
  const Spread left = spread(Draw());
  label.alignment = ui::Label::Alignment::Right;
  const Spread right = spread(Draw());
  EXPECT_GT(left.top - left.bottom, 3 * 20) << "the words wrap onto several lines";
  EXPECT_GT(right.meanX, left.meanX + 10);
}

TEST_F(RenderTest, WithoutAFontLabelsAreLeftOutAndTheRestIsDrawn) {
  auto& label = ui::Tools::AddWidget<ui::Label>(root(), "text", 600, 60);
  label.SetText("hello");
  Put(root(), "box_red", 300, 0, 100, 100, 1);
  // Opened before Draw, because the canvas looks for its fonts as it is made.
  engine::LogCapture log;
  const Image img = Draw(1280, 720, {dir_.path() + "/none.ttf", dir_.path() + "/none-bold.ttf"});
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no font file found"));
  // Counts only up to x 640, well clear of the red box, which begins at 890.
  EXPECT_EQ(Lit(img, {340, 330, 300, 60}), 0);
  EXPECT_TRUE(Near(At(img, ScreenAt(300, 0)), Rgb(255, 0, 0)));
}

TEST_F(RenderTest, TheScreenIsStretchedToTheOutputAndItsTopIsAtTheTop) {
  Put(root(), "box_red", 0, 260, 100, 100, 1);  // screen y 570..670: near the top
  const Image img = Draw(640, 360);
  // Half the size: the box covers columns 295..345 and rows 25..75 from the top.
  EXPECT_TRUE(Near(img.At(320, 50), Rgb(255, 0, 0)));
  EXPECT_TRUE(Near(img.At(320, 85), kBackground));
  // Where the box would be if the picture were upside down: 360 - 50 = 310.
  EXPECT_TRUE(Near(img.At(320, 310), kBackground));
  EXPECT_TRUE(Near(img.At(355, 50), kBackground));
}

TEST_F(RenderTest, AnEngineCameraGivesTheBackground) {
  GameObject::Create("camera").AddComponent<engine::Camera>().backgroundColor = {0, 0.5f, 0, 1};
  const Image img = Draw();
  // Half of 255 rounds to 128. The corner holds no widget, so it shows the bare background.
  EXPECT_TRUE(Near(img.At(10, 10), Rgb(0, 128, 0)));
}

}  // namespace
}  // namespace windowtest
