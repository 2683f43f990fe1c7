/*
 * Keeps one mutable settings object per world, so a change through the returned reference reaches
 * later readers there, and names dependency statuses.
 */
#include "platform/services/settings.h"

#include "platform/engine/world.h"

namespace services {

ServiceSettings& Settings() { return engine::WorldStatic<ServiceSettings>::Get(); }

const char* ToString(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailableUpdateRequired: return "UnavailableUpdateRequired";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  // Reached only by a value outside the enumerators.
  return "UnavailableOther";
}

}  // namespace services
