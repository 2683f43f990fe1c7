#include "shell/quests/popup_achievements.h"

#include "shell/quests/popup_quests.h"
#include "shell/quests/quest_item.h"

int PopupAchievements::GetMaxProgress(std::string_view type) { return PopupQuests::GetMaxProgress(type); }

void PopupAchievements::HideQuest(QuestItem& row) {
  row.gameObject().SetActive(false);
  ui::Grid* grid = _grid.Get();
  if (grid) grid->Reposition();
  // Out of the grid's children: parked under the popup itself, hidden, so the grid's count is
  // the rows it still shows.
  row.transform().SetParent(&transform(), false);
  if (grid && grid->transform().childCount() == 0) gameObject().SetActive(false);
}
