#pragma once
// Shows a sprite's selected look: while selected the sprite's name is the name it had when the
// component was created followed by `selectedSpriteNameSuffix`, otherwise that name alone.

#include <string>

#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/engine/type_info.h"

namespace ui {
class Sprite;
}  // namespace ui

namespace com::qor::standards {

class UISelectedButton : public engine::Component {
 public:
  std::string selectedSpriteNameSuffix;
  bool startSelected = false;
  engine::Handle<ui::Sprite> sprite;
  std::string defaultSpriteName;

  bool IsSelected() const { return isSelected; }
  void SetIsSelected(bool selected);
  void UpdateSprite();

  void Awake() override;
  void Start() override;

  static void DeclareMethods(engine::MethodTable& m) {
    m.Add("SetIsSelected", &UISelectedButton::SetIsSelected);
    m.Add("UpdateSprite", &UISelectedButton::UpdateSprite);
  }

 private:
  bool isSelected = false;
};

}  // namespace com::qor::standards
