// The tutorial's scene hook: after each load it knows the scene's name and holds the main
// screen's tutorial hook only while the main screen is up.

#include "platform/engine/engine.h"
#include "startup/scene_loader.h"
#include "tests/tutorial/tutorial_fixture.h"
#include "tutorial/scripts/tutorial_ui.h"

namespace tutorial_test {
namespace {

using TutorialSceneHook = TutorialTest;

TEST_F(TutorialSceneHook, KeepsTheLoadedScenesNameAndTheMainScreensHookWhileItIsUp) {
  StartOnTheMainScreen();
  auto* meta = TutorialManager::Instance()->GetComponent<TutorialUI>();
  ASSERT_NE(meta, nullptr) << "the manager's template carries the meta scripts";
  EXPECT_EQ(meta->currentSceneName, "") << "made after the last load";
  meta->GetTutorialMainScreen();
  ASSERT_TRUE(meta->mainScreen) << "before any load it is looked for";

  SceneLoader::Load(SceneLoader::sceneTavern);
  ASSERT_TRUE(ReachScene(SceneLoader::sceneTavern));
  EXPECT_EQ(meta->currentSceneName, SceneLoader::sceneTavern);
  EXPECT_FALSE(meta->mainScreen) << "the main screen's hook went with its scene";
  meta->GetTutorialMainScreen();
  EXPECT_FALSE(meta->mainScreen) << "nor is it looked for away from the main screen";

  SceneLoader::Load(SceneLoader::sceneMainScreen);
  ASSERT_TRUE(ReachScene(SceneLoader::sceneMainScreen));
  EXPECT_EQ(meta->currentSceneName, SceneLoader::sceneMainScreen);
  ASSERT_TRUE(meta->mainScreen);
  EXPECT_EQ(meta->mainScreen->gameObject().scene(), &engine::SceneManager::GetActiveScene());
}

}  // namespace
}  // namespace tutorial_test
