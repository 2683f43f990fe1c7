/*
 * Opens the settings popup, building and setting up a panel first when the scene has none. The
 * tutorial check comes first, so no panel is built while it runs.
 */
#include "shell/settings/config_panel.h"

#include "foundation/popups/modals.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/ui/root.h"
#include "shell/settings/config_layout.h"
#include "shell/settings/config_view_controller.h"

namespace shell {

void ShowConfigPanel() {
  if (Modals::HasInitTutorial()) {
    engine::Log::Info("Settings: the panel stays shut while the tutorial runs");
    return;
  }
  auto* controller = engine::Object::FindObjectOfType<ConfigViewController>();
  if (!controller) {
    const auto roots = ui::Root::list();
    if (roots.empty()) {
      engine::Log::Error("Settings: no interface root to place the panel under");
      return;
    }
    controller = &BuildConfigPanel(roots.front()->gameObject());
    // Finds the toggles and binds the buttons, so it must run before the popup is opened. The
    // panel built here has no btnConfig, which the set-up skips.
    controller->StartConfigurations();
  }
  controller->OnClickedConfig();
}

}  // namespace shell
