/*
 * Stores a plate's faction and selected state and redraws its sprites to match.
 */
#include "collection/tavern/faction_plate.h"

#include "collection/tavern/faction_table.h"

void FactionPlate::UpdateView(bool isSelected, ::Faction faction) {
  // The tavern hides the plates before it recalculates the team, so an update must also bring the
  // plate back.
  gameObject().SetActive(true);
  m_faction = faction;
  m_selected = isSelected;
  if (auto* s = plateSprite.Get()) s->SetSpriteName(isSelected ? "placa2" : "placa1");
  if (auto* s = bgSprite.Get()) s->SetColor(tavern::LookOf(faction).colour);
  if (auto* s = iconSprite.Get()) s->SetSpriteName(tavern::IconSprite(faction));
}
