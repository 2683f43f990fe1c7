/*
 * Gives the definition tests two sources of content: the repository's own folder, and small hero
 * and card files composed as text. A test composes a text, writes it under the temporary folder
 * with the fixture's writer, and then registers templates from that folder. Registration has to
 * come after the writing, since it reads the files. What the code under test reports as an error
 * is then looked up in the captured log.
 */
#pragma once
// A world on virtual time with a log capture, and small definition files written into a fixture
// folder of its own.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "battle/definitions/card_model.h"
#include "battle/definitions/definition_templates.h"
#include "battle/definitions/hero_stats.h"
#include "data/catalogue/cached_resources.h"
#include "platform/engine/engine.h"
#include "tests/support/world_fixture.h"

namespace battletest {

inline std::string ContentFolder() { return std::string(ZUNT_SOURCE_DIR) + "/content"; }

// A hero file's text: the stats of a plain melee hero, with `heroID` and any text spliced in.
inline std::string HeroFile(int heroId, const std::string& statsExtra = "", int hp = 1000) {
  // The extra text lands inside the stats object right after its last member, so a non-empty one
  // must begin with a comma.
  return R"({"heroID": )" + std::to_string(heroId) + R"(, "stats": {"HP": )" + std::to_string(hp) +
         R"(, "armor": 1, "maxArmor": 2, "bodyHP": 0,
     "attackType": "MELEE", "attackDelay": 2.0, "attackValue": 50, "criticalChance": 5.0,
     "criticalMultiplier": 1.5, "blockChance": 10.0, "blockReduction": 0.8, "price": 150,
     "faction": "RED", "rarity": "Rare", "untargetableByEquipments": false, "isBlocked": false,
     "resistences": [{"attackModifier": "FIRE", "reduction": 0.5}])" +
         statsExtra + R"(},
   "attack": {"attackOrder": []}, "appearance": {"animator": "hero1", "sideSkeletons": []}})";
}

// Returns only the model object, not a whole card file; CardFile embeds it. The rarity is pasted
// in unescaped, so it must be plain text.
inline std::string CardModelJson(int cost = 3, const std::string& rarity = "Common") {
  return R"({"spriteName": "card1", "cardType": "TARGETABLE", "teamTarget": "ENEMY", "targetType": "FRONTROW",
     "negativeHighlight": true, "persistentEffect": false, "defaultApCost": )" +
         std::to_string(cost) + R"(, "attackType": "MELEE", "rarity": ")" + rarity +
         R"(", "isBlocked": false, "visualEffects": ["fx_slash"]})";
}

inline std::string CardFile(int cardId, int cost = 3) {
  return R"({"cardID": )" + std::to_string(cardId) + R"(, "model": )" + CardModelJson(cost) + R"(,
   "description": {"cardTarget": "FrontRow", "targetAttackType": "DAMAGE", "cardEffectDatas": [
     {"cardEffect": "DamageNormal", "effectValue": 10, "levelMultiplier": 0.25, "levelAddition": 0.5,
      "conditionText": "", "rankAddition": 0}]},
   "actionHandler": {"storeHeroModel": false, "delayBetweenActions": 0.0},
   "actions": [{"kind": "ActionDamage", "order": 0}]})";
}

class DefinitionsTest : public testsupport::WorldTest {
 protected:
  // As a member of the derived fixture, the capture starts after the base world is built and ends
  // before that world is destroyed.
  engine::LogCapture log_;
  testsupport::TempDir fixtures_;

  // Writes `text` to `relative` under the fixture folder.
  void Write(const std::string& relative, const std::string& text) {
    const auto path = std::filesystem::path(fixtures_.path()) / relative;
    std::filesystem::create_directories(path.parent_path());
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // next line of a test reads it. Binary mode keeps the bytes exactly as given.
    std::ofstream(path, std::ios::binary) << text;
  }
  // Matches a part of the message and only at error level, so the same words logged as a warning
  // do not count.
  bool HasError(std::string_view part) const { return log_.Contains(engine::LogLevel::Error, part); }
};

}  // namespace battletest
