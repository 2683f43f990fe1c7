#pragma once
// One effect row of the card description popup: the effect's icon at a fixed height, its
// localised title with a tooltip explaining it, and its value at the card's level, with the
// unit the card's row names after it.

#include <string>

#include "foundation/ui_utils/button_show_tooltip.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/ui/label.h"
#include "platform/ui/sprite.h"

class CardEffectDescription : public engine::Component {
 public:
  // Every icon is drawn this tall; its width follows the image's own proportions.
  static constexpr int kIconHeight = 118;
  // The tooltip of an effect is this prefix followed by the effect's title key.
  static constexpr const char* kTooltipPrefix = "TooltipCard";

  engine::Handle<ui::Sprite> effectIconSprite;
  engine::Handle<ButtonShowTooltip> effectTooltip;
  engine::Handle<ui::Label> effectTitle;
  engine::Handle<ui::Label> effectValue;

  void SetEffectDescription(const std::string& iconName, const std::string& effectTitleKey, float value,
                            const std::string& conditionText);

  // The value as the row shows it: cut to one decimal towards minus infinity, in its shortest
  // form; 0 shows "-", or the condition's text alone when the row has one.
  static std::string ValueText(float value, const std::string& conditionText);
  // The icon's width at kIconHeight for an image of that size (halves round to even); square
  // when the image's size is unknown.
  static int IconWidth(int imageWidth, int imageHeight);
};
