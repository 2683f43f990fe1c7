/*
 * Holds the preloaded scene back until the splash has had its time. SplashTimer waits, then calls
 * LoadNextScene on its neighbour, which records the release and, if the load has already begun,
 * lets it activate.
 */
#include "startup/splash_behaviour.h"

#include "platform/engine/world.h"

void SplashBehaviour::Start() { StartCoroutine("LoadAsync", LoadAsync()); }

engine::Routine SplashBehaviour::LoadAsync() {
  op = engine::SceneManager::LoadSceneAsync(1);
  if (!op) co_return;
  // A release that came before the load began is kept, not lost.
  op->allowSceneActivation = m_releaseRequested;
  co_await op;
}

void SplashBehaviour::LoadNextScene() {
  m_releaseRequested = true;
  if (op) op->allowSceneActivation = true;
}

void SplashTimer::Start() { StartCoroutine("Run", Run()); }

engine::Routine SplashTimer::Run() {
  co_await engine::WaitForSeconds(duration);
  if (auto* splash = GetComponent<SplashBehaviour>()) splash->LoadNextScene();
}
