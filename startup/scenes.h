#pragma once
// The game's scenes by name and the build list (the splash at 0, the Loading scene at 1). The
// screens of later parts of the game replace the empty ones here with their own builders.

#include <array>
#include <string>

#include "startup/scene_loader.h"

namespace startup {

// The meta screens (beside the main screen): each carries the heading bar.
inline constexpr std::array<const char*, 4> kMetaScreens = {SceneLoader::sceneTavern, SceneLoader::sceneBlacksmith,
                                                            SceneLoader::sceneCaravan, SceneLoader::sceneDeckScreen};
bool IsMetaScreen(const std::string& name);

// Registers every scene with the engine and sets the build list. Screens already registered by
// their own code keep their builders.
void RegisterScenes();

// The line the road prints for the player on the main screen: the user id and the balances.
std::string PlayerLine();

// The builders, for tests that build one scene on its own.
void BuildSplash();
void BuildLoading();
// An empty screen: an interface root, the connection watcher and a label with its name; a meta
// screen exposes its root as "Root" for the heading bar.
void BuildEmptyScreen(const std::string& name);

}  // namespace startup
