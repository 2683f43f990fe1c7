/*
 * Resolves a grid card to its hero and forwards taps and drag starts to callbacks set by the
 * card's owner. A card is identified either by a hero id set directly or by an index into the
 * owned heroes, and HeroID settles which applies.
 */
#include "collection/tavern/drag_drop_hero_card.h"

#include "battle/definitions/hero_stats.h"
#include "data/local_game_data.h"
#include "foundation/services/audio/sound_manager.h"

using Game::Backend::LocalGameData;

int DragDropHeroCard::HeroID() {
  if (heroID != -1) return heroID;
  const auto& heroes = LocalGameData::HeroData().AllHeroes();
  // A failed lookup is not stored, so a later call tries again once the index or the list is
  // valid.
  if (playerHeroIndex < 0 || playerHeroIndex >= static_cast<int>(heroes.size())) return -1;
  heroID = heroes[static_cast<std::size_t>(playerHeroIndex)].HeroID();
  return heroID;
}

HeroStats* DragDropHeroCard::GetHeroStats() {
  const int id = HeroID();
  return id == -1 ? nullptr : FindHeroStats(id);
}

void DragDropHeroCard::ShowDescription() {
  if (auto* sound = SoundManager::Instance(); sound && clickSound) sound->PlaySound(clickSound, 1.f);
  if (!OnShowDescription) return;
  if (HeroStats* stats = GetHeroStats()) OnShowDescription(*stats, canShowBuy);
}

void DragDropHeroCard::OnDragDropStart() {
  // The owner hears of the drag before the base class begins it.
  if (OnDragged) OnDragged(*this);
  ui::DragDropItem::OnDragDropStart();
}
