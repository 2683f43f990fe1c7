#include "foundation/kit/level_loader.h"

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/ui/root.h"

namespace com::qor::standards {

std::shared_ptr<engine::AsyncOperation> LevelLoader::LoadLevel(int levelIndex, bool autoHide) {
  return LoadLevel(levelIndex, engine::Color::White(), autoHide);
}

std::shared_ptr<engine::AsyncOperation> LevelLoader::LoadLevel(int levelIndex, engine::Color /*bgTint*/,
                                                               bool autoHide) {
  LevelLoader* loader = Instance();
  if (!loader) return nullptr;
  const bool before = loader->autoHide;
  loader->autoHide = autoHide;
  auto op = loader->Load(levelIndex);
  if (Refused(op)) loader->autoHide = before;
  return op;
}

std::shared_ptr<engine::AsyncOperation> LevelLoader::LoadLevel(std::string_view levelName, bool autoHide) {
  return LoadLevel(levelName, engine::Color::White(), autoHide);
}

std::shared_ptr<engine::AsyncOperation> LevelLoader::LoadLevel(std::string_view levelName,
                                                               engine::Color /*bgTint*/, bool autoHide) {
  LevelLoader* loader = Instance();
  if (!loader) return nullptr;
  const bool before = loader->autoHide;
  loader->autoHide = autoHide;
  auto op = loader->Load(levelName);
  if (Refused(op)) loader->autoHide = before;
  return op;
}

void LevelLoader::ShowLoading(engine::GameObject* customOverlay, ICustomLoader* customLoader) {
  LevelLoader* loader = Instance();
  if (!loader) return;
  loader->overlay = customOverlay;
  if (customLoader) loader->SetCustomLoader(customLoader);
  loader->ActivateLoaderOverlay();
}

void LevelLoader::HideLoading() {
  if (LevelLoader* loader = Instance()) loader->DeactivateLoaderOverlay();
}

bool LevelLoader::Refused(const std::shared_ptr<engine::AsyncOperation>& op) { return !op || op->isDone; }

// A load the engine refuses (an unknown scene, logged by the engine) ends at once and no scene
// load follows to hide the overlay, so it is hidden here rather than left over the screen.
std::shared_ptr<engine::AsyncOperation> LevelLoader::Load(int levelIndex) {
  ActivateLoaderOverlay();
  auto op = engine::SceneManager::LoadSceneAsync(levelIndex);
  if (Refused(op)) DeactivateLoaderOverlay();
  return op;
}

std::shared_ptr<engine::AsyncOperation> LevelLoader::Load(std::string_view levelName) {
  ActivateLoaderOverlay();
  // The engine loads one scene at a time in the order asked, so there is no priority to lower.
  loadingOp = engine::SceneManager::LoadSceneAsync(levelName);
  if (Refused(loadingOp)) DeactivateLoaderOverlay();
  return loadingOp;
}

void LevelLoader::CacheVariables(bool autoHideValue, engine::Color /*bgTint*/) { autoHide = autoHideValue; }

void LevelLoader::CacheVariables(std::string_view /*levelToLoad*/, bool autoHideValue, engine::Color /*bgTint*/) {
  autoHide = autoHideValue;
}

ICustomLoader* LevelLoader::customLoader() const {
  return engine::ComponentCast<ICustomLoader>(m_customLoader.Get());
}

void LevelLoader::SetCustomLoader(ICustomLoader* loader) {
  if (!loader) {
    m_customLoader = nullptr;
    return;
  }
  auto* component = dynamic_cast<engine::Component*>(loader);
  if (!component) {
    engine::Log::Error("LevelLoader: a custom loader must be a component; it is not used");
    return;
  }
  m_customLoader = component;
}

void LevelLoader::FitInRoot() {
  engine::Transform& self = transform();
  // A root inside the loader's own tree (an overlay built with its own root) cannot be its parent.
  ui::Root* last = nullptr;
  for (ui::Root* root : ui::Root::list()) {
    bool inside = false;
    for (const engine::Transform* t = &root->transform(); t && !inside; t = t->parent()) inside = t == &self;
    if (!inside) last = root;
  }
  if (!last) {
    engine::Log::Error("LevelLoader: no interface root in the loaded scenes to fit the overlay in");
  } else {
    // Parenting moves an object into its parent's scene, and unparenting leaves it there: the
    // loader would go with the scene it borrowed the root from.
    const bool kept = gameObject().scene() == &engine::SceneManager::PersistentScene();
    self.SetParent(&last->transform());
    self.localScale = engine::Vector3::One();
    self.localPosition = {0, 0, 0};
    engine::Vector3 position, scale;
    self.GetPositionAndScale(position, scale);
    self.SetParent(nullptr);
    // Set outright: what the root gave is what the loader keeps, scale included.
    self.localPosition = position;
    self.localScale = scale;
    if (kept) engine::Object::DontDestroyOnLoad(gameObject());
  }
  if (engine::GameObject* shown = overlay.Get()) shown->transform().SetParent(&self);
}

void LevelLoader::ActivateLoaderOverlay() {
  FitInRoot();
  engine::GameObject* shown = overlay.Get();
  if (shown && shown->transform().parent() != &transform()) shown->transform().SetParent(&transform());
  if (ICustomLoader* custom = customLoader()) {
    custom->ActivateOverlay();
    return;
  }
  if (shown) shown->SetActive(true);
}

void LevelLoader::DeactivateLoaderOverlay() {
  if (ICustomLoader* custom = customLoader()) {
    custom->DeactivateOverlay();
    return;
  }
  if (engine::GameObject* shown = overlay.Get()) shown->SetActive(false);
}

void LevelLoader::OnSceneLoaded() {
  if (autoHide)
    DeactivateLoaderOverlay();
  else
    autoHide = true;
  FitInRoot();
}

void LevelLoader::Awake() {
  if (engine::Transform* child = transform().Find("Overlay")) overlay = &child->gameObject();
  m_sceneLoadedId = engine::SceneManager::sceneLoaded().Add([self = engine::Handle<LevelLoader>(this)](engine::Scene&) {
    LevelLoader* me = self.Get();
    if (me && !me->IsDestroyed()) me->OnSceneLoaded();
  });
}

void LevelLoader::OnDestroy() {
  if (m_sceneLoadedId) engine::SceneManager::sceneLoaded().Remove(m_sceneLoadedId);
  m_sceneLoadedId = 0;
}

}  // namespace com::qor::standards
