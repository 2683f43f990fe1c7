#pragma once
// The catalogue of hero and card definitions: hero id to hero definition, card id to card
// definition, loaded once from the template folders "Heroes" and "Cards". The entries are the
// loaded templates themselves, so the login's refresh of a definition is seen by every later use.
// The catalogue holds them (AssetRef), so the Loading scene's periodic unload of unused assets
// keeps them; a template that goes anyway (registered again, say) empties its entry, and the next
// read of the catalogue loads it anew rather than answering none.
//
// Order matters: the definition refresh walks both maps by position, and templates are taken by
// the length of their name, then by name, so "Hero2" comes before "Hero10".

#include <cstddef>
#include <map>
#include <utility>
#include <vector>

#include "data/catalogue/definitions.h"
#include "foundation/singleton/singleton.h"
#include "platform/engine/asset_ref.h"

// An id map that keeps insertion order. Entries hold their templates; one whose template went
// all the same reads as missing instead of dangling.
template <class T>
class DefinitionMap {
 public:
  using Entry = std::pair<int, engine::AssetRef<T>>;

  bool Add(int id, T* definition) {
    if (m_index.contains(id)) return false;
    m_index.emplace(id, m_entries.size());
    m_entries.emplace_back(id, engine::AssetRef<T>(definition));
    return true;
  }
  // Whether some entry's template is gone.
  bool HasDeadEntry() const {
    for (const auto& [id, definition] : m_entries)
      if (!definition) return true;
    return false;
  }
  // The definition of an id, or null when the map has none.
  T* Find(int id) const {
    auto it = m_index.find(id);
    return it == m_index.end() ? nullptr : m_entries[it->second].second.Get();
  }
  bool Contains(int id) const { return m_index.contains(id); }
  std::size_t size() const { return m_entries.size(); }
  bool empty() const { return m_entries.empty(); }
  const Entry& at(std::size_t position) const { return m_entries.at(position); }
  auto begin() const { return m_entries.begin(); }
  auto end() const { return m_entries.end(); }
  void clear() {
    m_entries.clear();
    m_index.clear();
  }

 private:
  std::vector<Entry> m_entries;
  std::map<int, std::size_t> m_index;
};

class CachedResources : public com::qor::standards::Singleton<CachedResources> {
 public:
  // The maps, loaded on first use; an empty folder leaves its map empty and is looked at again
  // on the next call.
  static const DefinitionMap<HeroDefinition>& GetCachedHeroes();
  static const DefinitionMap<CardDefinition>& GetCachedCards();

  // Makes the catalogue the models' definition lookup in the current world (the owned heroes,
  // caravan slots, owned cards and store offers find their definitions through it).
  static void InstallLookup();

  DefinitionMap<HeroDefinition> mCachedHeroStatsList;
  DefinitionMap<CardDefinition> mCachedCardsList;

 private:
  const DefinitionMap<HeroDefinition>& GetHeroes();
  const DefinitionMap<CardDefinition>& GetCards();
};
