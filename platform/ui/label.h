#pragma once
// A text widget. With `supportEncoding` its text is read as inline markup (markup.h); the runs a
// renderer draws come from `runs()`. Until a font is loaded the printed size is estimated from
// the character count (half the font size per character, one font size per line), which is what
// the resizing overflow modes use.

#include <string>
#include <vector>

#include "platform/ui/markup.h"
#include "platform/ui/widget.h"

namespace ui {

class Label : public Widget {
 public:
  enum class Overflow { ShrinkContent, ClampContent, ResizeFreely, ResizeHeight };
  enum class Alignment { Automatic, Left, Center, Right, Justified };

  int fontSize = 16;
  bool supportEncoding = true;
  Overflow overflowMethod = Overflow::ShrinkContent;
  Alignment alignment = Alignment::Automatic;
  std::string font;  // the font's name, for the renderer
  int spacingY = 0;

  const std::string& text() const { return m_text; }
  void SetText(std::string text);
  // The text without markup (the text itself when encoding is off).
  std::string processedText() const;
  // The runs to draw, in the label's colour space (not yet tinted by its colour and alpha).
  std::vector<TextRun> runs() const;
  // The estimated size of the printed text in interface pixels.
  Vector2 printedSize() const;

 private:
  void ApplyOverflow();
  std::string m_text;
};

}  // namespace ui
