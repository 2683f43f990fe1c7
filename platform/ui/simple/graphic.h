#pragma once
// The engine's own simple interface layer, beside the toolkit: a few plain components that kit
// scenes place (a button with click listeners, a toggle, graphics with a colour, an image with its
// rectangle). They sit on the toolkit's widgets, so the toolkit's draw list and pointer events
// carry them: the window draws them like any widget and the topmost one under the pointer hears
// the click.

#include <string>

#include "platform/ui/sprite.h"

namespace ui::simple {

// Something drawn in one colour: a plain area of it unless an image is named.
class Graphic : public Sprite {};

// A graphic showing an image, with its rectangle in its own object's space.
class Image : public Graphic {
 public:
  const std::string& sprite() const { return spriteName; }
  void SetSprite(std::string name) { SetSpriteName(std::move(name)); }
  // x and y the bottom-left corner relative to the object's position (the pivot moves it).
  Rect rect() const;
};

}  // namespace ui::simple
