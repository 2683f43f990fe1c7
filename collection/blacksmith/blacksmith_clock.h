#pragma once
// The time the blacksmith reads its jobs against: the service's clock, so that remaining times
// and rush prices match what the service will charge and accept, whatever the device's clock
// says.

#include "platform/savefile/date_time.h"

namespace blacksmith {

// Now (UTC) by the service's clock.
savefile::DateTime ServiceNow();

}  // namespace blacksmith
