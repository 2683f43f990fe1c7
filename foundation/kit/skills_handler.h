#pragma once
// A placeholder the kit's scenes carry where a skill handler will go; it does nothing yet.

#include "platform/engine/object.h"

namespace com::qor::standards {

class SkillsHandler : public engine::Component {};

}  // namespace com::qor::standards
