#include "platform/ui/input_field.h"

#include "platform/engine/input.h"
#include "platform/engine/world.h"
#include "platform/ui/label.h"

namespace ui {

namespace {
struct InputState {
  engine::Handle<InputField> current;
  engine::Handle<InputField> selection;
};
InputState& Fields() { return engine::WorldStatic<InputState>::Get(); }

// Drops the last UTF-8 character, not just its last byte.
void PopCharacter(std::string& s) {
  while (!s.empty()) {
    const unsigned char c = static_cast<unsigned char>(s.back());
    s.pop_back();
    if ((c & 0xC0) != 0x80) break;
  }
}

std::size_t CodePoints(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}
}  // namespace

InputField* InputField::current() { return Fields().current.Get(); }
InputField* InputField::selection() { return Fields().selection.Get(); }

void InputField::Run(EventDelegate::List& list) {
  engine::Handle<InputField> previous = Fields().current;
  Fields().current = this;
  EventDelegate::Execute(list);
  Fields().current = previous;
}

void InputField::SetValue(std::string text) {
  if (characterLimit > 0)
    while (CodePoints(text) > static_cast<std::size_t>(characterLimit)) PopCharacter(text);
  if (text == m_value) return;
  m_value = std::move(text);
  Show();
  Run(onChange);
}

void InputField::SetSelected(bool selected) {
  if (selected) Fields().selection = this;
  else if (isSelected()) Fields().selection.Reset();
}

void InputField::Submit() { Run(onSubmit); }

void InputField::Show() {
  if (Label* l = label.Get()) l->SetText(m_value.empty() ? defaultText : m_value);
}

void InputField::Start() { Show(); }

void InputField::OnDisable() { SetSelected(false); }

void InputField::Update() {
  if (!isSelected()) return;
  std::string next = m_value;
  bool submit = false;
  for (char c : engine::Input::inputString()) {
    if (c == '\b') PopCharacter(next);
    else if (c == '\n' || c == '\r') submit = true;
    else if (static_cast<unsigned char>(c) < 0x20) continue;
    // Characters past the limit are dropped as they come, so an erase after them still counts.
    else if (characterLimit > 0 && (static_cast<unsigned char>(c) & 0xC0) != 0x80 &&
             CodePoints(next) >= static_cast<std::size_t>(characterLimit))
      continue;
    else next += c;
  }
  if (engine::Input::GetKeyDown(engine::KeyCode::Backspace)) PopCharacter(next);
  if (engine::Input::GetKeyDown(engine::KeyCode::Return)) submit = true;
  SetValue(std::move(next));
  if (submit) Submit();
}

}  // namespace ui
