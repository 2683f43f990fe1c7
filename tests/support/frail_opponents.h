#pragma once
// A copy of the shipped content in which every computer opponent fields six of one hero that a new
// player does not have, with a single hit point and no armour, on the client and the service
// alike: the player's heroes strike them down, and a battle against the computer ends in a
// victory within seconds of its start.

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/backend/document.h"
#include "platform/engine/engine.h"

namespace testsupport {

inline constexpr int kFrailHero = 30;  // not in a new player's team

// Writes the copy to `folder` (made if missing) and returns its path.
inline std::string FrailOpponentContent(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  using backend::Json;
  fs::create_directories(folder.parent_path());
  fs::copy(engine::ContentFolder(), folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  const fs::path heroFile = folder / "heroes" / ("hero_" + std::to_string(kFrailHero) + ".json");
  Json hero = Json::parse(std::ifstream(heroFile));
  hero["stats"]["HP"] = 1;
  hero["stats"]["bodyHP"] = 0;
  hero["stats"]["armor"] = 0;
  hero["stats"]["maxArmor"] = 0;
  std::ofstream(heroFile) << hero.dump(2);
  for (const auto& entry : fs::directory_iterator(folder / "opponents")) {
    if (entry.path().filename().string().rfind("IA_Player_", 0) != 0) continue;
    Json opponent = Json::parse(std::ifstream(entry.path()));
    for (auto& team : opponent["configuration"])
      team["heroListID"] = Json::array({kFrailHero, kFrailHero, kFrailHero, kFrailHero, kFrailHero, kFrailHero});
    std::ofstream(entry.path()) << opponent.dump(2);
  }
  return folder.string();
}

}  // namespace testsupport
