#pragma once
// A single-instance component with nothing of its own; nothing calls it.

#include "foundation/singleton/singleton.h"

namespace com::qor::standards {

class FacebookManager : public Singleton<FacebookManager> {};

}  // namespace com::qor::standards
