#pragma once
// The kit's panel manager: named panels, one shown as the current one, and a back stack of the
// panels to return to. Scenes built from panels place it with the panels they register; the
// change-panel and return buttons drive it.
//
// It has its own creation hook, so the base's subscription to scene loads is not made and it
// takes no part in the duplicate hunt after a scene load (the hunt at its first enable stays).

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/singleton/singleton.h"
#include "platform/engine/handle.h"
#include "platform/ui/panel.h"

namespace com::qor::standards {

class PanelManager : public Singleton<PanelManager> {
 public:
  // Register every toolkit panel active in the loaded scenes, instead of `panelsToRegister`.
  bool autoRegisterPanels = false;
  std::vector<engine::Handle<ui::Panel>> panelsToRegister;
  // Open `startPanel` (when not empty) at creation.
  bool autoStartPanel = false;
  std::string startPanel;

  static void Register(engine::GameObject& panel);
  // Opens the named panel, closing `panelToClose` (when given) and recording it to return to.
  static bool Open(std::string_view panelName, engine::GameObject* panelToClose);
  static bool Return();
  static void SetReturn(std::string panelName);

  void RegisterPanel(engine::GameObject& panel);
  bool OpenPanel(std::string_view panelName, engine::GameObject* panelToClose, bool includeInBackStack);
  bool ReturnToPreviousPanel();
  void PushReturnPanel(std::string panelName);

  // The panel shown last, or null.
  engine::GameObject* currentPanel() const { return m_currentPanel.Get(); }
  // Bottom first.
  const std::vector<std::string>& backStack() const { return m_backStack; }
  bool IsRegistered(std::string_view panelName) const { return m_panels.find(panelName) != m_panels.end(); }

  void Awake() override;

 private:
  std::map<std::string, engine::Handle<engine::GameObject>, std::less<>> m_panels;
  engine::Handle<engine::GameObject> m_currentPanel;
  std::vector<std::string> m_backStack;
};

}  // namespace com::qor::standards
