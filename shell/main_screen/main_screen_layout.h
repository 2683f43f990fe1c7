#pragma once
// The "MainScreen" scene: the hub and what lies over it.
//
//   UI Root
//     DummyContainer            moved down by the view's height to bring the hub into view
//       TitleBackground         what the title screen shows behind the title
//       HubScrollView           the hub, one view's height above the title screen, scrolling
//         the eight buildings, "<Scene>Building" each with its "<Scene>Button" (the event's
//         button is "EventButton"), in the order of the model's SceneNames; the shop,
//         caravan, blacksmith, deck and tavern buildings carry their "<Scene>AlertIcon" badge
//         ("StoreAlertIcon" for the shop) and the caravan the quests' "QuestsAlertIcon"
//       Hud                     above the hub: the heading bar's place ("Heading"), the settings
//                               ("ConfigButton") and news buttons, the games-service buttons and
//                               the debug panel
//     IntroPanel                the title, and the block panel that takes the title's tap
//     LoginPanel                the login box and the name box
//     ConfigViewController      the settings panel (settings/config_layout.h), shut until its
//                               button opens it
//   MainScreen                  the manager with the model, the view controller and the badges'
//                               MainScreenAlertController
//   ConnectionWatcher
//
// Exposed by name for the steps that extend the scene: "MainScreen", "Heading", "ConfigButton",
// "NewsButton", "DummyContainer", "HubScrollView", "Title", "BlockPanel", "LoginPanel",
// "GameServicesPanel", "TutorialOverlay", "EventButton" and "Building0" to "Building7" (the
// buildings by index of SceneNames, each with its button as the child "<Scene>Button").

namespace shell {

// Builds the screen in the active scene.
void BuildMainScreen();
// Registers the builder as the "MainScreen" scene. Call before the start-up registers its
// scenes, which keeps a builder already in place.
void RegisterMainScreen();

}  // namespace shell
