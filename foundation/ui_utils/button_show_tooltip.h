#pragma once
// A button that opens the tooltip with the localised text of its key, at the button's position.

#include <string>

#include "platform/engine/object.h"

class ButtonShowTooltip : public engine::Component {
 public:
  // The tooltip's text key; some popups set it at run time.
  std::string tagText;

  // The button's click handler: the key's text (the key itself when that text is empty).
  void OnClickTooltip();
  // The text the tooltip would show now.
  std::string TooltipText() const;

  static void DeclareMethods(engine::MethodTable& m) { m.Add("OnClickTooltip", &ButtonShowTooltip::OnClickTooltip); }

  // Binds itself to the button on its object (once: an equal delegate is not added twice).
  void Awake() override;
};
