#pragma once
// What a renderer needs to draw the interface: one item per visible widget, in drawing order
// (panel depth, then widget depth, then tree order), with its rectangle and clip rectangle in
// screen pixels (origin bottom-left) and its colour with the composed alpha.

#include <string>
#include <vector>

#include "platform/ui/label.h"
#include "platform/ui/sprite.h"
#include "platform/ui/types.h"

namespace ui {

struct DrawItem {
  enum class Kind { Sprite, Texture, Text };

  Kind kind = Kind::Sprite;
  const Widget* widget = nullptr;
  std::string objectName;
  int panelDepth = 0;
  int depth = 0;
  // The widget's whole rectangle, and the part of it to draw (progress bars shrink it).
  Rect rect;
  Rect drawRect;
  bool clipped = false;
  Rect clip;
  // The widget's colour with its final alpha.
  Color color = Color::White();

  // Sprites and textures.
  std::string image;  // sprite name or texture name
  std::string atlas;
  Sprite::Type spriteType = Sprite::Type::Simple;
  Sprite::FillDirection fillDirection = Sprite::FillDirection::Radial360;
  float fillAmount = 1;
  bool invert = false;
  Rect uv{0, 0, 1, 1};

  // Labels: the runs already tinted by the label's colour and alpha.
  std::vector<TextRun> runs;
  int fontSize = 0;
  std::string font;
  Label::Alignment alignment = Label::Alignment::Automatic;
};

// Items of every active, enabled, visible widget in the loaded scenes. A widget whose final
// alpha is zero, or which lies wholly outside its panel's clip region, is left out.
std::vector<DrawItem> BuildDrawList();

}  // namespace ui
