#pragma once
// Operations on a toolkit button's or widget's whole subtree: enabling or disabling every button
// below a button (giving a button, with the same colours, to each object that has none), and
// recolouring the widgets below a widget.

#include "platform/ui/types.h"

namespace ui {
class Button;
class Widget;
}  // namespace ui

namespace engine {
class GameObject;
}  // namespace engine

namespace com::qor::standards {

class WidgetExtensions {
 public:
  // With `includeSelf`, the button itself too. Every object below ends up carrying an enabled
  // (or disabled) button.
  static void EnableButtonRecursive(ui::Button& button, bool includeSelf);
  static void DisableButtonRecursive(ui::Button& button, bool includeSelf);
  // A new button on `go` with the disabled, default, pressed and hover colours of `copyFrom`.
  static ui::Button& AddUIButtonCopy(engine::GameObject& go, const ui::Button& copyFrom);
  // Recolours the widgets below `widget` (not `widget` itself), except those that are opaque
  // black, whose own children are still recoloured. A child without a widget stops the descent
  // into its subtree.
  static void UpdateColorRecursive(ui::Widget& widget, ui::Color newColor);
};

}  // namespace com::qor::standards
