/*
 * Prepares one scene and hands tests the means to drive and read it. SetUp installs the hooks,
 * English texts, popup templates and scene list, all of which must be there before Open loads the
 * scene. SignIn and ConnectRealtime are independent of each other and may run before or after
 * Open, because both step the world until their effect can be seen. View and Exposed look into the
 * loaded scene, so they come after Open.
 */
#pragma once
// The "MainScreen" scene on its own, on virtual time: the popup service's templates, the shipped
// texts in English and, when a test asks for them, a device signed in to the embedded backend and
// a real-time connection in offline mode. The rest of the game is not wired in.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/connection/connection_hooks.h"
#include "foundation/foundation_hooks.h"
#include "foundation/popups/modals.h"
#include "foundation/popups/popup_templates.h"
#include "foundation/services/service_popups.h"
#include "foundation/text/shipped_localization.h"
#include "platform/backend/client.h"
#include "platform/backend/request.h"
#include "platform/backend/transport.h"
#include "platform/engine/engine.h"
#include "platform/engine/services.h"
#include "platform/realtime/network.h"
#include "platform/ui/ui.h"
#include "server/backend/service.h"
#include "shell/main_screen/main_screen_layout.h"
#include "shell/main_screen/main_screen_manager.h"
#include "startup/scene_loader.h"
#include "startup/startup_hooks.h"
#include "tests/support/world_fixture.h"

namespace shelltest {

class MainScreenScene : public testsupport::WorldTest {
 protected:
  void SetUp() override {
    engine::Service<FoundationHooks>::Emplace();
    engine::Service<ServicePopups>::Emplace();
    engine::Service<Game::Backend::ConnectionHooks>::Emplace();
    engine::Service<startup::StartupHooks>::Emplace();
    engine::Screen::SetSize(1280, 720);
    ASSERT_TRUE(LoadShippedLocalization());
    ASSERT_TRUE(ui::Localization::SetLanguage("English"));
    RegisterPopupTemplates();
    shell::RegisterMainScreen();
    engine::SceneManager::SetBuildList({SceneLoader::sceneMainScreen});
  }

  // The device signed in to a fresh embedded service.
  void SignIn() {
    std::string error;
    server::ServiceOptions options;
    options.databasePath = dir_.path() + "/backend.sqlite";
    service_ = server::BackendService::Open(options, &error);
    ASSERT_TRUE(service_) << error;
    auto& client = backend::Client::Current();
    client.SetTransport(std::make_shared<backend::EmbeddedTransport>(service_));
    // The request below goes through the client, so the client has to report itself available
    // first.
    ASSERT_TRUE(world().StepUntil([&] { return client.available(); }, 100));
    bool signedIn = false;
    // The reply comes through a callback while the world is stepped; one with errors leaves the
    // flag false and the wait below fails.
    backend::DeviceAuthenticationRequest().Send([&](const backend::Reply& r) { signedIn = !r.hasErrors; });
    ASSERT_TRUE(world().StepUntil([&] { return signedIn; }, 100));
  }

  void ConnectRealtime() {
    realtime::Network::SetOfflineMode(true);
    realtime::Network::ConnectUsingSettings("main-screen-test");
    ASSERT_TRUE(world().StepUntil([] { return realtime::Network::connected(); }, 100));
  }

  void Open() {
    engine::SceneManager::LoadScene(SceneLoader::sceneMainScreen);
    Step(2);
    ASSERT_EQ(engine::SceneManager::GetActiveScene().name(), SceneLoader::sceneMainScreen);
  }

  // Dereferences what Find returns without a check, so the scene has to be open.
  static MainScreenViewController& View() { return *MainScreenManager::Find()->mainViewController; }
  static engine::GameObject* Exposed(std::string_view name) {
    return engine::SceneManager::GetActiveScene().Exposed(name);
  }
  static bool Shown(const engine::GameObject* go) { return go && go->activeInHierarchy(); }
  template <class T>
  static bool Shown(const engine::Handle<T>& h) {
    // A handle to a game object is asked directly; a handle to a component goes through the object
    // it sits on. An empty handle counts as not shown in both branches.
    if constexpr (std::is_same_v<T, engine::GameObject>)
      return Shown(h.Get());
    else
      return h && Shown(&h->gameObject());
  }

  std::shared_ptr<server::BackendService> service_;
};

}  // namespace shelltest
