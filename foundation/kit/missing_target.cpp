/*
 * Names the component, its object and the lost field in the log, then disables the component so
 * its Update stops running.
 */
#include "foundation/kit/missing_target.h"

#include <string>

#include "platform/engine/log.h"

namespace com::qor::standards {

void StopForMissingTarget(engine::Component& self, std::string_view field) {
  engine::Log::Warning(self.GetType().shortName + " on \"" + self.name() + "\": its " + std::string(field) +
                       " is gone, so it stops");
  self.SetEnabled(false);
}

}  // namespace com::qor::standards
