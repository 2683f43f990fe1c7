/*
 * Paints what action and hero tiles have in common and decides whether an upgrade is possible.
 * BaseVisuals turns level and progress into the bar's fill and text, keeps the result for
 * CanUpgrade and, on two screens, passes it to ShowLevelUp. That creates the marker when it is
 * first needed and afterwards only switches it on or off.
 */
#include "battle/widgets/card.h"

#include <string>

#include "battle/definitions/enum_to_sprite.h"
#include "battle/widgets/widget_layering.h"
#include "foundation/text/localization_manager.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "startup/scene_loader.h"

void Card::BaseVisuals(Rarity rarity, int curProgress, int nextProgress, int curLevel, bool isOwned) {
  if (ui::Sprite* base = baseSprite.Get()) base->SetSpriteName("exp_" + EnumToSprite::RaritySpriteName(rarity));

  float fill = 1.f;
  std::string progress;
  if (curLevel < kTopLevel) {
    // A requirement of 0 gives an empty bar, no text and no upgrade, and avoids a division by
    // zero. 3 of 4 fills 0.75 and shows "3/4"; 6 of 4 gives 1.5 and allows the upgrade.
    fill = nextProgress == 0 ? 0.f : static_cast<float>(curProgress) / static_cast<float>(nextProgress);
    if (nextProgress != 0) progress = std::to_string(curProgress) + "/" + std::to_string(nextProgress);
    // Compared before the bar clamps the fill: more copies than needed still mean "full".
    m_canUpgrade = fill >= 1.f;
  } else {
    progress = LocalizationManager::GetKeys(LangKeys::Max);
    m_canUpgrade = false;
  }
  if (ui::Label* label = progressLabel.Get()) label->SetText(progress);
  if (ui::Sprite* bar = barSprite.Get()) bar->SetFillAmount(fill);

  // CanUpgrade is already updated at this point; only the marker is left alone for a card that is
  // not owned.
  if (!isOwned) return;
  const std::string& scene = engine::SceneManager::GetActiveScene().name();
  // Elsewhere the marker keeps whatever it showed: only these two screens start an upgrade.
  if (scene == SceneLoader::sceneTavern || scene == SceneLoader::sceneDeckScreen) ShowLevelUp(m_canUpgrade);
}

void Card::ShowLevelUp(bool show) {
  if (engine::GameObject* marker = _levelUp.Get()) {
    marker->SetActive(show);
    return;
  }
  // A marker that was never made needs no hiding, so tiles without an upgrade create none.
  if (!show) return;
  engine::GameObject* container = levelUpContainer.Get();
  engine::GameObject* original = levelUpTemplate.Get();
  if (!container || !original) {
    engine::Log::Error("Card " + name() + ": the level-up marker cannot be shown, the tile has no " +
                       (container ? "marker template" : "marker container"));
    return;
  }
  _levelUp = battle::AddChildAbove(*container, *original);
}
