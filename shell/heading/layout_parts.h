#pragma once
// The few widget-making steps the heading bar, the level popups and the profile popup share.
// Positions are in interface pixels of a 1280 x 720 screen.

#include <string>

#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/ui/button.h"
#include "platform/ui/collider.h"
#include "platform/ui/label.h"
#include "platform/ui/localization.h"
#include "platform/ui/sprite.h"
#include "platform/ui/tools.h"

namespace shell::layout {

inline engine::GameObject& Child(engine::GameObject& parent, const std::string& name, engine::Vector3 at = {}) {
  auto& go = ui::Tools::AddChild(parent, name);
  go.transform().localPosition = at;
  return go;
}

inline ui::Sprite& AddSprite(engine::GameObject& parent, const std::string& name, const std::string& image, int w,
                             int h, engine::Vector3 at, int depth) {
  auto& s = ui::Tools::AddWidget<ui::Sprite>(parent, name, w, h);
  s.SetSpriteName(image);
  s.depth = depth;
  s.transform().localPosition = at;
  return s;
}

// A sprite that shows only part of itself, left to right: the level bars.
inline ui::Sprite& AddBar(engine::GameObject& parent, const std::string& name, const std::string& image, int w,
                          int h, engine::Vector3 at, int depth) {
  auto& s = AddSprite(parent, name, image, w, h, at, depth);
  s.type = ui::Sprite::Type::Filled;
  s.fillDirection = ui::Sprite::FillDirection::Horizontal;
  s.SetFillAmount(0);
  return s;
}

// `key` names the text of a label no code writes; such a label follows the language.
inline ui::Label& AddLabel(engine::GameObject& parent, const std::string& name, int size, int w, engine::Vector3 at,
                           int depth, const std::string& key = {}) {
  auto& l = ui::Tools::AddWidget<ui::Label>(parent, name, w, size + 12);
  l.fontSize = size;
  l.depth = depth;
  l.alignment = ui::Label::Alignment::Center;
  l.transform().localPosition = at;
  if (!key.empty()) l.gameObject().AddComponent<ui::Localize>().key = key;
  return l;
}

// A sprite that catches taps; the caller binds what it does.
inline ui::Button& AddButton(engine::GameObject& parent, const std::string& name, const std::string& image, int w,
                             int h, engine::Vector3 at, int depth) {
  auto& sprite = AddSprite(parent, name, image, w, h, at, depth);
  sprite.gameObject().AddComponent<ui::BoxCollider>();
  return sprite.gameObject().AddComponent<ui::Button>();
}

}  // namespace shell::layout
