// The blacksmith in a real window: from the hub's building to the screen by clicks, then a
// booster's cards revealed one click at a time, the close button coming only after the last.

#include <gtest/gtest.h>

#include <string>

#include "collection/blacksmith/blacksmith_manager.h"
#include "tests/window/game_window_fixture.h"

namespace windowtest {
namespace {

class BlacksmithWindowTest : public PastTheTutorialWindowTest {
 protected:
  BlacksmithWindowTest() : PastTheTutorialWindowTest("blacksmith") {}

  bool ForgesMade() {
    engine::World::Scope scope(*world_);
    auto* manager = BlacksmithManager::Find();
    return manager && manager->controller()->ForgeObjList().size() == 5;
  }
  bool Revealed(int place) {
    engine::World::Scope scope(*world_);
    engine::GameObject* go = engine::GameObject::Find("CollectCard" + std::to_string(place));
    auto* collider = go ? go->GetComponent<ui::BoxCollider>() : nullptr;
    return collider && !collider->enabled();
  }
};

TEST_F(BlacksmithWindowTest, ClicksRevealABoostersCardsOneByOne) {
  ASSERT_TRUE(FrameUntil([&] { return Scene() == "MainScreen" && lines_.size() >= 4; }));
  RelaunchPastTheTutorial();
  ASSERT_TRUE(FrameUntil([&] { return Scene() == "MainScreen" && lines_.size() >= 4; }));
  PassTheTitle();
  ClickOn("BlacksmithButton");
  ASSERT_TRUE(FrameUntil([&] { return Scene() == "Blacksmith" && ForgesMade() && Shown("Forge0"); }, 600));
  {
    engine::World::Scope scope(*world_);
    BlacksmithManager::Find()->cardCollectVC()->OpenCollectPanel({2, 3, 28});
  }
  ASSERT_TRUE(FrameUntil([&] { return Shown("CollectCard2"); }, 300));
  for (int i = 0; i < 120; ++i) Frame();  // the pack opens and the cards are dealt

  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(Shown("CloseCollectButton"));
    ClickOn(("CollectCard" + std::to_string(i)).c_str());
    ASSERT_TRUE(FrameUntil([&] { return Revealed(i); }, 60)) << "place " << i << " was not revealed";
  }
  ASSERT_TRUE(FrameUntil([&] { return Shown("CloseCollectButton"); }, 120));
  ClickOn("CloseCollectButton");
  ASSERT_TRUE(FrameUntil([&] { return !Shown("CollectPanel"); }, 60));
}

}  // namespace
}  // namespace windowtest
