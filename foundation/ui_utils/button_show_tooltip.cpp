#include "foundation/ui_utils/button_show_tooltip.h"

#include "foundation/popups/modals.h"
#include "platform/ui/button.h"
#include "platform/ui/event_delegate.h"
#include "platform/ui/localization.h"

std::string ButtonShowTooltip::TooltipText() const {
  // A missing key is warned about by the toolkit, which then gives the key back.
  std::string text = ui::Localization::Get(tagText);
  return text.empty() ? tagText : text;
}

void ButtonShowTooltip::OnClickTooltip() { Modals::ShowTooltip(TooltipText(), transform().position()); }

void ButtonShowTooltip::Awake() {
  if (auto* button = GetComponent<ui::Button>())
    ui::EventDelegate::Add(button->onClick, ui::EventDelegate(this, "OnClickTooltip"));
}
