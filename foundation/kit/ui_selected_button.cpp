/*
 * Awake stores the plain name before Start first applies the look; later changes build on that
 * stored name, so the suffix never piles up.
 */
#include "foundation/kit/ui_selected_button.h"

#include "platform/ui/sprite.h"

namespace com::qor::standards {

void UISelectedButton::Awake() {
  ui::Sprite* s = GetComponent<ui::Sprite>();
  sprite = s;
  if (s) defaultSpriteName = s->spriteName;
}

void UISelectedButton::Start() {
  // Overrides a selection made through SetIsSelected before Start ran.
  isSelected = startSelected;
  UpdateSprite();
}

void UISelectedButton::SetIsSelected(bool selected) {
  isSelected = selected;
  UpdateSprite();
}

void UISelectedButton::UpdateSprite() {
  ui::Sprite* s = sprite.Get();
  if (!s) return;
  s->SetSpriteName(isSelected ? defaultSpriteName + selectedSpriteNameSuffix : defaultSpriteName);
}

}  // namespace com::qor::standards
