#pragma once
// A world on virtual time with a 1280 x 720 screen and an interface root whose pixels are the
// screen's: a widget at local (x, y) under the root sits at screen point (640 + x, 360 + y).

#include <string>
#include <vector>

#include "platform/ui/ui.h"
#include "tests/support/world_fixture.h"

namespace uitest {

struct Clicks {
  std::vector<std::string> names;
};
inline std::vector<std::string>& Heard() { return engine::WorldStatic<Clicks>::Get().names; }

class UiTest : public testsupport::WorldTest {
 protected:
  UiTest() {
    engine::Screen::SetSize(1280, 720);
    root_ = &engine::GameObject::Create("UI Root");
    root_->AddComponent<ui::Root>();
    root_->AddComponent<ui::Camera>();
    root_->AddComponent<ui::Panel>();
  }

  engine::GameObject& root() { return *root_; }

  static engine::Vector2 ScreenAt(float x, float y) { return {640 + x, 360 + y}; }

  // A sprite with a collider at local (x, y) of `parent`.
  ui::Sprite& MakeSprite(engine::GameObject& parent, std::string name, float x, float y, int w, int h,
                         int depth, bool collider = true) {
    auto& go = engine::GameObject::Create(std::move(name), &parent);
    go.transform().localPosition = {x, y, 0};
    auto& s = go.AddComponent<ui::Sprite>();
    s.SetDimensions(w, h);
    s.depth = depth;
    if (collider) go.AddComponent<ui::BoxCollider>();
    return s;
  }

  // A button whose click notes the name of `Button::current()`.
  ui::Button& MakeButton(engine::GameObject& parent, std::string name, float x, float y, int w, int h,
                         int depth) {
    auto& s = MakeSprite(parent, std::move(name), x, y, w, h, depth);
    auto& b = s.gameObject().AddComponent<ui::Button>();
    ui::EventDelegate::Add(b.onClick, ui::EventDelegate([] { Heard().push_back(ui::Button::current()->name()); }));
    return b;
  }

  engine::GameObject* root_ = nullptr;
};

}  // namespace uitest
