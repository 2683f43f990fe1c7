#pragma once
// The player's heroes: every owned hero with its definition, the stored level of each, the hero
// team of six and the faction it fights for.

#include <array>
#include <string_view>
#include <vector>

#include "data/definitions.h"
#include "data/models/faction.h"
#include "platform/backend/document.h"
#include "platform/backend/request.h"

namespace Game::Backend::DataModels {

class HeroData {
 public:
  static constexpr int kTeamSize = 6;
  static constexpr int kEmptyPlace = -1;

  class PlayerHero {
   public:
    // Looks the definition up at once.
    explicit PlayerHero(int heroId) { SetHeroID(heroId); }
    int HeroID() const { return m_heroId; }
    const DefinitionHandle& HeroStats() const { return m_heroStats; }
    void SetHeroID(int heroId);

   private:
    int m_heroId = 0;
    DefinitionHandle m_heroStats;
  };

  struct HeroLevel {
    int HeroID = 0;
    int Level = 0;  // stored from 0, no cap
  };

  // Replaces faction, team and owned heroes, and the levels when the section holds them. An owned
  // hero whose id an installed catalogue lacks stops the parse there.
  bool FromBackendData(std::string_view key, const backend::Document& data);
  // Asks for the heroes section; there is no callback.
  void Refresh();

  const std::vector<PlayerHero>& AllHeroes() const { return m_allHeroes; }
  const std::vector<int>& SelectedIndexes() const { return m_selectedIndexes; }
  // Indexes of owned heroes outside the hero team, in increasing order.
  std::vector<int> NotSelectedIndexes() const;
  Faction ChosenFaction() const { return m_chosenFaction; }
  const std::vector<HeroLevel>& Levels() const { return m_levels; }
  int GetCurrentLevel(int id) const;
  // The mean stored level plus one over the team places that name an owned hero; 0 when none
  // does (before the first section, or a team of empty places).
  float GetCurrentHeroTeamAverageLevel() const;

 private:
  // The team change: "CHANGE_TEAM" with the six indexes and the faction's name; the reply's
  // "data" is the heroes section.
  void ChangeTeam(const std::vector<int>& indexes, Faction faction);

  Faction m_chosenFaction = Faction::YELLOW;
  std::vector<int> m_selectedIndexes = std::vector<int>(kTeamSize, kEmptyPlace);
  std::vector<PlayerHero> m_allHeroes;
  std::vector<HeroLevel> m_levels;
};

}  // namespace Game::Backend::DataModels
