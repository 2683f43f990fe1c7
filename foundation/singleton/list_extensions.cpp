/*
 * Holds one generator per world; its first use takes a single number from the world's random
 * source, moving that source on by one.
 */
#include "foundation/singleton/list_extensions.h"

#include <optional>

#include "platform/engine/world.h"

namespace com::qor::standards {

std::mt19937& ListExtensions::rng() {
  std::optional<std::mt19937>& generator = engine::WorldStatic<std::optional<std::mt19937>, ListExtensions>::Get();
  if (!generator) generator.emplace(static_cast<std::mt19937::result_type>(engine::Random::generator()()));
  return *generator;
}

}  // namespace com::qor::standards
