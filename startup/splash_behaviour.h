#pragma once
// The splash: preloads the scene at position 1 of the build list (the Loading scene) with its
// activation held, until the splash releases it.

#include <memory>

#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene.h"

class SplashBehaviour : public engine::Component {
 public:
  std::shared_ptr<engine::AsyncOperation> op;

  // Releases the held activation; bound in the splash scene.
  void LoadNextScene();

  void Start() override;

  static void DeclareMethods(engine::MethodTable& m) { m.Add("LoadNextScene", &SplashBehaviour::LoadNextScene); }

 private:
  engine::Routine LoadAsync();
  bool m_releaseRequested = false;
};

// Plays the splash for a moment and then releases it, as its animation's last frame would.
class SplashTimer : public engine::Component {
 public:
  float duration = 1.f;
  void Start() override;

 private:
  engine::Routine Run();
};
