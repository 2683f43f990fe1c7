#pragma once
// Scenes and asynchronous operations.

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/event.h"

namespace engine {

class GameObject;

class Scene {
 public:
  const std::string& name() const { return m_name; }
  // Position in the build list, or -1 for a scene outside it (and for the persistent scene).
  int buildIndex() const { return m_buildIndex; }
  bool isLoaded() const { return m_loaded; }
  const std::vector<GameObject*>& GetRootGameObjects() const { return m_roots; }

 private:
  friend class World;
  friend class GameObject;
  friend class Transform;
  std::string m_name;
  int m_buildIndex = -1;
  bool m_loaded = false;
  bool m_live = true;  // false for the template store, whose objects run no hooks
  std::vector<GameObject*> m_roots;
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

}  // namespace engine
