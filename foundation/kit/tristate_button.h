/*
 * Select, Deselect and Disable all go through SetMyState, which stores the state and recolours at
 * once; a colour or graphic changed afterwards shows only at the next such call.
 */
#pragma once
// Colours a set of graphics by a three-way state: selected, unselected or disabled.

#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/ui/simple/graphic.h"

namespace com::qor::standards {

class TristateButton : public engine::Component {
 public:
  enum class State { Selected = 0, Unselected = 1, Disabled = 2 };

  // Read only in Awake, so changing it or `initialState` later has no effect.
  bool useInitialState = false;
  State initialState = State::Unselected;
  // An entry whose handle yields null is skipped when recolouring.
  std::vector<engine::Handle<ui::simple::Graphic>> graphics;
  engine::Color selectedColor = engine::Color::White();
  engine::Color unselectedColor{0.6f, 0.6f, 0.6f, 1.f};
  engine::Color disabledColor{0.3f, 0.3f, 0.3f, 1.f};

  State MyState() const { return m_state; }
  void Select() { SetMyState(State::Selected); }
  void Deselect() { SetMyState(State::Unselected); }
  void Disable() { SetMyState(State::Disabled); }

  void Awake() override;

 private:
  void SetMyState(State state);
  void Recolor();
  State m_state = State::Selected;
};

}  // namespace com::qor::standards
