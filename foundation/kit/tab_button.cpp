/*
 * Links a button's click to the tab's controller, and the controller's decision back to the
 * receiver and listeners. Awake finds the receiver, joins the group and subscribes; a click only
 * asks the controller, which then calls OnSelected or OnUnselected.
 */
#include "foundation/kit/tab_button.h"

#include "foundation/kit/tab_controller.h"
#include "foundation/kit/tab_receiver.h"
#include "platform/engine/log.h"
#include "platform/ui/simple/button.h"

namespace com::qor::standards {

void TabButton::Awake() {
  if (engine::GameObject* target = TabReceiver.Get())
    for (const auto& component : target->components())
      if (dynamic_cast<ITabReceiver*>(component.get())) {
        // The first component that implements the interface wins; later ones on the same object
        // are not told.
        m_receiver = component.get();
        break;
      }
  // Joining comes before the button check, so a tab without a button can still be selected through
  // its controller.
  if (TabController* group = controller.Get()) group->Register(*this);
  auto* button = GetComponent<ui::simple::Button>();
  if (!button) {
    engine::Log::Error("TabButton: " + name() + " has no button to click");
    return;
  }
  m_button = button;
  // The listener captures a weak handle instead of this, and reads the controller at click time,
  // so a controller assigned later is used.
  m_clickListener = button->onClick.AddListener([self = engine::Handle<TabButton>(this)] {
    TabButton* tab = self.Get();
    if (!tab) return;
    if (TabController* group = tab->controller.Get()) group->ButtonSelected(*tab);
  });
}

void TabButton::OnDestroy() {
  if (auto* button = static_cast<ui::simple::Button*>(m_button.Get())) button->onClick.RemoveListener(m_clickListener);
}

ITabReceiver* TabButton::Receiver() const { return dynamic_cast<ITabReceiver*>(m_receiver.Get()); }

void TabButton::OnSelected() {
  // The flag changes before anyone is told, so a receiver or listener that reads selected() sees
  // the new state.
  m_selected = true;
  if (ITabReceiver* receiver = Receiver()) receiver->OnTabSelected();
  onValueChanged.Raise(true);
}

void TabButton::OnUnselected() {
  m_selected = false;
  if (ITabReceiver* receiver = Receiver()) receiver->OnTabUnselected();
  onValueChanged.Raise(false);
}

}  // namespace com::qor::standards
