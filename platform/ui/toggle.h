#pragma once
// A two-state control (check boxes, tabs, switches). Toggles sharing a non-zero group behave as
// radio buttons: turning one on turns the others of the group off, and a click never turns the
// last one off unless `optionCanBeNone`. While the change delegates run, `Toggle::current()`
// names the toggle that changed.

#include "platform/engine/handle.h"
#include "platform/ui/event_delegate.h"
#include "platform/ui/pointer.h"

namespace ui {

class Widget;

class Toggle : public engine::Component, public PointerHandler {
 public:
  int group = 0;
  bool startsActive = false;
  bool optionCanBeNone = false;
  // Shown (alpha 1) while on, hidden (alpha 0) while off.
  engine::Handle<Widget> activeSprite;
  EventDelegate::List onChange;

  static Toggle* current();
  // The toggle of a group that is on, or null.
  static Toggle* GetActiveToggle(int group);

  bool value() const { return m_value; }
  // Changes the state; `notify` runs the change delegates (only when the state changes).
  void Set(bool state, bool notify = true);
  void SetValue(bool state) { Set(state); }

  static void DeclareMethods(engine::MethodTable& m) { m.Add("SetValue", &Toggle::SetValue); }

  void Start() override;
  void OnClick() override;

 private:
  void ShowState();
  bool m_value = false;
  bool m_started = false;
};

}  // namespace ui
