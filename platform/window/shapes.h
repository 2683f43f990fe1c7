#pragma once
// Sprites by name without art. A content file maps sprite names, or the prefixes that families
// of names share ("icon_", "faction_"), to a shape and a colour that the renderer draws, so every
// screen is legible before any picture exists. A name the table does not know gets a neutral
// placeholder that prints the name, which makes a missing entry easy to spot.

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"

namespace window {

enum class Shape { Rect, RoundedRect, Circle, Ellipse, Star, Diamond, Triangle, Hexagon, Placeholder };

struct ShapeStyle {
  Shape shape = Shape::Placeholder;
  engine::Color color{0.55f, 0.55f, 0.58f, 1.f};
  bool outline = true;    // a darker rim, so neighbouring shapes of one colour stay apart
  bool showName = false;  // print the sprite's name on it
  bool known = false;     // false: the name matched nothing and this is the placeholder
};

// "rect", "rounded", ... as written in the content file; false for an unknown word.
bool ParseShape(std::string_view word, Shape* out);
// "#RRGGBB" or "#RRGGBBAA"; false for anything else.
bool ParseHexColor(std::string_view text, engine::Color* out);

class ShapeTable {
 public:
  // Reads the table from JSON text:
  //   {"sprites": [{"name": "star_full", "shape": "star", "color": "#FFD23C"},
  //                {"prefix": "icon_", "shape": "circle", "color": "#4A90D9", "label": true}]}
  // `outline` (default true) and `label` (default false) are optional. A file with any fault
  // is refused whole, with a logged error naming `origin`, and the table stays as it was.
  bool LoadText(std::string_view json, std::string_view origin = "shapes");
  bool LoadFile(const std::string& path);

  // An exact name first, then the longest matching prefix, else the placeholder.
  ShapeStyle Lookup(std::string_view spriteName) const;
  std::size_t size() const { return m_entries.size(); }

 private:
  struct Entry {
    std::string key;
    bool prefix = false;
    ShapeStyle style;
  };
  std::vector<Entry> m_entries;
};

// The shipped table: $ZUNT_CONTENT_DIR/sprites/shapes.json when that is set, else the content
// folder of the source tree this was built from.
std::string DefaultShapesFile();

}  // namespace window
