#pragma once
// A world on virtual time whose registry is read through LocalGameData, with a log capture.

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "data/definitions.h"
#include "data/local_game_data.h"
#include "platform/engine/engine.h"
#include "tests/data/player_documents.h"
#include "tests/support/world_fixture.h"

namespace datatest {

using Game::Backend::LocalGameData;
namespace dm = Game::Backend::DataModels;

class ModelsTest : public testsupport::WorldTest {
 protected:
  // The lookups as the composition root puts them in place, with no catalogue in them yet.
  ModelsTest() { engine::Service<dm::DefinitionLookup>::Emplace(); }

  engine::LogCapture log_;

  bool HasError(std::string_view part) const { return log_.Contains(engine::LogLevel::Error, part); }

  // A catalogue that knows the listed hero and card ids (each card with a rarity), each
  // definition a component of its own template object.
  struct Catalogue {
    std::map<int, engine::Handle<engine::Component>> heroes;
    std::map<int, engine::Handle<engine::Component>> cards;
    std::map<int, int> rarities;
    std::map<int, int> levels;
  };
  Catalogue catalogue_;

  void InstallCatalogue(std::initializer_list<int> heroIds, std::initializer_list<std::pair<int, int>> cardRarities);
};

// A plain component that stands for a definition.
class FakeDefinition : public engine::Component {};

inline void ModelsTest::InstallCatalogue(std::initializer_list<int> heroIds,
                                         std::initializer_list<std::pair<int, int>> cardRarities) {
  for (int id : heroIds) {
    auto& go = engine::GameObject::Create("Hero" + std::to_string(id));
    catalogue_.heroes[id] = &go.AddComponent<FakeDefinition>();
  }
  for (auto [id, rarity] : cardRarities) {
    auto& go = engine::GameObject::Create("Card" + std::to_string(id));
    catalogue_.cards[id] = &go.AddComponent<FakeDefinition>();
    catalogue_.rarities[id] = rarity;
  }
  auto& lookup = dm::DefinitionLookup::Get();
  lookup.findHero = [this](int id) {
    auto it = catalogue_.heroes.find(id);
    return it == catalogue_.heroes.end() ? dm::DefinitionHandle() : it->second;
  };
  lookup.findCard = [this](int id) {
    auto it = catalogue_.cards.find(id);
    return it == catalogue_.cards.end() ? dm::DefinitionHandle() : it->second;
  };
  lookup.cardRarity = [this](int id) -> std::optional<int> {
    auto it = catalogue_.rarities.find(id);
    if (it == catalogue_.rarities.end()) return std::nullopt;
    return it->second;
  };
  lookup.setCardLevel = [this](int id, int level) {
    if (!catalogue_.cards.count(id)) return false;
    catalogue_.levels[id] = level;
    return true;
  };
}

}  // namespace datatest
