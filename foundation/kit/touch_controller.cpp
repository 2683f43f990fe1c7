/*
 * Feeds touches, or the mouse on other platforms, to the registered processors once per frame in
 * LateUpdate. Processors are asked in the list's order until one sets processBlocked. Off the
 * phone, holding left Control adds a second finger mirrored from the mouse, and OnGUI draws both.
 * The map owns the processors while the list holds plain pointers to them, so the two have to
 * change together.
 */
#include "foundation/kit/touch_controller.h"

#include "platform/engine/display.h"
#include "platform/engine/world.h"

namespace com::qor::standards {

namespace {

struct CachedController {
  engine::Handle<TouchController> controller;
};

// Decides both where input is read from and whether fingers are drawn, so the two stay in step.
bool OnPhone() {
  const auto platform = engine::Application::platform();
  return platform == engine::RuntimePlatform::Android || platform == engine::RuntimePlatform::IPhonePlayer;
}

}  // namespace

// Tries the cached controller, then one already in the scene, and creates one only when both fail.
// The handle resolves to null once its controller is destroyed, which starts the search again.
TouchController& TouchController::instance() {
  auto& cached = engine::WorldStatic<CachedController>::Get().controller;
  if (TouchController* c = cached.Get()) return *c;
  if (auto* found = engine::Object::FindObjectOfType<TouchController>()) {
    cached = found;
    return *found;
  }
  auto& controller = engine::GameObject::Create(defaultName).AddComponent<TouchController>();
  cached = &controller;
  if (const engine::Texture* picture = engine::Texture::Load(fingerTexturePath))
    controller.fingerRepresentation = *picture;
  return controller;
}

void TouchController::Awake() { engine::Input::SetMultiTouchEnabled(true); }

void TouchController::Register(int priority, std::type_index type, std::unique_ptr<TouchProcessor> processor) {
  // The raw pointer is taken before the move below, which leaves processor null.
  touchProcessors.Add(priority, processor.get());
  mapProcessors[type] = std::move(processor);
}

void TouchController::RemoveProcessor(std::type_index type) {
  auto it = mapProcessors.find(type);
  if (it == mapProcessors.end()) return;
  touchProcessors.Remove(it->second.get());
  // A processor may remove itself or another from inside ProcessTouch. Its ownership is parked
  // here so that it is not freed while its own method is running.
  if (m_dispatching) m_retired.push_back(std::move(it->second));
  mapProcessors.erase(it);
}

void TouchController::LateUpdate() {
  // A paused game hears no touches, and a pending ignore is spent on the pause.
  if (engine::Time::timeScale() <= 0) {
    ignoreTouchsUntilNextFrame = false;
    return;
  }
  // A skipped frame leaves the stored positions alone, so the next delta covers the movement made
  // meanwhile.
  if (ignoreTouchsUntilNextFrame) {
    ignoreTouchsUntilNextFrame = false;
    return;
  }
  m_dispatching = true;
  if (OnPhone())
    DispatchTouches();
  else
    DispatchMouse();
  m_dispatching = false;
  // No processor call is on the stack any more, so the removed ones can be freed.
  m_retired.clear();
}

void TouchController::DispatchTouches() {
  // The count is read again at each step: a processor may change what the frame holds.
  for (int i = 0; i < engine::Input::touchCount(); ++i) {
    const engine::Touch touch = engine::Input::GetTouch(i);
    const auto stored = positions.find(touch.fingerId);
    // A finger seen for the first time has no earlier position and gets a zero delta. One stored
    // at (100, 200) and now at (110, 195) gets (10, -5).
    const engine::Vector2 delta = stored == positions.end() ? engine::Vector2{} : touch.position - stored->second;
    // The entry goes when the finger lifts, so a later touch that reuses the id does not start
    // with a jump.
    if (touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled)
      positions.erase(touch.fingerId);
    else
      positions[touch.fingerId] = touch.position;
    Offer(touch.fingerId, touch.position, delta, touch.phase);
    // A block lasts for one finger; the next one is offered to all processors again.
    processBlocked = false;
    if (!allowMultitouch) break;
  }
}

void TouchController::DispatchMouse() {
  using engine::Input;
  const engine::Vector3 mouse = Input::mousePosition();
  const engine::Vector2 now{mouse.x, mouse.y};
  // The delta has to be taken before the stored position is overwritten.
  mouseDeltaPosition = now - mousePosition;
  mousePosition = now;
  multiTouchInput = Input::GetKey(engine::KeyCode::LeftControl);
  if (Input::GetKeyDown(engine::KeyCode::LeftControl)) multiTouchPositionStart = mousePosition;
  // The second finger is the mouse reflected through the point where Control went down: with that
  // point at (100, 100) and the mouse at (130, 90), it lies at (70, 110).
  secondFingerPosition = multiTouchPositionStart - (mousePosition - multiTouchPositionStart);

  // The press and release frames are tested before the held state, so a press is reported as Began
  // and not as Moved. With no button involved, processors still hear Canceled every frame.
  if (Input::GetMouseButtonDown(0))
    mousePhase = engine::TouchPhase::Began;
  else if (Input::GetMouseButtonUp(0))
    mousePhase = engine::TouchPhase::Ended;
  else if (Input::GetMouseButton(0))
    mousePhase = mouseDeltaPosition == engine::Vector2{} ? engine::TouchPhase::Stationary : engine::TouchPhase::Moved;
  else
    mousePhase = engine::TouchPhase::Canceled;

  // Each processor hears both fingers before the block is looked at: the mirrored finger is
  // part of the same gesture.
  const std::vector<TouchProcessor*> processors = touchProcessors.getItems();
  // The loop runs over a copy because a processor may change the list. The index check comes
  // before the pointer is used, as a removed processor must not be called.
  for (TouchProcessor* processor : processors) {
    if (touchProcessors.IndexOf(processor) < 0) continue;  // removed by the one before
    processor->ProcessTouch(mouseID, mousePosition, mouseDeltaPosition, mousePhase);
    if (multiTouchInput) processor->ProcessTouch(mouseID - 1, secondFingerPosition, mouseDeltaPosition, mousePhase);
    if (processBlocked) break;
  }
  processBlocked = false;
}

// Leaves processBlocked set when a processor blocks; the caller clears it before the next finger.
void TouchController::Offer(int fingerId, engine::Vector2 position, engine::Vector2 delta, engine::TouchPhase phase) {
  const std::vector<TouchProcessor*> processors = touchProcessors.getItems();
  for (TouchProcessor* processor : processors) {
    if (touchProcessors.IndexOf(processor) < 0) continue;  // removed by the one before
    processor->ProcessTouch(fingerId, position, delta, phase);
    if (processBlocked) break;
  }
}

void TouchController::OnGUI() {
  if (OnPhone()) return;
  if (!fingerRepresentation) {
    engine::Log::Warning("There's no image to use for multitouch representation");
    return;
  }
  if (!engine::Input::GetKey(engine::KeyCode::LeftControl)) return;
  // Both positions are the ones the last mouse dispatch stored, so the pictures show what the
  // processors were given.
  DrawFinger(mousePosition);
  DrawFinger(secondFingerPosition);
}

// The picture must be present, which OnGUI checks first. On a screen 600 high, a finger at y 100
// with a picture 64 high is drawn from 600 - 100 - 32 = 468.
void TouchController::DrawFinger(engine::Vector2 at) {
  const int w = fingerRepresentation->width, h = fingerRepresentation->height;
  // The pass counts y from the top; halves are whole pixels, as the picture's own are.
  const float left = at.x - static_cast<float>(w / 2);
  const float top = static_cast<float>(engine::Screen::height()) - at.y - static_cast<float>(h / 2);
  engine::GUI::DrawTexture({left, top, static_cast<float>(w), static_cast<float>(h)}, *fingerRepresentation);
}

}  // namespace com::qor::standards
