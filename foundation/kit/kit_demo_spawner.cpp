// The spawner's corner of "KitDemo": in the right third of the behaviours panel, red and blue dots
// spawn in waves around the spawner; a counter plays the game controller's part and shows the
// wave, and a pulsing text announces each one. "Horde" hurries the red dots for a few seconds,
// "Restart" runs the waves again from the start.

#include <functional>
#include <memory>
#include <string>

#include "foundation/kit/kit_demo_parts.h"
#include "foundation/kit/spawner_behaviour.h"
#include "platform/engine/legacy_animation.h"
#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/collider.h"
#include "platform/ui/label.h"
#include "platform/ui/sprite.h"
#include "platform/ui/tools.h"

namespace com::qor::standards {

namespace {

constexpr const char* kRedDot = "KitDemo/SpawnedRedDot";
constexpr const char* kBlueDot = "KitDemo/SpawnedBlueDot";
// The spawn box's half-extent, in the panel's pixels.
constexpr float kSpawnHalfExtent = 115;

// Plays the scene's "GameController": counts the waves and shows the count.
class KitDemoWaveCounter : public engine::Component {
 public:
  engine::Handle<ui::Label> label;
  int waves = 1;  // the first wave runs from the start, without a marker

  void NewWave() {
    ++waves;
    if (ui::Label* l = label.Get()) l->SetText("Wave " + std::to_string(waves));
  }

  static void DeclareMethods(engine::MethodTable& m) { m.Add("NewWave", &KitDemoWaveCounter::NewWave); }
};

// The spawn box is set in pixels; the spawner places in the world, where the interface root's
// scale has shrunk them. Measured once the root has scaled the tree.
class KitDemoSpawnBox : public engine::Component {
 public:
  void Start() override {
    if (auto* spawner = GetComponent<SpawnerBehaviour>()) {
      const float s = transform().lossyScale().x;
      spawner->spawnRadius = {kSpawnHalfExtent * s, kSpawnHalfExtent * s, 0};
    }
  }
};

void RegisterDot(const char* path, ui::Color color) {
  if (engine::Resources::Exists(path)) return;
  engine::Resources::Register(path, [color](engine::GameObject& go) {
    auto& dot = go.AddComponent<ui::Sprite>();
    dot.spriteName = "shape_ellipse";
    dot.SetDimensions(18, 18);
    dot.SetColor(color);
    dot.depth = 4;
  });
}

ui::Label& AddLabel(engine::GameObject& parent, std::string name, std::string text, float x, float y, int size) {
  auto& label = ui::Tools::AddWidget<ui::Label>(parent, std::move(name), 280, size + 10);
  label.fontSize = size;
  label.SetText(std::move(text));
  label.transform().localPosition = {x, y, 0};
  label.depth = 5;
  return label;
}

ui::Button& AddButton(engine::GameObject& parent, std::string name, std::string caption, float x, float y) {
  auto& face = ui::Tools::AddWidget<ui::Sprite>(parent, std::move(name), 120, 44);
  face.spriteName = "white";
  face.SetColor({0.3f, 0.45f, 0.7f, 1.f});
  face.depth = 3;
  face.transform().localPosition = {x, y, 0};
  face.gameObject().AddComponent<ui::BoxCollider>();
  AddLabel(face.gameObject(), face.name() + "Label", std::move(caption), 0, 0, 20);
  return face.gameObject().AddComponent<ui::Button>();
}

// The wave text's pulse, the default clip the spawner plays: it pops up, settles and shrinks away
// again, so it shows only while a wave begins.
void AddPulse(engine::GameObject& text) {
  text.transform().localScale = {0, 0, 1};
  auto& animation = text.AddComponent<engine::Animation>();
  animation.playAutomatically = false;
  auto clip = std::make_shared<engine::AnimationClip>("WavePulse");
  for (const char* axis : {"localScale.x", "localScale.y"}) {
    engine::AnimationCurve curve;
    curve.AddKey(0, 0.f);
    curve.AddKey(0.15f, 1.8f);
    curve.AddKey(0.8f, 1.f);
    curve.AddKey(1.4f, 0.f);
    clip->SetCurve("", engine::AnimatedType::Transform, axis, curve);
  }
  animation.clip = clip;
}

// Red, then a wave of blue, then a wave of quicker red: each wave begins with a cycle that has
// no template.
engine::GameObject& AddSpawner(engine::GameObject& area, engine::GameObject& waveText) {
  auto& go = engine::GameObject::Create("Spawner", &area);
  go.SetActive(false);
  auto& spawner = go.AddComponent<SpawnerBehaviour>();
  spawner.spawnTimes = {0, 6, 6, 7, 7, 13, 13, 14, 14, 20};
  spawner.spawnRates = {0.5f, 0, 0.3f, 0, 0.2f};
  auto* red = engine::Resources::Load(kRedDot);
  auto* blue = engine::Resources::Load(kBlueDot);
  for (engine::GameObject* t : {red, static_cast<engine::GameObject*>(nullptr), blue,
                                static_cast<engine::GameObject*>(nullptr), red})
    spawner.templates.emplace_back(t);
  spawner.newWaveText = &waveText;
  go.AddComponent<KitDemoSpawnBox>();
  go.SetActive(true);
  return go;
}

}  // namespace

void PlaceSpawnerKit(engine::Scene&, engine::GameObject& panel) {
  RegisterDot(kRedDot, {0.88f, 0.35f, 0.31f, 1.f});
  RegisterDot(kBlueDot, {0.31f, 0.56f, 0.88f, 1.f});

  auto& area = ui::Tools::AddChild(panel, "SpawnerArea");
  area.transform().localPosition = {300, -10, 0};
  auto& box = ui::Tools::AddWidget<ui::Sprite>(area, "SpawnBox", 2 * static_cast<int>(kSpawnHalfExtent) + 20,
                                               2 * static_cast<int>(kSpawnHalfExtent) + 20);
  box.spriteName = "white";
  box.SetColor({0.12f, 0.13f, 0.17f, 1.f});
  box.depth = 2;
  AddLabel(area, "SpawnerTitle", "Spawner", 0, 160, 24);

  auto& waveLabel = AddLabel(area, "WaveCount", "Wave 1", -70, -160, 20);
  auto& controller = engine::GameObject::Create("GameController", &area);
  controller.AddComponent<KitDemoWaveCounter>().label = &waveLabel;
  auto& waveText = AddLabel(area, "NewWaveText", "New wave!", 0, 0, 28);
  AddPulse(waveText.gameObject());

  AddSpawner(area, waveText.gameObject());

  ui::Button& horde = AddButton(area, "Horde", "Horde", -65, -205);
  ui::EventDelegate::Add(horde.onClick, ui::EventDelegate(std::function<void()>([area = area.handle()] {
                           engine::GameObject* a = area.Get();
                           engine::Transform* spawner = a ? a->transform().Find("Spawner") : nullptr;
                           if (auto* s = spawner ? spawner->gameObject().GetComponent<SpawnerBehaviour>() : nullptr)
                             s->BoostSpawn(engine::Resources::Load(kRedDot), 3, 0.1f);
                         })));
  ui::Button& restart = AddButton(area, "Restart", "Restart", 65, -205);
  ui::EventDelegate::Add(
      restart.onClick,
      ui::EventDelegate(std::function<void()>([area = area.handle(), text = waveText.gameObject().handle(),
                                               counter = controller.GetComponent<KitDemoWaveCounter>()->handle()] {
        engine::GameObject* a = area.Get();
        engine::GameObject* t = text.Get();
        if (!a || !t) return;
        // The old spawner goes with its copies; the new one starts from its first cycle.
        if (engine::Transform* old = a->transform().Find("Spawner")) {
          old->gameObject().SetName("SpawnerDone");
          engine::Object::Destroy(&old->gameObject());
        }
        if (auto* c = static_cast<KitDemoWaveCounter*>(counter.Get())) {
          c->waves = 0;
          c->NewWave();
        }
        AddSpawner(*a, *t);
      })));
}

}  // namespace com::qor::standards
