/*
 * A state change stores the state first and then pushes the matching colour to the listed
 * graphics, since Recolor reads the stored state.
 */
#include "foundation/kit/tristate_button.h"

namespace com::qor::standards {

void TristateButton::Awake() {
  // Without the flag the graphics keep their own colours, although the state already reads
  // Selected.
  if (useInitialState) SetMyState(initialState);
}

void TristateButton::SetMyState(State state) {
  m_state = state;
  Recolor();
}

void TristateButton::Recolor() {
  engine::Color color = engine::Color::White();
  switch (m_state) {
    case State::Selected:
      color = selectedColor;
      break;
    case State::Unselected:
      color = unselectedColor;
      break;
    case State::Disabled:
      color = disabledColor;
      break;
  }
  for (const auto& graphic : graphics)
    if (ui::simple::Graphic* g = graphic.Get()) g->SetColor(color);
}

}  // namespace com::qor::standards
