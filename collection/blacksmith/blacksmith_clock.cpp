/*
 * Forwards the blacksmith's time reads to the backend's service clock.
 */
#include "collection/blacksmith/blacksmith_clock.h"

#include "data/service_clock.h"

namespace blacksmith {

savefile::DateTime ServiceNow() { return Game::Backend::ServiceClock::UtcNow(); }

}  // namespace blacksmith
