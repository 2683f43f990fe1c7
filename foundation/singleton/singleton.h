#pragma once
// The base of every long-lived manager: exactly one live component per manager type, reachable
// through Instance(), created on first use when no scene carries one, kept across scene changes,
// and rid of the duplicates that a newly loaded scene brings along.
//
//   class SoundManager : public com::qor::standards::Singleton<SoundManager> { ... };
//   SoundManager::Instance()->PlayMusic(...);
//
// The base works through two hooks:
//  - Awake (creation) subscribes the component to scene loads; after every load it hunts for
//    duplicates. The subscription lasts as long as the component.
//  - Start (the first enable, before the component's first frame) keeps the object across scene
//    changes and hunts once. It is the engine's once-only step rather than OnEnable, which runs at
//    every enable: the base has no every-enable hook, so a manager's own OnEnable replaces nothing.
// A manager that declares its own Awake or Start replaces the base's hook of that name, as with
// any component: the base's part of that hook then does not run unless the override calls
// Singleton::Awake() or Singleton::Start() itself. SoundManager, for one, has its own Awake and so
// is not hunted after scene loads; GamePlatform has its own Start, so a copy placed in a scene is
// neither kept across scene changes nor hunted at its first enable (one that Instance() creates
// is kept all the same: Instance() marks what it creates).
//
// The cached instance is a weak handle kept per world: two worlds in one process each have their
// own managers, and a destroyed manager reads as missing, so the next Instance() looks again.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/world.h"

namespace com::qor::standards {

template <class T>
class Singleton : public engine::Component {
 public:
  // The one T: the cached one, else the first active one in the loaded scenes, else a new one
  // from the template named after T's short type name, else a new object carrying a new T.
  // Null only when that template lacks the component (logged). Main thread only.
  static T* Instance();

  void Awake() override;
  void Start() override;

 private:
  struct InstanceTag;
  static engine::Handle<T>& Cached() { return engine::WorldStatic<engine::Handle<T>, InstanceTag>::Get(); }
  // The part of the full type name after its last ".": the resource path of T's template and the
  // name of an object created for it.
  static std::string ShortName();
  void HuntForDuplicates();
};

template <class T>
T* Singleton<T>::Instance() {
  engine::Handle<T>& instance = Cached();
  if (T* live = instance.Get()) return live;

  const std::vector<T*> all = engine::Object::FindObjectsOfType<T>();
  instance = all.empty() ? nullptr : all.front();
  if (all.size() > 1) {
    // Nothing is destroyed here: the hunts at first enable and after the scene load clean up.
    engine::Log::Error(
        "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
        "Reopening the scene might fix it. Requested type: " +
        engine::TypeOf<T>().fullName);
    return instance.Get();
  }
  if (instance) return instance.Get();

  const std::string shortName = ShortName();
  engine::GameObject* created = nullptr;
  // Exists first: a manager without a template is the ordinary case, not a failed load.
  if (engine::Resources::Exists(shortName)) {
    if (engine::GameObject* original = engine::Resources::Load(shortName)) {
      created = &engine::Object::Instantiate(*original);
      instance = created->GetComponent<T>();
    }
  }
  if (!created) {
    created = &engine::GameObject::Create(shortName);
    instance = &created->AddComponent<T>();
  }
  created->SetName(shortName);

  T* result = instance.Get();
  if (!result) {
    engine::Log::Error("Singleton instance is null");
  } else if (result->gameObject().IsDestroyed()) {
    // A component always has its object here; one already on its way out counts as missing.
    engine::Log::Error("Singleton game objects is null!");
  } else {
    engine::Object::DontDestroyOnLoad(*created);
  }
  return result;
}

template <class T>
void Singleton<T>::Awake() {
  // The handler holds a weak handle, not `this`: a manager whose own OnDestroy never reaches the
  // base cannot leave a dangling subscriber behind. Once the component is gone the handler
  // removes itself at the next scene load.
  auto id = std::make_shared<engine::EventId>(0);
  *id = engine::SceneManager::sceneLoaded().Add([self = engine::Handle<Singleton>(this), id](engine::Scene&) {
    Singleton* me = self.Get();
    if (!me) {
      engine::SceneManager::sceneLoaded().Remove(*id);
      return;
    }
    if (!me->IsDestroyed()) me->HuntForDuplicates();
  });
}

template <class T>
void Singleton<T>::Start() {
  // A copy that an earlier hunt already doomed has nothing to keep.
  if (IsDestroyed()) return;
  engine::Object::DontDestroyOnLoad(gameObject());
  HuntForDuplicates();
}

template <class T>
std::string Singleton<T>::ShortName() {
  const std::string& full = engine::TypeOf<T>().fullName;
  const auto dot = full.rfind('.');
  return dot == std::string::npos ? full : full.substr(dot + 1);
}

template <class T>
void Singleton<T>::HuntForDuplicates() {
  const std::vector<T*> all = engine::Object::FindObjectsOfType<T>();
  T* keep = Instance();
  int destroyed = 0;
  for (T* other : all) {
    // Copies already destroyed this frame are not counted twice.
    if (other == keep || other->IsDestroyed()) continue;
    engine::Object::Destroy(&other->gameObject());
    ++destroyed;
  }
  if (destroyed > 0) engine::Log::Info("Destroyed " + std::to_string(destroyed) + " duplicates");
}

}  // namespace com::qor::standards
