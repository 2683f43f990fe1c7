/*
 * Runs the caravan screen: it counts down to the next offer, asks the service for a new one when
 * time runs out, and handles hiring heroes, opening chests and rushing the renewal by diamonds or
 * video. A purchase goes from a click through a confirmation, where one is needed, to a request
 * whose reply is checked and copied into LocalGameData before the view is redrawn from it. A local
 * offer held by the model takes a shorter path without requests. Requests may outlive the screen,
 * so each reply looks up the controller through a handle and, if it is gone, updates only the
 * shared data.
 */
#include "collection/caravan/caravan_controller.h"

#include <optional>

#include "collection/caravan/caravan_manager.h"
#include "collection/caravan/caravan_model.h"
#include "collection/caravan/caravan_rules.h"
#include "collection/caravan/caravan_view.h"
#include "data/local_game_data.h"
#include "data/player_data_request.h"
#include "foundation/local_save/local_save_data.h"
#include "foundation/popups/modals.h"
#include "foundation/popups/popup_modal.h"
#include "foundation/services/ads/ads_manager.h"
#include "foundation/services/analytics/analytics_controller.h"
#include "foundation/services/audio/sound_manager.h"
#include "foundation/services/games/game_platform.h"
#include "foundation/services/games/game_service_ids.h"
#include "foundation/ui_utils/ui_utils.h"
#include "platform/backend/event_keys.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/ui/label.h"
#include "shell/heading/heading_ui.h"
#include "startup/scene_loader.h"
#include "tutorial/tutorial_controller.h"
#include "tutorial/tutorial_manager.h"

using Game::Backend::LocalGameData;
namespace keys = backend::events;
namespace dm = Game::Backend::DataModels;

namespace {

// Both helpers pass null through, so callers need a single test for a missing manager and a
// missing view or model.
CaravanView* ViewOf(CaravanManager* m) { return m ? m->View() : nullptr; }
CaravanModel* ModelOf(CaravanManager* m) { return m ? m->Model() : nullptr; }

// A balance section the currency model reads whole: it applies as it goes, so a section that
// breaks off half way would leave mixed balances.
bool IsWholeBalance(const backend::Document& data) {
  auto section = data.GetDocument(keys::section::kBalance);
  // Gold and diamonds must both be present as integers. The two experience fields may be absent,
  // but one that is present with another type rejects the whole balance.
  if (!section || !section->IsInteger("gold") || !section->IsInteger("diamond")) return false;
  for (const char* optional : {"heroExp", "playerExp"})
    if (section->Has(optional) && !section->IsInteger(optional)) return false;
  return true;
}

// Reads a reply's caravan, balance and (for a hire) heroes as one: a reply that lacks one of them,
// or one that does not read, changes nothing.
bool ApplySections(const backend::Reply& reply, bool withHeroes, std::string_view what) {
  const auto& data = reply.scriptData;
  if (!IsWholeBalance(data)) {
    engine::Log::Error("CaravanController: the " + std::string(what) + " reply carries no whole \"balance\": " + reply.text);
    return false;
  }
  // Whatever can fail is read into copies first, and the shared data is replaced only after the
  // last of these reads succeeded. A hire with a readable caravan but unreadable heroes thus
  // leaves the old offer in place.
  dm::CaravanData caravan = LocalGameData::CaravanData();
  if (!caravan.FromBackendData(keys::section::kCaravan, data)) return false;
  std::optional<dm::HeroData> heroes;
  if (withHeroes) {
    heroes = LocalGameData::HeroData();
    if (!heroes->FromBackendData(keys::section::kHeroes, data)) return false;
  }
  LocalGameData::CaravanData() = std::move(caravan);
  if (heroes) LocalGameData::HeroData() = std::move(*heroes);
  // Written in place without a copy, which relies on the IsWholeBalance check at the top; keep
  // that check ahead of it.
  LocalGameData::CurrencyData().FromBackendData(keys::section::kBalance, data);
  return true;
}

// Reads the time from the shared caravan data, so call it after a new offer has been stored there,
// not before.
void StoreSeenRenewal() {
  LocalSaveData::LocalData().SetCaravanLastRefreshedTime(LocalGameData::CaravanData().LastRefreshedTime());
}

}  // namespace

void CaravanController::StartController() {
  CaravanView* view = ViewOf(manager());
  CaravanModel* model = ModelOf(manager());
  // The quests button and popup join the screen after its builder ran.
  if (!questPanel)
    if (auto* popup = engine::SceneManager::GetActiveScene().Exposed("PopupQuests")) questPanel = popup->handle();
  if (!questsAlert)
    if (auto* alert = engine::Object::FindObjectOfType<QuestsAlert>()) questsAlert = alert;
  // A local offer is not drawn here; only the service's offer gets its cards and quest alert at
  // this point.
  if (view && model && !model->UsesLocalOffer()) {
    view->CreateHeroesCard();
    view->CheckHiredHeroes();
    if (auto* alert = questsAlert.Get()) alert->CheckQuestsAlert();
  }
  auto self = engine::Handle<CaravanController>(this);
  if (view)
    for (int i = 0; i < CaravanModel::kSlots; ++i)
      if (auto* slot = view->HeroesSlot()[static_cast<std::size_t>(i)].Get())
        ui::EventDelegate::Add(slot->onClick, ui::EventDelegate([self, i] {
                                 // The index is captured by value, so each slot reports its own
                                 // number and not the loop's last one.
                                 if (auto* c = self.Get()) c->ClickedSlot(i);
                               }));
  if (auto* renew = btnRenew.Get())
    ui::EventDelegate::Set(renew->onClick, ui::EventDelegate([self] {
                             if (auto* c = self.Get()) c->OnClickRenew();
                           }));
  // The heading bar's back button leaves as the exit does, the quests popup first.
  if (auto* heading = engine::Object::FindObjectOfType<HeadingUI>())
    heading->btnBackCallback = ui::EventDelegate([self] {
      if (auto* c = self.Get()) c->Exit();
    });
  // The routine updates before its first wait, so the countdown and the price are filled in
  // without a second's delay.
  StartCoroutine("WaitUpdateTime", WaitUpdateTime());
}

engine::Routine CaravanController::WaitUpdateTime() {
  for (;;) {
    UpdateTime();
    co_await engine::WaitForSecondsRealtime(1.f);
  }
}

// One tick of the countdown, with three cases: time is up and a new offer is requested, too little
// is left to rush and the renew button is off, or a rush is possible and is priced. The request
// waits for a time below zero, so exactly zero does not trigger it yet.
void CaravanController::UpdateTime() {
  const auto remaining = LocalGameData::CaravanData().RemainingTime();
  ui::Button* renew = btnRenew.Get();
  CaravanView* view = ViewOf(manager());
  ui::Label* timeText = view ? view->TimeText() : nullptr;
  if (remaining < savefile::TimeSpan(0)) {
    // The enabled test keeps the button's states from being set again on each tick; they change
    // only when the case does.
    if (renew && renew->isEnabled()) Util::UIUtils::SetButtonChildrenStates(*renew, false, false);
    // hasRefreshed stays true from sending until the reply, so the ticks in between do not send
    // again. After an unsuccessful renewal, m_retryAt holds the next request back.
    if (!hasRefreshed && engine::Time::realtimeSinceStartup() >= m_retryAt) {
      hasRefreshed = true;
      Modals::ShowLoadingPopup();
      RequestRefresh();
    }
    if (timeText) timeText->SetText(caravan::Countdown(remaining));
    return;
  }
  if (!caravan::CanRush(remaining)) {
    if (renew && renew->isEnabled()) Util::UIUtils::SetButtonChildrenStates(*renew, false, false);
    // A rush offer left open would now lead to a renewal that OnClickRenew itself refuses, so it
    // is closed along with the button.
    if (auto* modals = Modals::Instance())
      if (auto* popup = modals->_coinVideoPopup.Get(); popup && popup->activeInHierarchy()) Modals::ClosePopup(popup);
  } else if (renew && !renew->isEnabled()) {
    Util::UIUtils::SetButtonChildrenStates(*renew, true, false);
  }
  const int price = caravan::RushPrice(LocalGameData::MetaData().CaravanRushPricePerHour(), remaining);
  // OnClickRenew and ConfirmPay take their price from the model, so storing it here keeps the
  // popups in step with the button's label.
  if (CaravanModel* model = ModelOf(manager())) model->SetRenewDiamondCost(price);
  if (renew && renew->transform().childCount() > 0)
    if (auto* label = renew->transform().GetChild(0).gameObject().GetComponent<ui::Label>())
      label->SetText(std::to_string(price));
  if (timeText) timeText->SetText(caravan::Countdown(remaining));
}

void CaravanController::RequestRefresh() {
  auto self = engine::Handle<CaravanController>(this);
  backend::EventRequest(keys::kRequestPlayerData)
      .Set(keys::attribute::kAdress, keys::section::kCaravan)
      .Send([self](const backend::Reply& reply) {
        if (auto* c = self.Get()) {
          c->OnRefreshReply(reply);
          return;
        }
        // The screen went meanwhile: the loading popup must not outlive the wait.
        Modals::CloseLoading();
        // With the screen gone the new offer is still stored, for whoever reads the shared data
        // next. A failed read just drops the copy.
        auto& model = LocalGameData::CaravanData();
        dm::CaravanData copy = model;
        if (dm::HandleSectionRefresh(reply, [&](std::string_view k, const backend::Document& d) { return copy.FromBackendData(k, d); }, {}))
          model = std::move(copy);
      });
}

// Returns whether the new offer was applied. On failure the old offer stays and UpdateTime asks
// again later.
bool CaravanController::OnRefreshReply(const backend::Reply& reply) {
  // Read into a copy: a section that breaks off half way must not leave a mixed offer.
  dm::CaravanData copy = LocalGameData::CaravanData();
  const bool applied = dm::HandleSectionRefresh(
      reply, [&](std::string_view key, const backend::Document& data) { return copy.FromBackendData(key, data); }, {});
  if (!applied) {
    engine::Log::Error("CaravanController: the caravan's renewal could not be read; asking again in " +
                       std::to_string(static_cast<int>(caravan::kRefreshRetrySeconds)) + " s: " + reply.text);
    // Clearing the flag lets UpdateTime ask again, while the retry time spaces the attempts. With
    // the flag alone, the next tick would bring back the loading popup and another request.
    hasRefreshed = false;
    m_retryAt = engine::Time::realtimeSinceStartup() + caravan::kRefreshRetrySeconds;
    Modals::CloseLoading();
    return false;
  }
  LocalGameData::CaravanData() = std::move(copy);
  OnRefresh();
  return true;
}

void CaravanController::OnRefresh() {
  hasRefreshed = false;
  Modals::CloseLoading();
  // An offer the service did not renew (its clock is behind the reckoning) is not asked for
  // again every second.
  if (LocalGameData::CaravanData().RemainingTime() < savefile::TimeSpan(0))
    m_retryAt = engine::Time::realtimeSinceStartup() + caravan::kRefreshRetrySeconds;
  // Must come after the retry time is set: it calls UpdateTime, which would send a new request at
  // once if the offer received has already run out.
  RenewCaravan();
  StoreSeenRenewal();
}

// Shared by timed renewals and rushes. It draws from LocalGameData, so the new offer has to be
// stored before the call; UpdateTime then shows the new countdown without waiting for the next
// tick.
void CaravanController::RenewCaravan() {
  if (CaravanView* view = ViewOf(manager())) {
    view->StartCoroutine("AnimateBell", view->AnimateBell());
    view->CreateHeroesCard();
    view->CheckHiredHeroes();
  }
  UpdateTime();
  StoreSeenRenewal();
}

// Returns null for an index outside the slots and for a slot without hero stats, so callers have
// to test the result. The hero comes from the model for a local offer and from the caravan data
// otherwise.
HeroStats* CaravanController::SlotHero(int i) {
  if (i < 0 || i >= CaravanModel::kSlots) return nullptr;
  CaravanModel* model = ModelOf(manager());
  if (model && model->UsesLocalOffer()) return model->LocalHeroesStats()[static_cast<std::size_t>(i)].Get();
  const auto& slot = LocalGameData::CaravanData().caravanSlots()[static_cast<std::size_t>(i)];
  return engine::ComponentCast<HeroStats>(slot.HeroStats().Get());
}

// Uses kNeverFilled for an index out of range and for an empty local slot, so callers get an id in
// each case.
int CaravanController::SlotHeroID(int i) {
  if (i < 0 || i >= CaravanModel::kSlots) return dm::CaravanData::kNeverFilled;
  CaravanModel* model = ModelOf(manager());
  if (model && model->UsesLocalOffer()) {
    const HeroStats* stats = model->LocalHeroesStats()[static_cast<std::size_t>(i)].Get();
    return stats ? stats->heroID : dm::CaravanData::kNeverFilled;
  }
  return LocalGameData::CaravanData().caravanSlots()[static_cast<std::size_t>(i)].HeroID();
}

void CaravanController::ClickedSlot(int i) {
  // Remembered first, because the confirmations that follow read the slot from here and not from a
  // parameter.
  curClickedHero = i;
  const int heroId = SlotHeroID(i);
  // A chest is told apart by its id alone and is requested straight away, with no info panel or
  // payment question. The test must precede the hero lookup, which would report a chest without
  // stats as an error.
  if (heroId == chestID) {
    ChestConfirm(i);
    return;
  }
  HeroStats* stats = SlotHero(i);
  CaravanView* view = ViewOf(manager());
  if (!stats || !view) {
    engine::Log::Error("CaravanController: slot " + std::to_string(i) + " offers hero " + std::to_string(heroId) +
                       ", which the catalogue lacks");
    return;
  }
  ui::Button* slot = view->HeroesSlot()[static_cast<std::size_t>(i)].Get();
  if (!slot) return;
  // Disabled while its hero is on display, so a second press cannot open the same slot again.
  slot->SetIsEnabled(false);
  std::string atkIcon;
  if (HeroCardVisual* face = view->SlotFace(i)) {
    face->ShowHidePrice(false);
    if (auto* icon = face->AtkIcon()) atkIcon = icon->spriteName;
  }
  canClose = false;
  // An older timer would lift the block too early: with slots opened at 0.0 and 0.3 seconds,
  // closing would be allowed at 0.5 instead of 0.8.
  StopCoroutine("SetCanClose");
  StartCoroutine("SetCanClose", SetCanCloseAfter(0.5f));
  view->OpenPurchaseInfo(slot->transform(), i, atkIcon);
}

engine::Routine CaravanController::SetCanCloseAfter(float seconds) {
  co_await engine::WaitForSeconds(seconds);
  SetCanClose();
}

void CaravanController::OnClickClose() {
  if (!canClose) return;
  // Cleared at once, so a second press does not start the return animation again.
  canClose = false;
  if (CaravanView* view = ViewOf(manager())) view->StartCoroutine("ReturnHeroToGrid", view->ReturnHeroToGrid(true));
}

void CaravanController::OnClickHire() {
  HeroStats* stats = SlotHero(curClickedHero);
  if (!stats) return;
  auto self = engine::Handle<CaravanController>(this);
  // Nothing is bought yet; HireConfirm runs only if the player agrees, and it looks the hero up
  // again from curClickedHero.
  Modals::ShowPaymentConfirmation(
      stats->price, Currency::Gold,
      [self] {
        if (auto* c = self.Get()) c->HireConfirm();
      },
      LangKeys::ConfirmPayment, LangKeys::Yes, LangKeys::No);
}

void CaravanController::HireConfirm() {
  CaravanModel* model = ModelOf(manager());
  CaravanView* view = ViewOf(manager());
  // Slot and hero are fixed now, since the reply replaces the caravan data and curClickedHero may
  // have changed by then.
  const int slot = curClickedHero;
  auto hero = engine::Handle<HeroStats>(SlotHero(slot));
  // A local offer is settled on the spot: no request is sent and no balance changes here, the slot
  // is just marked as taken. CheckHiredHeroes comes after that mark so it can see it.
  if (model && model->UsesLocalOffer()) {
    if (auto* tutorial = TutorialManager::RunningController())
      if (auto* hand = tutorial->HandPanel()) hand->SetActive(false);
    canClose = false;
    if (view) {
      view->StartCoroutine("ReturnHeroToGrid", view->ReturnHeroToGrid(false));
      if (hero) view->StartCoroutine(view->ShowHireEffects(hero, slot));
    }
    model->IsSlotsActive()[static_cast<std::size_t>(slot)] = false;
    if (view) view->CheckHiredHeroes();
    return;
  }
  // One flag covers hires, chests and diamond rushes, so a second purchase is ignored until the
  // first is answered. OnSlotReply and OnRushReply clear it.
  if (m_waiting) return;
  m_waiting = true;
  Modals::ShowLoadingPopup();
  auto self = engine::Handle<CaravanController>(this);
  backend::EventRequest(keys::kPurchaseCaravanSlot)
      .Set(keys::attribute::kSlotIndex, static_cast<std::int32_t>(slot))
      .Send([self, slot, hero](const backend::Reply& reply) {
        if (auto* c = self.Get()) {
          c->OnSlotReply(reply, slot, "hero", hero);
          return;
        }
        // The controller that would have closed the popup is gone, so it is closed here. The
        // purchase still counts and is stored if the reply names a hero.
        Modals::CloseLoading();
        if (!reply.hasErrors && reply.scriptData.GetText(keys::reply::kResult) == "hero") ApplySections(reply, true, "hire");
      });
}

void CaravanController::ChestConfirm(int index) {
  CaravanModel* model = ModelOf(manager());
  CaravanView* view = ViewOf(manager());
  if (model && model->UsesLocalOffer()) {
    model->IsSlotsActive()[static_cast<std::size_t>(index)] = false;
    if (auto* sound = SoundManager::Instance()) sound->PlayCoinSounds(0, 1.f);
    if (view) view->StartCoroutine("CoinsAnim", view->CoinsAnim(index));
    return;
  }
  if (m_waiting) return;
  m_waiting = true;
  Modals::ShowLoadingPopup();
  auto self = engine::Handle<CaravanController>(this);
  // ClickedSlot has just set this to the same slot as index. It is copied because another click
  // may change the field before the reply arrives.
  const int slot = curClickedHero;
  backend::EventRequest(keys::kPurchaseCaravanSlot)
      .Set(keys::attribute::kSlotIndex, static_cast<std::int32_t>(slot))
      .Send([self, slot](const backend::Reply& reply) {
        if (auto* c = self.Get()) {
          c->OnSlotReply(reply, slot, "chest", {});
          return;
        }
        Modals::CloseLoading();
        if (!reply.hasErrors && reply.scriptData.GetText(keys::reply::kResult) == "chest") ApplySections(reply, false, "chest");
      });
}

// Settles a hire or a chest and returns true only if the purchase was applied. Each way out closes
// the loading popup opened with the request; a new exit must do so too.
bool CaravanController::OnSlotReply(const backend::Reply& reply, int slot, const std::string& expected,
                                    engine::Handle<HeroStats> hero) {
  // Cleared before any check, so that a refused or unreadable reply does not block later
  // purchases.
  m_waiting = false;
  const bool hire = expected == "hero";
  if (reply.hasErrors) {
    engine::Log::Error("CaravanController: slot " + std::to_string(slot) + " was refused: " + reply.text);
    Modals::CloseLoading();
    return false;
  }
  const auto result = reply.scriptData.GetText(keys::reply::kResult);
  // The service names what was in the slot. If it answers "chest" where "hero" was expected,
  // nothing from the reply is applied.
  if (result != expected) {
    engine::Log::Error("CaravanController: slot " + std::to_string(slot) + " answered \"" + result.value_or("") +
                       "\" where \"" + expected + "\" was bought: " + reply.text);
    Modals::CloseLoading();
    return false;
  }
  CaravanView* view = ViewOf(manager());
  if (hire) {
    // Applied before any effect or redraw, because the view and the score below are to reflect the
    // new data.
    if (!ApplySections(reply, true, "hire")) {
      Modals::CloseLoading();
      return false;
    }
    canClose = false;
    if (view) {
      view->StartCoroutine("ReturnHeroToGrid", view->ReturnHeroToGrid(false));
      // Uses the hero captured before the request; after the reply, the slot may no longer hold
      // it.
      if (hero) view->StartCoroutine(view->ShowHireEffects(hero, slot));
    }
    // Hires made in the first play are neither tracked nor scored.
    if (!LocalGameData::GeneralData().FirstPlay()) {
      const auto& ids = GameServiceIds::Get();
      if (const HeroStats* stats = hero.Get()) {
        AnalyticsController::TrackHireHero(stats->heroID);
        if (stats->rarity == Rarity::Legendary)
          com::qor::standards::GamePlatform::UnlockAchievement(ids.achievementLegendaryHero);
      }
      // The score is the size of the hero list just taken from the reply, not the old count plus
      // one.
      com::qor::standards::GamePlatform::SubmitScore(
          ids.leaderboardHeroes, static_cast<std::int64_t>(LocalGameData::HeroData().AllHeroes().size()));
    }
    if (view) view->CheckHiredHeroes();
    Modals::CloseLoading();
    return true;
  }
  if (!ApplySections(reply, false, "chest")) {
    Modals::CloseLoading();
    return false;
  }
  // Sound and coins follow the stored balance, so a chest whose reply could not be read plays
  // neither.
  if (auto* sound = SoundManager::Instance()) sound->PlayCoinSounds(0, 1.f);
  if (view) view->StartCoroutine("CoinsAnim", view->CoinsAnim(slot));
  Modals::CloseLoading();
  return true;
}

void CaravanController::OnClickRenew() {
  // Checked again on the click, since the button's state is up to a second old and the time may
  // have run too short in between.
  if (!caravan::CanRush(LocalGameData::CaravanData().RemainingTime())) return;
  CaravanModel* model = ModelOf(manager());
  const int cost = model ? model->RenewDiamondCost() : 1;
  // Without a video on offer there is no choice to make, so the player goes straight to the
  // diamond payment.
  if (!LocalGameData::CaravanData().CanUseVideo()) {
    ConfirmPay();
    return;
  }
  auto self = engine::Handle<CaravanController>(this);
  Modals::ShowCoinVideoPopup(
      cost, Currency::Diamond,
      [self] {
        if (auto* c = self.Get()) c->ConfirmVideo();
      },
      [self] {
        if (auto* c = self.Get()) c->ConfirmPay();
      },
      LangKeys::Or);
}

// Reads the price again instead of taking it from the popup before, as ticks may have changed it
// while that popup was open. Without a model it falls back to 1.
void CaravanController::ConfirmPay() {
  CaravanModel* model = ModelOf(manager());
  auto self = engine::Handle<CaravanController>(this);
  Modals::ShowPaymentConfirmation(
      model ? model->RenewDiamondCost() : 1, Currency::Diamond,
      [self] {
        if (auto* c = self.Get()) c->RenewConfirm();
      },
      LangKeys::ConfirmPayment, LangKeys::Yes, LangKeys::No);
}

void CaravanController::RenewConfirm() {
  if (m_waiting) return;
  m_waiting = true;
  Modals::ShowLoadingPopup();
  auto self = engine::Handle<CaravanController>(this);
  // The request says only that no video was used. The price is not sent, so the balance after the
  // rush is taken from the reply.
  backend::EventRequest(keys::kRushCaravan)
      .SetBool(keys::attribute::kVideo, false)
      .Send([self](const backend::Reply& reply) {
        if (auto* c = self.Get()) {
          c->OnRushReply(reply, false);
          return;
        }
        Modals::CloseLoading();
        if (!reply.hasErrors) ApplySections(reply, false, "rush");
      });
}

void CaravanController::ConfirmVideo() {
  // In the editor no ad is played; the reward is requested as if one had been watched.
  if (engine::Application::isEditor()) {
    WatchedVideo();
    engine::Log::Info("Debug Test! Video watched...");
    return;
  }
  auto self = engine::Handle<CaravanController>(this);
  AdsManager::WatchRewardedVideo([self] {
    if (auto* c = self.Get()) c->WatchedVideo();
  });
}

// Sends the rush without testing or setting m_waiting, so a watched video is redeemed even while
// another purchase awaits its answer.
void CaravanController::WatchedVideo() {
  // No loading popup: the video's rush may be answered after the player left, and then only the
  // models take it.
  auto self = engine::Handle<CaravanController>(this);
  backend::EventRequest(keys::kRushCaravan)
      .SetBool(keys::attribute::kVideo, true)
      .Send([self](const backend::Reply& reply) {
        if (auto* c = self.Get()) {
          c->OnRushReply(reply, true);
          return;
        }
        if (!reply.hasErrors) ApplySections(reply, false, "video rush");
      });
}

bool CaravanController::OnRushReply(const backend::Reply& reply, bool video) {
  // A video rush never took the flag. Clearing it here for one would let a second purchase start
  // while a hire is still unanswered.
  if (!video) m_waiting = false;
  if (reply.hasErrors) {
    engine::Log::Error(std::string("CaravanController: the ") + (video ? "video" : "diamond") + " rush was refused: " +
                       reply.text);
    if (!video) Modals::CloseLoading();
    return false;
  }
  if (!ApplySections(reply, false, video ? "video rush" : "rush")) {
    if (!video) Modals::CloseLoading();
    return false;
  }
  // Redraws from the offer ApplySections has just stored. Tracking comes after it, so refused or
  // unreadable rushes are not counted.
  RenewCaravan();
  AnalyticsController::TrackCaravanRefresh(video ? "Video" : "Diamond");
  if (!video) Modals::CloseLoading();
  return true;
}

// Works in two steps when the quests popup is open: the first call closes it and the next one
// leaves for the main screen.
void CaravanController::Exit() {
  if (auto* panel = questPanel.Get(); panel && panel->activeSelf()) {
    panel->SetActive(false);
    return;
  }
  SceneLoader::Load(SceneLoader::sceneMainScreen);
}
