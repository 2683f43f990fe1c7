#pragma once
// The kit's accelerometer dispatcher. Once a frame, after every component's per-frame step, it
// hands the frame's reading to its listeners in the order they were added: on the phone
// platforms the device's acceleration turned to the screen's orientation, elsewhere twice the
// keyboard's "Horizontal" and "Vertical" axes. No calibration, no filtering.

#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace com::qor::standards {

class IAccelerometerProcesor {
 public:
  virtual ~IAccelerometerProcesor() = default;
  virtual void Accelerate(engine::Vector3 acceleration) = 0;
};

class AccelerometerController : public engine::Component {
 public:
  static constexpr const char* defaultName = "AccelerometerController";

  // The controller of the loaded scenes, made (on an object "AccelerometerController") when none is.
  static AccelerometerController& instance();

  // Each successful add or remove also lifts a block.
  static void AddAccelerometerProcessor(IAccelerometerProcesor* processor);
  static void RemoveAccelerometerProcessor(IAccelerometerProcesor* processor);
  // A block silences the listeners after the one that blocked, in this frame and later ones.
  static void Block() { instance().processBlocked = true; }
  static void UnBlock() { instance().processBlocked = false; }
  static void IgnoreAccelUntilNextFrame() { instance().ignoreAccelUntilNextFrame = true; }

  // The reading for a device reading in the screen's orientation (the phone platforms' rule).
  static engine::Vector3 TurnToScreen(engine::Vector3 device);
  // The reading of this frame, as the dispatch hands it out.
  static engine::Vector3 Reading();

  // Listeners are referenced, not owned. A listener that is a component and was destroyed is
  // dropped instead of being called.
  struct Listener {
    IAccelerometerProcesor* processor = nullptr;
    engine::Handle<engine::Component> component;  // empty for a listener that is no component
    bool isComponent = false;
  };
  std::vector<Listener> processors;
  bool processBlocked = false;
  bool ignoreAccelUntilNextFrame = false;

  void Awake() override;
  void LateUpdate() override;
};

}  // namespace com::qor::standards
