#pragma once
// The music's toggle: on while the music is heard; see MuteToggle.

#include "foundation/kit/mute_toggle.h"

namespace com::qor::standards {

class MuteToggleBGs : public MuteToggle {
 protected:
  bool Muted() const override;
  void SetMuted(bool muted) const override;
};

}  // namespace com::qor::standards
