#pragma once
// A world that runs the whole game on virtual time with the embedded backend and offline
// real-time rooms, as the start-up road's tests drive it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/connection/backend_connection.h"
#include "data/constants/zunt_url.h"
#include "data/local_game_data.h"
#include "foundation/local_save/local_save_data.h"
#include "foundation/popups/modals.h"
#include "foundation/popups/popup_modal.h"
#include "foundation/text/localization_manager.h"
#include "platform/backend/client.h"
#include "platform/backend/document.h"
#include "platform/engine/engine.h"
#include "platform/realtime/network.h"
#include "server/backend/database.h"
#include "server/backend/handlers.h"
#include "server/backend/player_store.h"
#include "server/backend/service.h"
#include "app/zunt/composition_root.h"
#include "startup/scenes.h"
#include "startup/scene_loader.h"
#include "tests/support/player_document.h"
#include "tests/support/world_fixture.h"

namespace startup_test {

using Game::Backend::BackendConnection;
using Game::Backend::LocalGameData;

inline std::string ActiveScene() { return engine::SceneManager::GetActiveScene().name(); }

// Serves the real service but answers the balance tables with another game version, as a
// backend that was updated past this client would.
class NewerGameVersion final : public backend::Endpoint {
 public:
  NewerGameVersion(std::shared_ptr<backend::Endpoint> inner, int version)
      : m_inner(std::move(inner)), m_version(version) {}
  std::string Handle(std::string_view request) override {
    std::string answer = m_inner->Handle(request);
    const auto in = backend::Json::parse(request, nullptr, false);
    if (in.is_object() && in.value("kind", "") == "property" && in.value("shortCode", "") == "GENERAL_METADATA") {
      auto out = backend::Json::parse(answer);
      out["property"]["gameVersion"] = m_version;
      return out.dump();
    }
    return answer;
  }

 private:
  std::shared_ptr<backend::Endpoint> m_inner;
  int m_version;
};

// Serves the real service through a filter that may answer a request itself.
class Intercept final : public backend::Endpoint {
 public:
  using Filter = std::function<std::optional<std::string>(const backend::Json& request)>;
  Intercept(std::shared_ptr<backend::Endpoint> inner, Filter filter)
      : m_inner(std::move(inner)), m_filter(std::move(filter)) {}
  std::string Handle(std::string_view request) override {
    const auto in = backend::Json::parse(request, nullptr, false);
    if (auto answer = m_filter(in)) return *answer;
    return m_inner->Handle(request);
  }

 private:
  std::shared_ptr<backend::Endpoint> m_inner;
  Filter m_filter;
};

class RoadTest : public testsupport::WorldTest {
 protected:
  ~RoadTest() override { setup_.reset(); }

  // The road's log, shown when a test fails: a stuck road is found by its last lines.
  void TearDown() override {
    if (!HasFailure() || !trace_) return;
    for (auto& e : trace_->Entries()) std::fprintf(stderr, "  log: %s\n", e.text.c_str());
  }

  std::shared_ptr<server::BackendService> OpenService() {
    std::string error;
    server::ServiceOptions options;
    options.databasePath = DatabasePath();
    auto service = server::BackendService::Open(options, &error);
    EXPECT_TRUE(service) << error;
    return service;
  }

  std::string DatabasePath() const { return dir_.path() + "/backend.sqlite"; }

  // Installs the game in the current world; `endpoint` wraps or shares a service, `configure`
  // sets a test's own options (an in-process relay instead of offline rooms, for one).
  void Start(std::shared_ptr<backend::Endpoint> endpoint = nullptr,
             const std::function<void(zunt::Options&)>& configure = {}) {
    trace_ = std::make_unique<engine::LogCapture>();
    zunt::Options options;
    options.splashSeconds = 0.5f;
    options.endpoint = std::move(endpoint);
    options.databasePath = DatabasePath();
    options.print = [this](const std::string& line) {
      printed_.push_back(line);
      if (line == "scene MainScreen") userAtMainScreen_ = LocalGameData::GeneralData().UserID();
    };
    if (configure) configure(options);
    setup_ = std::make_unique<zunt::CompositionRoot>(options);
    ASSERT_TRUE(setup_->Install());
  }

  // Steps until the scene is up, for at most `seconds` of game time.
  bool ReachScene(const std::string& name, double seconds = 60) {
    return world().StepUntil([&] { return ActiveScene() == name; }, static_cast<int>(seconds * 20), 0.05);
  }

  // The main screen up with its player's balances in (an existing player's come with the
  // screen's own refresh).
  bool ReachMainScreen() {
    if (!ReachScene("MainScreen")) return false;
    return world().StepUntil([&] { return !printed_.empty() && printed_.back().rfind("player ", 0) == 0; }, 200, 0.05);
  }

  void FinishTutorialInDocument(const std::string& userId) {
    testsupport::FinishTutorialInDocument(DatabasePath(), userId);
  }

  // A player past the tutorial on the main screen of a second start.
  void StartPastTheTutorial() {
    Start();
    ASSERT_TRUE(ReachMainScreen());
    FinishTutorialInDocument(LocalGameData::GeneralData().UserID());
    setup_.reset();
    trace_.reset();
    Relaunch();
    Start();
    ASSERT_TRUE(ReachMainScreen());
    ASSERT_FALSE(Modals::HasInitTutorial());
  }

  BackendConnection* Backend() { return engine::Object::FindObjectOfType<BackendConnection>(); }

  bool Printed(const std::string& line) const {
    for (auto& l : printed_)
      if (l == line) return true;
    return false;
  }

  std::unique_ptr<engine::LogCapture> trace_;
  std::unique_ptr<zunt::CompositionRoot> setup_;
  std::vector<std::string> printed_;
  std::string userAtMainScreen_;  // the player the models held when the main screen last opened
};

}  // namespace startup_test
