/*
 * Runs the settings panel: loads saved settings into the switches, stores changes, and handles
 * language, credits, display name, recovery id and account recovery. StartConfigurations must run
 * once after the layout has filled the handles; it finds the toggles, binds the buttons and
 * subscribes to events. Replies and popup answers come later, so their callbacks hold a handle to
 * the controller and check it. The recovery id is kept outside the controller, with its player's
 * user id, and the label's own text tells whether the id is hidden or shown.
 */
#include "shell/settings/config_view_controller.h"

#include <iterator>

#include "data/connection/backend_connection.h"
#include "data/local_game_data.h"
#include "foundation/local_save/local_save_data.h"
#include "foundation/popups/modals.h"
#include "foundation/popups/popup_modal.h"
#include "foundation/services/audio/sound_manager.h"
#include "foundation/text/localization_manager.h"
#include "foundation/ui_utils/ui_utils.h"
#include "platform/backend/client.h"
#include "platform/backend/event_keys.h"
#include "platform/backend/request.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/services/clipboard.h"
#include "platform/ui/ui.h"

namespace shell {

namespace {

using Game::Backend::BackendConnection;
using Game::Backend::LocalGameData;

// The five languages of the settings, by index.
constexpr std::string_view kLanguageNames[] = {"English", "Portuguese-BR", "Espanol-ES", "Russian", "German"};

// Looks the connection up anew on each call and gives null when the scene has none; callers check
// for that.
BackendConnection* Backend() { return engine::Object::FindObjectOfType<BackendConnection>(); }

// Returns a reference to the one value kept for the world, so assigning to it replaces the held id
// for every panel.
HeldRecoveryId& Held() { return engine::WorldStatic<HeldRecoveryId>::Get(); }

// Also serves as the mark of the hidden state: ClickedShowRecoverId compares the label with this
// text, so whatever hides the id must write exactly this.
std::string ViewRecoverIdText() { return ui::Localization::Get("ViewRecoverId"); }

void Show(const engine::Handle<engine::GameObject>& object, bool shown) {
  if (auto* go = object.Get()) ui::Tools::SetActive(*go, shown);
}

}  // namespace

// The match is exact, letter case included: "German" gives 4 and "german" gives nothing.
std::optional<int> SettingsLanguageIndex(std::string_view languageName) {
  for (int i = 0; i < static_cast<int>(std::size(kLanguageNames)); ++i)
    if (languageName == kLanguageNames[i]) return i;
  return std::nullopt;
}

engine::GameObject* ConfigViewController::CloseOverlay() const {
  auto* button = btnCloseOverlay.Get();
  return button ? &button->gameObject() : nullptr;
}

// ---- set-up ----------------------------------------------------------------------------------

void ConfigViewController::StartConfigurations() {
  // A second call would bind the buttons and load the settings again, so it returns at once.
  if (m_started) return;
  m_started = true;
  if (auto* sv = creditsSV.Get()) svPanel = sv->panel();
  // The toggle sits on the same object as its button. An empty handle gives null, which the users
  // of the toggles check for.
  auto toggleOf = [](const engine::Handle<ui::Button>& button) -> ui::Toggle* {
    auto* b = button.Get();
    return b ? b->GetComponent<ui::Toggle>() : nullptr;
  };
  toggleMusic = toggleOf(btnMusic);
  toggleSound = toggleOf(btnSound);
  toggleBattery = toggleOf(btnBattery);
  toggleShadows = toggleOf(btnShadow);

  engine::Handle<ConfigViewController> self(this);
  // An id of 0 means not subscribed. OnDisable drops this subscription and OnEnable renews it, and
  // the test keeps a drag from being handled twice.
  if (auto* sv = creditsSV.Get(); sv && m_dragId == 0)
    m_dragId = sv->onDragStarted.Add([self] {
      if (auto* me = self.Get()) me->OnDraggedSV();
    });
  // Unlike the drag event, this stays subscribed until OnDestroy, so a login that ends while the
  // panel is disabled still updates the button.
  if (auto* backend = Backend(); backend && m_facebookId == 0)
    m_facebookId = backend->OnFacebookConnected.Add([self] {
      if (auto* me = self.Get()) me->CheckFacebook();
    });

  // The panel is built in its scene, never copied from a template: functions are safe here.
  auto bind = [self](const engine::Handle<ui::Button>& button, void (ConfigViewController::*handler)()) {
    if (auto* b = button.Get())
      ui::EventDelegate::Set(b->onClick, ui::EventDelegate([self, handler] {
                               if (auto* me = self.Get()) (me->*handler)();
                             }));
  };
  // Handles left empty are skipped, as btnConfig is on a panel that has no button of its own on
  // the screen.
  bind(btnConfig, &ConfigViewController::OnClickedConfig);
  bind(btnSound, &ConfigViewController::OnClickedSound);
  bind(btnMusic, &ConfigViewController::OnClickedMusic);
  bind(btnBattery, &ConfigViewController::OnClickBattery);
  bind(btnShadow, &ConfigViewController::OnClickedShadow);
  bind(btnCredits, &ConfigViewController::OnClickedCredits);
  bind(btnLanguage, &ConfigViewController::OnClickedLanguage);
  bind(btnShowRecoverId, &ConfigViewController::ClickedShowRecoverId);
  // A click just starts the login. Its outcome arrives through OnFacebookConnected, which leads to
  // CheckFacebook.
  if (auto* fb = btnFB.Get())
    ui::EventDelegate::Set(fb->onClick, ui::EventDelegate([] {
                             if (auto* backend = Backend()) backend->ConnectWithFacebook();
                           }));

  if (auto* label = recoverIdLabel.Get()) label->SetText(ViewRecoverIdText());
  CheckConfigurations();
  if (auto* config = btnConfig.Get(); config && Modals::HasInitTutorial())
    Util::UIUtils::SetButtonChildrenStates(*config, false, false);
}

// Writes to the toggles without saving anything back, because the saving handlers hang on the
// buttons' clicks. A saved language outside the five known names leaves selectedLanguage as it
// was. CheckBattery comes last because it reads the battery toggle set here.
void ConfigViewController::CheckConfigurations() {
  auto& local = LocalSaveData::LocalData();
  if (auto* t = toggleBattery.Get()) t->Set(local.CanSaveBattery());
  if (auto* t = toggleShadows.Get()) t->Set(local.CanShowShadows());
  if (auto index = SettingsLanguageIndex(local.ChosenLanguage())) selectedLanguage = *index;
  if (auto* label = languageNameLabel.Get()) label->SetText(ui::Localization::language());
  RedrawSoundToggles();
  CheckBattery();
}

void ConfigViewController::CheckBattery() {
  const ui::Toggle* battery = toggleBattery.Get();
  // 30 frames a second with battery saving on, otherwise 60, also when there is no toggle.
  engine::Application::SetTargetFrameRate(battery && battery->value() ? 30 : 60);
}

// The sound manager holds the true state and the toggles copy it; without a manager both show off.
void ConfigViewController::RedrawSoundToggles() {
  SoundManager* sound = SoundManager::Instance();
  if (auto* t = toggleMusic.Get()) t->Set(sound ? sound->IsMusicActive() : false);
  if (auto* t = toggleSound.Get()) t->Set(sound ? sound->IsSFXActive() : false);
}

// ---- the popup and its switches --------------------------------------------------------------

void ConfigViewController::OnClickedConfig() {
  Show(configPopup, true);
  if (auto* overlay = CloseOverlay()) ui::Tools::SetActive(*overlay, true);
  // 1 stands for the settings popup and 2 for the credits. Update scrolls on 2 alone.
  m_openedPanel = 1;
  // Every opening starts with the id hidden: it shows only on the player's tap.
  if (auto* label = recoverIdLabel.Get()) label->SetText(ViewRecoverIdText());
  CheckFacebook();
}

void ConfigViewController::CloseConfig() {
  Show(configPopup, false);
  if (auto* overlay = CloseOverlay()) ui::Tools::SetActive(*overlay, false);
}

// Without a backend the player counts as not logged in. The button is enabled just in that case,
// since all it does is start a login.
void ConfigViewController::CheckFacebook() {
  auto* backend = Backend();
  const bool loggedIn = backend && backend->IsFacebookLoggedIn();
  Show(fbOn, loggedIn);
  Show(fbOff, !loggedIn);
  if (auto* fb = btnFB.Get()) fb->SetIsEnabled(!loggedIn);
}

void ConfigViewController::OnClickedSound() {
  // The click has already flipped the toggle, but the manager decides: the redraw puts the toggle
  // back in step, and back to off when there is no manager.
  if (SoundManager* sound = SoundManager::Instance()) sound->ToggleSFX();
  RedrawSoundToggles();
}

void ConfigViewController::OnClickedMusic() {
  if (SoundManager* sound = SoundManager::Instance()) sound->ToggleMusic();
  RedrawSoundToggles();
}

void ConfigViewController::OnClickBattery() {
  // Here the toggle is the source, and its new state can be read because it flips before the
  // button's handler runs. A missing toggle saves false.
  const ui::Toggle* battery = toggleBattery.Get();
  LocalSaveData::LocalData().SetCanSaveBattery(battery && battery->value());
  CheckBattery();
}

void ConfigViewController::OnClickedShadow() {
  const ui::Toggle* shadows = toggleShadows.Get();
  LocalSaveData::LocalData().SetCanShowShadows(shadows && shadows->value());
}

void ConfigViewController::ToggleHelper(const ui::Toggle& toggle, engine::GameObject* off, engine::GameObject* on) {
  if (on) ui::Tools::SetActive(*on, toggle.value());
  if (off) ui::Tools::SetActive(*off, !toggle.value());
}

void ConfigViewController::ClosePanel(engine::GameObject& popup) { ui::Tools::SetActive(popup, false); }

// ---- language --------------------------------------------------------------------------------

void ConfigViewController::OnClickedLanguage() {
  // Steps to the next language and wraps at the smaller of the enabled and known counts. With 3
  // enabled and 5 known, index 2 becomes 3 and then 0.
  ++selectedLanguage;
  const int known = static_cast<int>(ui::Localization::knownLanguages().size());
  if (selectedLanguage >= LocalGameData::LocalizationData().EnabledLanguages() || selectedLanguage >= known)
    selectedLanguage = 0;
  OnChangeLanguage(selectedLanguage);
}

// The index picks from the interface's list, while CheckConfigurations takes it from
// kLanguageNames, so both lists must keep the same order. An index out of range changes nothing.
void ConfigViewController::OnChangeLanguage(int index) {
  const auto& known = ui::Localization::knownLanguages();
  if (index < 0 || static_cast<std::size_t>(index) >= known.size()) {
    engine::Log::Error("Settings: the interface knows no language at " + std::to_string(index));
    return;
  }
  const std::string name = known[static_cast<std::size_t>(index)];
  // Must come before the labels are rewritten, so that ViewRecoverIdText gives the new language's
  // text, the one a later tap compares with.
  ui::Localization::SetLanguage(name);
  LocalSaveData::LocalData().SetChosenLanguage(name);
  if (auto* label = languageNameLabel.Get()) label->SetText(name);
  // A revealed id stays revealed; the hidden label follows the new language.
  if (auto* label = recoverIdLabel.Get(); label && !HeldIdForThisPlayer()) label->SetText(ViewRecoverIdText());
}

// ---- credits ---------------------------------------------------------------------------------

void ConfigViewController::OnClickedCredits() {
  Show(creditsPopup, true);
  m_openedPanel = 2;
}

void ConfigViewController::CloseCredits() {
  Show(creditsPopup, false);
  // Ends the scrolling in Update, but leaves the state alone if the credits were not the open
  // panel.
  if (m_openedPanel == 2) m_openedPanel = 1;
}

// Stops the automatic scrolling for good: closing the credits does not clear the flag.
void ConfigViewController::OnDraggedSV() { hasDraggedSV = true; }

void ConfigViewController::Update() {
  if (m_openedPanel != 2 || hasDraggedSV) return;
  ui::ScrollView* sv = creditsSV.Get();
  const ui::Panel* panel = svPanel.Get();
  if (!sv || !panel) return;
  // The clip offset falls as the text rises, so the limit is negative: with a textMaxOffset of
  // 1000, scrolling goes on at -999 and stops at -1000. Scaling by the frame time keeps the amount
  // per second the same at 30 and 60 frames.
  if (panel->clipOffset.y > -textMaxOffset)
    sv->Scroll(scrollSpeed * engine::Time::deltaTime());
  else
    sv->Scroll(0);
}

// ---- display name ----------------------------------------------------------------------------

void ConfigViewController::OnClickedChangeName(ui::InputField& input) {
  // Starts from the current name, which also discards text left from an earlier, abandoned edit.
  input.SetValue(LocalGameData::PersonalData().PlayerName);
  Show(changeNamePopup, true);
}

void ConfigViewController::OnConfirmChangeName(ui::InputField& input, engine::GameObject& popup) {
  const std::string name = input.value();
  // Checked before the button is disabled, since no reply would come to enable it again.
  if (name.empty()) {
    Modals::ShowWarning({}, LangKeys::PleaseChooseNick, LangKeys::Ok);
    return;
  }
  // One change at a time: the button waits for the answer.
  if (auto* button = btnChangeName.Get()) Util::UIUtils::SetButtonChildrenStates(*button, false, false);
  engine::Handle<ConfigViewController> self(this);
  engine::Handle<engine::GameObject> shownPopup(&popup);
  // The local name changes just when the service accepts it, and does so even if the panel is
  // gone. The callback takes its own copy of the name, as the field may be edited meanwhile. A
  // failure is logged and leaves the popup open, and both outcomes enable the button again.
  backend::Client::Current().ChangeDisplayName(name, [self, shownPopup, name](const backend::Reply& reply) {
    auto* me = self.Get();
    if (!reply.hasErrors) {
      LocalGameData::PersonalData().PlayerName = name;
      if (auto* go = shownPopup.Get()) ui::Tools::SetActive(*go, false);
    } else {
      engine::Log::Warning("Settings: the display name was not changed: " + reply.text);
    }
    if (me)
      if (auto* button = me->btnChangeName.Get()) Util::UIUtils::SetButtonChildrenStates(*button, true, false);
  });
}

// ---- recovery id -----------------------------------------------------------------------------

const std::string* ConfigViewController::HeldIdForThisPlayer() const {
  const HeldRecoveryId& held = Held();
  // An id counts just for the user it was issued to, so after a change of account the earlier
  // player's id is neither shown nor copied. The pointer returned leads into the held value and
  // must not be kept past an assignment to Held().
  if (held.recoveryId.empty() || held.userId != backend::Client::Current().userId()) return nullptr;
  return &held.recoveryId;
}

void ConfigViewController::ClickedShowRecoverId() {
  ui::Label* label = recoverIdLabel.Get();
  if (!label) return;
  const std::string* held = HeldIdForThisPlayer();
  // One button, two uses. While the label shows the hidden text, a tap reveals the held id or asks
  // before requesting one; once the id is shown, a tap copies it.
  if (label->text() == ViewRecoverIdText()) {
    if (held) {
      RevealRecoverId(*held);
      return;
    }
    // A new id ends the one shown before (on this device or any other): the player says so first.
    engine::Handle<ConfigViewController> self(this);
    Modals::ShowQuestionPopup(
        [self] {
          if (auto* me = self.Get()) me->RequestNewRecoverId();
        },
        {}, LangKeys::None, LangKeys::Yes, LangKeys::No);
    // The question is opened without a body key, so its text is set on the popup now current. This
    // has to follow ShowQuestionPopup, which makes it current.
    if (auto* question = Modals::Instance() ? Modals::Instance()->currentPopupModal.Get() : nullptr)
      question->SetBodyText(ui::Localization::Get("ConfirmNewRecoverId"));
    return;
  }
  // Copies the held id and not the label's text, which also carries the hint to tap.
  if (held) services::Clipboard::SetText(*held);
}

void ConfigViewController::RequestNewRecoverId() {
  auto* backend = Backend();
  // A second request while one is pending would replace the id the first is about to bring, so it
  // is dropped.
  if (!backend || m_requestingRecoveryId) return;
  m_requestingRecoveryId = true;
  // Taken at the time of the request, so the id is filed under the player who asked even if the
  // account changes before the answer.
  const std::string userId = backend::Client::Current().userId();
  engine::Handle<ConfigViewController> self(this);
  backend->RequestRecoveryId([self, userId](const std::string& recoveryId) {
    auto* me = self.Get();
    // Cleared before the answer is examined, so the player can ask again after a failure.
    if (me) me->m_requestingRecoveryId = false;
    if (recoveryId.empty()) {
      Modals::ShowWarning({}, LangKeys::SomethingWrong, LangKeys::Ok);
      return;
    }
    // Held for the run even when the panel is gone by now: the service has already replaced
    // the earlier id with this one.
    Held() = HeldRecoveryId{userId, recoveryId};
    if (me) me->RevealRecoverId(recoveryId);
  });
}

void ConfigViewController::RevealRecoverId(const std::string& recoveryId) {
  if (auto* label = recoverIdLabel.Get())
    label->SetText(recoveryId + " - " + ui::Localization::Get("TapToCopy"));
}

// ---- account recovery ------------------------------------------------------------------------

void ConfigViewController::OnClickedEditRecoverId(ui::InputField& input) { input.SetSelected(true); }

void ConfigViewController::RecoverAccount(const std::string& playerId) {
  engine::Handle<ConfigViewController> self(this);
  // The id is copied into the callback because the answer comes later, when the field may hold
  // something else.
  Modals::ShowQuestionPopup(
      [self, playerId] {
        if (auto* me = self.Get()) me->ConfirmRecoverAccount(playerId);
      },
      {}, LangKeys::ConfirmRecoverAccount, LangKeys::Yes, LangKeys::No);
}

void ConfigViewController::ConfirmRecoverAccount(const std::string& playerId) {
  // An empty id is caught after the player's Yes and gets the same warning as an unknown one,
  // without a request being sent.
  if (playerId.empty()) {
    Modals::ShowWarning({}, LangKeys::RecoverIdNotFound, LangKeys::Retry);
    return;
  }
  Modals::ShowLoadingPopup();
  // The reply handler captures nothing from the controller, so recovery goes on even if the panel
  // is gone. It closes the loading popup first, before the outcomes part, so none leaves it open.
  backend::EventRequest(backend::events::kSearchPlayer)
      .Set(backend::events::attribute::kUserId, playerId)
      .Send([](const backend::Reply& reply) {
        Modals::CloseLoading();
        const auto deviceId = reply.hasErrors ? std::nullopt : reply.scriptData.GetText(backend::events::reply::kDeviceId);
        // A failed request, a reply without a device id and an empty device id all look the same
        // to the player; just the first is logged.
        if (!deviceId || deviceId->empty()) {
          if (reply.hasErrors) engine::Log::Warning("SEARCH_PLAYER: " + reply.text);
          Modals::ShowWarning({}, LangKeys::RecoverIdNotFound, LangKeys::Retry);
          return;
        }
        // The id held for the player this device was is no longer what it shows.
        Held() = {};
        if (auto* backend = Backend()) backend->RecoverAuthentication(*deviceId);
      });
}

// ---- lifecycle -------------------------------------------------------------------------------

void ConfigViewController::OnEnable() {
  // Each showing starts hidden: the id is shown only on the player's tap.
  if (auto* label = recoverIdLabel.Get()) label->SetText(ViewRecoverIdText());
  // Before StartConfigurations has run, subscribing is left to it. Later this renews what
  // OnDisable removed, and a nonzero id means the subscription is still there.
  if (auto* sv = creditsSV.Get(); sv && m_started && m_dragId == 0) {
    engine::Handle<ConfigViewController> self(this);
    m_dragId = sv->onDragStarted.Add([self] {
      if (auto* me = self.Get()) me->OnDraggedSV();
    });
  }
}

void ConfigViewController::OnDisable() {
  if (auto* sv = creditsSV.Get(); sv && m_dragId != 0) sv->onDragStarted.Remove(m_dragId);
  // Reset even when the scroll view is gone, so that OnEnable can subscribe again.
  m_dragId = 0;
}

void ConfigViewController::OnDestroy() {
  // The backend is looked up again because it may be destroyed before the panel; then there is
  // nothing to unsubscribe from.
  if (auto* backend = Backend(); backend && m_facebookId != 0) backend->OnFacebookConnected.Remove(m_facebookId);
  m_facebookId = 0;
}

}  // namespace shell
