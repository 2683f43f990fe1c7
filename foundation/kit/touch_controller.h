#pragma once
// The kit's touch dispatcher. Once a frame, after every component's per-frame step, it offers
// each touch to the registered processors in ascending priority until one blocks it. On the
// phone platforms the touches are the device's; elsewhere the mouse makes one touch (finger
// `mouseID`), and while left Control is held a second one (finger `mouseID` - 1) mirrored through
// the point where Control went down, drawn with `fingerRepresentation` in the interface pass.
//
// Processors are registered by class, one instance per class, which the controller makes and
// owns: `TouchController::AddTouchProcessor<ButtonTouchProcessor>(10)`.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "foundation/kit/priority_list.h"
#include "foundation/kit/touch_processor.h"
#include "platform/engine/gui.h"
#include "platform/engine/log.h"
#include "platform/engine/type_info.h"

namespace com::qor::standards {

class TouchController : public engine::GUIBehaviour {
 public:
  static constexpr const char* defaultName = "TouchController";
  // Where the finger picture is loaded from when the controller makes itself.
  static constexpr const char* fingerTexturePath = "Touch/Textures/Circle";
  // The priority of a processor registered without one: after those of every lower priority.
  static constexpr int kDefaultPriority = 1073741823;

  TouchController() = default;
  // The processors are the controller's own: a copy would share them.
  TouchController(const TouchController&) = delete;
  TouchController& operator=(const TouchController&) = delete;

  // The controller of the loaded scenes, made (on an object "TouchController") when none is.
  static TouchController& instance();

  template <class T>
  static void AddTouchProcessor(int priority = kDefaultPriority);
  template <class T>
  static bool HasTouchProcessor() {
    return instance().mapProcessors.contains(typeid(T));
  }
  template <class T>
  static void RemoveTouchProcessor() {
    instance().RemoveProcessor(typeid(T));
  }
  // The processor of the class, or null: for reading a processor's finger records.
  template <class T>
  static T* GetTouchProcessor() {
    auto& map = instance().mapProcessors;
    auto it = map.find(typeid(T));
    return it == map.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  // Consumes the touch being offered: the processors after the caller do not see it.
  static void Block() { instance().processBlocked = true; }
  static void IgnoreTouchsUntilNextFrame() { instance().ignoreTouchsUntilNextFrame = true; }
  static bool AllowMultiTouch() { return instance().allowMultitouch; }
  static void SetAllowMultiTouch(bool allow) { instance().allowMultitouch = allow; }

  std::map<int, engine::Vector2> positions;
  PriorityList<TouchProcessor*> touchProcessors;
  std::map<std::type_index, std::unique_ptr<TouchProcessor>> mapProcessors;
  engine::Vector2 mouseDeltaPosition;
  engine::Vector2 mousePosition;
  engine::TouchPhase mousePhase = engine::TouchPhase::Began;
  engine::Vector2 secondFingerPosition;
  engine::Vector2 multiTouchPositionStart;
  bool multiTouchInput = false;
  std::optional<engine::Texture> fingerRepresentation;
  bool processBlocked = false;
  bool ignoreTouchsUntilNextFrame = false;
  bool allowMultitouch = true;
  int mouseID = -1;

  void Awake() override;
  void LateUpdate() override;
  void OnGUI() override;

 private:
  void Register(int priority, std::type_index type, std::unique_ptr<TouchProcessor> processor);
  void RemoveProcessor(std::type_index type);
  void DispatchTouches();
  void DispatchMouse();
  // Offers one touch down the list until it is blocked.
  void Offer(int fingerId, engine::Vector2 position, engine::Vector2 delta, engine::TouchPhase phase);
  void DrawFinger(engine::Vector2 at);

  // Processors removed while a touch is being offered live until the offer ends: the dispatch
  // may be inside one of them.
  bool m_dispatching = false;
  std::vector<std::unique_ptr<TouchProcessor>> m_retired;
};

template <class T>
void TouchController::AddTouchProcessor(int priority) {
  TouchController& controller = instance();
  if (controller.mapProcessors.contains(typeid(T))) return;
  if constexpr (!std::is_base_of_v<TouchProcessor, T> || !std::is_default_constructible_v<T>) {
    engine::Log::Info("TouchController::Error registering processor: " + engine::FullTypeName(typeid(T)) +
                      " is not a Subclass of TouchProcessor");
  } else {
    controller.Register(priority, typeid(T), std::make_unique<T>());
  }
}

}  // namespace com::qor::standards
