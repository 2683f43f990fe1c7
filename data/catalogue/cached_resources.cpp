/*
 * Loads the two definition maps from their template folders on demand and hands them out by
 * reference. The static getters go through the singleton to the private ones, where a map with a
 * dead entry is emptied, a filled one returned as it is, and an empty one filled. The lookup
 * callbacks call the same getters each time, so they too see a map that has been reloaded.
 */
#include "data/catalogue/cached_resources.h"

#include <algorithm>
#include <string>

#include "data/definitions.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace {

// Shorter names first, then by name: "Card2" before "Card10".
std::vector<engine::GameObject*> InCatalogueOrder(std::vector<engine::GameObject*> templates) {
  // The order also settles duplicates: Fill keeps the first template with an id, so the earlier
  // name here wins.
  std::stable_sort(templates.begin(), templates.end(), [](const engine::GameObject* a, const engine::GameObject* b) {
    if (a->name().size() != b->name().size()) return a->name().size() < b->name().size();
    return a->name() < b->name();
  });
  return templates;
}

// Fills `map` from the templates of `folder`. A template that lacks the definition, or repeats an
// id already taken, is logged and left out: one bad template must not cost the whole catalogue.
template <class T, class IdOf>
void Fill(DefinitionMap<T>& map, std::string_view folder, std::string_view what, IdOf idOf) {
  for (engine::GameObject* go : InCatalogueOrder(engine::Resources::LoadAll(folder))) {
    T* definition = go->GetComponent<T>();
    if (!definition) {
      engine::Log::Error(std::string(folder) + "/" + go->name() + " has no " + std::string(what) +
                         " definition; it is left out of the catalogue");
      continue;
    }
    const int id = idOf(*definition);
    if (!map.Add(id, definition))
      engine::Log::Error(std::string(folder) + "/" + go->name() + " repeats the " + std::string(what) + " id " +
                         std::to_string(id) + "; the first template with it stays in the catalogue");
  }
}

}  // namespace

const DefinitionMap<HeroDefinition>& CachedResources::GetCachedHeroes() { return Instance()->GetHeroes(); }
const DefinitionMap<CardDefinition>& CachedResources::GetCachedCards() { return Instance()->GetCards(); }

const DefinitionMap<HeroDefinition>& CachedResources::GetHeroes() {
  // One dead entry empties the whole map. Add refuses an id it already holds, so filling over the
  // old entries would leave the dead one in place.
  if (mCachedHeroStatsList.HasDeadEntry()) mCachedHeroStatsList.clear();
  if (!mCachedHeroStatsList.empty()) return mCachedHeroStatsList;
  Fill(mCachedHeroStatsList, "Heroes", "hero", [](const HeroDefinition& d) { return d.HeroId(); });
  return mCachedHeroStatsList;
}

const DefinitionMap<CardDefinition>& CachedResources::GetCards() {
  if (mCachedCardsList.HasDeadEntry()) mCachedCardsList.clear();
  if (!mCachedCardsList.empty()) return mCachedCardsList;
  Fill(mCachedCardsList, "Cards", "card", [](const CardDefinition& d) { return d.CardId(); });
  return mCachedCardsList;
}

void CachedResources::InstallLookup() {
  namespace dm = Game::Backend::DataModels;
  auto& lookup = dm::DefinitionLookup::Get();
  lookup.findHero = [](int id) { return dm::DefinitionHandle(GetCachedHeroes().Find(id)); };
  lookup.findCard = [](int id) { return dm::DefinitionHandle(GetCachedCards().Find(id)); };
  lookup.cardRarity = [](int id) -> std::optional<int> {
    // The empty optional keeps an unknown card apart from rarity 0, which is Common.
    if (CardDefinition* card = GetCachedCards().Find(id)) return card->RarityValue();
    return std::nullopt;
  };
  lookup.setCardLevel = [](int id, int level) {
    CardDefinition* card = GetCachedCards().Find(id);
    if (!card) return false;
    // The level is written to the shared template, so later readers of this card's definition see
    // it.
    card->SetLevel(level);
    return true;
  };
}
