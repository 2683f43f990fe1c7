#pragma once
// A world on virtual time with a log capture and a content folder of its own, for the condition,
// equipment and action descriptions.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/engine.h"
#include "tests/support/temp_folder.h"
#include "tests/support/world_fixture.h"

namespace battletest {

inline std::string ShippedContent() { return std::string(ZUNT_SOURCE_DIR) + "/content"; }

// A hero file of the fixture: a plain hero that never attacks by itself (attack delay 0), with
// the given hit points and resistances (a JSON list).
inline std::string RulesHeroFile(int heroId, int hp, const std::string& resistences = "[]", int bodyHP = 0) {
  return R"({"heroID": )" + std::to_string(heroId) + R"(, "stats": {"HP": )" + std::to_string(hp) +
         R"(, "armor": 0, "maxArmor": 0, "bodyHP": )" + std::to_string(bodyHP) + R"(,
     "attackType": "MELEE", "attackDelay": 0, "attackValue": 50, "criticalChance": 0,
     "criticalMultiplier": 1.5, "blockChance": 0, "blockReduction": 0.8, "price": 150,
     "faction": "RED", "rarity": "Common", "untargetableByEquipments": false, "isBlocked": false,
     "resistences": )" + resistences + R"(},
   "attack": {"attackOrder": [{"valueModifier": 0, "valueMultiplier": 1.0, "type": "DAMAGE", "modifier": "NORMAL",
                               "targetType": "FRONT", "teamType": "ENEMY", "specialModifiers": []}]},
   "appearance": {"animator": "hero)" + std::to_string(heroId) + R"(", "sideSkeletons": []}})";
}

class RulesContentTest : public testsupport::WorldTest {
 protected:
  // Writes `text` to `relative` under the fixture's content folder.
  void Write(const std::string& relative, const std::string& text) {
    const auto path = std::filesystem::path(folder_.path()) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  std::string Folder() const { return folder_.path(); }
  bool Logged(engine::LogLevel level, std::string_view part) const { return log_.Contains(level, part); }

  engine::LogCapture log_;
  testsupport::TempDir folder_;
};

}  // namespace battletest
