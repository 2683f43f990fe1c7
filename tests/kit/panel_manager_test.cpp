// The kit's panel manager and its buttons, placed as a scene places them: the back stack, the
// change-panel and return-panel buttons, and the return key's four ways.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/kit/change_panel_button.h"
#include "foundation/kit/panel_manager.h"
#include "foundation/kit/return_button.h"
#include "foundation/kit/return_panel_button.h"
#include "tests/kit/kit_fixture.h"

namespace {

using com::qor::standards::ChangePanelButton;
using com::qor::standards::PanelManager;
using com::qor::standards::ReturnButton;
using com::qor::standards::ReturnPanelButton;
using com::qor::standards::ReturnType;

// Tests moving between panels: opening one closes another and puts the closed one's name on a back
// stack, and returning takes the last name off again. The fixture has three panels, of which only
// A is shown at first, and helpers that place a manager or a return button. The tests then open
// and return by static calls, by clicks or by the Escape key, and compare the panels shown with
// the stack. The return key has a fixture of its own, because its cases load scenes and the panels
// made here would not outlast that.
class PanelManagerTest : public kittest::KitTest {
 protected:
  // The base class has already made the interface root when these panels are created under it.
  // With only A shown, it is clear which panel the manager must take as the current one.
  PanelManagerTest() : a_(MakePanel("A", true)), b_(MakePanel("B", false)), c_(MakePanel("C", false)) {}

  // The manager as a scene carries it: its settings are in place before its creation hook runs.
  PanelManager& PlaceManager(bool autoRegister = true, std::string startPanel = {}) {
    auto& go = engine::GameObject::Create("PanelManager");
    go.SetActive(false);
    auto& manager = go.AddComponent<PanelManager>();
    manager.autoRegisterPanels = autoRegister;
    // Hidden panels are not found by automatic registration, so B and C can be opened only when
    // they are listed here.
    if (!autoRegister)
      for (engine::GameObject* panel : {&a_, &b_, &c_})
        manager.panelsToRegister.emplace_back(panel->GetComponent<ui::Panel>());
    // An empty name means no start panel. This has to be read before the next line moves the
    // string away.
    manager.autoStartPanel = !startPanel.empty();
    manager.startPanel = std::move(startPanel);
    go.SetActive(true);
    return manager;
  }
  ReturnButton& PlaceReturnButton(ReturnType type) {
    auto& go = engine::GameObject::Create("ReturnButton");
    auto& button = go.AddComponent<ReturnButton>();
    button.returnType = type;
    return button;
  }
  // Goes through the panels in the fixed order A, B, C, so the result does not depend on the order
  // in which they were opened.
  std::vector<std::string> Shown() {
    std::vector<std::string> shown;
    for (engine::GameObject* panel : {&a_, &b_, &c_})
      if (panel->activeSelf()) shown.push_back(panel->name());
    return shown;
  }

  engine::GameObject& a_;
  engine::GameObject& b_;
  engine::GameObject& c_;
};

TEST_F(PanelManagerTest, ReturnsThroughTheBackStackAndTheReturnKeyThenQuits) {
  PanelManager& manager = PlaceManager(false);
  PlaceReturnButton(ReturnType::PanelManager);
  EXPECT_EQ(manager.currentPanel(), &a_) << "the panel shown at registration is the current one";

  // The second argument is the panel to close. Its name goes on the stack: A to B to C leaves A
  // and B there, with B to come back first.
  ASSERT_TRUE(PanelManager::Open("B", &a_));
  ASSERT_TRUE(PanelManager::Open("C", &b_));
  EXPECT_EQ(Shown(), std::vector<std::string>{"C"});
  EXPECT_EQ(manager.backStack(), (std::vector<std::string>{"A", "B"}));

  EXPECT_TRUE(PanelManager::Return());
  EXPECT_EQ(Shown(), std::vector<std::string>{"B"});
  PressEscape();
  EXPECT_EQ(Shown(), std::vector<std::string>{"A"}) << "the return key goes back one panel";
  EXPECT_FALSE(world().quitRequested());

  EXPECT_FALSE(PanelManager::Return()) << "nothing left to return to";
  EXPECT_EQ(Shown(), std::vector<std::string>{"A"});
  PressEscape();
  EXPECT_TRUE(world().quitRequested()) << "with nothing to go back to, the return key quits";
}

TEST_F(PanelManagerTest, OpeningAnUnknownPanelChangesNothing) {
  PanelManager& manager = PlaceManager();
  // The open fails as a whole: A is neither closed nor put on the stack.
  EXPECT_FALSE(PanelManager::Open("Nowhere", &a_));
  EXPECT_EQ(Shown(), std::vector<std::string>{"A"});
  EXPECT_TRUE(manager.backStack().empty());
}

TEST_F(PanelManagerTest, AReturnToANameNeverRegisteredIsLost) {
  PanelManager& manager = PlaceManager();
  PanelManager::SetReturn("Nowhere");
  // The failed return uses up the entry, as the stack is empty afterwards, and it leaves the open
  // panel alone.
  EXPECT_FALSE(PanelManager::Return());
  EXPECT_TRUE(manager.backStack().empty());
  EXPECT_EQ(Shown(), std::vector<std::string>{"A"});
}

TEST_F(PanelManagerTest, AutoRegistersTheShownPanelsAndOpensTheStartPanel) {
  // Only panels shown when the manager is created are found, as the engine finds active objects.
  PanelManager& manager = PlaceManager(true, "A");
  EXPECT_TRUE(manager.IsRegistered("A"));
  EXPECT_FALSE(manager.IsRegistered("B"));
  EXPECT_TRUE(manager.IsRegistered("UI Root")) << "the root's own panel is a panel of the scenes too";
  EXPECT_EQ(manager.currentPanel(), &a_);
}

TEST_F(PanelManagerTest, AChangePanelButtonWithoutAPanelToCloseClosesItsParent) {
  PlaceManager(false);
  // Only the panel to open is set on this button, so the one to close is found from its place
  // under A.
  auto& go = MakeClickable(a_, "ToB", 0, 0);
  auto& button = go.AddComponent<ChangePanelButton>();
  button.panelToOpen = &b_;
  std::vector<bool> changed;
  button.PanelChanged.Add([&](bool opened) { changed.push_back(opened); });

  ASSERT_TRUE(ui::Camera::ClickObject(go));
  EXPECT_EQ(Shown(), std::vector<std::string>{"B"});
  EXPECT_EQ(changed, std::vector<bool>{true});
  // The parent closed in this way goes on the back stack like a panel named by the caller, and so
  // the return-panel button below can reopen it.
  EXPECT_EQ(PanelManager::Instance()->backStack(), std::vector<std::string>{"A"});

  auto& back = MakeClickable(b_, "Back", 0, 0);
  back.AddComponent<ReturnPanelButton>();
  ASSERT_TRUE(ui::Camera::ClickObject(back));
  EXPECT_EQ(Shown(), std::vector<std::string>{"A"}) << "the return-panel button goes back";
}

TEST_F(PanelManagerTest, AChangePanelButtonToAnUnregisteredPanelSaysItDidNotOpen) {
  PlaceManager(false);
  // The manager's list holds A, B and C only, so this panel stays unknown to it though it exists
  // in the scene.
  auto& stray = MakePanel("Stray", false);
  auto& go = MakeClickable(a_, "ToStray", 0, 0);
  auto& button = go.AddComponent<ChangePanelButton>();
  button.panelToOpen = &stray;
  std::vector<bool> changed;
  button.PanelChanged.Add([&](bool opened) { changed.push_back(opened); });
  ASSERT_TRUE(ui::Camera::ClickObject(go));
  // The listener is told in both cases; the argument says whether the panel opened.
  EXPECT_EQ(changed, std::vector<bool>{false});
  EXPECT_EQ(Shown(), std::vector<std::string>{"A"});
}

// ---- the return key, each way ------------------------------------------------------------------

struct ReturnCase {
  // Used as the test's name, so it may hold only letters, digits and underscores, without spaces.
  std::string name;
  ReturnType type;
  std::string scene;       // the active scene when the key goes down
  bool withBackStack;      // a panel to go back to
  bool quits;
  std::string sceneAfter;  // the active scene a frame later
  int nativeReturns;
};
// GoogleTest finds this by the argument's type and prints the name in place of the raw bytes of
// the struct.
void PrintTo(const ReturnCase& c, std::ostream* os) { *os << c.name; }

class ReturnKeyTest : public kittest::KitTest, public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(ReturnKeyTest, HandlesTheKeyItsWay) {
  const ReturnCase& c = GetParam();
  for (const char* name : {"Menu", "Game"})
    engine::SceneManager::RegisterScene(name, [](engine::Scene&) {});
  // Loaded before anything else is made, so that the panels and the button belong to this scene.
  engine::SceneManager::LoadScene(c.scene);
  Step();
  // In the loaded scene: the fixture's root went with the scene it was made in.
  for (const char* name : {"A", "B"}) engine::GameObject::Create(name).AddComponent<ui::Panel>();
  // Hidden, so that there is something to go back to, while B stays shown.
  engine::GameObject::Find("A")->SetActive(false);
  // The name goes on the stack before the panel is registered; it only has to be known by the time
  // of the return.
  if (c.withBackStack) PanelManager::SetReturn("A");
  std::vector<engine::GameObject*> panels;
  // Find would miss the hidden panel A, so the scene's root objects are searched by name instead.
  for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
    if (root->name() == "A" || root->name() == "B") panels.push_back(root);
  for (engine::GameObject* panel : panels) PanelManager::Register(*panel);

  auto& button = engine::GameObject::Create("ReturnButton").AddComponent<ReturnButton>();
  button.returnType = c.type;
  int nativeReturns = 0;
  button.OnNativeReturn.Add([&] { ++nativeReturns; });
  PressEscape();
  // One frame beyond the two of PressEscape, so that a scene change started by the key is complete
  // when the active scene is read.
  Step();

  EXPECT_EQ(world().quitRequested(), c.quits);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), c.sceneAfter);
  EXPECT_EQ(nativeReturns, c.nativeReturns);
}

// The return scene is never set in the test, so Menu comes from the button itself. From Game the
// key leads there; already in Menu there is nowhere left to go, and it quits.
INSTANTIATE_TEST_SUITE_P(
    ReturnButton, ReturnKeyTest,
    ::testing::Values(ReturnCase{"QuitQuits",                        ReturnType::Quit,         "Game", false, true,  "Game", 0},
                      ReturnCase{"ChangeSceneGoesToTheReturnScene",  ReturnType::ChangeScene,  "Game", false, false, "Menu", 0},
                      ReturnCase{"ChangeSceneInTheReturnSceneQuits", ReturnType::ChangeScene,  "Menu", false, true,  "Menu", 0},
                      ReturnCase{"PanelManagerGoesBackOnePanel",     ReturnType::PanelManager, "Game", true,  false, "Game", 0},
                      ReturnCase{"PanelManagerWithNothingLeftQuits", ReturnType::PanelManager, "Game", false, true,  "Game", 0},
                      ReturnCase{"EventTellsItsListeners",           ReturnType::Event,        "Game", false, false, "Game", 1}),
    [](const ::testing::TestParamInfo<ReturnCase>& info) { return info.param.name; });

}  // namespace
