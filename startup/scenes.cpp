/*
 * Builds the start-up scenes out of objects in code and gives the engine a builder for each scene
 * name. RegisterScenes also fixes the build list, whose second place the splash preloads by
 * number, so the order of the first two entries matters. The builders share the helpers for the
 * interface root and the labels. BuildLoading also creates the backend object, which the scenes
 * after it rely on finding.
 */
#include "startup/scenes.h"

#include <vector>

#include "data/connection/backend_connection.h"
#include "data/local_game_data.h"
#include "platform/engine/engine.h"
#include "platform/ui/screen_root.h"
#include "platform/ui/ui.h"
#include "startup/connection_watcher.h"
#include "startup/loading_screen.h"
#include "startup/scene_loader.h"
#include "startup/splash_behaviour.h"

namespace startup {

namespace {

engine::GameObject& MakeRoot() {
  return ui::CreateScreenRoot(720);
}

ui::Label& MakeLabel(engine::GameObject& parent, std::string name, std::string text, int size, float y) {
  // The widget is 12 taller than the font, so a label of size 48 gets a height of 60.
  auto& label = ui::Tools::AddWidget<ui::Label>(parent, std::move(name), 800, size + 12);
  label.fontSize = size;
  label.SetText(std::move(text));
  label.transform().localPosition = {0, y, 0};
  return label;
}

}  // namespace

bool IsMetaScreen(const std::string& name) {
  // The comparison is by content, since `name` is a string. The main screen and the gameplay
  // scenes are not in the list and give false.
  for (const char* meta : kMetaScreens)
    if (name == meta) return true;
  return false;
}

std::string PlayerLine() {
  const auto& currency = Game::Backend::LocalGameData::CurrencyData();
  // The values come from the local game data, so the line shows what the client holds, without
  // asking the backend.
  return "player " + Game::Backend::LocalGameData::GeneralData().UserID() + ": gold " +
         std::to_string(currency.Gold()) + ", diamonds " + std::to_string(currency.Diamond()) +
         ", hero experience " + std::to_string(currency.HeroExp()) + ", player experience " +
         std::to_string(currency.PlayerExp());
}

void BuildSplash() {
  auto& root = MakeRoot();
  auto& bg = ui::Tools::AddWidget<ui::Sprite>(root, "Background", 4000, 720);
  bg.SetSpriteName("bg_splash");
  MakeLabel(root, "Title", "[b]zunt[/b]", 96, 60);
  // Both components go on this one object because SplashTimer finds SplashBehaviour with
  // GetComponent.
  auto& splash = engine::GameObject::Create("Splash");
  splash.AddComponent<SplashBehaviour>();
  splash.AddComponent<SplashTimer>();
  engine::SceneManager::GetActiveScene().Expose("Splash", splash);
}

void BuildLoading() {
  // The backend object comes with the first visit and stays for the run.
  if (!engine::Object::FindObjectOfType<Game::Backend::BackendConnection>()) {
    auto& backend = engine::GameObject::Create("Backend");
    backend.AddComponent<Game::Backend::BackendConnection>();
    backend.AddComponent<Game::Backend::KeepBackendAlive>();
  }
  auto& root = MakeRoot();
  auto& bg = ui::Tools::AddWidget<ui::Sprite>(root, "Background", 4000, 720);
  bg.SetSpriteName("bg_loading");

  auto& barObject = ui::Tools::AddChild(root, "ProgressBar");
  barObject.transform().localPosition = {0, -200, 0};
  auto& back = ui::Tools::AddWidget<ui::Sprite>(barObject, "Background", 600, 24);
  back.SetSpriteName("bar_background");
  auto& fill = ui::Tools::AddWidget<ui::Sprite>(barObject, "Foreground", 600, 24);
  fill.SetSpriteName("bar_fill");
  fill.type = ui::Sprite::Type::Filled;
  fill.fillDirection = ui::Sprite::FillDirection::Horizontal;
  auto& bar = barObject.AddComponent<ui::ProgressBar>();
  bar.foregroundWidget = &fill;
  bar.backgroundWidget = &back;
  // The value is set after both widgets are bound, so the bar starts out empty.
  bar.SetValue(0);

  auto& progress = MakeLabel(root, "ProgressLabel", "0%", 32, -160);
  // The text stays empty here because the Localize key below supplies it.
  auto& badConnection = MakeLabel(root, "BadConnectionLabel", "", 28, -260);
  badConnection.gameObject().AddComponent<ui::Localize>().key = "NoConnection";

  auto& screen = engine::GameObject::Create("LoadingScreen");
  auto& loading = screen.AddComponent<LoadingScreen>();
  loading.progressLabel = &progress;
  loading.badConnectionLabel = &badConnection;
  loading.progressBar = &bar;
  screen.AddComponent<LoadingSprites>();
  engine::SceneManager::GetActiveScene().Expose("LoadingScreen", screen);
}

// A button that routes to a scene through the Loading scene, labelled by a text key.
void MakeRouteButton(engine::GameObject& parent, const std::string& scene, const std::string& textKey, float x,
                     float y) {
  // The scene's name also names the parts: "MainScreen" gives the object "MainScreenButton", the
  // sprite "btn_MainScreen" and the label "MainScreenLabel".
  auto& sprite = ui::Tools::AddWidget<ui::Sprite>(parent, scene + "Button", 220, 64);
  sprite.SetSpriteName("btn_" + scene);
  sprite.transform().localPosition = {x, y, 0};
  sprite.gameObject().AddComponent<ui::BoxCollider>();
  auto& button = sprite.gameObject().AddComponent<ui::Button>();
  // The lambda copies the scene name, because the click comes after this function's reference
  // parameter is gone.
  ui::EventDelegate::Add(button.onClick, ui::EventDelegate([scene] { SceneLoader::Load(scene); }));
  auto& label = ui::Tools::AddWidget<ui::Label>(sprite.gameObject(), scene + "Label", 200, 44);
  label.fontSize = 28;
  label.gameObject().AddComponent<ui::Localize>().key = textKey;
}

// The screens that are not built yet: their name, and the way back to the main screen — through
// the heading bar the shell puts under a meta screen's exposed root, or an exit button elsewhere.
void BuildEmptyScreen(const std::string& name) {
  auto& root = MakeRoot();
  MakeLabel(root, "Title", name, 48, 160);
  if (IsMetaScreen(name))
    engine::SceneManager::GetActiveScene().Expose("Root", root);
  else
    MakeRouteButton(root, SceneLoader::sceneMainScreen, "Exit", 0, -120);
  engine::GameObject::Create("ConnectionWatcher").AddComponent<ConnectionWatcher>();
}

// Call this after the screens with builders of their own have registered. A screen that registers
// later is not seen by IsRegistered here and is given the empty builder.
void RegisterScenes() {
  engine::SceneManager::RegisterScene("Splash", [](engine::Scene&) { BuildSplash(); });
  engine::SceneManager::RegisterScene(SceneLoader::sceneLoading, [](engine::Scene&) { BuildLoading(); });
  const std::vector<std::string> screens = {
      SceneLoader::sceneMainScreen,  SceneLoader::sceneGameplay, SceneLoader::sceneGameplayTutorial,
      SceneLoader::sceneGameplayHalloween, SceneLoader::sceneDeckScreen, SceneLoader::sceneTavern,
      SceneLoader::sceneBlacksmith, SceneLoader::sceneCaravan};
  std::vector<std::string> buildList = {"Splash", SceneLoader::sceneLoading};
  for (const auto& name : screens) {
    // Screens already registered by their own code keep their builders.
    if (!engine::SceneManager::IsRegistered(name))
      engine::SceneManager::RegisterScene(name, [name](engine::Scene&) { BuildEmptyScreen(name); });
    // Added whether or not the builder is the empty one, so positions do not depend on which
    // screens are finished: MainScreen is 2, Gameplay 3, and so on up to Caravan at 9.
    buildList.push_back(name);
  }
  engine::SceneManager::SetBuildList(buildList);
}

}  // namespace startup
