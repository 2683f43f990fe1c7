#include "battle/actions/action_factory.h"

namespace battle {

bool BuildActions(engine::GameObject&, const backend::Json&, const backend::Json&, const std::string&) { return true; }

}  // namespace battle
