#pragma once
// A text input. A click selects it; while selected it takes the text typed each frame from the
// engine's input (Backspace erases, Return submits) and shows it on its label, or the default
// text while empty. `InputField::current()` names the field while its delegates run.

#include <string>

#include "platform/engine/handle.h"
#include "platform/ui/event_delegate.h"
#include "platform/ui/pointer.h"

namespace ui {

class Label;

class InputField : public engine::Component, public PointerHandler {
 public:
  engine::Handle<Label> label;
  std::string defaultText;
  int characterLimit = 0;  // 0: no limit
  EventDelegate::List onSubmit;
  EventDelegate::List onChange;

  static InputField* current();
  // The field being typed into, or null.
  static InputField* selection();

  const std::string& value() const { return m_value; }
  void SetValue(std::string text);
  bool isSelected() const { return selection() == this; }
  void SetSelected(bool selected);
  void Submit();

  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnSelect(bool selected) override { SetSelected(selected); }

 private:
  void Show();
  void Run(EventDelegate::List& list);
  std::string m_value;
};

}  // namespace ui
