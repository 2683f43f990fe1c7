#pragma once
// The game's scenes by name and the build list (the splash at 0, the Loading scene at 1). The
// screens of later parts of the game replace the empty ones here with their own builders.

#include <functional>
#include <string>

namespace startup {

// Registers every scene with the engine and sets the build list. `onMainScreen` runs each time the
// main screen has its player's balances (the headless road prints them).
void RegisterScenes(std::function<void()> onMainScreen = {});

// The builders, for tests that build one scene on its own.
void BuildSplash();
void BuildLoading();
// An empty screen: an interface root, the connection watcher and a label with its name.
void BuildEmptyScreen(const std::string& name);

}  // namespace startup
