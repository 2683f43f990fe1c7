#pragma once
// A button that switches between sets of objects: on the toolkit's click message it deactivates
// every object of `deactivate`, then activates every object of `activate`, so an object in both
// lists ends active.

#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/engine/type_info.h"

namespace com::qor::standards {

class ActivateDeactivateGOButton : public engine::Component {
 public:
  std::vector<engine::Handle<engine::GameObject>> activate;
  std::vector<engine::Handle<engine::GameObject>> deactivate;

  void OnClick();

  static void DeclareMethods(engine::MethodTable& m) { m.Add("OnClick", &ActivateDeactivateGOButton::OnClick); }
};

}  // namespace com::qor::standards
