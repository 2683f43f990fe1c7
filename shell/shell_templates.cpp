/*
 * Hands the registration of the shell's popups to one function per area; only the store's takes an
 * argument, the content folder, which is read when this runs.
 */
#include "shell/shell_templates.h"

#include "platform/engine/world.h"
#include "shell/card_description/card_description_layout.h"
#include "shell/feedback/currencies_feedback.h"
#include "shell/level/level_templates.h"
#include "shell/profile/profile_template.h"
#include "shell/quests/quests_layout.h"
#include "shell/store/store_layout.h"

namespace shell {

void RegisterShellTemplates() {
  RegisterLevelTemplates();
  RegisterProfileTemplate();
  RegisterQuestTemplates();
  RegisterCurrenciesFeedbackTemplate();
  RegisterCardDescriptionTemplates();
  RegisterStoreTemplate(engine::ContentFolder());
}

}  // namespace shell
