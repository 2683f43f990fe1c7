#pragma once
// The inline text markup of labels: "[RRGGBBAA]" (or "[RRGGBB]", keeping the alpha in force)
// pushes a colour, "[-]" pops it, "[b]"/"[/b]" turn bold on and off (also "[i]", "[u]", "[s]"
// for italic, underline and strike). Anything else in brackets is plain text. Parsing yields
// runs of uniform style that a renderer draws one after another.

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/types.h"

namespace ui {

struct TextRun {
  std::string text;
  Color color = Color::White();
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  friend bool operator==(const TextRun&, const TextRun&) = default;
};

// Splits marked-up text into runs. `base` is the colour outside any colour tag; "[-]" never pops
// below it. Adjacent text of one style forms one run; empty runs are dropped.
std::vector<TextRun> ParseMarkup(std::string_view text, Color base = Color::White());
// The text without its markup.
std::string StripMarkup(std::string_view text);
// "[RRGGBBAA]" for a colour, the form the markup reads.
std::string EncodeColor(Color color);

}  // namespace ui
