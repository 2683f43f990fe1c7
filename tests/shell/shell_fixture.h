#pragma once
// A world with the shell's popups on the real popup service, the shipped texts and card and hero
// catalogue, the placeholder meta screens with their heading bar, and stand-ins for the Loading
// scene and the main screen (a routed change stops in the Loading stand-in, with its target kept).
// Analytics is running, so the reports can be read, and the real-time service is connected
// (offline), as the Loading scene leaves it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/definitions/definition_templates.h"
#include "data/connection/connection_hooks.h"
#include "data/local_game_data.h"
#include "foundation/foundation_hooks.h"
#include "foundation/popups/modals.h"
#include "foundation/popups/popup_modal.h"
#include "foundation/popups/popup_templates.h"
#include "foundation/services/analytics/analytics_controller.h"
#include "foundation/services/audio/sound_clips.h"
#include "foundation/services/games/game_service_ids.h"
#include "foundation/services/service_popups.h"
#include "foundation/text/shipped_localization.h"
#include "match/gameplay/gameplay_scene.h"
#include "platform/backend/client.h"
#include "platform/backend/document.h"
#include "platform/engine/engine.h"
#include "platform/engine/services.h"
#include "platform/realtime/network.h"
#include "platform/services/analytics_service.h"
#include "platform/ui/ui.h"
#include "shell/heading/heading_builder.h"
#include "shell/heading/heading_ui.h"
#include "shell/level/level_up_feedback.h"
#include "shell/shell_templates.h"
#include "startup/scene_loader.h"
#include "startup/scenes.h"
#include "tests/support/world_fixture.h"

namespace shelltest {

using Game::Backend::LocalGameData;

class ShellTest : public testsupport::WorldTest {
 protected:
  void SetUp() override {
    engine::Service<Game::Backend::DataModels::DefinitionLookup>::Emplace();
    engine::Service<ServicePopups>::Emplace();
    engine::Service<GameServiceIds>::Emplace();
    engine::Service<Game::Backend::ConnectionHooks>::Emplace();
    engine::Service<FoundationHooks>::Emplace();
    engine::Service<AnalyticsInputs>::Emplace().userId = [] { return std::string("u1"); };
    engine::Screen::SetSize(1280, 720);
    ASSERT_TRUE(LoadShippedLocalization());
    ASSERT_TRUE(ui::Localization::SetLanguage("English"));
    RegisterPopupTemplates();
    sound_clips::RegisterSoundManagerTemplate();
    const std::string content = std::string(ZUNT_SOURCE_DIR) + "/content";
    // The definitions name the battle's effect templates.
    match::RegisterBattle(content);
    InstallDefinitions(content);
    shell::RegisterShellTemplates();
    shell::ListenToLevelUps();
    for (const char* standIn : {SceneLoader::sceneLoading, SceneLoader::sceneMainScreen})
      engine::SceneManager::RegisterScene(standIn, [](engine::Scene&) {});
    startup::RegisterScenes();
    for (const char* meta : startup::kMetaScreens) shell::AddHeadingToScreen(meta);
    SceneLoader::Instance();
    StartAnalytics();
    // Connected as the Loading scene leaves the player, so no screen's connection watcher routes
    // away (during the tutorial it would, from any scene).
    realtime::Network::SetOfflineMode(true);
    realtime::Network::ConnectUsingSettings("shell-test");
    ASSERT_TRUE(world().StepUntil([] { return realtime::Network::connected(); }, 100));
  }

  // The live analytics service, as a build outside the test environment runs it.
  void StartAnalytics() {
    auto& settings = backend::Client::Current().settings();
    settings.apiKey = "live12345678";
    settings.testEnvironmentApiKey = "test12345678";
    AnalyticsController::Init();
    for (int i = 0; i < 4; ++i) {
      services::AnalyticsService::WaitForPendingTasks();
      Step();
    }
    ASSERT_TRUE(AnalyticsController::Instance()->hasCompletedDependenciesCheck);
  }
  static std::vector<std::string> Reports() {
    std::vector<std::string> out;
    for (const auto& e : services::AnalyticsService::events()) out.push_back(e.name);
    return out;
  }

  // The balance section as the service sends it.
  static void SetBalance(int gold, int diamond, int playerExp) {
    const auto doc = backend::Document::Parse(R"({"balance":{"gold":)" + std::to_string(gold) + R"(,"diamond":)" +
                                              std::to_string(diamond) + R"(,"heroExp":0,"playerExp":)" +
                                              std::to_string(playerExp) + "}}");
    ASSERT_TRUE(doc);
    ASSERT_TRUE(LocalGameData::CurrencyData().FromBackendData("balance", *doc));
  }

  HeadingUI& OpenMetaScreen(const std::string& name = SceneLoader::sceneBlacksmith) {
    engine::SceneManager::LoadScene(name);
    Step(2);
    EXPECT_EQ(ActiveScene(), name);
    auto* heading = engine::Object::FindObjectOfType<HeadingUI>();
    EXPECT_NE(heading, nullptr);
    return *heading;
  }

  static std::string ActiveScene() { return engine::SceneManager::GetActiveScene().name(); }
  // The routed change to the main screen: the Loading stand-in is up with the main screen next.
  static bool RoutedToMainScreen() {
    return ActiveScene() == SceneLoader::sceneLoading &&
           SceneLoader::Instance()->LevelLoaderScene() == SceneLoader::sceneMainScreen;
  }
  static bool Shown(const engine::GameObject* go) { return go && !go->IsDestroyed() && go->activeInHierarchy(); }
  static std::string Text(const engine::Handle<ui::Label>& label) { return label ? label->text() : "<no label>"; }
  static engine::GameObject* Part(engine::GameObject& root, const std::string& path) {
    engine::Transform* t = root.transform().Find(path);
    return t ? &t->gameObject() : nullptr;
  }
  static void Tap(engine::GameObject* part) {
    ASSERT_NE(part, nullptr);
    ASSERT_TRUE(ui::Camera::ClickObject(*part));
  }
  void PressEscape() {
    engine::InputFeed::TapKey(engine::KeyCode::Escape);
    Step(3);
  }
};

}  // namespace shelltest
