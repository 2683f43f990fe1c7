#pragma once
// The pieces of "KitDemo" that each family of the kit places on its own panel of the scene. Each
// is defined beside the family it shows, in its own kit_demo_*.cpp.

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace com::qor::standards {

// The music and sound toggles, under "AudioToggles" on panel C.
void PlaceAudioKit(engine::Scene& scene, engine::GameObject& place);
// A touch button, a touch slider and the accelerometer's reading.
void PlaceTouchKit(engine::Scene& scene, engine::GameObject& panel);
// A spawner and the small behaviours.
void PlaceBehaviourKit(engine::Scene& scene, engine::GameObject& panel);
// A spawner whose waves a person can watch, in the right third (x > 150) of the behaviours panel.
void PlaceSpawnerKit(engine::Scene& scene, engine::GameObject& panel);
// The interface toolkit's widget components.
void PlaceWidgetKit(engine::Scene& scene, engine::GameObject& panel);

}  // namespace com::qor::standards
