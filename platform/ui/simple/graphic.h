#pragma once
// The engine's own simple interface layer, beside the toolkit: a few plain components that kit
// scenes place (a button with click listeners, a toggle, graphics with a colour, an image with its
// rectangle). They sit on the toolkit's widgets, so the toolkit's draw list and pointer events
// carry them: the window draws them like any widget and the topmost one under the pointer hears
// the click.

#include <string>

#include "platform/ui/pointer.h"
#include "platform/ui/simple/pointer_events.h"
#include "platform/ui/sprite.h"

namespace ui::simple {

// Something drawn in one colour: a plain area of it unless an image is named. When its object
// catches the pointer it passes the press, drags and release on to the pointer handlers of its
// object (see pointer_events.h).
class Graphic : public Sprite, public PointerHandler {
 public:
  void OnPress(bool isPressed) override;
  void OnDrag(Vector2 delta) override;

 private:
  // What the handlers of the object hear; only the object's first graphic speaks for it.
  template <class Handler, class Call>
  void Relay(Call call);
  PointerEventData Event(Vector2 delta) const;
  Vector2 m_pressPosition;
};

// A graphic showing an image, with its rectangle in its own object's space.
class Image : public Graphic {
 public:
  const std::string& sprite() const { return spriteName; }
  void SetSprite(std::string name) { SetSpriteName(std::move(name)); }
  // x and y the bottom-left corner relative to the object's position (the pivot moves it).
  Rect rect() const;
  // The image's position relative to the centre of its parent's rectangle (the parent's position
  // when the parent has no widget), in the parent's interface pixels: where an image anchored at
  // its parent's middle sits.
  Vector2 anchoredPosition() const;
  void SetAnchoredPosition(Vector2 position);

 private:
  Vector2 ParentCentre() const;
};

}  // namespace ui::simple
