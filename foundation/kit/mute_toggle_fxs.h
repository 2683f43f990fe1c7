#pragma once
// The sound effects' toggle: on while they are heard; see MuteToggle.

#include "foundation/kit/mute_toggle.h"

namespace com::qor::standards {

class MuteToggleFXs : public MuteToggle {
 protected:
  bool Muted() const override;
  void SetMuted(bool muted) const override;
};

}  // namespace com::qor::standards
