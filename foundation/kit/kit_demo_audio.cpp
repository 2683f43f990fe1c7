#include "foundation/kit/kit_demo_parts.h"

namespace com::qor::standards {

void PlaceAudioKit(engine::Scene&, engine::GameObject&) {}

}  // namespace com::qor::standards
