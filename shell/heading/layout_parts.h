#pragma once
// The few widget-making steps the shell's layouts share: the heading bar, the level and profile
// popups, the main screen, the news popup and the settings panel. Positions are in interface
// pixels of a 1280 x 720 screen.

#include <optional>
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

// For a `depth`: one above every widget already under the parent, the toolkit's own choice, so
// that what is laid out later draws over what came before.
inline constexpr std::optional<int> kNextDepth{};

inline engine::GameObject& Child(engine::GameObject& parent, const std::string& name, engine::Vector3 at = {}) {
  auto& go = ui::Tools::AddChild(parent, name);
  go.transform().localPosition = at;
  return go;
}

inline ui::Sprite& AddSprite(engine::GameObject& parent, const std::string& name, const std::string& image, int w,
                             int h, engine::Vector3 at = {}, std::optional<int> depth = kNextDepth) {
  auto& s = ui::Tools::AddWidget<ui::Sprite>(parent, name, w, h);
  s.SetSpriteName(image);
  if (depth) s.depth = *depth;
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
inline ui::Label& AddLabel(engine::GameObject& parent, const std::string& name, int size, int w,
                           engine::Vector3 at = {}, std::optional<int> depth = kNextDepth,
                           const std::string& key = {}) {
  auto& l = ui::Tools::AddWidget<ui::Label>(parent, name, w, size + 12);
  l.fontSize = size;
  if (depth) l.depth = *depth;
  l.alignment = ui::Label::Alignment::Center;
  l.transform().localPosition = at;
  if (!key.empty()) l.gameObject().AddComponent<ui::Localize>().key = key;
  return l;
}

// A sprite that catches taps; the caller binds what it does.
inline ui::Button& AddButton(engine::GameObject& parent, const std::string& name, const std::string& image, int w,
                             int h, engine::Vector3 at = {}, std::optional<int> depth = kNextDepth) {
  auto& sprite = AddSprite(parent, name, image, w, h, at, depth);
  sprite.gameObject().AddComponent<ui::BoxCollider>();
  return sprite.gameObject().AddComponent<ui::Button>();
}

}  // namespace shell::layout
