/*
 * Shows one tier's star row, punches the newest star and sets the sprites by child index.
 */
#include "shell/ranking/ranking_stars.h"

#include "platform/tween/tween.h"
#include "platform/ui/sprite.h"

void RankingStars::ShowStars(int tier, int currentStars, bool isMax) {
  for (auto& row : starsGroup)
    if (engine::GameObject* go = row.Get()) go->SetActive(false);
  if (isMax || tier < 0 || tier >= kTiers) return;
  engine::GameObject* row = starsGroup[static_cast<std::size_t>(tier)].Get();
  if (!row) return;
  row->SetActive(true);
  if (currentStars < 0) return;
  engine::Transform& stars = row->transform();
  // An index past the row's end skips the punch, yet the loop below then fills the whole row.
  if (currentStars < stars.childCount()) {
    tween::Options punch;
    punch.time = kPunchSeconds;
    punch.delay = kPunchDelay;
    tween::Tween::PunchScale(stars.GetChild(currentStars).gameObject(), {kPunchAmount, kPunchAmount, kPunchAmount},
                             punch);
  }
  // Full and empty are both written, so stars left full by an earlier call are cleared.
  for (int j = 0; j < stars.childCount(); ++j)
    if (auto* sprite = stars.GetChild(j).gameObject().GetComponent<ui::Sprite>())
      sprite->SetSpriteName(j > currentStars ? _emptyStarSpriteName : _fullStarSpriteName);
}
