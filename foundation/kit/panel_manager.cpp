/*
 * Keeps a map from names to panels and a stack of names to go back to. The static calls forward to
 * the instance and do nothing, or return false, when there is none. Awake registers the panels
 * before it opens the start panel, because OpenPanel finds only registered names.
 */
#include "foundation/kit/panel_manager.h"

#include "platform/engine/world.h"

namespace com::qor::standards {

void PanelManager::Register(engine::GameObject& panel) {
  if (PanelManager* manager = Instance()) manager->RegisterPanel(panel);
}

bool PanelManager::Open(std::string_view panelName, engine::GameObject* panelToClose) {
  PanelManager* manager = Instance();
  return manager && manager->OpenPanel(panelName, panelToClose, true);
}

bool PanelManager::Return() {
  PanelManager* manager = Instance();
  return manager && manager->ReturnToPreviousPanel();
}

void PanelManager::SetReturn(std::string panelName) {
  if (PanelManager* manager = Instance()) manager->PushReturnPanel(std::move(panelName));
}

void PanelManager::Awake() {
  if (autoRegisterPanels) {
    for (ui::Panel* panel : engine::Object::FindObjectsOfType<ui::Panel>()) RegisterPanel(panel->gameObject());
  } else {
    for (const auto& panel : panelsToRegister)
      if (ui::Panel* live = panel.Get()) RegisterPanel(live->gameObject());
  }
  if (autoStartPanel && !startPanel.empty()) OpenPanel(startPanel, nullptr, true);
}

void PanelManager::RegisterPanel(engine::GameObject& panel) {
  for (const auto& [name, registered] : m_panels)
    if (registered.Get() == &panel) return;
  // The first panel registered under a name keeps it.
  m_panels.emplace(panel.name(), engine::Handle<engine::GameObject>(&panel));
  // When several registered panels are active, the last one registered becomes the current one.
  if (panel.activeInHierarchy()) m_currentPanel = &panel;
}

bool PanelManager::OpenPanel(std::string_view panelName, engine::GameObject* panelToClose, bool includeInBackStack) {
  auto it = m_panels.find(panelName);
  engine::GameObject* panel = it == m_panels.end() ? nullptr : it->second.Get();
  // A registered panel that was destroyed since is as good as unknown.
  if (!panel) return false;
  // Closing waits until the new panel is known to exist, so a failed open leaves the old one
  // showing. The stack stores the object's name, so returning works only if a panel is registered
  // under it.
  if (panelToClose) {
    panelToClose->SetActive(false);
    if (includeInBackStack) m_backStack.push_back(panelToClose->name());
  }
  m_currentPanel = panel;
  panel->SetActive(true);
  return true;
}

// With A showing, opening B and closing A leaves A on the stack; returning closes B, shows A and
// empties it. The name is used up even when its panel is gone and the result is false.
bool PanelManager::ReturnToPreviousPanel() {
  if (m_backStack.empty()) return false;
  const std::string name = std::move(m_backStack.back());
  m_backStack.pop_back();
  return OpenPanel(name, m_currentPanel.Get(), false);
}

void PanelManager::PushReturnPanel(std::string panelName) { m_backStack.push_back(std::move(panelName)); }

}  // namespace com::qor::standards
