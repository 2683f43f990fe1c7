/*
 * Passes the click to PanelManager and ignores the result.
 */
#include "foundation/kit/return_panel_button.h"

#include "foundation/kit/panel_manager.h"

namespace com::qor::standards {

void ReturnPanelButton::OnClick() { PanelManager::Return(); }

}  // namespace com::qor::standards
