/*
 * Hooks the analytics setup to the start of the prototype scene.
 */
#include "foundation/kit/prototype/test_scene.h"

#include "foundation/services/analytics/analytics_controller.h"

namespace com::qor::standards {

void TestScene::Start() { AnalyticsController::Init(); }

}  // namespace com::qor::standards
