#pragma once
// The settings panel of the main screen: the sound, music, battery and shadow switches, the
// language cycle, the slowly scrolling credits, the social-network login, the display-name
// change, the recovery id and the recovery of an account on a new device. Whatever it changes
// goes to the local save or to the backend at once. It is laid out with the hub and started by
// the hub's start, so the settings button shows its state (disabled in the first play) before
// any tap.
//
// The recovery id is a secret that moves the account to another device. The panel asks the
// service for one only after the player agreed that it replaces any id shown before, keeps it in
// memory for the run (for the player it was issued to), shows it and copies it; it is never
// saved or logged, and the user id is never shown in its place.

#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "shell/main_screen/main_screen_element.h"

namespace ui {
class Button;
class InputField;
class Label;
class Panel;
class ScrollView;
class Toggle;
}  // namespace ui

namespace shell {

// The languages of the settings in their fixed order: 0 "English", 1 "Portuguese-BR",
// 2 "Espanol-ES", 3 "Russian", 4 "German". None for any other name.
std::optional<int> SettingsLanguageIndex(std::string_view languageName);

// The recovery id the service issued in this run, and the player it was issued to: after an
// account recovery this device is another player, whose id it was not.
struct HeldRecoveryId {
  std::string userId;
  std::string recoveryId;
};

class ConfigViewController : public MainScreenElement {
 public:
  engine::Handle<engine::GameObject> configPopup, creditsPopup, changeNamePopup, recoverAccountPopup;
  engine::Handle<ui::Button> btnConfig, btnCloseOverlay;
  engine::Handle<ui::Button> btnSound, btnMusic, btnBattery, btnShadow;
  engine::Handle<ui::Button> btnFB;
  engine::Handle<engine::GameObject> fbOn, fbOff;
  engine::Handle<ui::Button> btnLanguage, btnChangeName, btnShowRecoverId, btnCredits;
  engine::Handle<ui::Label> recoverIdLabel;
  engine::Handle<ui::ScrollView> creditsSV;
  float textMaxOffset = 1450;
  float scrollSpeed = -0.4f;
  engine::Handle<ui::Panel> svPanel;
  bool hasDraggedSV = false;
  engine::Handle<ui::Toggle> toggleMusic, toggleSound, toggleBattery, toggleShadows;
  int selectedLanguage = 0;
  // Shows the name of the language in force; not part of the panel's rules, only its look.
  engine::Handle<ui::Label> languageNameLabel;

  engine::GameObject* ConfigPopup() const { return configPopup.Get(); }
  engine::GameObject* CreditsPopup() const { return creditsPopup.Get(); }
  engine::GameObject* ChangeNamePopup() const { return changeNamePopup.Get(); }
  engine::GameObject* RecoverAccountPopup() const { return recoverAccountPopup.Get(); }
  engine::GameObject* CloseOverlay() const;
  int OpenedPanel() const { return m_openedPanel; }
  void SetOpenedPanel(int panel) { m_openedPanel = panel; }

  // Once, when the main screen starts: binds the handlers and shows the saved settings.
  void StartConfigurations();
  void CheckConfigurations();

  // ---- handlers bound by StartConfigurations
  void OnClickedConfig();
  void OnClickedSound();
  void OnClickedMusic();
  void OnClickBattery();
  void OnClickedShadow();
  void OnClickedCredits();
  void OnClickedLanguage();
  void ClickedShowRecoverId();
  void CheckFacebook();
  void OnDraggedSV();

  // ---- handlers bound in the layout
  void OnClickedChangeName(ui::InputField& input);
  void OnConfirmChangeName(ui::InputField& input, engine::GameObject& popup);
  void OnClickedEditRecoverId(ui::InputField& input);
  void RecoverAccount(const std::string& playerId);
  static void ToggleHelper(const ui::Toggle& toggle, engine::GameObject* off, engine::GameObject* on);
  // The close buttons: the settings popup with its overlay, or one sub-popup.
  void CloseConfig();
  void CloseCredits();
  static void ClosePanel(engine::GameObject& popup);

  void OnChangeLanguage(int index);
  void ConfirmRecoverAccount(const std::string& playerId);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  void CheckBattery();
  void RedrawSoundToggles();
  void RevealRecoverId(const std::string& recoveryId);
  void RequestNewRecoverId();
  // The id held for the player signed in now, or none.
  const std::string* HeldIdForThisPlayer() const;

  int m_openedPanel = 0;
  bool m_started = false;
  bool m_requestingRecoveryId = false;
  engine::EventId m_dragId = 0;
  engine::EventId m_facebookId = 0;
};

}  // namespace shell
