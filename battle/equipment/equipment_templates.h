#pragma once
// The equipment templates "Equipments/{name}", built from content/equipment/{name}.json.

#include <string>
#include <vector>

namespace battle {

// Registers every equipment file of `contentFolder`/equipment; a malformed one is logged and
// skipped. Returns the names registered.
std::vector<std::string> RegisterEquipmentTemplates(const std::string& contentFolder);

}  // namespace battle
