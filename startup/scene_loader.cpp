/*
 * Passes scene changes through the Loading scene and keeps track of where the game has been. Load
 * stores the target before LoadLevel switches scenes, so the target is set by the time Loading
 * comes up; OnSceneLoaded then updates the names.
 */
#include "startup/scene_loader.h"

#include "platform/engine/world.h"

void SceneLoader::Load(std::string sceneName) {
  if (sceneName == sceneLoading) sceneName = sceneMainScreen;
  SceneLoader* loader = Instance();
  if (!loader) return;
  loader->m_levelLoaderScene = std::move(sceneName);
  loader->LoadLevel();
}

void SceneLoader::LoadLevel() {
  if (engine::SceneManager::GetActiveScene().name() != sceneLoading) engine::SceneManager::LoadScene(sceneLoading);
}

void SceneLoader::GarbageCollector() {
  SceneLoader* loader = Instance();
  if (!loader) return;
  if (++loader->countForGC > 4) {
    loader->countForGC = 0;
    engine::Resources::UnloadUnusedAssets();
  }
}

void SceneLoader::OnEnable() {
  engine::Handle<SceneLoader> self(this);
  m_sceneLoadedId = engine::SceneManager::sceneLoaded().Add([self](engine::Scene& scene) {
    if (auto* me = self.Get()) me->OnSceneLoaded(scene);
  });
}

void SceneLoader::OnDisable() {
  engine::SceneManager::sceneLoaded().Remove(m_sceneLoadedId);
  m_sceneLoadedId = 0;
}

void SceneLoader::OnSceneLoaded(const engine::Scene& scene) {
  // Loading is never recorded: Tavern, Loading, Gameplay leaves Tavern as the previous scene.
  if (currentScene != sceneLoading) m_previousScene = currentScene;
  currentScene = scene.name();
}
