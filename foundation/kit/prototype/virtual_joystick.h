#pragma once
// An on-screen joystick: a pad image with the knob image as its first child. Pressing or dragging
// on the pad points `inputDir` from the pad's middle towards the pointer, x to the right and z up
// the screen, at most one long, and moves the knob a third of the way out; releasing centres it.

#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/ui/simple/graphic.h"
#include "platform/ui/simple/pointer_events.h"

namespace com::qor::standards {

class VirtualJoystick : public engine::Component,
                        public ui::simple::IPointerDownHandler,
                        public ui::simple::IDragHandler,
                        public ui::simple::IPointerUpHandler {
 public:
  engine::Handle<ui::simple::Image> jsContainer;
  engine::Handle<ui::simple::Image> joystick;
  engine::Vector3 inputDir;

  void Start() override;

  void OnPointerDown(const ui::simple::PointerEventData& eventData) override;
  void OnDrag(const ui::simple::PointerEventData& eventData) override;
  void OnPointerUp(const ui::simple::PointerEventData& eventData) override;
};

}  // namespace com::qor::standards
