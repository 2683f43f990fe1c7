#include "collection/blacksmith/blacksmith_clock.h"

namespace blacksmith {

// The one place the screen learns the time: it follows the client's model of the service's clock
// once that exists, and the device's clock until then.
savefile::DateTime ServiceNow() { return savefile::DateTime::UtcNow(); }

}  // namespace blacksmith
