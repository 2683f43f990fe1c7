/*
 * Builds the main screen's object tree in code and wires it up. BuildMainScreen creates the
 * controllers first, because the helpers store widget handles in their fields as they build the
 * hub, the bar above it, the title, the login and the settings. Clicks travel back through handles
 * to the view controller, and selected objects are exposed on the scene by name. Objects that must
 * slide together share DummyContainer, while the title, login and settings hang directly from the
 * root.
 */
#include "platform/ui/screen_root.h"
#include "shell/main_screen/main_screen_layout.h"

#include <string>

#include "foundation/popups/modals.h"
#include "foundation/popups/popup_modal.h"
#include "platform/engine/engine.h"
#include "platform/ui/ui.h"
#include "shell/heading/heading_builder.h"
#include "shell/heading/heading_ui.h"
#include "shell/heading/layout_parts.h"
#include "shell/main_screen/main_screen_alert_controller.h"
#include "shell/main_screen/main_screen_manager.h"
#include "shell/news/mill.h"
#include "shell/quests/quests_alert.h"
#include "shell/ranking/ranking_layout.h"
#include "shell/rewards/rewards_layout.h"
#include "shell/settings/config_layout.h"
#include "shell/settings/config_view_controller.h"
#include "startup/connection_watcher.h"
#include "startup/scene_loader.h"

namespace shell {

namespace {

using engine::GameObject;
using engine::Vector3;

// The interface is laid out for 1280 x 720 interface pixels.
constexpr int kWidth = 1280;
// Also the distance by which the hub and the Hud sit above the title screen, so changing it moves
// them as well as rescaling the root.
constexpr int kHeight = 720;
constexpr int kCover = 2 * kWidth;  // backdrops that cover any screen shape

// Panel depths: each group draws, and takes the pointer, above the ones before it.
enum PanelDepth { kHubPanel = 1, kHudPanel = 5, kIntroPanel = 10, kLoginPanel = 20 };
// The tutorial draws the building it points at above its overlay (its hooks raise it to 100).
constexpr int kTutorialOverlayDepth = 90;

// `scene` is more than a label: "Shop" yields the object names "ShopBuilding" and "ShopLabel" and
// the image "btn_Shop", and BuildBuildings compares it to decide which badges a building carries.
// Renaming one therefore touches art and badges too.
struct BuildingPlace {
  const char* scene;    // the model's name for the building's action
  const char* button;   // its button's object name
  const char* textKey;  // its label
  const char* image;
  float x, y;
};
// In the order of MainScreenModel::SceneNames: the tutorial and the view controller index them.
constexpr BuildingPlace kBuildings[] = {
    {"Shop", "ShopButton", "Shop", "building_shop", -420, -60},
    {"DeckScreen", "DeckScreenButton", "EditDeck", "building_deck", 420, -60},
    {"Gameplay", "GameplayButton", "Arena", "building_arena", 0, -60},
    {"Tavern", "TavernButton", "Tavern", "building_tavern", 0, 170},
    {"Blacksmith", "BlacksmithButton", "Blacksmith", "building_blacksmith", 420, 170},
    {"Caravan", "CaravanButton", "Caravan", "building_caravan", -420, -270},
    {"Events", "EventButton", "Events", "building_event", -420, 170},
    {"Exit", "ExitButton", "Exit", "building_exit", 420, -270},
};
// Zero-based position of the "Events" row above; it has to move with that row, or another building
// is built shut.
constexpr int kEventBuilding = 6;

using layout::AddLabel;
using layout::AddSprite;
using layout::Child;
using layout::kNextDepth;

// A button with its caption from the table by key.
ui::Button& AddButton(GameObject& parent, const std::string& name, const std::string& image, int w, int h, Vector3 at,
                      const std::string& textKey = {}) {
  // Without a key no caption is made, and the caller adds its own label. The caption is 10 units
  // narrower than the button, so a 200-wide button gets 190 for its text.
  auto& button = layout::AddButton(parent, name, image, w, h, at);
  if (!textKey.empty()) AddLabel(button.gameObject(), name + "Label", 26, w - 10, {}, kNextDepth, textKey);
  return button;
}

// Routes a click to the view controller through a handle: the handler runs with a live reference,
// and a click after the controller is gone does nothing.
template <class F>
void OnClick(ui::Button& button, engine::Handle<MainScreenViewController> view, F handler) {
  ui::EventDelegate::Add(button.onClick, ui::EventDelegate([view, handler] {
                           if (auto* v = view.Get()) handler(*v);
                         }));
}

GameObject& MakeRoot() {
  return ui::CreateScreenRoot(kHeight);
}

// ---- the hub ------------------------------------------------------------------------------------

void BuildBuildings(GameObject& content, MainScreenViewController& view, MainScreenAlertController& alerts,
                    engine::Scene& scene) {
  // The index ties three things together: the table row, the position in `view.sceneBtns` and the
  // exposed name "Building<i>". Skipping a row would shift the buttons against the scene names.
  for (std::size_t i = 0; i < std::size(kBuildings); ++i) {
    const BuildingPlace& place = kBuildings[i];
    auto& art = AddSprite(content, std::string(place.scene) + "Building", place.image, 240, 150, {place.x, place.y, 0});
    // Dragging a building drags the hub.
    art.gameObject().AddComponent<ui::BoxCollider>();
    art.gameObject().AddComponent<ui::DragScrollView>();
    auto& button = AddButton(art.gameObject(), place.button, std::string("btn_") + place.scene, 200, 56, {0, -40, 0});
    // The button lies over the art and takes the pointer itself, so it needs its own component for
    // a drag that begins on it to scroll the hub.
    button.gameObject().AddComponent<ui::DragScrollView>();
    // Made without a text key because the caption depends on the building: the event's is set as
    // plain text, the others get a Localize component further down.
    auto& label = AddLabel(button.gameObject(), std::string(place.scene) + "Label", 26, 190);
    view.sceneBtns.emplace_back(button);
    scene.Expose("Building" + std::to_string(i), art.gameObject());

    if (static_cast<int>(i) == kEventBuilding) {
      // Until an event runs the building is shut: greyed, and deaf to taps.
      art.SetColor({0.5f, 0.5f, 0.5f, 1.f});
      button.SetEnabled(false);
      if (auto* collider = button.GetComponent<ui::BoxCollider>()) collider->SetEnabled(false);
      // Set directly, with no Localize component on this label that could write a table caption
      // over it.
      label.SetText(ui::Localization::Get("ComingSoon"));
      view.eventSprite = art;
      view.eventsLabel = label;
      view.eventsSprites = {art, button.GetComponent<ui::Sprite>()};
      // A second way to the same button, which can also be reached as a child of "Building6".
      scene.Expose("EventButton", button.gameObject());
    } else {
      label.gameObject().AddComponent<ui::Localize>().key = place.textKey;
    }
    // The string_view makes this a comparison of characters; comparing the two `const char*`
    // values would compare addresses.
    if (std::string_view(place.scene) == "Shop") {
      // A 40 x 40 badge centred at (100, 55) reaches 120 and 75, exactly the top right corner of
      // the 240 x 150 art. The view and the alert controller both hold this one object.
      auto& badge = AddSprite(art.gameObject(), "StoreAlertIcon", "icon_alert", 40, 40, {100, 55, 0});
      badge.gameObject().SetActive(false);
      view.storeAlertIcon = badge.gameObject();
      alerts.storeAlertIcon = view.storeAlertIcon;
    }
    // The badges the alert controller decides, hidden until it shows them.
    const std::pair<const char*, engine::Handle<GameObject>*> badges[] = {
        {"Caravan", &alerts.caravanAlertIcon},
        {"Blacksmith", &alerts.blacksmithAlertIcon},
        {"DeckScreen", &alerts.deckAlertIcon},
        {"Tavern", &alerts.tavernAlertIcon}};
    // Inside this loop `scene` is the building's name from the pair and hides the engine::Scene
    // parameter, so nothing can be exposed from here under that name.
    for (const auto& [scene, icon] : badges) {
      if (std::string_view(place.scene) != scene) continue;
      auto& badge = AddSprite(art.gameObject(), std::string(scene) + "AlertIcon", "icon_alert", 40, 40, {100, 55, 0});
      badge.gameObject().SetActive(false);
      *icon = badge.gameObject().handle();
    }
    // The quests are collected at the caravan: their count rides on its building.
    if (std::string_view(place.scene) == "Caravan") {
      // Mirrored to x = -100, the top left corner, so it does not cover the caravan's own renewal
      // badge at the top right.
      auto& badge = AddSprite(art.gameObject(), "QuestsAlertIcon", "icon_alert", 40, 40, {-100, 55, 0});
      auto& count = AddLabel(badge.gameObject(), "QuestsCountLabel", 22, 36);
      badge.gameObject().SetActive(false);
      // The component sits on the building, not on the badge: the badge starts inactive, and its
      // controller must stay on an active object to be able to show it.
      auto& quests = art.gameObject().AddComponent<QuestsAlert>();
      quests.questsAlertIcon = badge.gameObject();
      quests.questsLabel = count;
      // The alert controller's Start asks for the first quest count through this handle.
      alerts.questsAlert = quests;
    }
  }
}

void BuildHub(GameObject& dummy, MainScreenViewController& view, MainScreenAlertController& alerts,
              engine::Scene& scene) {
  // Parked at y = 720; when the container moves down by 720 the hub lands at 0 and fills the view.
  auto& hub = Child(dummy, "HubScrollView", {0, static_cast<float>(kHeight), 0});
  auto& panel = hub.AddComponent<ui::Panel>();
  panel.depth = kHubPanel;
  panel.clipping = ui::Panel::Clipping::SoftClip;
  panel.SetRect(0, 0, kWidth, kHeight);
  auto& scroll = hub.AddComponent<ui::ScrollView>();
  scroll.movement = ui::ScrollView::Movement::Vertical;
  view.scrollView = scroll;
  scene.Expose("HubScrollView", hub);

  // The ground reaches below the view: the player scrolls down to the lower buildings' feet.
  auto& ground = AddSprite(hub, "HubBackground", "bg_hub", kWidth, 1000, {0, -140, 0});
  // The ground is 1000 high and centred at -140, so it spans -640 to 360. Its top meets the view's
  // upper edge, and 280 units lie below the lower edge at -360. The collider lets a drag start on
  // bare ground.
  ground.gameObject().AddComponent<ui::BoxCollider>();
  ground.gameObject().AddComponent<ui::DragScrollView>();
  shell::BuildMill(hub, {-470, 40, 0});
  auto& mountains = AddSprite(hub, "Mountains", "mountain", 1200, 160, {0, 280, 0});
  auto& eventMountains = AddSprite(hub, "MountainsHalloween", "mountain_halloween", 1200, 160, {0, 280, 0});
  // Both mountain sprites occupy the same place, so just one should be active at a time. The view
  // receives the ordinary one first and the event one second.
  eventMountains.gameObject().SetActive(false);
  view.eventMountains = {mountains.gameObject().handle(), eventMountains.gameObject().handle()};
  view.halloweenAtlas = "HalloweenAtlas";

  BuildBuildings(hub, view, alerts, scene);

  auto& overlay = AddSprite(hub, "TutorialOverlay", "backdrop", kCover, kCover);
  overlay.depth = kTutorialOverlayDepth;
  overlay.SetColor({0, 0, 0, 0.6f});
  // The collider keeps taps from what lies under the overlay, while a building raised above its
  // depth can still be pressed.
  overlay.gameObject().AddComponent<ui::BoxCollider>();
  overlay.gameObject().SetActive(false);
  scene.Expose("TutorialOverlay", overlay.gameObject());
}

// ---- above the hub ------------------------------------------------------------------------------

void BuildGamesService(GameObject& hud, MainScreenViewController& view, engine::Scene& scene) {
  auto& services = Child(hud, "GameServicesPanel", {-590, -100, 0});
  scene.Expose("GameServicesPanel", services);
  view.btnServicesLogin = AddButton(services, "ServicesLoginButton", "btn_games_login", 90, 90, {}, "SignIn");
  auto& leaderboard = AddButton(services, "LeaderboardButton", "btn_leaderboard", 90, 90, {0, -100, 0}, "Ranking");
  // Of the three service buttons, the login is the one visible at first; this one and the
  // achievements stay hidden until they are activated through the view's handles.
  leaderboard.gameObject().SetActive(false);
  view.btnLeaderboard = leaderboard;
  auto& achievements = AddButton(services, "AchievementsButton", "btn_achievements", 90, 90, {0, -200, 0}, "Achievements");
  achievements.gameObject().SetActive(false);
  view.btnAchievements = achievements;
}

void BuildDebugPanel(GameObject& hud, MainScreenViewController& view) {
  engine::Handle<MainScreenViewController> handle(view);
  auto& debug = Child(hud, "DebugPanel", {0, -300, 0});
  view.debugLabel = AddLabel(debug, "DebugLabel", 24, 300, {0, 40, 0});
  view.debugLabel->SetText("DEBUG");
  auto& options = Child(debug, "TestOptions", {0, 110, 0});
  // The toggle is a sibling of the options, not a child, so hiding the options does not hide the
  // button that brings them back.
  auto& toggle = AddButton(debug, "TestOptionsButton", "btn_debug", 160, 48, {});
  AddLabel(toggle.gameObject(), "Label", 22, 150).SetText("Test options");
  engine::Handle<GameObject> optionsHandle(options);
  OnClick(toggle, handle, [optionsHandle](MainScreenViewController& v) {
    if (auto* o = optionsHandle.Get()) v.OnClickShowHideTestOptions(*o);
  });
  // Pairs each button with a member function of the view controller; a new debug action without
  // arguments needs just another row below.
  struct Action {
    const char* name;
    const char* text;
    void (MainScreenViewController::*handler)();
  };
  const Action actions[] = {{"ResetAccountButton", "Reset account", &MainScreenViewController::OnClickResetAccount},
                            {"AddGoldButton", "+5000 gold", &MainScreenViewController::OnClickAddGold},
                            {"AddDiamondButton", "+5000 diamonds", &MainScreenViewController::OnClickAddDiamond},
                            {"AddHeroExpButton", "+5000 hero exp.", &MainScreenViewController::OnClickAddHeroExp}};
  // Steps of 180 put the four buttons at -270, -90, 90 and 270, a row centred on 0 with 10 units
  // between buttons 170 wide.
  float x = -270;
  for (const Action& a : actions) {
    auto& button = AddButton(options, a.name, "btn_debug", 170, 48, {x, 0, 0});
    AddLabel(button.gameObject(), "Label", 20, 160).SetText(a.text);
    // The member pointer is copied into the lambda. Capturing `a` by reference would dangle, since
    // the local table is gone by the time a click comes.
    OnClick(button, handle, [h = a.handler](MainScreenViewController& v) { (v.*h)(); });
    x += 180;
  }
  // Hidden separately from the debug panel, so activating the panel shows the toggle but leaves
  // the options folded.
  options.SetActive(false);
  debug.SetActive(false);
  view.debugPanel = debug;
}

// The player's standing over the hub: the rank badge with the season's days, and the win-reward
// track with the player's name.
void BuildStanding(GameObject& hud, engine::Scene& scene) {
  scene.Expose("Ranking", shell::BuildRankingBadge(hud, {-540, 160, 0}));
  scene.Expose("RewardsTrack", shell::BuildRewardsTrack(hud, {0, -300, 0}));
}

// Returns the settings button, for the settings panel to bind.
ui::Button& BuildHud(GameObject& dummy, MainScreenViewController& view, engine::Scene& scene) {
  // With the hub, one view's height above the title screen, so it slides in with it.
  auto& hud = Child(dummy, "Hud", {0, static_cast<float>(kHeight), 0});
  // A panel of its own, outside the hub's scroll view: the bar and buttons neither scroll with the
  // buildings nor get clipped by the hub.
  hud.AddComponent<ui::Panel>().depth = kHudPanel;
  // The heading bar; on the hub its back button asks whether to quit the game.
  auto& heading = shell::BuildHeadingUI(hud);
  engine::Handle<MainScreenViewController> handle(view);
  // The object from BuildHeadingUI must carry a HeadingUI, because the result is used directly.
  // This assigns the back action as a single callback instead of adding to a list.
  heading.GetComponent<HeadingUI>()->btnBackCallback = ui::EventDelegate([handle] {
    if (auto* v = handle.Get()) v->OnClickedExit();
  });
  scene.Expose("Heading", heading);
  // The settings panel binds the button when it starts.
  auto& config = AddButton(hud, "ConfigButton", "btn_config", 80, 80, {590, 200, 0});
  scene.Expose("ConfigButton", config.gameObject());
  auto& news = AddButton(hud, "NewsButton", "btn_news", 80, 80, {590, 100, 0}, "News");
  // This click needs nothing from the view controller, so it bypasses OnClick and captures no
  // handle.
  ui::EventDelegate::Add(news.onClick, ui::EventDelegate([] { Modals::ShowNewsPopup(); }));
  scene.Expose("NewsButton", news.gameObject());
  BuildGamesService(hud, view, scene);
  BuildDebugPanel(hud, view);
  BuildStanding(hud, scene);
  return config;
}

// ---- the title and the login --------------------------------------------------------------------

void BuildIntro(GameObject& root, MainScreenViewController& view, engine::Scene& scene) {
  // A child of the root rather than of DummyContainer, so the title does not slide away with the
  // background when the hub comes down.
  auto& intro = Child(root, "IntroPanel");
  intro.AddComponent<ui::Panel>().depth = kIntroPanel;
  engine::Handle<MainScreenViewController> handle(view);

  // Invisible, over everything: the title's tap, and no tap reaches the hub meanwhile.
  auto& block = AddSprite(intro, "BlockPanel", "white", kCover, kCover);
  block.SetColor({0, 0, 0, 0});
  block.gameObject().AddComponent<ui::BoxCollider>();
  auto& tap = block.gameObject().AddComponent<ui::Button>();
  // The tap must not tint an invisible panel into view.
  tap.hover = tap.pressed = {0, 0, 0, 0};
  OnClick(tap, handle, [](MainScreenViewController& v) { v.ActivateLoginPanel(); });
  view.blockPanel = block.gameObject();
  scene.Expose("BlockPanel", block.gameObject());
  // As a child of the block panel, the text disappears together with it.
  auto& text = AddLabel(block.gameObject(), "IntroTextLabel", 40, 800, {0, -170, 0});
  text.SetColor({1.f, 0.9f, 0.6f, 1.f});
  view.introTextLabel = text;

  // The title is a sibling of the block panel, so switching the block off leaves the logo in
  // place.
  auto& title = AddSprite(intro, "Title", "title_logo", 720, 220, {0, 140, 0});
  AddLabel(title.gameObject(), "TitleLabel", 96, 700).SetText("[b]zunt[/b]");
  view.titleWidget = title;
  scene.Expose("Title", title.gameObject());
}

void BuildLogin(GameObject& root, MainScreenViewController& view, engine::Scene& scene) {
  engine::Handle<MainScreenViewController> handle(view);
  auto& login = Child(root, "LoginPanel");
  login.AddComponent<ui::Panel>().depth = kLoginPanel;
  auto& backdrop = AddSprite(login, "LoginBackdrop", "backdrop", kCover, kCover);
  backdrop.SetColor({0, 0, 0, 0.6f});
  // Stops taps beside the boxes from reaching the title or the hub behind the dimmed backdrop.
  backdrop.gameObject().AddComponent<ui::BoxCollider>();
  view.loginPanel = login;
  scene.Expose("LoginPanel", login);

  auto& box = AddSprite(login, "LoginBox", "panel_login", 560, 360);
  auto& facebook = AddButton(box.gameObject(), "FacebookButton", "btn_facebook", 360, 80, {0, 20, 0}, "LoginFacebook");
  // No click action is attached here, unlike the guest button's; the view controller is given the
  // button itself.
  view.btnFB = facebook;
  // Playing as a guest: the device is signed in already, only a name is still missing.
  auto& guest = AddButton(box.gameObject(), "GuestButton", "btn_guest", 360, 80, {0, -100, 0}, "LoginGuest");
  OnClick(guest, handle, [](MainScreenViewController& v) { v.DeactivateLoginPanel(); });
  view.loginBox = box.gameObject();

  // Same size and centre as the login box, so the two are meant to take turns and this one starts
  // hidden.
  auto& name = AddSprite(login, "ChooseNameBox", "panel_name", 560, 360);
  AddLabel(name.gameObject(), "ChooseNameLabel", 34, 500, {0, 120, 0}, kNextDepth, "ChooseName");
  auto& field = AddSprite(name.gameObject(), "NameInput", "frame_input", 420, 64, {0, 20, 0});
  field.gameObject().AddComponent<ui::BoxCollider>();
  auto& input = field.gameObject().AddComponent<ui::InputField>();
  // The field writes the typed text into this separate label, 400 wide inside the 420-wide frame.
  input.label = AddLabel(field.gameObject(), "NameInputLabel", 30, 400);
  input.defaultText = ui::Localization::Get("YourNickname");
  // The backend takes names of 1 to 32 characters.
  input.characterLimit = 32;
  auto& confirm = AddButton(name.gameObject(), "ConfirmNameButton", "btn_confirm", 240, 72, {0, -100, 0}, "Ok");
  OnClick(confirm, handle, [](MainScreenViewController& v) { v.OnClickedLogin(); });
  // Submitting from the keyboard takes the same path as the Ok button, so both must remain bound
  // to the same action.
  ui::EventDelegate::Add(input.onSubmit, ui::EventDelegate([handle] {
                           if (auto* v = handle.Get()) v->OnClickedLogin();
                         }));
  view.nameInput = input;
  view.chooseNameBox = name.gameObject();
  // Deactivated on its own as well as through the login panel, so opening the panel shows the
  // login box and not both.
  name.gameObject().SetActive(false);
  login.SetActive(false);
}

}  // namespace

// The order of steps matters: components before the helpers that fill them, and the Hud before the
// settings panel, which needs the button BuildHud returns. Call it with the target scene active.
void BuildMainScreen() {
  engine::Scene& scene = engine::SceneManager::GetActiveScene();
  auto& screen = GameObject::Create("MainScreen");
  auto& manager = screen.AddComponent<MainScreenManager>();
  auto& model = screen.AddComponent<MainScreenModel>();
  auto& view = screen.AddComponent<MainScreenViewController>();
  auto& alerts = screen.AddComponent<MainScreenAlertController>();
  // MainScreenModel::Start reaches the view controller through the manager, so these handles have
  // to be set before it runs.
  manager.model = model;
  manager.mainViewController = view;
  scene.Expose("MainScreen", screen);

  auto& root = MakeRoot();
  // Groups the title background, the hub and the Hud, so moving this one object slides all three.
  auto& dummy = Child(root, "DummyContainer");
  view.dummyContainer = dummy;
  scene.Expose("DummyContainer", dummy);
  // One view high, from -360 to 360, so it ends where the hub's area begins above it.
  AddSprite(dummy, "TitleBackground", "bg_title", kCover, kHeight);
  BuildHub(dummy, view, alerts, scene);
  ui::Button& configButton = BuildHud(dummy, view, scene);
  BuildIntro(root, view, scene);
  BuildLogin(root, view, scene);
  // Built with the hub, which starts it: the settings button shows its state from the first frame.
  ConfigViewController& config = BuildConfigPanel(root);
  config.btnConfig = configButton;
  view.configController = config;

  GameObject::Create("ConnectionWatcher").AddComponent<ConnectionWatcher>();
}

// The callback ignores the scene it is given, since BuildMainScreen asks for the active one; the
// two must be the same when the builder runs.
void RegisterMainScreen() {
  engine::SceneManager::RegisterScene(SceneLoader::sceneMainScreen, [](engine::Scene&) { BuildMainScreen(); });
}

}  // namespace shell
