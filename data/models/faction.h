#pragma once
// The models read the one faction definition of the foundation under their own namespace.

#include "foundation/faction.h"

namespace Game::Backend::DataModels {

using ::Faction;
using ::FactionFromName;
using ::FactionName;

}  // namespace Game::Backend::DataModels
