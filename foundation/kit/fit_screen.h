#pragma once
// Scales its object once, at its first frame, to `portraitSize` on a screen narrower than it is
// high and to `landscapeSize` otherwise (a square screen counts as landscape). Depth scale is 0:
// the object is meant to be flat.

#include "platform/engine/object.h"

namespace com::qor::standards {

class FitScreen : public engine::Component {
 public:
  float landscapeSize = 0;
  float portraitSize = 0;

  void Start() override;
};

}  // namespace com::qor::standards
