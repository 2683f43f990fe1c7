#pragma once
// The store popup: the player's balances and level, the card offers (StoreCards), the three gold
// packs bought with diamonds, the six diamond packs and the weekend combo pack bought with real
// money, and the free daily and video gold (StoreRewards). The popup service makes it once per
// scene from "PopupModals/ShowStorePopup" and afterwards only shows and hides it; the heading bar
// makes it hidden as a screen opens, so the combo pack's weekend rule runs early.

#include <vector>

#include "foundation/popups/modals.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/savefile/date_time.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/sprite.h"
#include "platform/ui/grid.h"

class StorePack;

class StoreModal : public engine::Component, public IClosable {
 public:
  static constexpr int kGoldPacks = 3;
  static constexpr int kDiamondPacks = 6;
  static constexpr int kComboPacks = 5;
  // A combo pack is drawn again only this many days after the last draw, on a weekend day.
  static constexpr double kComboRenewalDays = 5;

  engine::Handle<engine::GameObject> sectionPromo;
  std::vector<engine::Handle<StorePack>> goldPacks;
  // Set on the template from the balance table the service prices the gold packs by.
  std::vector<int> goldPackCosts;
  std::vector<int> goldPackRewards;
  std::vector<engine::Handle<StorePack>> diamondPacks;
  engine::Handle<StorePack> promoPack;
  engine::Handle<ui::Label> goldLabel, diamondLabel, levelLabel;
  engine::Handle<ui::Sprite> levelBarSprite;
  engine::Handle<ui::Button> btnKingdomLevel;
  engine::Handle<ui::ScrollView> mScrollView;
  engine::Handle<ui::Table> mTable;

  // Whether a combo pack may be offered on that local day: Saturdays and Sundays only.
  static bool IsComboDay(savefile::DateTime localToday);
  // Whether a new combo pack is drawn on that local day after the last draw (minimum date when
  // none was drawn yet).
  static bool ShouldDrawCombo(savefile::DateTime localToday, savefile::DateTime lastDraw);

  void ClosePopup() override;
  void RefreshMoneyDisplay(int gold, int diamond, int heroExp, int playerLevel, int playerExp);
  void UpdateGoldPacks();
  void UpdateDiamondPacks();
  // The weekend rule: hides the section on weekdays, draws a new pack on a weekend day once the
  // last draw is old enough, shows the drawn one otherwise.
  void UpdatePromoPacks();
  void ShowPromoPack(int i);
  void CheckPromoPack();

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  // Escape, in the late step as every popup: the screen's own Escape sees the popup still open.
  void LateUpdate() override;

  static void DeclareMethods(engine::MethodTable& m);

 private:
  void RefreshLayout();
  engine::Routine WaitReposition();
  void HidePromo();

  bool m_started = false;
  // The player level the packs and offers were last drawn at.
  int m_shownLevel = 0;
};
