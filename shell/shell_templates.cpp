#include "shell/shell_templates.h"

#include "shell/level/level_templates.h"
#include "shell/profile/profile_template.h"

namespace shell {

void RegisterShellTemplates() {
  RegisterLevelTemplates();
  RegisterProfileTemplate();
}

}  // namespace shell
