/*
 * Fills one row from the level formulas and the player's current money data, then tints it by
 * whether the level is reached.
 */
#include "shell/level/kingdom_level_item.h"

#include <string>

#include "data/local_game_data.h"
#include "shell/heading/heading_ui.h"

using Game::Backend::LocalGameData;

void KingdomLevelItem::StartSetup(int index) {
  // The bonus grows by 5 points a level from zero: level 1 shows "+0%", level 30 "+145%".
  const std::string bonus = "+" + std::to_string(5 * index - 5) + "%";
  for (auto* label : {goldLabel.Get(), diamondLabel.Get(), heroExpLabel.Get()})
    if (label) label->SetText(bonus);
  if (auto* l = expLabel.Get()) l->SetText(std::to_string(5 * index));

  const auto& money = LocalGameData::CurrencyData();
  const int playerLevel = money.PlayerLevel();
  const bool reached = index <= playerLevel;
  if (auto* bar = levelBarSprite.Get()) {
    // Rows above the player's level are empty and those below it full. At level 3 with 12
    // experience, row 3 gets (12 - 15 + 5) / 5 = 0.4.
    if (!reached)
      bar->SetFillAmount(0);
    else if (index == playerLevel)
      bar->SetFillAmount(HeadingUI::LevelFill(playerLevel, money.PlayerExp()));
    else
      bar->SetFillAmount(1);
  }
  SetUIState(reached);
}

void KingdomLevelItem::SetUIState(bool state) {
  const engine::Color tint = state ? engine::Color::White() : kLockedTint;
  // Passing true includes inactive children, so hidden parts get the same tint.
  for (auto* sprite : gameObject().GetComponentsInChildren<ui::Sprite>(true)) sprite->SetColor(tint);
  for (auto* label : gameObject().GetComponentsInChildren<ui::Label>(true)) {
    engine::Color c = label->color();
    c.a = state ? 1.f : kLockedLabelAlpha;
    label->SetColor(c);
  }
}
