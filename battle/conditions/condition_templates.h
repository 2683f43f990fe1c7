#pragma once
// The condition templates "Conditions/{name}", built from content/conditions/{name}.json.

#include <string>
#include <vector>

namespace battle {

// Registers every condition file of `contentFolder`/conditions; a malformed one is logged and
// skipped. Returns the names registered.
std::vector<std::string> RegisterConditionTemplates(const std::string& contentFolder);

}  // namespace battle
