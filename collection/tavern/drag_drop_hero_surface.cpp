/*
 * Holds one team place: a full flag, an index into the owned heroes and the handles of the picture
 * and information button. CreateHeroVisual fills the place, SetIsFull(false) empties it and Swap
 * exchanges two places, while the id and stats are looked up from the index on demand. A tap
 * reveals the information button, whose own click then opens the description.
 */
#include "collection/tavern/drag_drop_hero_surface.h"

#include <string>

#include "battle/definitions/hero_stats.h"
#include "data/local_game_data.h"
#include "platform/ui/sprite.h"

using Game::Backend::LocalGameData;

void DragDropHeroSurface::SetIsFull(bool full) {
  mIsFull = full;
  // Becoming full only records the flag; the picture is switched on by CreateHeroVisual or arrives
  // through Swap.
  if (full) return;
  if (auto* visual = heroVisual.Get()) visual->SetActive(false);
  if (auto* info = btnInfo.Get()) info->gameObject().SetActive(false);
}

int DragDropHeroSurface::HeroID() const {
  // An empty surface holds no hero, whatever index it kept: the owned list is not read for it.
  if (!mIsFull) return -1;
  const auto& heroes = LocalGameData::HeroData().AllHeroes();
  if (PlayerHeroIndex < 0 || PlayerHeroIndex >= static_cast<int>(heroes.size())) return -1;
  return heroes[static_cast<std::size_t>(PlayerHeroIndex)].HeroID();
}

HeroStats* DragDropHeroSurface::GetHeroStats() const {
  const int id = HeroID();
  return id == -1 ? nullptr : FindHeroStats(id);
}

void DragDropHeroSurface::CreateHeroVisual(int heroIndex) {
  PlayerHeroIndex = heroIndex;
  // The flag must be set before the sprite name is built, because HeroID returns -1 for an empty
  // surface and the name would become "hero-1".
  mIsFull = true;
  engine::GameObject* visual = heroVisual.Get();
  if (!visual) return;
  visual->SetActive(true);
  if (auto* sprite = visual->GetComponentInChildren<ui::Sprite>(true)) sprite->SetSpriteName("hero" + std::to_string(HeroID()));
}

// The other side's state is copied first because it is overwritten halfway. If this surface is
// full with index 4 and the other is empty with index 2, the other ends full with 4 and this one
// ends empty with 2.
void DragDropHeroSurface::Swap(DragDropHeroSurface& other) {
  const bool otherFull = other.mIsFull;
  const int otherIndex = other.PlayerHeroIndex;
  engine::Handle<engine::GameObject> otherVisual = other.heroVisual;

  if (auto* v = otherVisual.Get()) v->transform().SetParent(&transform(), true);
  other.heroVisual = heroVisual;
  other.PlayerHeroIndex = PlayerHeroIndex;
  // Called after the picture handle has changed hands, since emptying hides whichever picture the
  // surface holds at that moment.
  other.SetIsFull(mIsFull);
  if (auto* v = heroVisual.Get()) v->transform().SetParent(&other.transform(), true);
  PlayerHeroIndex = otherIndex;
  heroVisual = otherVisual;
  SetIsFull(otherFull);
  onHideInfoButton.Raise();
}

void DragDropHeroSurface::ShowDescription() {
  if (!OnShowDescription) return;
  if (HeroStats* stats = GetHeroStats()) OnShowDescription(*stats, false);
}

void DragDropHeroSurface::Start() {
  // The click holds a handle instead of a raw pointer, so it does nothing once the surface is
  // gone.
  auto self = engine::Handle<DragDropHeroSurface>(this);
  if (auto* info = btnInfo.Get())
    ui::EventDelegate::Set(info->onClick, ui::EventDelegate([self] {
                             if (auto* s = self.Get()) s->ShowDescription();
                           }));
}

void DragDropHeroSurface::OnClick() {
  // Raised before this surface's own button is shown; the other way round, the listener would hide
  // it again at once.
  onHideInfoButton.Raise();
  if (mIsFull)
    if (auto* info = btnInfo.Get()) info->gameObject().SetActive(true);
}
