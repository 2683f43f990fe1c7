/*
 * Casts a touch's screen point into the scene for the processors, looking up the main camera
 * afresh on each call.
 */
#include "foundation/kit/touch_processor.h"

#include "platform/engine/display.h"
#include "platform/engine/log.h"

namespace com::qor::standards {

bool TouchProcessor::RaycastLayer(engine::Vector2 position, std::string_view layerName, engine::RaycastHit* hit) {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) {
    // The flag is never reset, so a camera that appears and is lost again goes unreported; `hit`
    // is left unwritten on this path.
    if (!m_warnedNoCamera) engine::Log::Warning("TouchProcessor: there is no camera to cast touches from");
    m_warnedNoCamera = true;
    return false;
  }
  const engine::Ray ray = camera->ScreenPointToRay({position.x, position.y, 0});
  return engine::Physics::Raycast(ray, hit, std::numeric_limits<float>::infinity(),
                                  engine::LayerMask::GetMask({layerName}));
}

}  // namespace com::qor::standards
