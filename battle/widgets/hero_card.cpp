/*
 * Keeps a hero card in step with the player's stored progress. Setting a hero leads straight into
 * a refresh, which reads level and experience anew, feeds the card base and then the face. The
 * face is created during the first refresh that needs it, so the container and the template must
 * be set by then.
 */
#include "battle/widgets/hero_card.h"

#include "battle/definitions/hero_stats.h"
#include "battle/widgets/hero_card_visual.h"
#include "battle/widgets/widget_layering.h"
#include "data/local_game_data.h"
#include "platform/engine/log.h"
#include "platform/ui/widget.h"

using Game::Backend::LocalGameData;

void HeroCard::SetVisuals(HeroStats& stats, bool isOwned) {
  CurrentHeroStats = stats;
  UpdateVisuals(false, isOwned);
}

void HeroCard::UpdateVisuals(bool isLevelUpdate, bool isOwned) {
  HeroStats* stats = CurrentHeroStats.Get();
  if (!stats) {
    engine::Log::Error("HeroCard " + name() + ": no hero to show");
    return;
  }
  const int curLevel = LocalGameData::HeroData().GetCurrentLevel(stats->heroID);
  const int progress = LocalGameData::CurrencyData().HeroExp();
  // Stays 0 at the top level, and also when the table has no entry for the current one.
  int needed = 0;
  // At the top the base shows the maximum whatever the table says, and a stored level has no cap,
  // so the table is read only below it.
  if (curLevel < kTopLevel)
    if (auto next = LocalGameData::MetaData().HeroLevelAt(curLevel)) needed = next->HeroExp;
  BaseVisuals(stats->rarity, progress, needed, curLevel, isOwned);

  HeroCardVisual* face = GetHeroCardVisual();
  // The base is already up to date here, so a card without a face still shows its level and
  // progress.
  if (!face) return;
  // A level change leaves the hero's sprites, tint and price as they are; isOwned has then reached
  // only the base.
  if (isLevelUpdate) {
    face->UpdateLevel(curLevel);
    return;
  }
  face->SetVisuals(*stats, isOwned, curLevel);
  if (auto* widget = GetComponent<ui::Widget>(); widget && transform().parent())
    widget->SetAnchor(&transform().parent()->gameObject());
}

HeroCardVisual* HeroCard::GetHeroCardVisual() {
  if (HeroCardVisual* face = _heroCardVisual.Get()) return face;
  engine::GameObject* container = cardContainer.Get();
  engine::GameObject* original = heroCardVisual.Get();
  if (!container || !original) {
    engine::Log::Error("HeroCard " + name() + ": the face cannot be made, the card has no " +
                       (container ? "face template" : "card container"));
    return nullptr;
  }
  engine::GameObject& face = battle::AddChildAbove(*container, *original);
  _heroCardVisual = face.GetComponent<HeroCardVisual>();
  if (!_heroCardVisual) engine::Log::Error("HeroCard " + name() + ": the face template carries no HeroCardVisual");
  return _heroCardVisual.Get();
}
