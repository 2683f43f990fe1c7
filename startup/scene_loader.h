#pragma once
// The scene router. A routed scene change goes through the Loading scene, which then loads the
// target; the router remembers the scene before the current one and two flags that screens hand
// each other across a change, and frees unreferenced assets on every fifth Loading visit.

#include <string>
#include <string_view>

#include "foundation/singleton/singleton.h"
#include "platform/engine/event.h"

class SceneLoader : public com::qor::standards::Singleton<SceneLoader> {
 public:
  static constexpr const char* sceneBlacksmith = "Blacksmith";
  static constexpr const char* sceneCaravan = "Caravan";
  static constexpr const char* sceneDeckScreen = "DeckScreen";
  static constexpr const char* sceneGameplay = "Gameplay";
  static constexpr const char* sceneGameplayTutorial = "GameplayTutorial";
  static constexpr const char* sceneGameplayHalloween = "GameplayHalloween";
  static constexpr const char* sceneLoading = "Loading";
  static constexpr const char* sceneMainScreen = "MainScreen";
  static constexpr const char* sceneTavern = "Tavern";

  int countForGC = 0;
  std::string currentScene;

  // Routes to `sceneName` through the Loading scene; "Loading" means the main screen. While the
  // Loading scene is up only the target changes.
  static void Load(std::string sceneName);
  // Counts a Loading visit; every fifth frees what nothing references.
  static void GarbageCollector();

  const std::string& PreviousScene() const { return m_previousScene; }
  const std::string& LevelLoaderScene() const { return m_levelLoaderScene; }
  void SetLevelLoaderScene(std::string scene) { m_levelLoaderScene = std::move(scene); }
  bool CanReturnToArena() const { return m_canReturnToArena; }
  void SetCanReturnToArena(bool value) { m_canReturnToArena = value; }
  bool HasBattled() const { return m_hasBattled; }
  void SetHasBattled(bool value) { m_hasBattled = value; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  void LoadLevel();
  void OnSceneLoaded(const engine::Scene& scene);

  std::string m_previousScene;
  std::string m_levelLoaderScene;
  bool m_canReturnToArena = false;
  bool m_hasBattled = false;
  engine::EventId m_sceneLoadedId = 0;
};

// A single-instance component with nothing of its own.
class SceneHandler : public com::qor::standards::Singleton<SceneHandler> {};
