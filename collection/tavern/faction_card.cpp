/*
 * Dresses a faction card from the shared faction table and reports the card's faction when it is
 * tapped. SetVisuals has to run first, or a tap reports the default faction.
 */
#include "collection/tavern/faction_card.h"

#include "collection/tavern/faction_table.h"
#include "data/constants/zunt_url.h"
#include "foundation/services/audio/sound_manager.h"
#include "foundation/text/localization_manager.h"

void FactionCard::SetVisuals(int i) {
  // A number outside the table becomes NEUTRAL here, so the sprite lookup below uses the corrected
  // faction and not the raw i.
  m_faction = tavern::FactionAt(i);
  const auto& look = tavern::LookOf(m_faction);
  if (auto* s = factionBG.Get()) s->SetSpriteName(look.background);
  if (auto* l = labelFaction.Get()) l->SetText(LocalizationManager::GetKeys(look.name));
  if (auto* s = flag.Get()) s->SetSpriteName(std::string(ZuntURL::factionSpriteNames[static_cast<std::size_t>(m_faction)]));
  if (auto* s = icon.Get()) s->SetSpriteName(tavern::IconSprite(m_faction));
}

void FactionCard::OnClick() {
  if (auto* sound = SoundManager::Instance(); sound && clickSound) sound->PlaySound(clickSound, 1.f);
  if (onShowDescription) onShowDescription(m_faction);
}
