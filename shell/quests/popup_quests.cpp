/*
 * Fills the quests popup and keeps it current. Start runs Populate, which measures the list,
 * builds the daily rows from the missions and one row per achievement series, then lays out the
 * table and raises OnFinishedPopulating. Each row calls QuestCollected through its onCollect list
 * once its reward is paid; a daily row is then destroyed, while a series row is filled again with
 * the next achievement. Enabling and disabling the popup attach and detach the money listener and
 * the loop that keeps an open daily tooltip's countdown fresh.
 */
#include "shell/quests/popup_quests.h"

#include <cmath>

#include "data/local_game_data.h"
#include "foundation/popups/popup_modal.h"
#include "foundation/popups/popup_tooltip.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/ui/localization.h"
#include "platform/ui/panel.h"
#include "platform/ui/tools.h"
#include "shell/quests/quest_item.h"
#include "shell/quests/quests_alert.h"

using Game::Backend::LocalGameData;
using Game::Backend::DataModels::GeneralData;

namespace {

// The mission that stands first while the tutorial runs, whatever the document holds.
GeneralData::Mission TutorialMission() { return {"battle3", 1.0f, 0, 25, 5, 40, false}; }

// Skips hidden and destroyed children: a collected daily row may still hang under the grid for a
// while after QuestCollected has dropped it.
std::vector<QuestItem*> RowsOf(const ui::Grid* grid) {
  std::vector<QuestItem*> rows;
  if (!grid) return rows;
  const engine::Transform& t = grid->transform();
  for (int i = 0; i < t.childCount(); ++i) {
    engine::GameObject& child = t.GetChild(i).gameObject();
    if (child.IsDestroyed() || !child.activeSelf()) continue;
    if (auto* row = child.GetComponent<QuestItem>()) rows.push_back(row);
  }
  return rows;
}

}  // namespace

int PopupQuests::GetMaxProgress(std::string_view type) {
  if (type == "completeRewards") return static_cast<int>(LocalGameData::GeneralData().RewardsResources().size());
  if (type == "battle3" || type == "battle3faction" || type == "useHero3") return 3;
  if (type == "battle5" || type == "battle5faction" || type == "useHero5") return 5;
  return 0;
}

int PopupQuests::ShownProgress(float progress, int target) {
  return static_cast<int>(std::floor(progress * static_cast<float>(target)));
}

std::string PopupQuests::SeriesKind(std::string_view shortCode) {
  // Without an underscore find returns npos, and substr then takes the whole code.
  return std::string(shortCode.substr(0, shortCode.find('_')));
}

std::string PopupQuests::DailyTooltipText(const std::string& tooltip, savefile::DateTime utcNow) {
  // At 22:15:30 there are 1 h 44 min 30 s left; the cast drops the seconds and the text shows
  // "01:44".
  const auto left = std::chrono::hours(24) - utcNow.TimeOfDay();
  const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(left).count();
  // Whole hours and minutes: at midnight the 24 hours left are a whole day, no hours over.
  const long long hours = minutes / 60 % 24, rest = minutes % 60;
  // Five characters and the terminator fit, since hours stay within 0 to 23 and minutes within 0
  // to 59.
  char clock[8];
  std::snprintf(clock, sizeof clock, "%02lld:%02lld", hours, rest);
  return tooltip + "\n[FFC000FF]" + clock + "[-]";
}

// ---- life -----------------------------------------------------------------------------------------

void PopupQuests::OnEnable() {
  // The event below reports only later changes, so the present balance is written by hand first.
  if (ui::Label* label = _heroExpLabel.Get()) label->SetText(std::to_string(LocalGameData::CurrencyData().HeroExp()));
  if (ui::Table* table = _table.Get()) table->Reposition();
  auto& money = LocalGameData::CurrencyData().OnChangeMoney;
  // Removing before adding keeps a single listener however often the popup is enabled.
  money.RemoveAll(this);
  money.Add([this](int g, int d, int h, int level, int exp) { RefreshMoneyDisplay(g, d, h, level, exp); }, this);
  StartCoroutine("WaitTooltipRefresh", WaitTooltipRefresh());
}

void PopupQuests::OnDisable() {
  LocalGameData::CurrencyData().OnChangeMoney.RemoveAll(this);
  StopCoroutine("WaitTooltipRefresh");
}

void PopupQuests::Start() { StartCoroutine("Populate", Populate()); }

void PopupQuests::LateUpdate() {
  // While the tutorial runs, Escape must not close the popup.
  if (engine::Input::GetKeyDown(engine::KeyCode::Escape) && !Modals::HasInitTutorial()) ClosePopup();
}

void PopupQuests::ShowPopup() {
  Modals* modals = Modals::Instance();
  if (modals) {
    bool listed = false;
    // Showing the popup again must not list it twice, nor give it a second presence marker.
    for (const auto& h : modals->_popupsList) listed = listed || h.Get() == &gameObject();
    if (!listed) modals->_popupsList.emplace_back(gameObject());
    if (!GetComponent<PopupPresence>()) gameObject().AddComponent<PopupPresence>().service = modals;
  }
  gameObject().SetActive(true);
  if (modals) modals->isPopupOpen = true;
}

void PopupQuests::ClosePopup() { Modals::ClosePopup(&gameObject()); }

void PopupQuests::RefreshMoneyDisplay(int, int, int heroExp, int, int) {
  if (ui::Label* label = _heroExpLabel.Get()) label->SetText(std::to_string(heroExp));
}

// The order matters. The panel's width is read only after a frame has ended, and the rows need
// that width when they are created. The table waits for one more frame so that it arranges grids
// which already hold their rows. The flag is set before the event, so a listener that asks
// HasPopulated gets true.
engine::Routine PopupQuests::Populate() {
  _tooltipLocalization = ui::Localization::Get("TooltipDailyMission");
  if (ui::ScrollView* scroll = _scrollView.Get()) scroll->ResetPosition();
  co_await engine::WaitForEndOfFrame();
  const ui::Panel* panel = _scrollView ? _scrollView->GetComponent<ui::Panel>() : nullptr;
  // A panel 700.5 wide gives rows of 674: 700.5 less 26 is 674.5, rounded down. Without a panel
  // the width stays 0 and rows keep the template's size.
  if (panel) _itemsWidth = static_cast<int>(std::floor(panel->width() - static_cast<float>(kRowMargin)));
  if (ui::Grid* daily = _gridDaily.Get()) PopulateDailyQuests(*daily);
  if (ui::Grid* fixed = _gridFixed.Get())
    for (const char* kind : kSeriesKinds) PopulateFixedQuests(*fixed, kind, nullptr);
  co_await engine::NextFrame();
  co_await engine::WaitForEndOfFrame();
  if (ui::Table* table = _table.Get()) table->Reposition();
  m_populated = true;
  if (OnFinishedPopulating.Count() > 0) OnFinishedPopulating.Raise();
}

// ---- the lists ------------------------------------------------------------------------------------

void PopupQuests::PopulateDailyQuests(ui::Grid& grid) {
  auto& general = LocalGameData::GeneralData();
  if (general.Missions().empty()) return;
  // This overwrites the first mission in the shared data itself, not just in the row shown. An
  // empty mission list has already returned above and gets no tutorial row.
  if (Modals::HasInitTutorial()) general.SetMission(0, TutorialMission());
  for (const auto& m : general.Missions()) {
    if (m.HasEarned) continue;
    QuestItem* row = CreateQuestItem(grid);
    if (!row) return;
    const int target = GetMaxProgress(m.Type);
    // A mission's progress is a fraction, turned here into a count of the target. The type serves
    // as both text key and quest code, and a series length of 0 hides the stars.
    SetQuestItem(*row, m.Type, m.Type, ShownProgress(m.Progress, target), target, m.Parameter, m.Gold, m.Diamond,
                 m.HeroExp, true, 0, 0);
  }
  SetupGrid(grid);
}

// Shows the first achievement of the series that is neither earned nor collected here. With a null
// row one is created when needed; QuestCollected passes the row just collected so that it is used
// again in its place.
void PopupQuests::PopulateFixedQuests(ui::Grid& grid, std::string_view kind, QuestItem* row) {
  const auto& achievements = LocalGameData::AchievementsData();
  std::vector<const Game::Backend::DataModels::AchievementsData::Achievement*> series;
  // The match is by prefix, so the kind "win" takes a code such as "win_10". The series keeps the
  // order of the achievement list, which decides what comes next.
  for (const auto& a : achievements.Achievements())
    if (std::string_view(a.ShortCode).substr(0, kind.size()) == kind) series.push_back(&a);
  // The length of the series stands for "nothing left to show" until the loop finds an open
  // achievement.
  std::size_t shown = series.size();
  for (std::size_t i = 0; i < series.size(); ++i)
    if (!series[i]->HasEarned && !m_collected.count(series[i]->ShortCode)) {
      shown = i;
      break;
    }
  // With the series finished, a row passed in stays hidden, as QuestCollected left it, and the
  // grid closes up.
  if (shown == series.size()) {
    SetupGrid(grid);
    return;
  }
  if (!row) row = CreateQuestItem(grid);
  if (!row) return;
  const auto& a = *series[shown];
  SetQuestItem(*row, a.AchievementName, a.ShortCode, achievements.GetCurrentProgress(kind), a.MaxProgress, 0, a.Gold,
               a.Diamond, a.HeroExp, false, static_cast<int>(shown), static_cast<int>(series.size()));
  SetupGrid(grid);
}

QuestItem* PopupQuests::CreateQuestItem(ui::Grid& grid) {
  engine::GameObject* original = _questTemplate.Get();
  if (!original) {
    engine::Log::Error("PopupQuests: no quest row template");
    return nullptr;
  }
  // The result is null when the template is not set or carries no QuestItem, so callers check it
  // before use.
  engine::GameObject& made = ui::Tools::AddChild(grid.gameObject(), *original);
  if (auto* widget = made.GetComponent<ui::Widget>(); widget && _itemsWidth > 0)
    widget->SetDimensions(_itemsWidth, widget->height());
  return made.GetComponent<QuestItem>();
}

void PopupQuests::SetQuestItem(QuestItem& row, const std::string& name, const std::string& code, int progress,
                               int target, int parameter, int gold, int diamond, int heroExp, bool isDaily,
                               int seriesPosition, int seriesLength) {
  row.gameObject().SetActive(true);
  const auto& money = LocalGameData::CurrencyData();
  row.Init(name, code, progress, target, parameter, money.GetCalculatedBonus(gold), money.GetCalculatedBonus(diamond),
           money.GetCalculatedBonus(heroExp), isDaily, seriesPosition, seriesLength);
  // The row holds a handle and not a bare pointer, so a collect that ends after the popup is gone
  // does nothing.
  engine::Handle<PopupQuests> self(*this);
  // Assigning replaces the whole list, so callbacks that others added to a reused row are dropped
  // here. FinishCollect runs a copy of the list, which makes this possible from within a callback.
  row.onCollect = {[self](QuestItem& collected) {
    if (PopupQuests* popup = self.Get()) popup->QuestCollected(collected);
  }};
}

void PopupQuests::SetupGrid(ui::Grid& grid) const {
  // Cell height follows the row width: 674 / 2.2 is 306.36, so 306.
  if (_itemsWidth > 0) grid.cellHeight = std::floor(static_cast<float>(_itemsWidth) / 2.2f);
  grid.Reposition();
}

void PopupQuests::QuestCollected(QuestItem& row) {
  if (row.IsDaily()) {
    // Hidden first, so the grid lays out without it in this frame already.
    row.gameObject().SetActive(false);
    engine::Object::Destroy(&row.gameObject());
    StartCoroutine(LayOutDailyAfterCollect());
  } else {
    // Noted before the series is filled again; otherwise the search could pick the same
    // achievement once more.
    m_collected.insert(row.QuestCode());
    // Only SetQuestItem switches the row on again, so it reappears just when the series has a next
    // achievement.
    row.gameObject().SetActive(false);
    if (ui::Grid* fixed = _gridFixed.Get()) PopulateFixedQuests(*fixed, SeriesKind(row.QuestCode()), &row);
  }
  if (ui::Table* table = _table.Get()) table->repositionNow = true;
  if (QuestsAlert* alert = _questAlert.Get()) alert->CheckQuestsAlert();
}

engine::Routine PopupQuests::LayOutDailyAfterCollect() {
  if (ui::Grid* daily = _gridDaily.Get()) daily->Reposition();
  if (ui::ScrollView* scroll = _scrollView.Get()) scroll->ResetPosition();
  // The table is arranged after a short wait, once the grid has taken its new shape.
  co_await engine::WaitForSeconds(0.1f);
  if (ui::Table* table = _table.Get()) table->Reposition();
}

std::vector<QuestItem*> PopupQuests::DailyRows() const { return RowsOf(_gridDaily.Get()); }
std::vector<QuestItem*> PopupQuests::SeriesRows() const { return RowsOf(_gridFixed.Get()); }

// ---- the daily tooltip ----------------------------------------------------------------------------

void PopupQuests::OnShowDailyTooltip() {
  // Without a title object the tooltip appears at the popup's own position.
  const engine::Vector3 at = _dailyTitle ? _dailyTitle->transform().position() : transform().position();
  Modals::ShowTooltip(DailyTooltipText(_tooltipLocalization, savefile::DateTime::UtcNow()), at);
}

engine::Routine PopupQuests::WaitTooltipRefresh() {
  while (true) {
    co_await engine::WaitForSeconds(kTooltipRefreshSeconds);
    Modals* modals = Modals::Instance();
    PopupTooltip* tooltip = modals ? modals->GetPopupTooltip() : nullptr;
    // The tooltip is shared, so its text is compared to make sure it is the daily one before it is
    // rewritten. The empty check is needed because an empty string is found in every text.
    if (tooltip && tooltip->gameObject().activeInHierarchy() && !_tooltipLocalization.empty() &&
        tooltip->DescriptionText().find(_tooltipLocalization) != std::string::npos)
      OnShowDailyTooltip();
  }
}

void PopupQuests::DeclareMethods(engine::MethodTable& m) {
  m.Add("ShowPopup", &PopupQuests::ShowPopup);
  m.Add("ClosePopup", &PopupQuests::ClosePopup);
  m.Add("OnShowDailyTooltip", &PopupQuests::OnShowDailyTooltip);
}
