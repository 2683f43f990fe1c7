#pragma once
// A button that opens a panel and closes the one it sits on: on the toolkit's click message it
// asks the panel manager to open `panelToOpen`, closing `panelToClose` (its parent when none is
// set), and tells `PanelChanged` whether the panel opened.

#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/engine/type_info.h"

namespace com::qor::standards {

class ChangePanelButton : public engine::Component {
 public:
  engine::Handle<engine::GameObject> panelToOpen;
  engine::Handle<engine::GameObject> panelToClose;
  engine::Event<bool> PanelChanged;

  void OnClick();

  static void DeclareMethods(engine::MethodTable& m) { m.Add("OnClick", &ChangePanelButton::OnClick); }
};

}  // namespace com::qor::standards
