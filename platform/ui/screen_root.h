#pragma once
// The top of a screen's interface tree, as every screen makes it: the root that scales the screen
// to a fixed height whatever the window's shape, the camera that draws and hit-tests it, and the
// panel its widgets draw in.

#include "platform/engine/object.h"
#include "platform/ui/panel.h"
#include "platform/ui/pointer.h"
#include "platform/ui/root.h"

namespace ui {

inline engine::GameObject& CreateScreenRoot(int manualHeight) {
  auto& root = engine::GameObject::Create("UI Root");
  auto& r = root.AddComponent<Root>();
  r.scalingStyle = Root::Scaling::Constrained;
  r.manualHeight = manualHeight;
  root.AddComponent<Camera>();
  root.AddComponent<Panel>();
  return root;
}

}  // namespace ui
