#pragma once
// The player-level popup: all thirty kingdom levels with the bonus each gives and the progress of
// the current one, centred on the player's level. The popup service makes it once per scene from
// its template and shows the same object again; the rows are made on the first showing and filled
// at every showing. It hears the currency model only while shown.

#include <array>

#include "platform/engine/asset_ref.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/ui/event_delegate.h"
#include "platform/ui/grid.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "shell/level/kingdom_level_item.h"

class KingdomLevelHandler : public engine::Component {
 public:
  static constexpr int kLevels = 30;
  // How long the rows settle before the list centres on the player's level.
  static constexpr float kCenterDelay = 0.25f;

  // Raised after the popup closed (the tutorial waits for it).
  ui::LocalEvent<> OnClose;
  engine::AssetRef<engine::GameObject> kingdomLevelItem;  // the row template
  engine::Handle<ui::Label> levelLabel;
  engine::Handle<ui::Grid> grid;
  engine::Handle<ui::ScrollView> scrollView;
  // Element i is the row of level i + 1.
  std::array<engine::Handle<KingdomLevelItem>, kLevels> kingdomLevelItems;
  bool hasCreatedItems = false;

  void RefreshLevelDisplay(int gold, int diamond, int heroExp, int playerLevel, int playerExp);
  // Makes the rows under the grid, level 30 first.
  void CreateItems();
  engine::Routine SetupItems();
  // The close button's action.
  void OnClickClose();

  void OnEnable() override;
  void OnDisable() override;

  static void DeclareMethods(engine::MethodTable& m);
};
