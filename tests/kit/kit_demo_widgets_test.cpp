// "KitDemo" as a person uses its widget and spawner corners: opened from panel A and clicked
// through, headless on virtual time.

#include <gtest/gtest.h>

#include <string>

#include "foundation/kit/kit_demo.h"
#include "foundation/kit/spawner_behaviour.h"
#include "platform/engine/engine.h"
#include "platform/engine/legacy_animation.h"
#include "platform/services/settings.h"
#include "platform/ui/ui.h"
#include "tests/kit/kit_fixture.h"

namespace {

// Opens the KitDemo scene and drives it by object name. A test opens a panel from a button of
// panel A, clicks the widgets on it and reads the result back from sprites, labels and transforms.
// Click and Text go through the fixture's Object, which fails the test when the named object is
// not shown, so finding an object is itself a check of visibility. Open must come before any
// lookup inside its panel. State carries over from step to step within a test, so the order of the
// clicks matters.
class KitDemoWidgetsTest : public kittest::KitDemoTest {
 protected:
  // An ASSERT leaves only this helper, so the calling test runs on after a failed click. The two
  // frames let the click take effect before the caller looks.
  void Click(const char* name) {
    ASSERT_NE(engine::GameObject::Find(name), nullptr) << name << " is not shown";
    ASSERT_TRUE(ui::Camera::ClickObject(Object(name))) << name;
    Step(2);
  }
  // Polls for the panel instead of trusting a fixed delay, and gives up after the limit of 120.
  void Open(const char* button, const char* panel) {
    Click(button);
    ASSERT_TRUE(world().StepUntil([&] { return engine::GameObject::Find(panel) != nullptr; }, 120));
    Step(2);
  }
  // Where the widgets under an object are centred, in its own pixels.
  ui::Vector3 OffCentre(engine::GameObject& go) {
    // Converted into the object's own space, the centre is zero when the widgets lie evenly about
    // its origin, wherever the object itself stands on the screen.
    return ui::Tools::InverseTransformPoint(go.transform(), ui::Tools::CalculateAbsoluteWidgetBounds(go).center());
  }
  std::string Text(const char* name) { return Object(name).GetComponent<ui::Label>()->text(); }
};

TEST_F(KitDemoWidgetsTest, TheWidgetPanelsPiecesWorkWhenClicked) {
  Open("OpenWidgets", "PanelWidgets");
  EXPECT_EQ(Object("LimitedBar").GetComponent<ui::Sprite>()->width(), 560) << "held to its limit";

  EXPECT_NE(engine::GameObject::Find("SetA"), nullptr);
  Click("ShowSetB");
  EXPECT_EQ(engine::GameObject::Find("SetA"), nullptr);
  EXPECT_NE(engine::GameObject::Find("SetB"), nullptr);

  // The pointer is kept across both clicks, so the test expects the same sprite component to
  // change its picture and not be replaced.
  auto* choice = Object("SelectMe").GetComponent<ui::Sprite>();
  EXPECT_EQ(choice->spriteName, "kit_choice");
  Click("SelectMe");
  EXPECT_EQ(choice->spriteName, "kit_choice_selected");
  Click("SelectMe");
  EXPECT_EQ(choice->spriteName, "kit_choice");

  Click("MoreGames");
  const std::string link = services::Settings().links.moreGamesUrl;
  EXPECT_EQ(engine::Application::openedURLs(), std::vector<std::string>{link});
  EXPECT_EQ(Text("LinkOpened"), "Opening " + link);

  engine::Transform& window = Object("ScrollWindow").transform();
  // The start is a copy while the window is a live reference. One step left gives start - 240, and
  // two steps right from there give start - 240 + 480 = start + 240.
  const float start = window.localPosition.x;
  Click("ScrollLeft");
  EXPECT_NEAR(window.localPosition.x, start - 240, 0.01f) << "stepped 264 pixels and settled on the next item";
  Click("ScrollRight");
  Click("ScrollRight");
  EXPECT_NEAR(window.localPosition.x, start + 240, 0.01f);

  engine::GameObject& row = Object("CentredRow");
  EXPECT_NEAR(OffCentre(row).x, 0.f, 0.01f);
  Click("AddItem");
  // Five after one addition means the row began with four; the two removals below leave three.
  EXPECT_EQ(row.children().size(), 5u);
  EXPECT_NEAR(OffCentre(row).x, 0.f, 0.01f) << "centred again with the new item";
  Click("RemoveItem");
  Click("RemoveItem");
  EXPECT_EQ(row.children().size(), 3u);
  EXPECT_NEAR(OffCentre(row).x, 0.f, 0.01f);

  Click("RecolourRow");
  // Only three items are left here, so index 2, the spacer, is the last of them.
  EXPECT_NE(row.children()[0]->GetComponent<ui::Sprite>()->color(), row.children()[2]->GetComponent<ui::Sprite>()->color());
  EXPECT_EQ(row.children()[2]->GetComponent<ui::Sprite>()->color(), ui::Color::Black()) << "the spacer stays black";

  Click("ToggleRowButtons");
  // The spacer is in this loop as well, so it too has to carry a button.
  for (engine::GameObject* item : row.children()) {
    auto* button = item->GetComponent<ui::Button>();
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isEnabled());
  }
  EXPECT_EQ(Text("ToggleRowButtonsLabel"), "Enable row");
  Click("ToggleRowButtons");
  for (engine::GameObject* item : row.children()) EXPECT_TRUE(item->GetComponent<ui::Button>()->isEnabled());
}

TEST_F(KitDemoWidgetsTest, TheSpawnerRunsItsWavesOnceTheBehavioursPanelIsOpen) {
  Open("OpenBehaviours", "PanelBehaviours");
  engine::GameObject& spawnerObject = Object("Spawner");
  // Adding the two local offsets gives a position in the panel as long as the area is the
  // spawner's unscaled parent.
  EXPECT_GT(spawnerObject.transform().localPosition.x + Object("SpawnerArea").transform().localPosition.x, 150.f)
      << "in the panel's right third";
  auto* spawner = spawnerObject.GetComponent<com::qor::standards::SpawnerBehaviour>();
  ASSERT_NE(spawner, nullptr);
  EXPECT_EQ(Text("WaveCount"), "Wave 1");
  // Five seconds at 60 frames a second.
  Step(60 * 5);
  // Kept as a number, because it is compared after the restart with the child count of the spawner
  // found then.
  const std::size_t firstWave = spawnerObject.children().size();
  EXPECT_GE(firstWave, 8u);
  Step(60 * 2);
  EXPECT_EQ(Text("WaveCount"), "Wave 2");
  EXPECT_TRUE(Object("NewWaveText").GetComponent<engine::Animation>()->isPlaying());

  Click("Restart");
  EXPECT_EQ(Text("WaveCount"), "Wave 1");
  // Looked up by name again: the reference taken before the restart may belong to an object that
  // no longer exists.
  ASSERT_NE(engine::GameObject::Find("Spawner"), nullptr);
  EXPECT_TRUE(engine::GameObject::Find("Spawner")->children().size() < firstWave) << "a fresh spawner";
}

}  // namespace
