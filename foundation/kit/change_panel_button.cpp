#include "foundation/kit/change_panel_button.h"

#include "foundation/kit/panel_manager.h"

namespace com::qor::standards {

void ChangePanelButton::OnClick() {
  if (!panelToClose) {
    if (engine::Transform* parent = transform().parent()) panelToClose = &parent->gameObject();
  }
  engine::GameObject* open = panelToOpen.Get();
  // Without a panel to open there is no name to ask for: the manager answers as for an unknown one.
  const bool opened = open && PanelManager::Open(open->name(), panelToClose.Get());
  PanelChanged.Raise(opened);
}

}  // namespace com::qor::standards
