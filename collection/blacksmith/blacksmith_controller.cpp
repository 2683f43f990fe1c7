/*
 * Drives the blacksmith screen from its start to the return to the main screen. Start wires the
 * buttons and runs InitForges, which creates the forge widgets, settles which are locked, selects
 * forge 0 and then starts the refresh loop. From then on a widget's state follows the records in
 * LocalGameData: UpdateForgeInfos compares them with the service's time, and unlock replies or
 * refreshes replace them. Callbacks that can outlive the screen hold engine handles and look the
 * object up again before using it.
 */
#include "collection/blacksmith/blacksmith_controller.h"

#include <string>

#include "collection/blacksmith/blacksmith_clock.h"
#include "collection/blacksmith/blacksmith_figures.h"
#include "collection/blacksmith/blacksmith_manager.h"
#include "data/local_game_data.h"
#include "foundation/popups/modals.h"
#include "foundation/services/analytics/analytics_controller.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "shell/heading/heading_ui.h"
#include "startup/scene_loader.h"

using Game::Backend::LocalGameData;
namespace keys = backend::events;

namespace {

// Pause between two passes of WaitUpdateInfos; every second pass asks the service, so that happens
// once a minute.
constexpr float kRefreshSeconds = 30;

void Show(engine::GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

}  // namespace

// Null for a number outside the list, which is shorter than five until InitForges has finished or
// when it stopped early, so callers check the result.
ForgeObj* BlacksmithController::Forge(int i) const {
  if (i < 0 || i >= static_cast<int>(_forgeObjList.size())) return nullptr;
  return _forgeObjList[static_cast<std::size_t>(i)].Get();
}

// The handlers capture a handle instead of `this`, so a click or back press that comes after the
// controller is gone does nothing.
void BlacksmithController::Start() {
  auto self = engine::Handle<BlacksmithController>(this);
  for (int i = 0; i < static_cast<int>(smithBtns.size()); ++i)
    if (auto* b = smithBtns[static_cast<std::size_t>(i)].Get())
      ui::EventDelegate::Set(b->onClick, ui::EventDelegate([self, i] {
                               if (auto* c = self.Get()) c->OnClickedSmith(i);
                             }));
  if (auto* heading = engine::Object::FindObjectOfType<HeadingUI>())
    heading->btnBackCallback = ui::EventDelegate([self] {
      if (auto* c = self.Get()) c->OnClickedExit();
    });
  StartCoroutine(InitForges());
}

// Clearing the handle after the stop keeps a later check of updateInfos from stopping the same
// routine twice.
void BlacksmithController::OnDisable() {
  if (updateInfos) StopCoroutine(updateInfos);
  updateInfos = {};
}

engine::Routine BlacksmithController::InitForges() {
  BlacksmithManager* m = manager();
  BlacksmithView* view = m ? m->view() : nullptr;
  auto self = engine::Handle<BlacksmithController>(this);
  // With no manager or no view the loop body never runs, so `m` is not null anywhere inside it.
  for (int i = 0; i < blacksmith::kForges && view; ++i) {
    ForgeObj* forge = view->CreateForge(i);
    if (!forge) {
      engine::Log::Error("BlacksmithController: forge " + std::to_string(i) + " has no widget");
      // Stopping here, rather than skipping one forge, keeps each widget's position in
      // _forgeObjList equal to its forge number, which Forge() relies on.
      break;
    }
    forge->SetForgeNumber(i);
    forge->onClickUnlock = [self](int f, int cost) {
      if (auto* c = self.Get()) c->OnClickedUnlock(f, cost);
    };
    forge->onForgeCompleted = [self] {
      if (auto* c = self.Get()) c->OnForgeCompleted();
    };
    // The panel handles are copied into the callbacks, so a click does not go through the manager
    // and is ignored if the panel no longer exists.
    auto booster = m->_cardBoosterVC;
    forge->onClickForge = [booster] {
      if (auto* b = booster.Get()) b->OnOpenBoosterPanel();
    };
    auto sell = m->_cardSellVC;
    forge->onClickSell = [sell] {
      if (auto* s = sell.Get()) s->OpenSell();
    };
    auto collect = m->_cardCollectVC;
    forge->onClickCollect = [collect] {
      if (auto* c = collect.Get()) c->OnCollectBoosters();
    };
    forge->onClickFinish = [collect](int cost) {
      if (auto* c = collect.Get()) c->OnClickedFinish(cost);
    };
    // Added before the lock check because that check may send an unlock, whose reply finds the
    // widget through Forge().
    _forgeObjList.emplace_back(forge);
    CheckForgeBlockedStatus(i, *forge);
  }
  co_await engine::WaitForEndOfFrame{};
  OnClickedSmith(0);
  // A loop that is already running is stopped first, so that two never alternate on the same
  // _refreshCount.
  if (updateInfos) StopCoroutine(updateInfos);
  updateInfos = StartCoroutine(WaitUpdateInfos());
}

// A forge without a record counts as locked: with 3 records, forges 3 and 4 are BLOCKED. A locked
// forge from kFirstRankForge up is requested at once if the player's rank reaches its threshold;
// it stays BLOCKED until the reply in UnlockForge sets it to IDLE.
void BlacksmithController::CheckForgeBlockedStatus(int i, ForgeObj& forge) {
  BlacksmithManager* m = manager();
  BlacksmithView* view = m ? m->view() : nullptr;
  const auto& forges = LocalGameData::BlacksmithData().ForgeList();
  const bool unlocked = i < static_cast<int>(forges.size()) && forges[static_cast<std::size_t>(i)].IsUnlocked();
  if (unlocked) {
    if (view) Show(view->smithLocks[static_cast<std::size_t>(i)].Get(), false);
    return;
  }
  forge.SetCurrentForgeStatus(ForgeObj::ForgeStatus::BLOCKED);
  // The rank shown here only asks; the service unlocks by the rank it holds.
  if (i >= blacksmith::kFirstRankForge && LocalGameData::RankingData().Ranking() >= blacksmith::kRankForUnlock[i]) {
    Modals::ShowWarning({}, LangKeys::ForgeUnlockCongratulations, LangKeys::Ok);
    UnlockForge(i);
  }
}

void BlacksmithController::OnClickedUnlock(int forge, int cost) {
  // Only forges 1 and 2 are unlocked by payment, 1 with gold and 2 with diamonds; other numbers
  // are ignored.
  if (forge != 1 && forge != 2) return;
  auto self = engine::Handle<BlacksmithController>(this);
  // The forge is fixed now: a selection changed while the confirmation is open does not move
  // the payment to another forge.
  Modals::ShowPaymentConfirmation(
      cost, forge == 2 ? Currency::Diamond : Currency::Gold,
      [self, forge] {
        if (auto* c = self.Get()) {
          // ConfirmUnlockForge passes -1, which makes UnlockForge read m_curForge, so the number
          // must be set first.
          c->SetCurForge(forge);
          c->ConfirmUnlockForge();
        }
      },
      LangKeys::ConfirmPayment, LangKeys::Yes, LangKeys::No);
}

void BlacksmithController::UnlockForge(int i) {
  BlacksmithManager* m = manager();
  BlacksmithView* view = m ? m->view() : nullptr;
  int forge = i;
  // Only the paid path comes in with -1 and plays the animation at the forge's button; an unlock
  // by rank passes its number directly. `forge` is then captured by value, so the reply applies to
  // the forge requested even if the selection has moved.
  if (i == -1) {
    forge = m_curForge;
    if (auto* b = smithBtns[static_cast<std::size_t>(forge)].Get(); b && view)
      view->StartCoroutine(view->UnlockAnim(b->transform().position()));
  }
  auto self = engine::Handle<BlacksmithController>(this);
  backend::EventRequest(keys::kUnlockForge)
      .Set(keys::attribute::kForgeIndex, static_cast<std::int32_t>(forge))
      .Send([self, forge](const backend::Reply& reply) {
        if (reply.hasErrors) {
          engine::Log::Error("NO UNLOCK!!!");
          return;
        }
        const auto& data = reply.scriptData;
        // The reply is read into a copy that replaces the shared records only when reading
        // succeeds, so a reply without usable blacksmith data leaves them, the balance and the
        // widgets as they were.
        auto smithy = LocalGameData::BlacksmithData();
        if (!smithy.FromBackendData(keys::section::kBlacksmith, data)) return;
        LocalGameData::BlacksmithData() = std::move(smithy);
        LocalGameData::CurrencyData().FromBackendData(keys::section::kBalance, data);
        AnalyticsController::TrackUnlockForge(forge);
        // A reply after the screen ended changes the records only.
        BlacksmithController* c = self.Get();
        if (!c) return;
        if (ForgeObj* widget = c->Forge(forge)) widget->SetCurrentForgeStatus(ForgeObj::ForgeStatus::IDLE);
        if (BlacksmithManager* mm = c->manager(); mm && mm->view())
          Show(mm->view()->smithLocks[static_cast<std::size_t>(forge)].Get(), false);
      });
}

void BlacksmithController::OnClickedSmith(int smithIndex) {
  m_curForge = smithIndex;
  for (int k = 0; k < static_cast<int>(smithBtns.size()); ++k) {
    const bool selected = k == smithIndex;
    // The child count is checked first because a button without a highlight has no child 0 to
    // fetch.
    if (auto* b = smithBtns[static_cast<std::size_t>(k)].Get(); b && b->transform().childCount() > 0)
      b->transform().GetChild(0).gameObject().SetActive(selected);
    if (ForgeObj* forge = Forge(k)) forge->gameObject().SetActive(selected);
  }
}

// Safe to repeat: status, alert and animation change only when a forge enters a new state, while
// the time text is rewritten on each pass. Forges that are locked or have no booster (type -1)
// keep the state they have.
void BlacksmithController::UpdateForgeInfos() {
  BlacksmithManager* m = manager();
  BlacksmithView* view = m ? m->view() : nullptr;
  BlacksmithModel* model = m ? m->model() : nullptr;
  if (!view) return;
  // During the tutorial the model's own list, if it has one, stands in for the service's records.
  const bool tutorial = Modals::HasInitTutorial() && model && model->ForgeList;
  // Read once: a reply arriving during the pass does not mix two lists.
  const std::vector<BlacksmithModel::ForgeData> records =
      tutorial ? *model->ForgeList : LocalGameData::BlacksmithData().ForgeList();
  // One time for the whole pass, so all forges are judged against the same moment.
  const auto now = blacksmith::ServiceNow();
  for (int k = 0; k < blacksmith::kForges; ++k) {
    ForgeObj* forge = Forge(k);
    if (!forge || k >= static_cast<int>(records.size())) continue;
    const auto& record = records[static_cast<std::size_t>(k)];
    if (!record.IsUnlocked() || record.BoosterType() == -1) continue;
    const auto i = static_cast<std::size_t>(k);
    if (blacksmith::IsJobDone(record, now)) {
      // Skipped when the widget is already COMPLETED, so later passes do not raise the alert
      // again.
      if (forge->CurrentForgeStatus() != ForgeObj::ForgeStatus::COMPLETED) {
        forge->SetCurrentForgeStatus(ForgeObj::ForgeStatus::COMPLETED);
        Show(view->smithAlerts[i].Get(), true);
        Show(view->forgeAnims[i].Get(), false);
        if (auto* l = view->smithTimeLabels[i].Get()) l->gameObject().SetActive(false);
      }
      continue;
    }
    // Tutorial jobs last four hours from purchase: one bought at 10:00 finishes at 14:00. Other
    // jobs use the record's finish time, and without one the widget is left alone.
    const auto finish = tutorial ? std::optional(record.PurchaseTime() + std::chrono::hours(4)) : record.FinishJobTime();
    if (!finish) continue;
    // Entered once per job start; otherwise each pass would begin the countdown anew.
    if (forge->CurrentForgeStatus() != ForgeObj::ForgeStatus::FORGING) {
      forge->SetCurrentForgeStatus(ForgeObj::ForgeStatus::FORGING);
      forge->SetSmithTimeLabel(view->smithTimeLabels[i].Get());
      forge->BeginUpdateTime(*finish);
      Show(view->forgeAnims[i].Get(), true);
      if (auto* l = view->smithTimeLabels[i].Get()) l->gameObject().SetActive(true);
    }
    // Written on every pass, the first included: a hidden forge's countdown does not run, and its
    // selector button still shows the time left.
    if (auto* l = view->smithTimeLabels[i].Get(); l && l->gameObject().activeSelf())
      l->SetText(blacksmith::SelectorTimeText(*finish - now));
  }
}

engine::Routine BlacksmithController::WaitUpdateInfos() {
  auto self = engine::Handle<BlacksmithController>(this);
  for (;;) {
    // The count goes 1, then 2 and back to 0, so passes alternate: the first uses the local
    // records at once, the second, 30 seconds later, refreshes from the service, the third is
    // local again. After a refresh the widgets are updated in the callback, once the call has
    // completed.
    if (++_refreshCount > 1) {
      _refreshCount = 0;
      LocalGameData::BlacksmithData().Refresh([self] {
        if (auto* c = self.Get()) c->UpdateForgeInfos();
      });
    } else {
      UpdateForgeInfos();
    }
    co_await engine::WaitForSecondsRealtime(kRefreshSeconds);
  }
}

// Refreshes right away instead of waiting for the loop's next turn, then derives the widgets from
// the refreshed records.
void BlacksmithController::OnForgeCompleted() {
  auto self = engine::Handle<BlacksmithController>(this);
  LocalGameData::BlacksmithData().Refresh([self] {
    if (auto* c = self.Get()) c->UpdateForgeInfos();
  });
}

// Each press closes one layer, innermost first: booster details, then the booster panel, and only
// with nothing open does it load the main screen. While the collect view is open the press is
// ignored.
void BlacksmithController::OnClickedExit() {
  BlacksmithManager* m = manager();
  if (!m) return;
  if (auto* collect = m->cardCollectVC(); collect && collect->IsCollectOpen()) return;
  if (auto* sell = m->cardSellVC(); sell && sell->IsSellOpen()) {
    sell->CloseSell();
    return;
  }
  if (auto* booster = m->cardBoosterVC()) {
    if (booster->IsBoosterDetailsOpen()) {
      booster->OnCloseBoosterDetails();
      return;
    }
    if (booster->IsBoosterOpen()) {
      booster->OpenCloseBoosterPanel(false);
      return;
    }
  }
  SceneLoader::Load(SceneLoader::sceneMainScreen);
}
