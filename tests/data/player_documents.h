/*
 * Supplies ready-made backend documents to the data tests, so that a test can feed a model a
 * realistic reply without writing the JSON itself. The JSON sits in raw string literals and goes
 * through one parsing helper, which records a test failure when the text does not parse. A builder
 * parses its text afresh on each call. Tests compare against the literal numbers here, such as the
 * six heroes or version 71, so a value changed here may have to change in the tests too.
 */
#pragma once
// Documents shaped as the service sends them: a new player's "NEW_PLAYER_CREATE" script data
// (every section in "data", "balance" at the top level) and the "GENERAL_METADATA" property.

#include <string>

#include "platform/backend/document.h"

namespace datatest {

inline backend::Document Doc(const std::string& json) {
  auto d = backend::Document::Parse(json);
  // ADD_FAILURE marks the test as failed but lets it run on, and unlike the ASSERT macros it may
  // be used in a function that returns a value. It is a GoogleTest macro, so it has to be defined
  // before this function is compiled.
  if (!d) ADD_FAILURE() << "bad JSON in a test document: " << json;
  // After a failed parse the caller gets a default-constructed document, so the recorded failure,
  // not the return value, tells that the JSON was bad.
  return d.value_or(backend::Document());
}

// Some entries are uneven: the third deck has no name, and the second reward has neither heroExp
// nor playerExp, so code that reads these sections meets absent keys. The times are fixed, with
// videoWatchedAt exactly one day before refreshedTime, so the document does not depend on the
// clock.
inline backend::Document NewPlayerScriptData() {
  return Doc(R"({
    "data": {
      "blacksmith": {
        "forges": [
          {"canCollect": false, "boosterType": 0, "boosterPurchaseTime": "2024-03-09T10:00:00Z", "isUnlocked": true},
          {"canCollect": false, "boosterType": 0, "boosterPurchaseTime": "2024-03-09T10:00:00Z", "isUnlocked": false},
          {"canCollect": false, "boosterType": 0, "boosterPurchaseTime": "2024-03-09T10:00:00Z", "isUnlocked": false}
        ],
        "forgeCount": 0
      },
      "caravan": {
        "refreshedTime": "2024-03-09T10:00:00Z",
        "videoWatchedAt": "2024-03-08T10:00:00Z",
        "canUseVideo": true,
        "slots": [
          {"heroID": 7, "isActive": true},
          {"heroID": 8, "isActive": true},
          {"heroID": 999, "isActive": true}
        ]
      },
      "deck": {
        "selectedDeck": 0,
        "allCards": [
          {"cardID": 1, "amount": 4}, {"cardID": 2, "amount": 4}, {"cardID": 3, "amount": 6},
          {"cardID": 4, "amount": 4}, {"cardID": 5, "amount": 4}, {"cardID": 6, "amount": 4},
          {"cardID": 7, "amount": 4}, {"cardID": 8, "amount": 4}, {"cardID": 9, "amount": 4}
        ],
        "decks": [
          {"name": "Deck 1", "cardData": [1, 2, 3, 4, 5, 6, 7, 8, 9]},
          {"name": "Deck 2", "cardData": [-1, -1, -1, -1, -1, -1, -1, -1, -1]},
          {"cardData": [-1, -1, -1, -1, -1, -1, -1, -1, -1]}
        ],
        "levels": [
          {"cardID": 1, "level": 0}, {"cardID": 2, "level": 0}, {"cardID": 3, "level": 2}
        ]
      },
      "general": {
        "firstPlay": true,
        "rewardsWin": 0,
        "missions": [
          {"type": "win_battles", "progress": 0.0, "parameter": 0, "gold": 50, "diamond": 0, "heroExp": 10, "hasEarned": false},
          {"type": "play_hero", "progress": 0.5, "parameter": 3, "gold": 30, "diamond": 1, "heroExp": 0, "hasEarned": false}
        ],
        "rewardsLastRefresh": "2024-03-09T10:00:00Z",
        "rewards": [
          {"gold": 20, "diamond": 0, "heroExp": 5, "playerExp": 1},
          {"gold": 40, "diamond": 1},
          {"gold": 60, "diamond": 2, "heroExp": 15, "playerExp": 3}
        ]
      },
      "heroes": {
        "chosenFaction": "NEUTRAL",
        "selectedIndexes": [0, 1, 2, 3, 4, 5],
        "allHeroes": [
          {"heroID": 1}, {"heroID": 2}, {"heroID": 3}, {"heroID": 4}, {"heroID": 5}, {"heroID": 6}
        ],
        "levels": [
          {"heroID": 1, "level": 0}, {"heroID": 2, "level": 0}, {"heroID": 3, "level": 1},
          {"heroID": 4, "level": 1}, {"heroID": 5, "level": 2}, {"heroID": 6, "level": 2}
        ]
      },
      "store": {
        "cardsLastRefresh": "2024-03-09T10:00:00Z",
        "slots": [
          {"cardID": 10, "isActive": true, "isGold": true},
          {"cardID": 11, "isActive": true, "isGold": true},
          {"cardID": 12, "isActive": true, "isGold": false}
        ]
      },
      "specialEvent": {
        "lastPlayed": "2024-03-01T00:00:00Z",
        "playedCount": 0,
        "score": 0,
        "highestScore": 0,
        "rewardProgress": 0,
        "reward": {"gold": 100, "diamond": 5, "heroID": 12, "cardID": 30, "scoreRequired": 500}
      },
      "ranking": {
        "totalStars": 0, "lastWin": false, "matchesWon": 0, "matchesLost": 0, "playerBattles": 0,
        "favoriteCardId": -1, "maxRankAmount": 0
      }
    },
    "balance": {"gold": 500, "diamond": 20, "heroExp": 0, "playerExp": 0}
  })");
}

// Complete tables: card levels 0 to 29, the four rarities, three hero levels, two boosters.
inline backend::Document GeneralMetadata() {
  // The cardLevels list is empty in the text and is filled below. The divider, the gold costs and
  // the diamond costs have four entries each, one per rarity. Whole and fractional numbers are
  // mixed, as in 2.5 beside 3, and the second hero level has no playerExp.
  backend::Document d = Doc(R"({
    "caravanRushHourPrice": 2.5,
    "forgeRushHourPrice": 3,
    "halloweenRushPrice": 20,
    "caravanRefreshInterval": 86400,
    "battleRewardsRefreshInterval": 1,
    "storeCardsRefreshInterval": 3600,
    "eventRefreshInterval": 0.5,
    "gameVersion": 71,
    "forgeBoosters": [
      {"interval": 7200, "price": {"gold": 50, "diamond": 0}},
      {"interval": 28800, "price": {"gold": 0, "diamond": 10}}
    ],
    "cardLevels": [],
    "heroLevels": [
      {"gold": 100, "diamond": 0, "heroExp": 10, "playerExp": 1},
      {"gold": 200, "diamond": 0, "heroExp": 20},
      {"gold": 400, "diamond": 0, "heroExp": 40, "playerExp": 3}
    ],
    "cardAmountDividerByRarity": [1, 2, 3, 4],
    "cardsStoreCostsByRarity": {"goldCosts": [100, 200, 400, 800], "diamondCosts": [5, 10, 20, 40]},
    "news": {"version": 3, "descriptions": ["News", "Noticias", "Noticias", "Novosti", "Neuigkeiten"]},
    "rankRange": [{"min": 0, "max": 2}, {"min": 0, "max": 5}, {"min": 0, "max": 50}]
  })");
  auto levels = backend::Json::array();
  // The position in the array is the level, so the order of the pushes matters. Level 0 gives 10
  // gold and 2 cards, and level 29 gives 300 gold and 60 cards.
  for (int level = 0; level < 30; ++level)
    levels.push_back({{"gold", 10 * (level + 1)}, {"diamond", 0}, {"cardAmount", 2 * (level + 1)}});
  // Without this the document would keep the empty list from the text.
  d.Set("cardLevels", levels);
  return d;
}

}  // namespace datatest
