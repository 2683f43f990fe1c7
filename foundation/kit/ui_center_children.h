#pragma once
// Keeps the widgets under an object centred on it: the centre of their bounds is measured once
// per recentring and every direct child moves by the distance from that centre to the object, on
// the axes `direction` names. By default it recentres every frame, so children that change size
// or come and go stay centred.

#include "platform/engine/object.h"
#include "platform/engine/type_info.h"

namespace com::qor::standards {

class UI_CenterChildren : public engine::Component {
 public:
  enum class Direction { None = 0, Horizontal = 1, Vertical = 2, Both = 3 };

  Direction direction = Direction::Both;
  bool everyFrame = true;
  // Set to recentre once in the next frame, when `everyFrame` is off.
  bool repositionNow = false;

  void Recenter();

  void Start() override;
  void Update() override;

  static void DeclareMethods(engine::MethodTable& m) { m.Add("Recenter", &UI_CenterChildren::Recenter); }
};

}  // namespace com::qor::standards
