#include "foundation/kit/activate_deactivate_go_button.h"

#include <string>

#include "platform/engine/log.h"

namespace com::qor::standards {

namespace {

void SetAll(const std::vector<engine::Handle<engine::GameObject>>& objects, bool active, const std::string& owner) {
  for (const auto& entry : objects) {
    if (engine::GameObject* object = entry.Get()) {
      object->SetActive(active);
    } else {
      // An object destroyed since the list was set: the others still switch.
      engine::Log::Warning("ActivateDeactivateGOButton on '" + owner + "' skips an object that is gone");
    }
  }
}

}  // namespace

void ActivateDeactivateGOButton::OnClick() {
  SetAll(deactivate, false, name());
  SetAll(activate, true, name());
}

}  // namespace com::qor::standards
