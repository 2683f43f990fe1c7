#pragma once
// A button that goes back one panel: on the toolkit's click message, the panel manager's Return.

#include "platform/engine/object.h"
#include "platform/engine/type_info.h"

namespace com::qor::standards {

class ReturnPanelButton : public engine::Component {
 public:
  void OnClick();

  static void DeclareMethods(engine::MethodTable& m) { m.Add("OnClick", &ReturnPanelButton::OnClick); }
};

}  // namespace com::qor::standards
