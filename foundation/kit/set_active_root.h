#pragma once
// Shows and hides its own object, for buttons that bind the two operations as click handlers.

#include "platform/engine/object.h"
#include "platform/engine/type_info.h"

namespace com::qor::standards {

class SetActiveRoot : public engine::Component {
 public:
  void EnableRoot();
  void DisableRoot();

  static void DeclareMethods(engine::MethodTable& m) {
    m.Add("EnableRoot", &SetActiveRoot::EnableRoot);
    m.Add("DisableRoot", &SetActiveRoot::DisableRoot);
  }
};

}  // namespace com::qor::standards
