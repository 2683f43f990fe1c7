#pragma once
// A popup of quest rows in one grid that closes itself once its last row is gone. No screen shows
// it yet; any layout that holds quest rows may bind its operations.

#include <string_view>

#include "platform/engine/asset_ref.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/ui/grid.h"
#include "platform/ui/widget.h"

class QuestItem;

class PopupAchievements : public engine::Component {
 public:
  engine::AssetRef<engine::GameObject> _questTemplate;
  engine::Handle<ui::Widget> _containerWidget;
  engine::Handle<ui::Grid> _grid;

  // The quests popup's table of targets.
  static int GetMaxProgress(std::string_view type);
  // Takes the row out of the popup; the popup hides itself when no row is left.
  void HideQuest(QuestItem& row);
};
