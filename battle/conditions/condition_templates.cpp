#include "battle/conditions/condition_templates.h"

namespace battle {

std::vector<std::string> RegisterConditionTemplates(const std::string&) { return {}; }

}  // namespace battle
