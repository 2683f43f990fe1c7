/*
 * Parses the heroes section into faction, team, owned heroes and levels, and answers level
 * questions from them. Refresh and ChangeTeam both send a request whose reply ends in
 * FromBackendData, so the stored team changes when a reply is parsed, not when a request leaves.
 * The team holds positions in the owned-hero list while levels are keyed by hero id, so the
 * average goes from position to hero to id to level.
 */
#include "data/models/hero_data.h"

#include <algorithm>
#include <string>

#include "data/player_data_request.h"
#include "data/section_reader.h"

namespace Game::Backend::DataModels {

void HeroData::PlayerHero::SetHeroID(int heroId) {
  m_heroId = heroId;
  // Replaced together with the id, so the definition always belongs to the current hero.
  m_heroStats = FindHeroDefinition(heroId).definition;
}

bool HeroData::FromBackendData(std::string_view key, const backend::Document& data) {
  SectionReader in("HeroData", key);
  auto s = in.Section(data, key);
  if (!s) return false;
  auto factionName = in.Text(*s, "chosenFaction");
  if (!factionName) return false;
  auto faction = FactionFromName(*factionName);
  if (!faction) {
    in.Fail("\"chosenFaction\" names no faction: \"" + *factionName + "\"");
    return false;
  }
  // Stored before the rest is read: a failure further down leaves the new faction beside the old
  // team.
  m_chosenFaction = *faction;

  auto selected = in.TruncatedList(*s, "selectedIndexes");
  if (!selected) return false;
  // Taken without checking length or range, so readers must test each index before using it.
  m_selectedIndexes = std::move(*selected);

  auto heroElements = in.Records(*s, "allHeroes");
  if (!heroElements) return false;
  std::vector<PlayerHero> heroes;
  for (const auto& e : *heroElements) {
    auto id = in.Truncated(e, "heroID");
    if (!id) return false;
    // Heroes gather in a local list, so one unknown id keeps the previous owned list whole.
    if (!FindHeroDefinition(*id).known) {
      in.Fail("owned hero " + std::to_string(*id) + " has no definition");
      return false;
    }
    heroes.emplace_back(*id);
  }
  m_allHeroes = std::move(heroes);

  // A section without levels keeps the stored ones.
  if (s->Has("levels")) {
    auto levelElements = in.Records(*s, "levels");
    if (!levelElements) return false;
    std::vector<HeroLevel> levels;
    for (const auto& e : *levelElements) {
      auto id = in.Truncated(e, "heroID");
      if (!id) return false;
      auto level = in.Truncated(e, "level");
      if (!level) return false;
      levels.push_back({*id, *level});
    }
    m_levels = std::move(levels);
  }
  return true;
}

void HeroData::Refresh() {
  RequestPlayerSection(backend::events::section::kHeroes,
                       [this](std::string_view key, const backend::Document& data) { return FromBackendData(key, data); });
}

void HeroData::ChangeTeam(const std::vector<int>& indexes, Faction faction) {
  // The lambda captures this, so the model must still exist when the reply arrives.
  backend::EventRequest(backend::events::kChangeTeam)
      .Set(backend::events::attribute::kSelected, std::vector<std::int32_t>(indexes.begin(), indexes.end()))
      .Set(backend::events::attribute::kFaction, std::string(FactionName(faction)))
      .Send([this](const backend::Reply& reply) {
        HandleSectionRefresh(
            reply, [this](std::string_view key, const backend::Document& data) { return FromBackendData(key, data); },
            {});
      });
}

std::vector<int> HeroData::NotSelectedIndexes() const {
  std::vector<int> out;
  for (int i = 0; i < static_cast<int>(m_allHeroes.size()); ++i)
    if (std::find(m_selectedIndexes.begin(), m_selectedIndexes.end(), i) == m_selectedIndexes.end()) out.push_back(i);
  return out;
}

// The first record for an id wins, and a hero without a record reads as level 0.
int HeroData::GetCurrentLevel(int id) const {
  for (const auto& l : m_levels)
    if (l.HeroID == id) return l.Level;
  return 0;
}

float HeroData::GetCurrentHeroTeamAverageLevel() const {
  // Only places that name an owned hero count: an empty place (-1) or a stale index is skipped
  // rather than read out of range, and a team with none averages 0.
  float sum = 0.f;
  int filled = 0;
  for (int index : m_selectedIndexes) {
    if (index < 0 || index >= static_cast<int>(m_allHeroes.size())) continue;
    sum += static_cast<float>(GetCurrentLevel(m_allHeroes[static_cast<std::size_t>(index)].HeroID()));
    ++filled;
  }
  if (filled == 0) return 0.f;
  // Stored levels 4 and 1 with four empty places give 5 / 2 + 1 = 3.5.
  return sum / static_cast<float>(filled) + 1.f;
}

}  // namespace Game::Backend::DataModels
