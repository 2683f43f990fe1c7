/*
 * Switches the component's own object on or off through SetActive.
 */
#include "foundation/kit/set_active_root.h"

namespace com::qor::standards {

void SetActiveRoot::EnableRoot() { gameObject().SetActive(true); }

void SetActiveRoot::DisableRoot() { gameObject().SetActive(false); }

}  // namespace com::qor::standards
