/*
 * Places a text bubble at a world position and hides it on a touch. ShowTooltip writes the text,
 * moves the bubble and refits the box, and Update waits for an ended touch. Two flags link them:
 * OnEnable sets _hasEnabled, ShowTooltip turns it into _canClose, and Update closes only when
 * _canClose is set. The object has to be enabled before ShowTooltip for a bubble to count as
 * fresh.
 */
#include "foundation/popups/popup_tooltip.h"

#include "platform/engine/input.h"
#include "platform/ui/label.h"
#include "platform/ui/tools.h"
#include "platform/ui/widget.h"

std::string PopupTooltip::DescriptionText() const {
  auto* label = descriptionLabel.Get();
  return label ? label->text() : std::string();
}

// A bubble at 400 gives -150 and one at -400 gives 150; exactly 300 or -300 still gives 0.
float PopupTooltip::LabelOffsetFor(float bubbleX) {
  if (bubbleX > 300.f) return -150.f;
  if (bubbleX < -300.f) return 150.f;
  return 0.f;
}

void PopupTooltip::ShowTooltip(const std::string& text, engine::Vector3 position) {
  ui::Label* label = descriptionLabel.Get();
  // The same text again leaves the bubble where it is, even when `position` differs.
  if (label && text == label->text()) {
    _canClose = true;
    return;
  }
  if (label) label->SetText(text);
  if (engine::GameObject* bubble = tooltip.Get()) {
    // The world position as a vector in the bubble's frame: the engine composes scale only, so
    // undoing the bubble's world scale is the whole inverse (its offset is deliberately ignored).
    engine::Transform& t = bubble->transform();
    const engine::Vector3 s = t.lossyScale();
    // A zero scale yields 0 instead of a division by zero. At scale 0.5, a world x of 100 becomes
    // a local x of 200.
    auto div = [](float a, float b) { return b == 0 ? 0.f : a / b; };
    const engine::Vector3 local{div(position.x, s.x), div(position.y, s.y), div(position.z, s.z)};
    t.localPosition = {local.x, local.y - 50.f, local.z};
    if (label) label->transform().localPosition.x = LabelOffsetFor(t.localPosition.x);
  }
  if (auto* box = boxWidget.Get()) box->UpdateAnchors();
  if (_hasEnabled) {
    _hasEnabled = false;
    _canClose = true;
  } else {
    _canClose = false;
  }
}

void PopupTooltip::OnEnable() { _hasEnabled = true; }

void PopupTooltip::Update() {
  if (engine::Input::touchCount() <= 0 || engine::Input::GetTouch(0).phase != engine::TouchPhase::Ended) return;
  if (_canClose) {
    // Without clearing the text, showing the same words again would take ShowTooltip's early
    // return and leave the bubble at its old place.
    if (auto* label = descriptionLabel.Get()) label->SetText("");
    ui::Tools::SetActive(gameObject(), false);
  }
  _canClose = true;
}
