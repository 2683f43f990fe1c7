#pragma once
// A loading overlay that shows and hides itself, for a level loader that should not simply
// activate and deactivate an object.

namespace com::qor::standards {

class ICustomLoader {
 public:
  virtual ~ICustomLoader() = default;
  virtual void ActivateOverlay() = 0;
  virtual void DeactivateOverlay() = 0;
};

}  // namespace com::qor::standards
