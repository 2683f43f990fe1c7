#pragma once
// The quests popup, a panel of the caravan screen: the daily missions of the player's document
// above one row per achievement series ("win", "battle", "forge", "hire", "reach", "unlock"),
// each row showing the first achievement of its series not yet earned. It is built once, when it
// first starts; afterwards only collects change it (a daily row goes, a series row moves on to the
// next achievement), and its hero-experience counter follows the balance.

#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "foundation/popups/modals.h"
#include "platform/engine/asset_ref.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/savefile/date_time.h"
#include "platform/ui/grid.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"

class QuestItem;
class QuestsAlert;

class PopupQuests : public engine::Component, public IClosable {
 public:
  static constexpr std::array<const char*, 6> kSeriesKinds = {"win", "battle", "forge", "hire", "reach", "unlock"};
  // How often a shown daily tooltip gets a fresh countdown.
  static constexpr float kTooltipRefreshSeconds = 20.f;
  // The rows are this much narrower than the list's panel.
  static constexpr int kRowMargin = 26;

  engine::Event<> OnFinishedPopulating;
  engine::Handle<QuestsAlert> _questAlert;
  engine::AssetRef<engine::GameObject> _questTemplate;
  engine::Handle<ui::ScrollView> _scrollView;
  engine::Handle<ui::Table> _table;
  engine::Handle<ui::Grid> _gridDaily, _gridFixed;
  engine::Handle<engine::GameObject> _dailyTitle;
  engine::Handle<ui::Label> _heroExpLabel;
  engine::Handle<engine::GameObject> _heroExpContainer;
  int _itemsWidth = 0;

  engine::GameObject* HeroExpContainer() const { return _heroExpContainer.Get(); }

  // The target count of a daily mission type: "completeRewards" the win-reward track's length,
  // "battle3", "battle3faction", "useHero3" 3, "battle5", "battle5faction", "useHero5" 5, any
  // other type 0.
  static int GetMaxProgress(std::string_view type);
  // The whole part of a mission's progress fraction of its target (0.999 of 3 shows 2).
  static int ShownProgress(float progress, int target);
  // The series of a short code: its part before the first "_" (the whole code without one).
  static std::string SeriesKind(std::string_view shortCode);
  // The daily tooltip: the localised text and the time left until midnight UTC, "hh:mm".
  static std::string DailyTooltipText(const std::string& tooltip, savefile::DateTime utcNow);

  // Shows the popup as one of the popup service's, so the service's popup-open flag counts it.
  void ShowPopup();
  void ClosePopup() override;
  // The daily section's info button.
  void OnShowDailyTooltip();
  // Run by a row after its collect: a daily row goes, a series row shows the series' next.
  void QuestCollected(QuestItem& row);

  // The lists as built, for the tutorial and tests.
  std::vector<QuestItem*> DailyRows() const;
  std::vector<QuestItem*> SeriesRows() const;
  bool HasPopulated() const { return m_populated; }

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  // Escape, in the late step as every popup: the screen's own Escape sees the popup still open.
  void LateUpdate() override;

  static void DeclareMethods(engine::MethodTable& m);

 private:
  void RefreshMoneyDisplay(int gold, int diamond, int heroExp, int playerLevel, int playerExp);
  void PopulateDailyQuests(ui::Grid& grid);
  void PopulateFixedQuests(ui::Grid& grid, std::string_view kind, QuestItem* row);
  QuestItem* CreateQuestItem(ui::Grid& grid);
  void SetQuestItem(QuestItem& row, const std::string& name, const std::string& code, int progress, int target,
                    int parameter, int gold, int diamond, int heroExp, bool isDaily, int seriesPosition,
                    int seriesLength);
  void SetupGrid(ui::Grid& grid) const;
  engine::Routine Populate();
  engine::Routine WaitTooltipRefresh();
  engine::Routine LayOutDailyAfterCollect();

  std::string _tooltipLocalization;
  bool m_populated = false;
  // Codes collected while this popup lives: the achievement list may still hold them unearned
  // until its next reply, and a paid row must not come back.
  std::set<std::string> m_collected;
};
