#pragma once
// The simple layer's button: a click runs its listeners in the order they were added. A listener
// added while the click runs hears the next click, one removed hears no more. A button that is not
// interactable ignores the pointer. It catches the pointer through the collider of its object,
// which it adds when the object has none.

#include <functional>

#include "platform/engine/event.h"
#include "platform/engine/object.h"
#include "platform/ui/pointer.h"

namespace ui::simple {

class Button : public engine::Component, public PointerHandler {
 public:
  class ClickedEvent {
   public:
    engine::EventId AddListener(std::function<void()> listener) { return m_event.Add(std::move(listener)); }
    void RemoveListener(engine::EventId id) { m_event.Remove(id); }
    void RemoveAllListeners() { m_event.Clear(); }
    std::size_t listenerCount() const { return m_event.Count(); }
    void Invoke() { m_event.Raise(); }

   private:
    engine::Event<> m_event;
  };

  ClickedEvent onClick;
  bool interactable = true;

  Button() = default;
  // Listeners capture what they act on; a copy made by instantiation starts with none, as the
  // captures would still point at the original.
  Button(const Button& other) : Component(other), PointerHandler(other), interactable(other.interactable) {}

  void Awake() override;
  void OnClick() override;
};

}  // namespace ui::simple
