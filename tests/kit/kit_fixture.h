#pragma once
// A world on virtual time with a 1280 x 720 screen and an interface root whose pixels are the
// screen's, for kit components placed as a scene would place them.

#include <string>

#include "foundation/kit/kit_demo.h"
#include "foundation/kit/panel_manager.h"
#include "platform/engine/engine.h"
#include "platform/ui/ui.h"
#include "tests/support/world_fixture.h"

namespace kittest {

class KitTest : public testsupport::WorldTest {
 protected:
  KitTest() {
    engine::Screen::SetSize(1280, 720);
    root_ = &engine::GameObject::Create("UI Root");
    root_->AddComponent<ui::Root>();
    root_->AddComponent<ui::Camera>();
    root_->AddComponent<ui::Panel>();
  }

  engine::GameObject& root() { return *root_; }

  // A toolkit panel under the root, shown or hidden.
  engine::GameObject& MakePanel(const std::string& name, bool shown) {
    auto& panel = engine::GameObject::Create(name, root_);
    panel.AddComponent<ui::Panel>();
    panel.SetActive(shown);
    return panel;
  }

  // A clickable area of `width` x `height` at local (x, y) of `parent`.
  engine::GameObject& MakeClickable(engine::GameObject& parent, const std::string& name, float x, float y,
                                    int width = 120, int height = 60) {
    auto& go = engine::GameObject::Create(name, &parent);
    go.transform().localPosition = {x, y, 0};
    go.AddComponent<ui::Sprite>().SetDimensions(width, height);
    go.AddComponent<ui::BoxCollider>();
    return go;
  }

  // Presses Escape for one frame, as a player would.
  void PressEscape() {
    engine::InputFeed::TapKey(engine::KeyCode::Escape);
    Step(2);
  }

  engine::GameObject* root_ = nullptr;
};

// "KitDemo" as `zunt --scene KitDemo` opens it on a 1280 x 720 screen, with one of the panels of
// panel A opened when named.
class KitDemoTest : public testsupport::WorldTest {
 protected:
  explicit KitDemoTest(const char* panel = nullptr) {
    engine::Screen::SetSize(1280, 720);
    com::qor::standards::RegisterKitDemo();
    engine::SceneManager::LoadScene(com::qor::standards::kKitDemoScene);
    Step(2);
    if (panel) {
      EXPECT_TRUE(com::qor::standards::PanelManager::Open(panel, engine::GameObject::Find("PanelA")));
    }
    Step(1);
  }
  // A shown object by name; a missing one fails the test and stands in as an empty object.
  engine::GameObject& Object(const char* name) {
    engine::GameObject* go = engine::GameObject::Find(name);
    EXPECT_NE(go, nullptr) << name << " is not shown";
    return go ? *go : engine::GameObject::Create("Missing");
  }
};

}  // namespace kittest
