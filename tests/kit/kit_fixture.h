#pragma once
// A world on virtual time with a 1280 x 720 screen and an interface root whose pixels are the
// screen's, for kit components placed as a scene would place them.

#include <string>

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

}  // namespace kittest
