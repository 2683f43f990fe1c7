#include "foundation/kit/kit_demo_parts.h"

namespace com::qor::standards {

void PlaceSpawnerKit(engine::Scene&, engine::GameObject&) {}

}  // namespace com::qor::standards
