#include "foundation/kit/widget_extensions.h"

#include <vector>

#include "platform/engine/object.h"
#include "platform/ui/button.h"
#include "platform/ui/widget.h"

namespace com::qor::standards {

namespace {

void SetButtonRecursive(ui::Button& button, bool includeSelf, bool enabled) {
  if (includeSelf) button.SetIsEnabled(enabled);
  // A copy of the list: adding a button never changes the children, but a disabled button's
  // handlers could, and the walk must not trip over that.
  const std::vector<engine::GameObject*> children = button.gameObject().children();
  for (engine::GameObject* child : children) {
    ui::Button* childButton = child->GetComponent<ui::Button>();
    if (!childButton) childButton = &WidgetExtensions::AddUIButtonCopy(*child, button);
    childButton->SetIsEnabled(enabled);
    SetButtonRecursive(*childButton, true, enabled);
  }
}

// Colours compare as the original's engine compared them: equal within a small distance, so a
// black that went through arithmetic still counts as black.
bool IsOpaqueBlack(ui::Color c) {
  const ui::Color black = ui::Color::Black();
  const float dr = c.r - black.r, dg = c.g - black.g, db = c.b - black.b, da = c.a - black.a;
  return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

}  // namespace

void WidgetExtensions::EnableButtonRecursive(ui::Button& button, bool includeSelf) {
  SetButtonRecursive(button, includeSelf, true);
}

void WidgetExtensions::DisableButtonRecursive(ui::Button& button, bool includeSelf) {
  SetButtonRecursive(button, includeSelf, false);
}

ui::Button& WidgetExtensions::AddUIButtonCopy(engine::GameObject& go, const ui::Button& copyFrom) {
  auto& button = go.AddComponent<ui::Button>();
  button.disabledColor = copyFrom.disabledColor;
  button.SetDefaultColor(copyFrom.defaultColor());
  button.pressed = copyFrom.pressed;
  button.hover = copyFrom.hover;
  return button;
}

void WidgetExtensions::UpdateColorRecursive(ui::Widget& widget, ui::Color newColor) {
  for (engine::GameObject* child : widget.gameObject().children()) {
    auto* childWidget = child->GetComponent<ui::Widget>();
    if (!childWidget) continue;
    if (!IsOpaqueBlack(childWidget->color())) childWidget->SetColor(newColor);
    UpdateColorRecursive(*childWidget, newColor);
  }
}

}  // namespace com::qor::standards
