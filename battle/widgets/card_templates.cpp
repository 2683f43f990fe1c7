#include "battle/widgets/card_templates.h"

namespace battle {

void RegisterCardWidgetTemplates() {}

}  // namespace battle
