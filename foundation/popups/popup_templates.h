#pragma once
// The templates of the popup service's own popups: the dialogs loaded by path ("PopupModals/…"),
// the rate dialog and the tooltip (which the service's template names), the loading popup, the
// games service's screen and the service's own template "Modals". Layouts are in interface pixels
// for a 1280 x 720 screen, centred on the interface root.
//
// The popups of later layers (store, card description, news, currency fly-out, level-up, starter
// pack, profile, special event, kingdom level) register their own templates, at the paths below
// for those the service's template names.

#include <string_view>

namespace popup_templates {

inline constexpr std::string_view kRate = "PopupModals/PopupRate";
inline constexpr std::string_view kTooltip = "PopupModals/PopupTooltip";
inline constexpr std::string_view kCurrenciesFeedback = "PopupModals/CurrenciesFeedback";
inline constexpr std::string_view kLevelUpFeedback = "PopupModals/LevelUpFeedback";
inline constexpr std::string_view kStarterPack = "PopupModals/PopupStarterPack";
inline constexpr std::string_view kProfile = "PopupModals/PopupProfile";
inline constexpr std::string_view kEvent = "PopupModals/PopupEvent";
inline constexpr std::string_view kKingdomLevel = "PopupModals/KingdomLevel";

// The popups' depth: a popup's panel draws, and catches the pointer, above every screen panel.
inline constexpr int kPanelDepth = 100;

}  // namespace popup_templates

// Registers every template above with the engine's resources. Call once per world, before the
// first popup is shown.
void RegisterPopupTemplates();
