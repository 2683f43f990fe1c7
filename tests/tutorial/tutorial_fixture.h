#pragma once
// The game on virtual time with the embedded backend, for the tutorial: a player past the first
// play on the main screen, with analytics reporting, and a tutorial manager made from the game's
// own template whose part scripts the test may replace with recorders.

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/local_save/local_save_data.h"
#include "platform/services/analytics_service.h"
#include "tests/startup/road_fixture.h"
#include "tutorial/tutorial_controller.h"
#include "tutorial/tutorial_manager.h"
#include "tutorial/tutorial_scripts.h"

namespace tutorial_test {

using Game::Backend::LocalGameData;
using services::AnalyticsService;

class TutorialTest : public startup_test::RoadTest {
 protected:
  // Past the first play, so the road itself runs no tutorial; the analytics start has answered.
  void StartOnTheMainScreen() {
    StartPastTheTutorial();
    if (HasFatalFailure()) return;
    AnalyticsService::WaitForPendingTasks();
    Step(2);
    ASSERT_TRUE(AnalyticsService::collectionEnabled()) << "analytics must report for these tests";
  }

  // Every part's script records its part index (and its step) instead of running.
  void RecordTheScripts() {
    for (int i = 0; i < TutorialScripts::kParts; ++i)
      TutorialScripts::Get().parts[static_cast<std::size_t>(i)] = [this, i](TutorialController& c) {
        ran_.push_back({i, c.TutorialSteps()});
      };
  }

  TutorialController& Controller() {
    TutorialManager* manager = TutorialManager::Instance();
    EXPECT_NE(manager, nullptr);
    EXPECT_TRUE(manager->controller);
    return *manager->controller;
  }

  // Starts the tutorial at `part`, as the start-up road would with that part saved.
  void InitAt(int part) {
    LocalSaveData::TutorialData().SetTutorialPart(part);
    Controller().Init();
  }

  // The analytics events reported from now on.
  void MarkEvents() { eventsMark_ = AnalyticsService::events().size(); }
  std::vector<std::string> NewEvents() const {
    std::vector<std::string> names;
    const auto& all = AnalyticsService::events();
    for (std::size_t i = eventsMark_; i < all.size(); ++i) names.push_back(all[i].name);
    return names;
  }

  struct Run {
    int part;
    int step;
    bool operator==(const Run&) const = default;
    friend void PrintTo(const Run& r, std::ostream* os) { *os << "part " << r.part << " step " << r.step; }
  };
  std::vector<Run> ran_;
  std::size_t eventsMark_ = 0;
};

inline void PrintTo(const std::vector<std::string>& names, std::ostream* os) {
  for (const auto& n : names) *os << n << " ";
}

}  // namespace tutorial_test
