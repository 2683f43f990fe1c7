/*
 * Fills one effect row of the card description: icon, title, tooltip tag and value text.
 * SetEffectDescription drives it, taking the icon's size from IconWidth and the text from
 * ValueText, both of which work from their arguments alone.
 */
#include "shell/card_description/card_effect_description.h"

#include <charconv>
#include <cmath>

#include "platform/ui/localization.h"

namespace {

// Shortest digits that read back as the same float: 14.5 rather than 14.5000000.
std::string GeneralForm(float value) {
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  // to_chars writes no terminating zero, so the string is made from the range up to `end`.
  if (error != std::errc()) return "-";
  return std::string(buffer, end);
}

}  // namespace

std::string CardEffectDescription::ValueText(float value, const std::string& conditionText) {
  // In single precision, as the value itself was computed: 2.25 becomes 2.2, -1.25 becomes -1.3.
  const float shown = std::floor(value * 10.f) / 10.f;
  // Tested after rounding down, so 0.05 counts as no value while -0.05 becomes -0.1 and is shown.
  // Without a value the condition stands alone, or a dash if there is none.
  const bool none = shown == 0.f;
  if (conditionText.empty()) return none ? "-" : GeneralForm(shown);
  const std::string condition = ui::Localization::Get(conditionText);
  return none ? condition : GeneralForm(shown) + " " + condition;
}

// Scales the width to the fixed icon height: an image twice as wide as high gets twice
// kIconHeight. An empty image gives a square and avoids a division by zero.
int CardEffectDescription::IconWidth(int imageWidth, int imageHeight) {
  if (imageWidth <= 0 || imageHeight <= 0) return kIconHeight;
  // nearbyint keeps the default rounding mode, which sends halves to the even neighbour.
  return static_cast<int>(
      std::nearbyint(static_cast<double>(imageWidth) / static_cast<double>(imageHeight) * kIconHeight));
}

// Each handle is checked by itself, so a row lacking one part still gets the others filled.
void CardEffectDescription::SetEffectDescription(const std::string& iconName, const std::string& effectTitleKey,
                                                 float value, const std::string& conditionText) {
  if (ui::Sprite* icon = effectIconSprite.Get()) {
    icon->SetSpriteName(iconName);
    // Looked up after the new name is set, since the size must come from the new image; if none is
    // found, the icon becomes square.
    const ui::AtlasSprite* image = icon->GetAtlasSprite();
    icon->SetDimensions(image ? IconWidth(image->width, image->height) : kIconHeight, kIconHeight);
  }
  if (ui::Label* title = effectTitle.Get()) title->SetText(ui::Localization::Get(effectTitleKey));
  if (ButtonShowTooltip* tooltip = effectTooltip.Get()) tooltip->tagText = kTooltipPrefix + effectTitleKey;
  if (ui::Label* label = effectValue.Get()) label->SetText(ValueText(value, conditionText));
}
