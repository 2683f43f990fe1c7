#pragma once
// Scenes and asynchronous operations.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/event.h"
#include "platform/engine/handle.h"

namespace engine {

class GameObject;

class Scene {
 public:
  const std::string& name() const { return m_name; }
  // Position in the build list, or -1 for a scene outside it (and for the persistent scene).
  int buildIndex() const { return m_buildIndex; }
  bool isLoaded() const { return m_loaded; }
  const std::vector<GameObject*>& GetRootGameObjects() const { return m_roots; }

  // Objects the scene's builder names for the steps that extend the scene (see
  // SceneManager::AddSceneExtension): a screen says where others may add to it, and a step
  // added by a part of the game that the screen must not know reads them by name.
  void Expose(std::string name, GameObject& object);
  // The named object, or null when the builder named none (or it is gone).
  GameObject* Exposed(std::string_view name) const;

 private:
  friend class World;
  friend class GameObject;
  friend class Transform;
  std::string m_name;
  int m_buildIndex = -1;
  bool m_loaded = false;
  bool m_live = true;  // false for the template store, whose objects run no hooks
  std::vector<GameObject*> m_roots;
  std::map<std::string, Handle<GameObject>, std::less<>> m_exposed;
};

// A loading operation. A scene load's progress climbs to 0.9 and stays there while
// `allowSceneActivation` is false; once allowed, the scene activates on the next frame and the
// operation is done (progress 1).
class AsyncOperation {
 public:
  float progress = 0;
  bool isDone = false;
  bool allowSceneActivation = true;
  Event<AsyncOperation&> completed;
};

using SceneBuilder = std::function<void(Scene&)>;
// A step that runs after a scene's builder, before the scene's objects get their hooks and
// before the scene-loaded notification.
using SceneExtension = std::function<void(Scene&)>;

}  // namespace engine
