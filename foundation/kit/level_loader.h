#pragma once
// The kit's level loader: starts an asynchronous scene load and shows a loading overlay while it
// runs, then hides it once the new scene has loaded (unless the caller asked it to stay, which
// keeps it up for exactly one load). The overlay is an object (by default the loader's own child
// "Overlay") or a custom loader that shows and hides itself; with a custom loader the object is
// only re-parented, never switched.
//
// The loader fits itself into the last interface root before it shows the overlay and after each
// scene load: it takes that root's position and scale, so an overlay built in interface pixels
// covers the screen. It has its own creation hook, so the base's subscription to scene loads (and
// with it the duplicate hunt after a load) is not made; the base's first-enable hook still keeps
// it across scene changes, and fitting, which borrows a root of the scene for a moment, keeps it
// there. A load the engine refuses (an unknown scene) hides the overlay again at once and leaves
// `autoHide` as it was.

#include <memory>
#include <string>
#include <string_view>

#include "foundation/kit/custom_loader.h"
#include "foundation/singleton/singleton.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/scene.h"

namespace com::qor::standards {

class LevelLoader : public Singleton<LevelLoader> {
 public:
  bool autoHide = true;
  // The last load started by scene name.
  std::shared_ptr<engine::AsyncOperation> loadingOp;
  engine::Handle<engine::GameObject> overlay;

  // The colour is accepted for callers written against a tinted overlay; it has no effect.
  static std::shared_ptr<engine::AsyncOperation> LoadLevel(int levelIndex, bool autoHide);
  static std::shared_ptr<engine::AsyncOperation> LoadLevel(int levelIndex, engine::Color bgTint, bool autoHide);
  static std::shared_ptr<engine::AsyncOperation> LoadLevel(std::string_view levelName, bool autoHide);
  static std::shared_ptr<engine::AsyncOperation> LoadLevel(std::string_view levelName, engine::Color bgTint,
                                                           bool autoHide);
  // `customOverlay` replaces the overlay even when null; a null `customLoader` keeps the one set.
  static void ShowLoading(engine::GameObject* customOverlay, ICustomLoader* customLoader);
  static void HideLoading();

  std::shared_ptr<engine::AsyncOperation> Load(int levelIndex);
  std::shared_ptr<engine::AsyncOperation> Load(std::string_view levelName);
  void CacheVariables(bool autoHideValue, engine::Color bgTint);
  void CacheVariables(std::string_view levelToLoad, bool autoHideValue, engine::Color bgTint);
  void ActivateLoaderOverlay();
  void DeactivateLoaderOverlay();

  // The custom loader must be a component, held weakly like every reference to one; any other
  // is refused with a logged error.
  ICustomLoader* customLoader() const;
  void SetCustomLoader(ICustomLoader* loader);

  void Awake() override;
  void OnDestroy() override;

 private:
  // A load that ended as it started: the engine refused it.
  static bool Refused(const std::shared_ptr<engine::AsyncOperation>& op);
  void FitInRoot();
  void OnSceneLoaded();

  engine::Handle<engine::Component> m_customLoader;
  engine::EventId m_sceneLoadedId = 0;
};

}  // namespace com::qor::standards
