/*
 * Gives the object a collider if it lacks one, and raises onClick only while enabled and
 * interactable.
 */
#include "platform/ui/simple/button.h"

#include "platform/ui/collider.h"

namespace ui::simple {

void Button::Awake() {
  if (!GetComponent<BoxCollider>()) gameObject().AddComponent<BoxCollider>();
}

void Button::OnClick() {
  if (!interactable || !isActiveAndEnabled()) return;
  onClick.Invoke();
}

}  // namespace ui::simple
