/*
 * Counts the quests ready to be collected and draws the number on the badge. Each loop skips
 * earned entries and puts progress and target through QuestItem::IsReached.
 */
#include "shell/quests/quests_alert.h"

#include <cmath>
#include <string>

#include "data/local_game_data.h"
#include "shell/quests/popup_quests.h"
#include "shell/quests/quest_item.h"

using Game::Backend::LocalGameData;

int QuestsAlert::CollectableCount() {
  int count = 0;
  const auto& achievements = LocalGameData::AchievementsData();
  for (const auto& a : achievements.Achievements()) {
    if (a.HasEarned) continue;
    const int progress = achievements.GetCurrentProgress(PopupQuests::SeriesKind(a.ShortCode));
    if (QuestItem::IsReached(static_cast<float>(progress), static_cast<float>(a.MaxProgress))) ++count;
  }
  for (const auto& m : LocalGameData::GeneralData().Missions()) {
    if (m.HasEarned) continue;
    const int target = PopupQuests::GetMaxProgress(m.Type);
    if (QuestItem::IsReached(static_cast<float>(PopupQuests::ShownProgress(m.Progress, target)),
                             static_cast<float>(target)))
      ++count;
  }
  return count;
}

void QuestsAlert::CheckQuestsAlert() {
  // The guard looks at the achievements alone: ready missions do not change the badge while that
  // list is empty.
  if (LocalGameData::AchievementsData().Achievements().empty()) return;
  const int count = CollectableCount();
  // Icon and label are looked up separately. At a count of 0 the icon is hidden and the label
  // reads "0".
  if (engine::GameObject* icon = questsAlertIcon.Get()) icon->SetActive(count > 0);
  if (ui::Label* label = questsLabel.Get()) label->SetText(std::to_string(count));
}
