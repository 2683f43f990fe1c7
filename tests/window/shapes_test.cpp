/*
 * Checks how a sprite's name is turned into a drawing style and how a shape and a fill become
 * triangles. The first tests load JSON into a ShapeTable and ask Lookup for styles, both after
 * good loads and after refused ones, where the earlier contents must survive. The mesh tests pass
 * the points from ShapeOutline to FillTriangles and judge the result by its area and by the points
 * it covers, so they hold however the surface is cut up.
 */
#include <gtest/gtest.h>

#include "platform/window/mesh.h"
#include "platform/window/shapes.h"
#include "tests/support/world_fixture.h"

namespace windowtest {
namespace {

using window::Shape;
using window::ShapeTable;

// The entries overlap on purpose: "faction_red" matches one exact name and two prefixes. Later
// tests count on exactly five entries, exact names and prefixes together, and on there being no
// entry for "b".
constexpr const char* kTable = R"({"sprites": [
  {"prefix": "icon_", "shape": "circle", "color": "#4A90D9", "label": true},
  {"name": "icon_exp", "shape": "star", "color": "#7ED957"},
  {"prefix": "faction_", "shape": "diamond", "color": "#9A9A9A"},
  {"prefix": "faction_r", "shape": "rect", "color": "#112233"},
  {"name": "faction_red", "shape": "diamond", "color": "#E05A4F80", "outline": false}
]})";

using ShapeTableTest = testsupport::WorldTest;

// The longer prefix "faction_r" is listed after "faction_", so a lookup that stopped at the first
// matching prefix would give "faction_roxo" a diamond instead of a rectangle. A name without a
// match still gets a style: the placeholder, marked unknown and showing its name.
TEST_F(ShapeTableTest, ExactNamesBeatPrefixesAndTheLongestPrefixWins) {
  ShapeTable table;
  ASSERT_TRUE(table.LoadText(kTable));
  struct Case {
    const char* name;
    Shape shape;
    bool known;
    // Follows the entry's "label", which counts as false when left out; only "icon_" sets it here.
    bool showName;
  } cases[] = {
      {"icon_exp", Shape::Star, true, false},      // exact over "icon_"
      {"icon_fogo", Shape::Circle, true, true},    // prefix
      {"faction_red", Shape::Diamond, true, false},  // exact over both prefixes
      {"faction_roxo", Shape::Rect, true, false},  // the longer prefix
      {"faction_blue", Shape::Diamond, true, false},
      {"my_icon_x", Shape::Placeholder, false, true},  // a prefix only counts at the start
      {"", Shape::Placeholder, false, true},
  };
  for (const auto& c : cases) {
    const auto style = table.Lookup(c.name);
    EXPECT_EQ(style.shape, c.shape) << c.name;
    EXPECT_EQ(style.known, c.known) << c.name;
    EXPECT_EQ(style.showName, c.showName) << c.name;
  }
  const auto red = table.Lookup("faction_red");
  EXPECT_FALSE(red.outline);
  // The colour is #E05A4F80: red is 0xE0, 224 of 255 or about 0.878, and the last pair is alpha,
  // 128 of 255 or about 0.502.
  EXPECT_NEAR(red.color.r, 0xE0 / 255.f, 1e-6);
  EXPECT_NEAR(red.color.a, 0x80 / 255.f, 1e-6);
}

// Loading is all or nothing: each bad text is loaded over a good table, which must keep its old
// entries and log the reason.
TEST_F(ShapeTableTest, AFaultyFileIsRefusedWholeAndTheTableStaysAsItWas) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"{", "not valid JSON"},
      {R"({"sprite": []})", "a \"sprites\" list is missing"},
      {R"({"sprites": [7]})", "entry 0 is not an object"},
      {R"({"sprites": [{"shape": "rect", "color": "#000000"}]})", "needs exactly one of"},
      {R"({"sprites": [{"name": "a", "prefix": "a", "shape": "rect", "color": "#000000"}]})", "needs exactly one of"},
      {R"({"sprites": [{"name": "", "shape": "rect", "color": "#000000"}]})", "empty or non-text name"},
      {R"({"sprites": [{"name": "a", "shape": "blob", "color": "#000000"}]})", "(\"a\") has no known shape"},
      {R"({"sprites": [{"name": "a", "shape": "rect", "color": "red"}]})", "needs a colour"},
      {R"({"sprites": [{"name": "a", "shape": "rect", "color": "#00000"}]})", "needs a colour"},
      {R"({"sprites": [{"name": "a", "shape": "rect", "color": "#000000", "label": "yes"}]})", "non-boolean \"label\""},
      // A good entry before the fault is not kept either.
      {R"({"sprites": [{"name": "b", "shape": "rect", "color": "#000000"},
                       {"name": "b", "shape": "star", "color": "#000000"}]})", "\"b\" is listed twice"},
  };
  // A new table and a new log capture for each case keep one case's entries or messages from
  // satisfying the next.
  for (const auto& c : cases) {
    ShapeTable table;
    ASSERT_TRUE(table.LoadText(kTable));
    engine::LogCapture log;
    EXPECT_FALSE(table.LoadText(c.text, "test.json")) << c.text;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Sprite shapes test.json: ")) << c.text;
    // Only a fragment of the message is matched, so the rest of its wording may change freely.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.error)) << c.text;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "the table is unchanged")) << c.text;
    EXPECT_EQ(table.size(), 5u) << c.text;
    EXPECT_EQ(table.Lookup("icon_exp").shape, Shape::Star) << c.text;
    // No prefix in kTable matches "b", so it could be known only if the first entry of the
    // duplicate case had been kept.
    EXPECT_FALSE(table.Lookup("b").known) << c.text;
  }
}

TEST_F(ShapeTableTest, AMissingFileIsLoggedAndChangesNothing) {
  ShapeTable table;
  ASSERT_TRUE(table.LoadText(kTable));
  engine::LogCapture log;
  EXPECT_FALSE(table.LoadFile(dir_.path() + "/none.json"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "cannot open the file"));
  EXPECT_EQ(table.size(), 5u);
}

// A name the table does not know would be drawn as a placeholder, so this list guards the data
// file against lost entries.
TEST_F(ShapeTableTest, TheShippedTableKnowsTheNamesTheScreensUse) {
  ShapeTable table;
  engine::LogCapture log;
  ASSERT_TRUE(table.LoadFile(window::DefaultShapesFile()));
  for (const char* name : {"frame_common", "hero18", "icon_fogo", "icon_exp", "faction_red", "faction_yellow",
                           "star_full", "star_empty", "btn_play", "rei1", "exp_legendary", "Moeda", "Diamante",
                           "common", "legendary", "melee", "arrow", "Amarelo", "placa1", "baus2", "ornament_1"})
    EXPECT_TRUE(table.Lookup(name).known) << name;
  // The two stars of a rating must be told apart.
  EXPECT_NE(table.Lookup("star_full").color, table.Lookup("star_empty").color);
  // The capture began before the load, so this covers the file's parsing as well as the lookups.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// The leading # is required and the digits may be in either case. Six digits mean full opacity; an
// eighth-digit form carries alpha in its last pair.
TEST(HexColour, ReadsSixOrEightDigitsOnly) {
  engine::Color c;
  EXPECT_TRUE(window::ParseHexColor("#FF8000", &c));
  EXPECT_EQ(c, (engine::Color{1.f, 128 / 255.f, 0.f, 1.f}));
  EXPECT_TRUE(window::ParseHexColor("#ff800040", &c));
  EXPECT_NEAR(c.a, 64 / 255.f, 1e-6);
  // In turn: empty, no #, five digits, seven digits, a letter outside hex, and ten digits.
  for (const char* bad : {"", "FF8000", "#FF800", "#FF8000F", "#GG8000", "#FF8000FF00"})
    EXPECT_FALSE(window::ParseHexColor(bad, &c)) << bad;
}

// ---- the triangles of shapes and fills

using window::Fill;
using Dir = ui::Sprite::FillDirection;

// A default Fill covers the whole shape. Inverting changes which part is covered, not how much:
// 0.3 of the 100 by 100 square is 3000 either way.
TEST(ShapeMesh, FillsCoverTheirShareOfTheShape) {
  const engine::Rect square{10, 20, 100, 100};
  const auto outline = window::ShapeOutline(Shape::Rect, square);
  const float full = window::Area(window::FillTriangles(outline, square, {}));
  EXPECT_NEAR(full, 100 * 100, 1);
  // Radial sweeps are linear in area only at the shape's symmetries, which is where they are
  // checked.
  struct Case {
    Dir direction;
    float amount;
    bool invert;
  } cases[] = {
      {Dir::Horizontal, 0.3f, false}, {Dir::Horizontal, 0.3f, true}, {Dir::Vertical, 0.7f, false},
      {Dir::Vertical, 0.7f, true},    {Dir::Radial360, 0.25f, false}, {Dir::Radial360, 0.5f, false},
      {Dir::Radial360, 0.75f, false}, {Dir::Radial360, 0.75f, true},  {Dir::Radial180, 0.5f, false},
      {Dir::Radial90, 0.5f, false},   {Dir::Horizontal, 0.f, false},  {Dir::Radial360, 1.f, false},
  };
  // An amount between the symmetries would fail here: a twelfth of a full turn from twelve o'clock
  // cuts a triangle 50 high and about 28.9 wide, area 722, while a twelfth of the square is 833.
  for (const auto& c : cases) {
    const float area = window::Area(window::FillTriangles(outline, square, Fill{c.direction, c.amount, c.invert}));
    EXPECT_NEAR(area, full * c.amount, 2) << static_cast<int>(c.direction) << " " << c.amount << " " << c.invert;
  }
}

// Area alone cannot tell one quarter from another, so this looks at the centres of the quadrants.
// Here y grows upwards.
TEST(ShapeMesh, ARadialFillStartsAtTwelveAndSweepsClockwise) {
  const engine::Rect square{0, 0, 100, 100};
  const auto outline = window::ShapeOutline(Shape::Rect, square);
  auto covers = [](const std::vector<window::Triangle>& tris, window::Point p) {
    for (const auto& t : tris) {
      // The cross product's sign tells on which side of the line from a to b the point p lies;
      // zero means on the line.
      auto side = [&](window::Point a, window::Point b) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
      const float d1 = side(t.a, t.b), d2 = side(t.b, t.c), d3 = side(t.c, t.a);
      // Accepting all signs alike, positive or negative, makes the test independent of the
      // triangles' winding. Zero counts as inside because (75, 75) is on the square's diagonal,
      // where two triangles may meet.
      if ((d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0)) return true;
    }
    return false;
  };
  const auto quarter = window::FillTriangles(outline, square, Fill{Dir::Radial360, 0.25f, false});
  EXPECT_TRUE(covers(quarter, {75, 75}));   // top right
  EXPECT_FALSE(covers(quarter, {25, 75}));  // top left
  EXPECT_FALSE(covers(quarter, {75, 25}));  // bottom right
  // Inverted, the sweep also starts at twelve but runs the other way, into the top left.
  const auto inverted = window::FillTriangles(outline, square, Fill{Dir::Radial360, 0.25f, true});
  EXPECT_TRUE(covers(inverted, {25, 75}));
  EXPECT_FALSE(covers(inverted, {75, 75}));
}

TEST(ShapeMesh, EveryShapeStaysInsideItsRectangle) {
  // Twice as wide as high and away from the origin: a circle sized by the width would reach from y
  // = -15 to 65 and fail the bounds.
  const engine::Rect r{5, 5, 80, 40};
  for (Shape s : {Shape::Rect, Shape::RoundedRect, Shape::Circle, Shape::Ellipse, Shape::Star, Shape::Diamond,
                  Shape::Triangle, Shape::Hexagon, Shape::Placeholder}) {
    const auto outline = window::ShapeOutline(s, r);
    // Fewer than three points enclose nothing, so the remaining checks would mean little.
    ASSERT_GE(outline.size(), 3u) << static_cast<int>(s);
    for (const auto& p : outline) {
      EXPECT_GE(p.x, r.x - 0.01f) << static_cast<int>(s);
      EXPECT_LE(p.x, r.x + r.width + 0.01f) << static_cast<int>(s);
      EXPECT_GE(p.y, r.y - 0.01f) << static_cast<int>(s);
      EXPECT_LE(p.y, r.y + r.height + 0.01f) << static_cast<int>(s);
    }
    // An outline collapsed to a line or a point would pass the bounds checks; a positive area
    // rules that out.
    EXPECT_GT(window::Area(window::FillTriangles(outline, r, {})), 0) << static_cast<int>(s);
  }
}

}  // namespace
}  // namespace windowtest
