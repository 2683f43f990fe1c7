/*
 * Dresses a hero card's face from the hero's stats, ownership and level. A full update sets the
 * sprites, then the level and stars, then the price; a level-up can call the level step alone.
 * Price and stars are switched in opposition, and the face remembers which price object it showed
 * last so that a later update can hide it.
 */
#include "battle/widgets/hero_card_visual.h"

#include <string>

#include "battle/definitions/enum_to_sprite.h"
#include "battle/definitions/hero_stats.h"
#include "data/constants/zunt_url.h"
#include "foundation/text/localization_manager.h"
#include "platform/engine/log.h"
#include "platform/ui/widget.h"

std::optional<int> HeroCardVisual::HirePrice(Rarity rarity) {
  switch (rarity) {
    case Rarity::Common: return ZuntURL::priceCommonHero;
    case Rarity::Rare: return ZuntURL::priceRareHero;
    case Rarity::UltraRare: return ZuntURL::priceUltraRareHero;
    case Rarity::Legendary: return ZuntURL::priceLegendaryHero;
  }
  return std::nullopt;
}

void HeroCardVisual::SetVisuals(HeroStats& stats, bool isOwned, int curLevel) {
  const std::string rarity = EnumToSprite::RaritySpriteName(stats.rarity);
  if (ui::Sprite* s = factionSprite.Get()) s->SetSpriteName(EnumToSprite::FactionSpriteName(stats.faction));
  if (ui::Sprite* s = heroSprite.Get()) s->SetSpriteName("hero" + std::to_string(stats.heroID));
  if (ui::Sprite* s = frameSprite.Get()) s->SetSpriteName("frame_" + rarity);
  if (ui::Sprite* s = atkIconSprite.Get())
    s->SetSpriteName(EnumToSprite::HeroAttackTypeSpriteName(stats.attackType) + "_" + rarity);

  UpdateLevel(curLevel);
  // Must run before the price is set: it acts on the price object remembered from an earlier call.
  // On a new face none is remembered, so this only switches the stars, and SetDiamondPrice below
  // activates the price.
  ShowHidePrice(!isOwned);

  if (!isOwned) {
    Util::UIUtils::SetSpritesColor(gameObject(), kNotOwnedTint);
    if (auto price = HirePrice(stats.rarity)) SetDiamondPrice(*price);
  }

  if (auto* widget = GetComponent<ui::Widget>(); widget && transform().parent())
    widget->SetAnchor(&transform().parent()->gameObject());
}

void HeroCardVisual::UpdateLevel(int curLevel) {
  // Stored levels count from 0: curLevel 9 shows as 10 and fills the first star, 19 shows as 20
  // and fills two, while 8 shows as 9 and fills none.
  const int shown = curLevel + 1;
  if (ui::Label* label = levelLabel.Get())
    label->SetText(LocalizationManager::GetKeys(LangKeys::Level) + " " + std::to_string(shown));
  for (std::size_t i = 0; i < rankSprites.size(); ++i)
    if (ui::Sprite* star = rankSprites[i].Get())
      star->SetSpriteName(shown >= 10 * static_cast<int>(i + 1) ? _starFullSpriteName : _starEmptySpriteName);
}

void HeroCardVisual::ShowPrice(engine::Handle<engine::GameObject>& go, engine::Handle<ui::Label>& label, int price) {
  if (ui::Label* l = label.Get()) l->SetText(std::to_string(price));
  if (engine::GameObject* g = go.Get()) g->SetActive(true);
  else engine::Log::Error("HeroCardVisual " + name() + ": the face has no price object to show " + std::to_string(price));
  // Remembered for ShowHidePrice, which has no other way to tell the gold object from the diamond
  // one.
  _currentPriceGo = go;
}

void HeroCardVisual::SetGoldPrice(int price) { ShowPrice(goldPriceGo, goldPriceLabel, price); }

void HeroCardVisual::SetDiamondPrice(int price) { ShowPrice(diamondPriceGo, diamondPriceLabel, price); }

void HeroCardVisual::ShowHidePrice(bool enable) {
  if (engine::GameObject* price = _currentPriceGo.Get()) price->SetActive(enable);
  for (auto& star : rankSprites)
    if (ui::Sprite* s = star.Get()) s->gameObject().SetActive(!enable);
}
