/*
 * Runs each download as a coroutine on one shared component and leaves the outcome in its fields.
 * LoadAsset finds or creates that component, clears the flag and starts LoadRoutine. The routine
 * publishes the download before waiting on it, so callers can watch it in progress.
 */
#include "foundation/kit/load_generic_asset.h"

#include "platform/engine/handle.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace com::qor::standards {

namespace {
struct InstanceTag;
engine::Handle<LoadGenericAsset>& Cached() {
  return engine::WorldStatic<engine::Handle<LoadGenericAsset>, InstanceTag>::Get();
}
}  // namespace

LoadGenericAsset& LoadGenericAsset::instance() {
  engine::Handle<LoadGenericAsset>& cached = Cached();
  LoadGenericAsset* live = cached.Get();
  if (!live || live->IsDestroyed()) {
    live = &engine::GameObject::Create("LoadGenericAsset").AddComponent<LoadGenericAsset>();
    cached = live;
  }
  return *live;
}

// A component placed in a scene claims the cache only when no live one holds it, so the first
// stays the instance.
void LoadGenericAsset::Awake() {
  LoadGenericAsset* live = Cached().Get();
  if (!live || live->IsDestroyed()) Cached() = this;
}

void LoadGenericAsset::LoadAsset(const std::string& path) {
  LoadGenericAsset& self = instance();
  self.assetLoaded = false;
  self.StartCoroutine(self.LoadRoutine(path));
}

// The path is taken by value because the coroutine outlives the caller's string.
engine::Routine LoadGenericAsset::LoadRoutine(std::string path) {
  auto download = services::UrlDownload::Create(std::move(path));
  asset = download;
  co_await download;
  // A newer download replaced this one and is still under way: its own routine reports it.
  if (!asset || !asset->isDone) co_return;
  if (asset->error().empty()) {
    engine::Log::Info("LoadGenericAsset: Load asset sucess");
    assetLoaded = true;
    loaded = asset;
  } else {
    engine::Log::Error("LoadGenericAsset: " + asset->error());
    assetLoaded = false;
  }
}

}  // namespace com::qor::standards
