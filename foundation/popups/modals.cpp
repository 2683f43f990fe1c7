/*
 * Shows and hides the game's popups and keeps one flag that tells whether a popup is up. The
 * static show calls find the service instance, get the popup's object through GetPopup and, for
 * dialogs, hand texts and callbacks to one PopupModal setup. GetPopup reuses the object in its
 * cached handle or builds a new one, and what it builds goes into a shared list. RefreshPopupOpen
 * derives the flag from that list after a close, a disable, a failed show or a scene load. Without
 * a service instance the show calls do nothing or return null.
 */
#include "foundation/popups/modals.h"

#include "foundation/popups/popup_modal.h"
#include "foundation/popups/popup_tooltip.h"
#include "foundation/services/analytics/analytics_controller.h"
#include "foundation/services/service_popups.h"
#include "foundation/text/localization_manager.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/services/games_service.h"
#include "platform/ui/localization.h"
#include "platform/ui/root.h"
#include "platform/ui/tools.h"

namespace {

std::string Text(LangKeys key) { return LocalizationManager::GetKeys(key); }

// A popup under an inactive parent counts as not shown, because activeInHierarchy looks at the
// whole chain. Null and destroyed objects are sorted out before that call.
bool Shown(const engine::GameObject* go) { return go && !go->IsDestroyed() && go->activeInHierarchy(); }

// The text of a key named by a service; a name that is no LangKeys member still reaches the
// toolkit's table, so a newer service text shows once the table has it.
std::string ServiceText(const std::string& name) {
  if (auto key = LangKeysFromName(name)) return Text(*key);
  return ui::Localization::Get(name, /*warnIfMissing=*/false);
}

std::string GamesScreenTitle(services::GamesScreen screen, const std::string& leaderboardId) {
  switch (screen) {
    case services::GamesScreen::Achievements: return ui::Localization::Get("Achievements", false);
    case services::GamesScreen::Leaderboards: return Text(LangKeys::Ranking);
    // The id goes on a second line: for an id "weekly" the body is the ranking text, a line break,
    // then "weekly".
    case services::GamesScreen::Leaderboard: return Text(LangKeys::Ranking) + "\n" + leaderboardId;
  }
  // Reached for a value outside the cases above; the dialog then opens with an empty body.
  return {};
}

}  // namespace

// ---- getting a popup -------------------------------------------------------------------------

engine::GameObject* Modals::GetPopup(std::string_view path, engine::Handle<engine::GameObject>& cached) {
  isPopupOpen = true;
  // A reused object is already in _popupsList and already carries its PopupPresence, so neither is
  // added again.
  if (engine::GameObject* live = cached.Get(); live && !live->IsDestroyed()) {
    ui::Tools::SetActive(*live, true);
    return live;
  }
  engine::GameObject* made = nullptr;
  // Loading an unregistered path logs its error; the popup of a later subsystem that has not
  // registered its template is then simply not shown.
  engine::GameObject* original = path.empty() ? nullptr : engine::Resources::Load(path);
  // Load is skipped for an empty path and so cannot log anything; this message stands in for its
  // error.
  if (path.empty()) engine::Log::Error("Modals: a popup has no template set on the service");
  const auto roots = ui::Root::list();
  if (original && roots.empty()) {
    engine::Log::Error("Modals: no interface root to place the popup " + std::string(path) + " under");
  } else if (original) {
    made = &ui::Tools::AddChild(roots.front()->gameObject(), *original);
    made->AddComponent<PopupPresence>().service = this;
    _popupsList.emplace_back(made);
  }
  // Stored on failure too: the handle is then null, and the next show tries to build the popup
  // again.
  cached = made;
  // A popup that could not be made is not open: the flag must not claim it is.
  if (!made) RefreshPopupOpen();
  return made;
}

PopupModal* Modals::ShowDialog(std::string_view path, engine::Handle<engine::GameObject>& cached) {
  engine::GameObject* go = GetPopup(path, cached);
  PopupModal* dialog = go ? go->GetComponent<PopupModal>() : nullptr;
  // Assigned even when null, so code that adjusts the current dialog after a failed show does not
  // change the one shown before it.
  currentPopupModal = dialog;
  return dialog;
}

// Recomputes from scratch instead of counting shows and closes, so repeated or out-of-order calls
// give the same result. With a warning over the store, hiding the warning still finds the store
// and the flag stays true. A value written to isPopupOpen directly lasts until the next recompute.
void Modals::RefreshPopupOpen() {
  bool open = false;
  for (auto& h : _popupsList)
    if (Shown(h.Get())) open = true;
  isPopupOpen = open;
}

// ---- dialogs ---------------------------------------------------------------------------------

void Modals::ShowWarning(std::function<void()> confirm, LangKeys body, LangKeys button) {
  ShowWarningText(std::move(confirm), Text(body), Text(button));
}

// When there is no service or no dialog, confirm is dropped without being run, so a caller must
// not wait for it. The other dialog calls treat their callbacks the same way.
void Modals::ShowWarningText(std::function<void()> confirm, const std::string& body, const std::string& button) {
  Modals* m = Instance();
  if (!m) return;
  if (auto* d = m->ShowDialog(kWarningPath, m->_warningPopup)) d->Warning(std::move(confirm), body, button);
}

void Modals::ShowNoMoneyPopup(LangKeys body, LangKeys button, LangKeys storeButton) {
  Modals* m = Instance();
  if (!m) return;
  if (auto* d = m->ShowDialog(kNoMoneyPath, m->_noMoneyPopup)) d->NoMoney(Text(body), Text(button), Text(storeButton));
}

// The balance is not looked at here. Cost and currency travel with the dialog, and
// PopupModal::CheckPayment compares them when the positive button is pressed.
void Modals::ShowPaymentConfirmation(int cost, Currency currency, std::function<void()> confirm, LangKeys body,
                                     LangKeys positive, LangKeys negative) {
  Modals* m = Instance();
  if (!m) return;
  if (auto* d = m->ShowDialog(kPaymentPath, m->_confirmationPopup))
    d->Payment(cost, currency, std::move(confirm), Text(body), Text(positive), Text(negative));
}

// The video is the dialog's positive choice and paying coins its negative one, so the callbacks
// must keep this order.
void Modals::ShowCoinVideoPopup(int coinCost, Currency currency, std::function<void()> video,
                                std::function<void()> coin, LangKeys body) {
  Modals* m = Instance();
  if (!m) return;
  if (auto* d = m->ShowDialog(kCoinVideoPath, m->_coinVideoPopup))
    d->CoinVideo(coinCost, currency, std::move(video), std::move(coin), Text(body));
}

void Modals::ShowQuestionPopup(std::function<void()> positive, std::function<void()> negative, LangKeys body,
                               LangKeys positiveText, LangKeys negativeText) {
  Modals* m = Instance();
  if (!m) return;
  if (auto* d = m->ShowDialog(kQuestionPath, m->_questionPopup))
    d->Question(std::move(positive), std::move(negative), Text(body), Text(positiveText), Text(negativeText));
}

// Passes no texts: the setup writes the reward number and leaves the other labels as they are.
void Modals::ShowWatchVideo(std::function<void()> confirm, int reward) {
  Modals* m = Instance();
  if (!m) return;
  if (auto* d = m->ShowDialog(kWatchVideoPath, m->_watchVideoPopup)) d->WatchVideo(std::move(confirm), reward);
}

void Modals::ShowTutorialPopup(std::function<void()> confirm, King mood, LangKeys body, LangKeys button) {
  Modals* m = Instance();
  if (!m) return;
  if (auto* d = m->ShowDialog(kTutorialPath, m->_tutorialPopup))
    d->Tutorial(std::move(confirm), mood, Text(body), Text(button));
}

void Modals::ShowRatePopup(std::function<void()> confirm) {
  Modals* m = Instance();
  if (!m) return;
  // This path comes from a member set on the service's template; if it is empty, GetPopup logs the
  // error and no dialog appears.
  if (auto* d = m->ShowDialog(m->_rateTemplate, m->_rateObj)) d->Rate(std::move(confirm));
}

// ---- other popups ----------------------------------------------------------------------------

engine::GameObject* Modals::ShowLoadingPopup() {
  Modals* m = Instance();
  // Shows are not counted: after two calls the same object is up, and one CloseLoading hides it.
  return m ? m->GetPopup(kLoadingPath, m->_loadingPopup) : nullptr;
}

engine::GameObject* Modals::ShowNewsPopup() {
  Modals* m = Instance();
  return m ? m->GetPopup(kNewsPath, m->_newsPopup) : nullptr;
}

engine::GameObject* Modals::ShowStorePopup(bool active) {
  Modals* m = Instance();
  if (!m) return nullptr;
  // The store is activated here even when active is false, because its components' creation hooks
  // are wanted in that case too; it is hidden further down.
  engine::GameObject* store = m->GetPopup(kStorePath, m->_storePopup);
  engine::Component* modal = nullptr;
  // The component is matched by type name, so this layer needs no declaration of the store's
  // class. The loop runs to the end, so with several live matches the last one is kept.
  if (store)
    for (auto& c : store->components())
      if (c->GetType().shortName == "StoreModal" && !c->IsDestroyed()) modal = c.get();
  // Also set when nothing was found, so PopupStore does not return the component of an earlier
  // store.
  m->m_popupStore = modal;
  if (!active) {
    if (store) ui::Tools::SetActive(*store, false);
    m->isPopupOpen = false;
  } else if (store) {
    // Reported when the store object exists and stays visible; preparing it hidden or failing to
    // make it is not counted as an opening.
    AnalyticsController::TrackOpenStore();
  }
  return store;
}

engine::GameObject* Modals::ShowCardDescriptionPopup() {
  Modals* m = Instance();
  return m ? m->GetPopup(kCardDescriptionPath, m->_cardDescriptionPopup) : nullptr;
}

engine::GameObject* Modals::ShowCurrenciesFeedbackPopup() {
  Modals* m = Instance();
  return m ? m->GetPopup(m->_currenciesFeedbackTemplate, m->_currenciesFeedPopup) : nullptr;
}

engine::GameObject* Modals::ShowLevelUpFeedback() {
  Modals* m = Instance();
  return m ? m->GetPopup(m->_levelUpFeedbackTemplate, m->_levelUpFeedPopup) : nullptr;
}

engine::GameObject* Modals::ShowStarterPack() {
  Modals* m = Instance();
  return m ? m->GetPopup(m->_starterPackTemplate, m->_starterPackObj) : nullptr;
}

engine::GameObject* Modals::ShowProfilePopup() {
  Modals* m = Instance();
  return m ? m->GetPopup(m->_profileTemplate, m->_profileObj) : nullptr;
}

engine::GameObject* Modals::ShowEventPopup() {
  Modals* m = Instance();
  return m ? m->GetPopup(m->_eventTemplate, m->_eventObj) : nullptr;
}

engine::GameObject* Modals::ShowKingdomLevelPopup() {
  Modals* m = Instance();
  return m ? m->GetPopup(m->_kingdomLevelTemplate, m->_kingdomLevelObj) : nullptr;
}

void Modals::ShowTooltip(const std::string& text, engine::Vector3 position) {
  Modals* m = Instance();
  if (!m) return;
  engine::GameObject* go = m->GetPopup(m->_tooltipTemplate, m->_tooltipObj);
  PopupTooltip* tooltip = go ? go->GetComponent<PopupTooltip>() : nullptr;
  // Stored before the null test, so a failed show clears the tooltip remembered from an earlier
  // one.
  m->SetPopupTooltip(tooltip);
  if (tooltip) tooltip->ShowTooltip(text, position);
}

// ---- closing and state -----------------------------------------------------------------------

void Modals::ClosePopup(engine::GameObject* popup) {
  Modals* m = Instance();
  // Hiding comes first because the recompute reads the active state. A null popup skips the hiding
  // but still refreshes the flag.
  if (popup) ui::Tools::SetActive(*popup, false);
  if (m) m->RefreshPopupOpen();
}

void Modals::CloseLoading() {
  Modals* m = Instance();
  if (!m) return;
  // Looks at the cached handle directly; going through GetPopup would create or show the very
  // popup that is to be closed.
  if (engine::GameObject* loading = m->_loadingPopup.Get(); loading && !loading->IsDestroyed()) ClosePopup(loading);
}

// Read from the object itself, so it turns false however the loading popup went away.
bool Modals::IsLoading() const { return Shown(_loadingPopup.Get()); }

// The field holds the base component type, so the cast restores the tooltip type and gives null
// when none is set.
PopupTooltip* Modals::GetPopupTooltip() const { return dynamic_cast<PopupTooltip*>(m_popupTooltip.Get()); }

void Modals::SetPopupTooltip(PopupTooltip* tooltip) { m_popupTooltip = tooltip; }

bool Modals::HasInitTutorial() {
  Modals* m = Instance();
  return m && m->m_hasInitTutorial;
}

void Modals::SetHasInitTutorial(bool running) {
  // Without a service the value is lost, and HasInitTutorial goes on answering false.
  if (Modals* m = Instance()) m->m_hasInitTutorial = running;
}

void Modals::InstallServiceHooks() {
  auto& hooks = ServicePopups::Get();
  // The hooks capture nothing and look up the service when they run, so they hold no pointer to a
  // particular instance. Assigning them again replaces the same hooks.
  hooks.hasInitTutorial = [] { return Modals::HasInitTutorial(); };
  hooks.showLoadingPopup = [] { Modals::ShowLoadingPopup(); };
  hooks.closeLoading = [] { Modals::CloseLoading(); };
  hooks.showWarning = [](const std::string& body, const std::string& button, bool dismissible) {
    Modals::ShowWarningText(nullptr, ServiceText(body), ServiceText(button));
    if (!dismissible) return;
    // ShowWarningText has just set currentPopupModal, or left it null after a failed show, so no
    // earlier dialog is unblocked by mistake.
    if (Modals* m = Instance())
      if (auto* d = m->currentPopupModal.Get()) d->SetCanBlockClose(false);
  };
  services::GamesService::SetScreenOpener([](services::GamesScreen screen, const std::string& leaderboardId) {
    Modals* m = Instance();
    if (!m) return;
    if (auto* d = m->ShowDialog(kGamesServicePath, m->_gamesServicePopup))
      d->Warning(nullptr, GamesScreenTitle(screen, leaderboardId), Text(LangKeys::Ok));
  });
}

// ---- hooks -----------------------------------------------------------------------------------

void Modals::Awake() {
  Singleton<Modals>::Awake();
  InstallServiceHooks();
}

void Modals::OnEnable() {
  // The listener captures this as a raw pointer and is registered under it as owner, so OnDisable
  // can remove it before the object goes away.
  engine::SceneManager::sceneLoaded().Add([this](engine::Scene& scene) { OnSceneLoaded(scene); }, this);
}

void Modals::OnDisable() { engine::SceneManager::sceneLoaded().RemoveAll(this); }

void Modals::OnSceneLoaded(engine::Scene&) {
  // Hidden popups stay in the list, since their objects are reused and may be shown again; just
  // the dead handles go.
  std::erase_if(_popupsList, [](const engine::Handle<engine::GameObject>& h) {
    const engine::GameObject* go = h.Get();
    return !go || go->IsDestroyed();
  });
  // The popups of the old scene died with it; a flag left set would hold every screen of the new
  // scene back as if a dialog were still up.
  RefreshPopupOpen();
}

void PopupPresence::OnDisable() {
  // The service may be torn down before its popups, so the handle is checked before use.
  if (Modals* m = service.Get(); m && !m->IsDestroyed()) m->RefreshPopupOpen();
}
