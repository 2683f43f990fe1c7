#pragma once
// What a tab shows or hides: told when its tab is selected and unselected.

namespace com::qor::standards {

class ITabReceiver {
 public:
  virtual ~ITabReceiver() = default;
  virtual void OnTabSelected() = 0;
  virtual void OnTabUnselected() = 0;
};

}  // namespace com::qor::standards
