/*
 * Shows and hides the faction popup, filling its texts and sprites from the faction table on each
 * opening. ShowDescription and Close form a pair: one raises the shared popup flag and activates
 * the object, the other undoes both. Hiding the object without Close would leave the flag raised.
 */
#include "collection/tavern/faction_description_handler.h"

#include "collection/tavern/faction_table.h"
#include "foundation/popups/modals.h"
#include "foundation/popups/popup_modal.h"
#include "foundation/text/localization_manager.h"
#include "platform/engine/input.h"

void FactionDescriptionHandler::ShowDescription(Faction faction) {
  if (auto* modals = Modals::Instance()) modals->isPopupOpen = true;
  gameObject().SetActive(true);
  const auto& look = tavern::LookOf(faction);
  if (auto* l = title.Get()) {
    l->SetText(LocalizationManager::GetKeys(look.name));
    l->SetColor(look.colour);
  }
  if (auto* l = body.Get()) l->SetText(LocalizationManager::GetKeys(look.skill));
  // Stored before the loops because both sprite names are built from it: "red" gives "faction_red"
  // and "icon_red".
  factionColorName = look.colourWord;
  for (auto& s : flags)
    if (auto* sprite = s.Get()) sprite->SetSpriteName("faction_" + factionColorName);
  for (auto& s : icons)
    if (auto* sprite = s.Get()) sprite->SetSpriteName("icon_" + factionColorName);
}

void FactionDescriptionHandler::Close() {
  if (auto* modals = Modals::Instance()) modals->isPopupOpen = false;
  gameObject().SetActive(false);
}

void FactionDescriptionHandler::Update() {
  // While the initial tutorial is present Escape is ignored, so the player cannot dismiss the
  // popup with it.
  if (engine::Input::GetKeyDown(engine::KeyCode::Escape) && !Modals::HasInitTutorial()) Close();
}
