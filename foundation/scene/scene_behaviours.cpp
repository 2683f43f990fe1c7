#include "foundation/scene/scene_behaviours.h"

#include <string>

#include "data/constants/zunt_url.h"
#include "foundation/local_save/local_save_data.h"
#include "platform/engine/world.h"

void LightHandler::Start() {
  if (LocalSaveData::LocalData().CanShowShadows()) return;
  if (auto* light = directionalLight.Get()) light->shadows = engine::LightShadows::None;
}

namespace {
// The store link comes with the game's constants once they carry it; until then, and on
// platforms without a store page, there is nothing to open.
template <class Urls>
std::string StoreUrl() {
  if constexpr (requires { Urls::GetStoreURL(); })
    return std::string(Urls::GetStoreURL());
  else
    return {};
}
}  // namespace

void GameVersion::GoToStore() {
  const std::string url = StoreUrl<ZuntURL>();
  if (!url.empty()) engine::Application::OpenURL(url);
}

void DontDimScreen::Start() { engine::Screen::SetSleepTimeout(engine::Screen::kNeverSleep); }

void SetFrameRate::Start() { engine::Application::SetTargetFrameRate(desiredFrameRate); }

void FramerateLock::Start() { engine::Application::SetTargetFrameRate(framerate); }
