#pragma once
// Binds the toggle on its object to one of the audio manager's mutes, from its first frame on:
// the toggle shows on while that audio is heard (set without raising its event, so showing the
// state writes nothing), and turning it off or on mutes or unmutes it, remembered across launches.

#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/ui/simple/toggle.h"

namespace com::qor::standards {

class MuteToggle : public engine::Component {
 public:
  engine::Handle<ui::simple::Toggle> _toggle;

  MuteToggle() = default;
  // A copy binds its own object's toggle.
  MuteToggle(const MuteToggle& other) : Component(other) {}

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 protected:
  virtual bool Muted() const = 0;
  virtual void SetMuted(bool muted) const = 0;

 private:
  engine::Handle<ui::simple::Toggle> m_listenedTo;
  engine::EventId m_listener = 0;
};

}  // namespace com::qor::standards
