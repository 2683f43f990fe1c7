#include "battle/equipment/equipment_templates.h"

namespace battle {

std::vector<std::string> RegisterEquipmentTemplates(const std::string&) { return {}; }

}  // namespace battle
