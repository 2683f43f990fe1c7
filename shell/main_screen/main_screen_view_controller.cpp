/*
 * Carries the player from the title to the hub and from there to the other parts of the game.
 * Update polls until the backend session and the realtime network are both up, then swaps the
 * intro text, and a tap on the title counts only once that text shows. A signed-in player with a
 * name goes straight to ScrollDown; anyone else passes the login panel, and the reply to the name
 * change leads there later. The intro flag belongs to the world, so a rebuilt screen can open on
 * the hub at once. Delegates and replies hold a handle to the screen, because they may run after
 * it is gone.
 */
#include "shell/main_screen/main_screen_view_controller.h"

#include "data/constants/zunt_url.h"
#include "data/local_game_data.h"
#include "foundation/local_save/local_save_data.h"
#include "foundation/popups/modals.h"
#include "foundation/popups/popup_modal.h"
#include "foundation/services/ads/ads_manager.h"
#include "foundation/services/analytics/analytics_controller.h"
#include "foundation/services/games/game_platform.h"
#include "foundation/text/localization_manager.h"
#include "platform/backend/client.h"
#include "platform/backend/event_keys.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/realtime/network.h"
#include "platform/ui/localization.h"
#include "platform/ui/panel.h"
#include "platform/ui/tweener.h"
#include "shell/main_screen/main_screen_manager.h"
#include "shell/store/iap_manager.h"
#include "shell/settings/debug_panel.h"
#include "startup/scene_loader.h"
#include "startup/scenes.h"
#include "startup/startup_hooks.h"
#include "tutorial/tutorial_manager.h"

namespace {

using Game::Backend::LocalGameData;
using com::qor::standards::GamePlatform;

// The flag outlives the screen: it is the application's, one per world.
struct IntroFlag {
  bool show = true;
};

// Both texts are PlayerPrefs keys. OnGamePlatformSigned reads the first to report the login to
// analytics once, so changing its text would make it report again.
constexpr const char* kGamesServiceSigned = "GPSigned";
constexpr const char* kGamesServiceRefused = "GPRefused";
constexpr const char* kEventWithDressing = "halloween";
// The starter pack's hero: a player who owns it is not offered the pack.
constexpr int kStarterPackHeroId = 18;

// This is the backend's session. GamePlatform::isSignedIn is a separate state and does not let the
// player past the title.
bool SignedIn() { return backend::Client::Current().authenticated(); }

void SetShown(const engine::Handle<engine::GameObject>& object, bool shown) {
  if (auto* go = object.Get()) go->SetActive(shown);
}
// For a component handle the whole object is switched, not just the component. A handle to a
// GameObject fits both overloads equally, and the language then prefers the non-template one
// above.
template <class T>
void SetShown(const engine::Handle<T>& component, bool shown) {
  if (auto* c = component.Get()) c->gameObject().SetActive(shown);
}

}  // namespace

bool MainScreenViewController::canShowIntro() { return engine::WorldStatic<IntroFlag>::Get().show; }
void MainScreenViewController::SetCanShowIntro(bool show) { engine::WorldStatic<IntroFlag>::Get().show = show; }

// ---- start ------------------------------------------------------------------------------------

void MainScreenViewController::Awake() {
  // A start without the intro must not leave the title over the hub. The matching offset of the
  // container follows in WaitScrollViewReset.
  if (!canShowIntro()) {
    SetShown(blockPanel, false);
    SetShown(titleWidget, false);
  }
  if (auto* view = scrollView.Get()) view->ResetPosition();
}

void MainScreenViewController::OnEnable() {
  // Makes Update test the connection afresh, so a screen enabled again goes back from the
  // connecting text to the tap text by the same path.
  connected = false;
  if (auto* label = introTextLabel.Get()) label->SetText(ui::Localization::Get("Connecting"));
  engine::Handle<MainScreenViewController> self(this);
  if (auto* games = GamePlatform::Instance()) {
    m_gamePlatform = games;
    // The id pairs this subscription with the removal in OnDisable. Without the pair, each new
    // enabling would add a handler and one sign-in would be handled several times.
    m_signedInId = games->GamePlatformInitialized.Add([self](bool signedIn) {
      if (auto* me = self.Get()) me->OnGamePlatformSigned(signedIn);
    });
  }
  // Covers a sign-in that was already in place when the screen was enabled. In the first play this
  // shortcut is left out, and only the event itself swaps the buttons.
  if (!LocalGameData::GeneralData().FirstPlay() && GamePlatform::isSignedIn()) OnGamePlatformSigned(true);
}

void MainScreenViewController::OnDisable() {
  // The service's own object, not Instance(): a screen going away must not make one.
  if (auto* games = dynamic_cast<GamePlatform*>(m_gamePlatform.Get()); games && m_signedInId != 0)
    games->GamePlatformInitialized.Remove(m_signedInId);
  // Zero means no subscription, so a second OnDisable in a row removes nothing.
  m_signedInId = 0;
  StopAllCoroutines();
}

void MainScreenViewController::InitMainScreen() {
  AdsManager::Init();
  if (auto* config = configController.Get())
    config->StartConfigurations();
  else
    engine::Log::Error("MainScreenViewController: the screen has no settings panel");
  SetupButtonEvents();
  StartCoroutine("WaitScrollViewReset", WaitScrollViewReset());
  CheckStarterPack();
  CheckEventVisuals();
  // Back from the event battle (through the Loading scene), the player lands on the event's
  // popup again, with the score just won.
  if (SceneLoader* loader = SceneLoader::Instance();
      loader && loader->PreviousScene() == SceneLoader::sceneGameplayHalloween)
    Modals::ShowEventPopup();
  ShowDebugPanel();
  // An existing player's balances are not part of the first load: the hub asks for them at every
  // start, whether or not the title is shown, so the heading bar shows them at once.
  engine::Handle<MainScreenViewController> self(this);
  LocalGameData::CurrencyData().Refresh([self] {
    // The reply can outlast the screen, and the hook is then not told of a screen that no longer
    // exists. The hook is looked up when the reply comes, and an unset one is skipped.
    if (!self) return;
    if (auto& onMainScreen = startup::StartupHooks::Get().onMainScreen) onMainScreen();
  });
}

void MainScreenViewController::SetupButtonEvents() {
  MainScreenManager* screen = manager();
  MainScreenModel* model = screen ? screen->model.Get() : nullptr;
  if (!model) {
    engine::Log::Error("MainScreenViewController: the screen has no model; the buildings lead nowhere");
    return;
  }
  engine::Handle<MainScreenViewController> self(this);
  const auto& names = model->SceneNames();
  // Buttons and names are paired by index and the shorter list ends the loop: with 7 buttons and 6
  // names, the seventh button gets no action here.
  for (std::size_t i = 0; i < sceneBtns.size() && i < names.size(); ++i) {
    auto* button = sceneBtns[i].Get();
    // An empty handle skips its own building without shifting the pairs after it.
    if (!button) continue;
    // The name is copied into the delegate, since the click comes long after this loop and must
    // not depend on the model's list.
    ui::EventDelegate::Set(button->onClick, ui::EventDelegate([self, name = names[i]] {
                             if (auto* me = self.Get()) me->ChangeScene(name);
                           }));
  }
  auto bind = [&](const engine::Handle<ui::Button>& button, void (MainScreenViewController::*handler)()) {
    if (auto* b = button.Get())
      ui::EventDelegate::Set(b->onClick, ui::EventDelegate([self, handler] {
                               if (auto* me = self.Get()) (me->*handler)();
                             }));
  };
  bind(btnServicesLogin, &MainScreenViewController::OnClickedServicesLogin);
  bind(btnLeaderboard, &MainScreenViewController::OnClickedLeaderboard);
  bind(btnAchievements, &MainScreenViewController::OnClickedAchievements);
  if (auto* backend = model->BackendConnection()) {
    engine::Handle<Game::Backend::BackendConnection> connection(backend);
    if (auto* b = btnFB.Get())
      ui::EventDelegate::Set(b->onClick, ui::EventDelegate([connection] {
                               if (auto* c = connection.Get()) c->ConnectWithFacebook();
                             }));
    // The click above only starts the Facebook login. This event brings the outcome back and moves
    // the panel on to the name box.
    m_facebookId = backend->OnFacebookConnected.Add([self] {
      if (auto* me = self.Get()) me->FacebookConnected();
    });
  }
}

float MainScreenViewController::ScrollPanelHeight() const {
  auto* view = scrollView.Get();
  auto* panel = view ? view->panel() : nullptr;
  // Without a view or panel the height is 0, which leaves the container at its origin instead of
  // failing.
  return panel ? panel->height() : 0.f;
}

engine::Routine MainScreenViewController::WaitScrollViewReset() {
  co_await engine::WaitForEndOfFrame();
  if (auto* view = scrollView.Get()) view->ResetPosition();
  // Puts the container where IntroAnim's slide would have ended: a panel height of 720 gives y =
  // -720 in both. The two must agree, or the hub would sit differently depending on whether the
  // title was shown.
  if (!canShowIntro())
    if (auto* container = dummyContainer.Get()) container->transform().localPosition = {0, -ScrollPanelHeight(), 0};
}

// The starter pack's offer comes with the store: its conditions read the purchasing service.
void MainScreenViewController::CheckStarterPack() {
  // For players who have played a little in their first week, after a battle of this run, and
  // at most every 8 hours; an absent first-access time never passes.
  SceneLoader* loader = SceneLoader::Instance();
  if (!loader || !loader->HasBattled()) return;
  // The sixth battle opens the way to the offer; five are not enough.
  if (LocalGameData::RankingData().PlayerBattles() < 6) return;
  for (const auto& hero : LocalGameData::HeroData().AllHeroes())
    if (hero.HeroID() == kStarterPackHeroId) return;
  auto& local = LocalSaveData::LocalData();
  const savefile::DateTime now = savefile::DateTime::Now();
  const savefile::DateTime firstAccess = local.FirstAccessTime();
  // Exactly seven days still passes, since only more than 7.0 is refused. MinValue is tested by
  // itself as the mark of an absent time.
  if (firstAccess == savefile::DateTime::MinValue() || savefile::TotalDays(now - firstAccess) > 7.0) return;
  // An offer shown at 10:00 can return from 18:00 on, but not at 17:59.
  if (savefile::TotalHours(now - local.StarterPackLastShownTime()) < 8.0) return;
  if (!IAPManager::IsInitialized()) return;
  if (!LocalGameData::VirtualGoodsData().IsRefreshed()) return;
  Modals::ShowStarterPack();
  // Written only after the offer is shown, so a check that stopped at an earlier condition does
  // not start the eight-hour wait.
  local.SetStarterPackLastShownTime(now);
}

void MainScreenViewController::CheckEventVisuals() {
  if (LocalGameData::MetaData().EventType() != kEventWithDressing) return;
  // Index 6 is the seventh entry of the model's SceneNames. Reordering that list would dress
  // another building, and a shorter list skips this step.
  if (sceneBtns.size() > 6)
    if (auto* building = sceneBtns[6].Get()) {
      for (auto* c : building->gameObject().GetComponentsInChildren<engine::Component>(true)) c->SetEnabled(true);
      // The collider follows the button's state.
      building->SetIsEnabled(true);
    }
  if (auto* label = introTextLabel.Get()) label->SetColor(engine::Color::White());
  if (auto* sprite = eventSprite.Get()) sprite->SetColor(engine::Color::White());
  if (auto* label = eventsLabel.Get()) label->SetText(LocalizationManager::GetKeys(LangKeys::Events));
  SetShown(eventMountains[0], false);
  SetShown(eventMountains[1], true);
  for (auto& handle : eventsSprites)
    if (auto* sprite = handle.Get()) {
      sprite->atlas = halloweenAtlas;
      // The atlas is written straight to the field, so this call tells the widget that its picture
      // has changed.
      sprite->MarkAsChanged();
    }
}

bool MainScreenViewController::ShowsDebugPanel(const backend::ClientSettings& settings) {
  // The test for an empty key matters: if neither key were set, the comparison alone would be true
  // and show the panel.
  const bool testKey = !settings.testEnvironmentApiKey.empty() && settings.apiKey == settings.testEnvironmentApiKey;
  return settings.previewBuild || testKey;
}

std::string MainScreenViewController::EnvironmentName(const backend::ClientSettings& settings) {
  const std::string& key = settings.apiKey;
  // Without this return, an unset client key would equal the first environment key that is also
  // unset and get that environment's name.
  if (key.empty()) return {};
  // The order decides if two environments share a key: the first match gives the name.
  if (key == settings.liveEnvironmentApiKey) return "ZUNT LIVE";
  if (key == settings.testEnvironmentApiKey) return "ZUNT TEST";
  if (key == settings.vujEnvironmentApiKey) return "VUJ LIVE";
  return {};
}

void MainScreenViewController::ShowDebugPanel() {
  const auto& settings = backend::Client::Current().settings();
  if (!ShowsDebugPanel(settings)) return;
  SetShown(debugPanel, true);
  if (const std::string name = EnvironmentName(settings); !name.empty())
    if (auto* label = debugLabel.Get()) label->SetText(name);
}

void MainScreenViewController::Update() {
  // Works as a latch: once the tap text is set, a later loss of either connection does not change
  // it here. Only OnEnable clears it.
  if (connected) return;
  if (!SignedIn() || !realtime::Network::connected()) return;
  connected = true;
  if (auto* label = introTextLabel.Get()) label->SetText(ui::Localization::Get("TapStart"));
}

// ---- the title and the login ------------------------------------------------------------------

void MainScreenViewController::ActivateLoginPanel() {
  auto* label = introTextLabel.Get();
  // The label's text doubles as the state, so a tap during connecting does nothing. Update must
  // set the text from the same localization key that is compared here.
  if (!label || label->text() != ui::Localization::Get("TapStart")) return;
  // A signed-in player without a name also gets the panel, because the name box is part of the
  // login.
  if (!SignedIn() || LocalGameData::PersonalData().PlayerName.empty()) {
    SetShown(loginPanel, true);
    return;
  }
  ScrollDown();
}

void MainScreenViewController::DeactivateLoginPanel() {
  // Without a session there is no account to name, so the login box stays open.
  if (!SignedIn()) return;
  SetShown(chooseNameBox, true);
  if (auto* input = nameInput.Get()) OnClickedEditName(*input);
  SetShown(loginBox, false);
}

void MainScreenViewController::OnClickedEditName(ui::InputField& input) {
  input.SetSelected(true);
  input.SetValue(LocalGameData::PersonalData().PlayerName);
}

void MainScreenViewController::OnClickedLogin() {
  auto* input = nameInput.Get();
  const std::string name = input ? input->value() : std::string();
  // Only an empty name is turned away here. Any other is sent as typed, and a refusal comes back
  // as hasErrors, which leaves the panel open for another try.
  if (name.empty()) {
    Modals::ShowWarning({}, LangKeys::PleaseChooseNick, LangKeys::Ok);
    return;
  }
  engine::Handle<MainScreenViewController> self(this);
  backend::Client::Current().ChangeDisplayName(name, [self, name](const backend::Reply& reply) {
    if (reply.hasErrors) {
      engine::Log::Error("MainScreenViewController: the name change was refused: " + reply.text);
      return;
    }
    // The accepted name and the analytics id are stored before the screen is checked, so they are
    // kept even if the screen has gone in the meantime.
    LocalGameData::PersonalData().PlayerName = name;
    AnalyticsController::SetUserId(LocalGameData::GeneralData().UserID());
    auto* me = self.Get();
    if (!me) return;
    SetShown(me->loginPanel, false);
    me->ScrollDown();
  });
}

void MainScreenViewController::FacebookConnected() {
  AnalyticsController::TrackLoginMethod("Facebook");
  DeactivateLoginPanel();
}

// ---- leaving the title ------------------------------------------------------------------------

void MainScreenViewController::ScrollDown() {
  if (!SignedIn()) return;
  // The block panel stays for the slide: a second tap meanwhile must not start it over.
  if (m_leftTitle) return;
  // Nothing in this class clears it, so one screen object plays the intro at most once.
  m_leftTitle = true;
  StartCoroutine("IntroAnim", IntroAnim());
  LocalGameData::CurrencyData().Refresh();
  CheckNews();
}

engine::Routine MainScreenViewController::IntroAnim() {
  // Cleared before the slide rather than after it, so a screen rebuilt during the half second
  // opens on the hub.
  SetCanShowIntro(false);
  constexpr float kSlide = 0.5f;
  if (auto* title = titleWidget.Get()) {
    const engine::Vector3 at = title->transform().localPosition;
    // The title moves up by its own height: from y = 0 with a height of 720 it ends at y = 720.
    // The x and z of the target are 0, whatever they were before.
    auto& slide = ui::TweenPosition::Begin(title->gameObject(), kSlide, {0, at.y + static_cast<float>(title->height()), 0});
    slide.method = ui::Tweener::Method::EaseOut;
  }
  if (auto* container = dummyContainer.Get()) {
    auto& slide = ui::TweenPosition::Begin(*container, kSlide, {0, -ScrollPanelHeight(), 0});
    slide.method = ui::Tweener::Method::EaseOut;
  }
  // Waits as long as the slides last, in real time, so a changed time scale does not stretch it.
  // The title and the panel that blocks taps go only afterwards.
  co_await engine::WaitForSecondsRealtime(kSlide);
  SetShown(blockPanel, false);
  SetShown(titleWidget, false);
}

void MainScreenViewController::CheckNews() {
  const auto news = LocalGameData::MetaData().GameNewsMetadata();
  if (news.Version.empty() || news.Descriptions.empty()) return;
  auto& local = LocalSaveData::LocalData();
  const savefile::DateTime today = savefile::DateTime::Today();
  const auto days = (today - local.NewsDate()).count() / savefile::DateTime::kTicksPerDay;
  // News shows once a day, and again on the same day if its first description has changed. The
  // same date gives 0 days and yesterday gives 1; a clock set back gives a negative count, which
  // is treated as the same day. The popup records the description when it starts, while the date
  // is written below.
  if (days < 1 && local.NewsDescription() == news.Descriptions.front()) return;
  // Without its popup in the build the news waits: the date is kept for the day it can show.
  if (!engine::Resources::Exists(Modals::kNewsPath)) {
    engine::Log::Info("MainScreenViewController: no news popup in this build");
    return;
  }
  local.SetNewsDate(today);
  Modals::ShowNewsPopup();
}

// ---- the buildings ------------------------------------------------------------------------------

void MainScreenViewController::ChangeScene(const std::string& sceneName) {
  // "Shop", "Events" and "Exit" are not loaded as scenes: they open popups over the hub. A name
  // that matches no branch goes unchanged to the scene manager, so it must be a scene's name.
  if (sceneName == "Shop") {
    Modals::ShowStorePopup(true);
    auto& local = LocalSaveData::LocalData();
    // The alert is a one-time mark: the first visit to the shop clears the saved flag and hides
    // the icon, and later visits skip both.
    if (local.CanShowPromoAlert()) {
      local.SetCanShowPromoAlert(false);
      SetShown(storeAlertIcon, false);
    }
  } else if (sceneName == "Events") {
    if (auto* view = scrollView.Get()) view->ResetPosition();
    Modals::ShowEventPopup();
  } else if (sceneName == "Exit") {
    Modals::ShowQuestionPopup([] { engine::Application::Quit(); }, {}, LangKeys::ConfirmExit, LangKeys::Yes,
                              LangKeys::No);
  } else if (sceneName == SceneLoader::sceneGameplay) {
    // During the first play the arena is where the tutorial moves on: its next part decides
    // where the player goes.
    if (LocalGameData::GeneralData().FirstPlay()) {
      TutorialManager* tutorial = TutorialManager::Instance();
      if (auto* controller = tutorial ? tutorial->controller.Get() : nullptr)
        controller->ChangeTutorialPart();
      else
        engine::Log::Error("MainScreenViewController: the tutorial has no controller");
      // Returns even when the controller is missing, so a player in the first play is not sent to
      // the arena outside the tutorial.
      return;
    }
    SceneLoader::Load(SceneLoader::sceneGameplay);
  } else {
    engine::SceneManager::LoadScene(sceneName);
  }
}

void MainScreenViewController::OnClickedExit() {
  // The settings' popups close first, the innermost one a press; only with none of them open
  // does the back action ask whether to quit.
  if (shell::ConfigViewController* config = configController.Get()) {
    const auto shown = [](engine::GameObject* popup) { return popup && popup->activeSelf(); };
    if (config->OpenedPanel() == 2) {
      config->CloseCredits();
      return;
    }
    // The list's order decides which popup closes first if both are open. The settings popup
    // itself is tested after them, so it stays until they are closed.
    for (engine::GameObject* popup : {config->RecoverAccountPopup(), config->ChangeNamePopup()}) {
      if (shown(popup)) {
        shell::ConfigViewController::ClosePanel(*popup);
        return;
      }
    }
    if (shown(config->ConfigPopup())) {
      config->CloseConfig();
      return;
    }
  }
  ChangeScene("Exit");
}

// ---- the games service --------------------------------------------------------------------------

void MainScreenViewController::OnClickedServicesLogin() { GamePlatform::Init(ZuntURL::androidClientId()); }
void MainScreenViewController::OnClickedLeaderboard() { GamePlatform::ShowLeaderboards(); }
void MainScreenViewController::OnClickedAchievements() { GamePlatform::ShowAchievements(); }

void MainScreenViewController::OnGamePlatformSigned(bool signedIn) {
  // A refusal is only noted in the preferences; the login button stays, and the player can try
  // again.
  if (!signedIn) {
    engine::PlayerPrefs::SetInt(kGamesServiceRefused, 1);
    return;
  }
  SetShown(btnServicesLogin, false);
  SetShown(btnLeaderboard, true);
  SetShown(btnAchievements, true);
  // The read must come before the write below: once the value is 1, the login is no longer
  // reported.
  if (engine::PlayerPrefs::GetInt(kGamesServiceSigned) != 1) AnalyticsController::TrackLoginMethod("GooglePlay");
  engine::PlayerPrefs::SetInt(kGamesServiceSigned, 1);
}

// ---- the debug panel ----------------------------------------------------------------------------

void MainScreenViewController::OnClickShowHideTestOptions(engine::GameObject& options) {
  options.SetActive(!options.activeSelf());
}

// The credits go through the service, which pays them only when started with its development
// setting; the dialog says whether it did.
void MainScreenViewController::OnClickAddGold() { shell::OnClickAddGold(); }
void MainScreenViewController::OnClickAddDiamond() { shell::OnClickAddDiamond(); }
void MainScreenViewController::OnClickAddHeroExp() { shell::OnClickAddHeroExp(); }

void MainScreenViewController::OnClickResetAccount() {
  engine::Handle<MainScreenViewController> self(this);
  backend::EventRequest(backend::events::kResetAccount).Send([self](const backend::Reply& reply) {
    if (reply.hasErrors) {
      engine::Log::Error("RESET_ACCOUNT: " + reply.text);
      return;
    }
    // The session is reset, the connection is told of the account reset and the tutorial mark is
    // cleared before the load below, so the loading scene starts with all three done. A refused
    // request returns earlier and changes none of them.
    backend::Client::Current().Reset();
    MainScreenManager* screen = self ? self->manager() : nullptr;
    auto* model = screen ? screen->model.Get() : nullptr;
    // The screen may be gone when the reply comes. The connection is then searched for in the
    // scene instead of being reached through the model.
    auto* connection = model ? model->BackendConnection()
                             : engine::Object::FindObjectOfType<Game::Backend::BackendConnection>();
    if (connection) connection->SetIsResettingAccount(true);
    Modals::SetHasInitTutorial(false);
    SceneLoader::Load(SceneLoader::sceneLoading);
  });
}
