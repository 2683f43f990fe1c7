#pragma once
// Keeps an object that is inactive anywhere up its parents from catching a touch.

#include "platform/engine/object.h"
#include "platform/ui/collider.h"

class IgnoreUiRaycastWhenInactive : public engine::Component, public ui::RaycastFilter {
 public:
  bool IsRaycastLocationValid(ui::Vector2 /*screenPoint*/, ui::Camera* /*eventCamera*/) override {
    return gameObject().activeInHierarchy();
  }
};
