#pragma once
// Holds one number for whatever reads it from the object (a click delegate's argument, say).

#include "platform/engine/object.h"

namespace com::qor::standards {

class IntParamHelper : public engine::Component {
 public:
  int num = 0;
};

}  // namespace com::qor::standards
