/*
 * Applies single settings to the engine at Start, and opens the store page on request.
 */
#include "foundation/scene/scene_behaviours.h"

#include <string>

#include "foundation/foundation_hooks.h"
#include "foundation/local_save/local_save_data.h"
#include "platform/engine/world.h"

void LightHandler::Start() {
  // When shadows are allowed, the light keeps the shadow mode set in the scene.
  if (LocalSaveData::LocalData().CanShowShadows()) return;
  if (auto* light = directionalLight.Get()) light->shadows = engine::LightShadows::None;
}

void GameVersion::GoToStore() {
  const auto& storeUrl = FoundationHooks::Get().storeUrl;
  // A hook that is not set gives an empty address, and then nothing is opened.
  const std::string url = storeUrl ? storeUrl() : std::string();
  if (!url.empty()) engine::Application::OpenURL(url);
}

void DontDimScreen::Start() { engine::Screen::SetSleepTimeout(engine::Screen::kNeverSleep); }

void SetFrameRate::Start() { engine::Application::SetTargetFrameRate(desiredFrameRate); }

void FramerateLock::Start() { engine::Application::SetTargetFrameRate(framerate); }
