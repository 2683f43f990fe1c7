#pragma once
// The player a battle client plays as: the content's new-player document, edited to the state a
// test wants (past the first play, a chosen faction, a deck and card levels), put into the
// current world's models section by section as the login's replies would put it. A new player is
// neutral and in the first play; the account below is neither unless a test says so.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "battle/definitions/card_model.h"
#include "data/local_game_data.h"
#include "platform/backend/document.h"

namespace battletest {

struct Account {
  bool firstPlay = false;
  Faction faction = Faction::NEUTRAL;
  // The selected deck's places (-1 an empty one); empty keeps the new player's first deck.
  std::vector<int> deck;
  // Stored card levels by card id; the catalogue's definitions take them as the login's refresh
  // of the definitions does.
  std::vector<std::pair<int, int>> cardLevels;
};

inline void GiveAccount(const Account& account, const std::string& contentFolder) {
  using backend::Json;
  using Game::Backend::LocalGameData;
  auto document = backend::ReadJsonFile(contentFolder + "/new_player.json");
  ASSERT_TRUE(document && document->is_object()) << "no new-player document in " << contentFolder;
  Json& doc = *document;
  doc["general"]["firstPlay"] = account.firstPlay;
  doc["general"]["rewardsLastRefresh"] = "2026-01-01T00:00:00Z";
  doc["heroes"]["chosenFaction"] = std::string(FactionName(account.faction));
  if (!account.deck.empty()) doc["deck"]["decks"][0]["cardData"] = account.deck;
  for (const auto& [id, level] : account.cardLevels) {
    bool known = false;
    for (auto& entry : doc["deck"]["levels"])
      if (entry["cardID"] == id) entry["level"] = level, known = true;
    if (!known) doc["deck"]["levels"].push_back({{"cardID", id}, {"level", level}});
  }
  auto section = [&](const char* key) { return backend::Document(Json{{key, doc[key]}}); };
  ASSERT_TRUE(LocalGameData::GeneralData().FromBackendData("general", section("general")));
  ASSERT_TRUE(LocalGameData::HeroData().FromBackendData("heroes", section("heroes")));
  ASSERT_TRUE(LocalGameData::DeckData().FromBackendData("deck", section("deck")));
  for (const auto& [id, level] : account.cardLevels)
    if (CardModel* card = FindCardModel(id)) card->level = LocalGameData::DeckData().GetCardLevelById(id);
}

}  // namespace battletest
