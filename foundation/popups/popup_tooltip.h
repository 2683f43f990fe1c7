#pragma once
// The small text bubble the popup service shows at a world position. It closes itself at a later
// ended touch (deactivating its own object, not through the service): a fresh one at the next
// ended touch, one that was already open and got a new text at the one after.

#include <string>

#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace ui {
class Label;
class Widget;
}  // namespace ui

class PopupTooltip : public engine::Component {
 public:
  // The bubble's object (its transform is what moves), the text and the box around it.
  engine::Handle<engine::GameObject> tooltip;
  engine::Handle<ui::Label> descriptionLabel;
  engine::Handle<ui::Widget> boxWidget;

  // The text now shown.
  std::string DescriptionText() const;
  void ShowTooltip(const std::string& text, engine::Vector3 position);

  // The label's local x for a bubble at local x `bubbleX`: it leans inwards near the screen's
  // sides so the bubble's text stays on the screen.
  static float LabelOffsetFor(float bubbleX);

  bool hasEnabled() const { return _hasEnabled; }
  bool canClose() const { return _canClose; }

  void OnEnable() override;
  void Update() override;

 private:
  bool _hasEnabled = false;
  bool _canClose = false;
};
