#include "battle/effects/effect_templates.h"

namespace battle {

std::vector<std::string> RegisterEffectTemplates(const std::string&) { return {}; }

}  // namespace battle
