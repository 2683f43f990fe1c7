#pragma once
// One tab of a tab group, on an object that also carries the simple layer's button: its click
// selects it in its controller. Selecting and unselecting tell the receiver found on
// `TabReceiver` (if any) and then `onValueChanged`.

#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace com::qor::standards {

class ITabReceiver;
class TabController;

class TabButton : public engine::Component {
 public:
  engine::Handle<TabController> controller;
  engine::Handle<engine::GameObject> TabReceiver;
  engine::Event<bool> onValueChanged;

  void OnSelected();
  void OnUnselected();
  bool selected() const { return m_selected; }

  void Awake() override;
  void OnDestroy() override;

 private:
  ITabReceiver* Receiver() const;

  // The receiver is a component of `TabReceiver`, kept weakly: it may go before the tab.
  engine::Handle<engine::Component> m_receiver;
  engine::Handle<engine::Component> m_button;
  engine::EventId m_clickListener = 0;
  bool m_selected = false;
};

}  // namespace com::qor::standards
