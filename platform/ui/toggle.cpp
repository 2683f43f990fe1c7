/*
 * Holds the toggle's state, which clicks and callers change through Set. Set turns off the rest of
 * the group, updates the sprite and then runs the delegates; Start applies startsActive without
 * running them.
 */
#include "platform/ui/toggle.h"

#include "platform/engine/world.h"
#include "platform/ui/widget.h"

namespace ui {

namespace {
struct CurrentToggle {
  engine::Handle<Toggle> toggle;
};
}  // namespace

Toggle* Toggle::current() { return engine::WorldStatic<CurrentToggle>::Get().toggle.Get(); }

Toggle* Toggle::GetActiveToggle(int group) {
  for (Toggle* t : engine::Object::FindObjectsOfType<Toggle>())
    if (t->group == group && t->m_value) return t;
  return nullptr;
}

void Toggle::ShowState() {
  if (Widget* w = activeSprite.Get()) w->SetAlpha(m_value ? 1.f : 0.f);
}

void Toggle::Start() {
  if (m_started) return;
  m_started = true;
  m_value = startsActive;
  ShowState();
}

void Toggle::Set(bool state, bool notify) {
  m_started = true;  // a state set before the first frame wins over `startsActive`
  if (state == m_value) return;
  // The others go off first, so their delegates run before this toggle is on. The nested calls
  // pass false and so never reach this loop themselves.
  if (state && group != 0)
    for (Toggle* t : engine::Object::FindObjectsOfType<Toggle>())
      if (t != this && t->group == group && t->m_value) t->Set(false, notify);
  m_value = state;
  ShowState();
  if (!notify) return;
  auto& slot = engine::WorldStatic<CurrentToggle>::Get().toggle;
  // A delegate may set another toggle; restoring the previous one keeps current() right for the
  // outer call.
  engine::Handle<Toggle> previous = slot;
  slot = this;
  EventDelegate::Execute(onChange);
  engine::WorldStatic<CurrentToggle>::Get().toggle = previous;
}

void Toggle::OnClick() {
  if (group != 0 && m_value && !optionCanBeNone) return;
  Set(!m_value);
}

}  // namespace ui
