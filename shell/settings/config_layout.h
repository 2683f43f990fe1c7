#pragma once
// The settings panel's layout, built into a screen's interface root: the overlay behind the
// settings popup ("CloseOverlay"), the settings popup ("ConfigPopup") with its four switches
// ("BtnSound", "BtnMusic", "BtnBattery", "BtnShadow"), the language, credits, change-name,
// social-login, recovery-id and recover-account buttons ("BtnLanguage", "BtnCredits",
// "BtnChangeName", "BtnFB", "BtnShowRecoverId", "BtnRecoverAccount"), and its three sub-popups:
// "CreditsPopup" (the scroll view "CreditsScrollView"), "ChangeNamePopup" (input "NameInput",
// button "BtnConfirmName") and "RecoverAccountPopup" (input "RecoverIdInput", button
// "BtnRecover"). Every popup starts hidden; each has its "CloseButton".

#include <string>

#include "platform/engine/object.h"

namespace shell {

class ConfigViewController;

// The panel's depth: above the hub and its heading, below the popup service's dialogs, which
// the panel opens over itself (questions, warnings, the loading popup).
inline constexpr int kConfigPanelDepth = 90;

// The credits text, read from the content folder ("credits.txt"); a missing file gives an
// empty text and a logged error.
std::string CreditsText();

// Builds the panel into `parent` (the screen's interface root) and returns its controller, on
// an object named "ConfigViewController". The caller sets `btnConfig` (the button lies on the
// screen, not in the panel) and runs StartConfigurations once the screen starts.
ConfigViewController& BuildConfigPanel(engine::GameObject& parent);

}  // namespace shell
