#pragma once
// The main screen's view and controller: the title with its connecting and tap-to-start text, the
// login panel with the name choice, the intro that scrolls the hub into view, the buildings that
// lead to every other part of the game, the games-service buttons, the event building's dressing
// and the debug panel of preview and test builds.
//
// Every reference is set by the screen's layout (main_screen_layout.h). The screen starts from its
// model, which calls InitMainScreen once it has found the backend connection.

#include <array>
#include <string>
#include <vector>

#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/sprite.h"
#include "shell/main_screen/main_screen_element.h"
#include "shell/settings/config_view_controller.h"

namespace backend {
struct ClientSettings;
}

class MainScreenViewController : public MainScreenElement {
 public:
  // Whether the next start of the screen shows the title and plays the intro. True when the
  // application starts; the intro clears it, and a connection loss, an account recovery and the
  // tutorial set it again.
  static bool canShowIntro();
  static void SetCanShowIntro(bool show);

  // The settings panel, an element of this screen laid out with it; the screen's start starts it.
  engine::Handle<shell::ConfigViewController> configController;
  // One per entry of the model's SceneNames, in the same order.
  std::vector<engine::Handle<ui::Button>> sceneBtns;
  engine::Handle<ui::ScrollView> scrollView;
  engine::Handle<ui::Label> introTextLabel;
  engine::Handle<ui::Widget> titleWidget;
  engine::Handle<engine::GameObject> dummyContainer;
  engine::Handle<engine::GameObject> blockPanel;
  engine::Handle<engine::GameObject> storeAlertIcon;
  engine::Handle<engine::GameObject> debugPanel;
  engine::Handle<ui::Label> debugLabel;
  engine::Handle<ui::Sprite> eventSprite;
  engine::Handle<ui::Label> eventsLabel;
  // The atlas the event building's sprites take their images from while the event runs.
  std::string halloweenAtlas;
  std::vector<engine::Handle<ui::Sprite>> eventsSprites;
  // The landscape without the event, then with it.
  std::array<engine::Handle<engine::GameObject>, 2> eventMountains;
  engine::Handle<ui::Button> btnServicesLogin, btnLeaderboard, btnAchievements;
  engine::Handle<engine::GameObject> loginPanel, loginBox, chooseNameBox;
  engine::Handle<ui::InputField> nameInput;
  engine::Handle<ui::Button> btnFB;
  // Set once the intro text has switched to the tap-to-start text.
  bool connected = false;

  // The screen's start, called by the model.
  void InitMainScreen();
  // A building's action (see the model's SceneNames).
  void ChangeScene(const std::string& sceneName);

  // The title's tap: the login panel, or the hub when the player is signed in and named.
  void ActivateLoginPanel();
  // From the login box to the name box, once the backend has signed the player in.
  void DeactivateLoginPanel();
  void OnClickedEditName(ui::InputField& input);
  // Confirms the typed name with the backend.
  void OnClickedLogin();
  // Leaves the title screen: the intro, the balances asked for again and the news.
  void ScrollDown();

  void OnClickedServicesLogin();
  void OnClickedLeaderboard();
  void OnClickedAchievements();
  void OnGamePlatformSigned(bool signedIn);
  void FacebookConnected();
  // The back action: closes the settings' open popups one at a time, then asks whether to quit.
  void OnClickedExit();

  // The debug panel's handlers.
  void OnClickShowHideTestOptions(engine::GameObject& options);
  void OnClickResetAccount();
  void OnClickAddGold();
  void OnClickAddDiamond();
  void OnClickAddHeroExp();

  // The debug panel's environment label for the client's settings; empty when the key names no
  // known environment (the label then stays as laid out).
  static std::string EnvironmentName(const backend::ClientSettings& settings);
  // Whether the settings make this a preview or test build, which shows the debug panel.
  static bool ShowsDebugPanel(const backend::ClientSettings& settings);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  static void DeclareMethods(engine::MethodTable& m) {
    m.Add("ActivateLoginPanel", &MainScreenViewController::ActivateLoginPanel);
    m.Add("DeactivateLoginPanel", &MainScreenViewController::DeactivateLoginPanel);
    m.Add("OnClickedLogin", &MainScreenViewController::OnClickedLogin);
    m.Add("OnClickedExit", &MainScreenViewController::OnClickedExit);
    m.Add("OnClickResetAccount", &MainScreenViewController::OnClickResetAccount);
    m.Add("OnClickAddGold", &MainScreenViewController::OnClickAddGold);
    m.Add("OnClickAddDiamond", &MainScreenViewController::OnClickAddDiamond);
    m.Add("OnClickAddHeroExp", &MainScreenViewController::OnClickAddHeroExp);
  }

 private:
  void SetupButtonEvents();
  void CheckStarterPack();
  void CheckEventVisuals();
  void ShowDebugPanel();
  void CheckNews();
  float ScrollPanelHeight() const;
  engine::Routine WaitScrollViewReset();
  engine::Routine IntroAnim();

  bool m_leftTitle = false;
  engine::Handle<engine::Component> m_gamePlatform;
  engine::EventId m_signedInId = 0;
  engine::EventId m_facebookId = 0;
};
