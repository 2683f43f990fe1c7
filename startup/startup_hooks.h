#pragma once
// What the start-up screens reach in the parts of the game above them: the real-time connection
// that makes the tutorial's one-player room (the Loading scene asks for it on first play), and
// the composition root's own notice that the main screen has its player's balances (the
// headless run prints them), and the in-app purchasing the Loading scene starts. The composition
// root fills them in.

#include <functional>

#include "platform/engine/services.h"

namespace startup {

struct StartupHooks {
  static constexpr const char* kServiceName = "StartupHooks";

  // Asks the scene's real-time connection for the tutorial's one-player room (it acts once per
  // connection object and only inside a lobby).
  std::function<void()> createTutorialRoom;
  // Runs each time the main screen has its player's balances.
  std::function<void()> onMainScreen;
  // Starts the in-app purchasing once per run (later calls do nothing).
  std::function<void()> initPurchasing;

  engine::HookList Hooks() const {
    return {{"createTutorialRoom", bool(createTutorialRoom)},
            {"onMainScreen", bool(onMainScreen)},
            {"initPurchasing", bool(initPurchasing)}};
  }
  static StartupHooks& Get() { return engine::Service<StartupHooks>::Get(); }
};

}  // namespace startup
