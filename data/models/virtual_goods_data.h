#pragma once
// The store's packs as the backend lists its virtual goods: diamond packs, combo packs and the
// starter pack, with their store product ids and the currencies they carry.

#include <string>
#include <vector>

#include "platform/backend/document.h"

namespace Game::Backend::DataModels {

class VirtualGoodsData {
 public:
  struct VirtualGood {
    std::string ProductId;  // the platform store's product id; empty when absent
    std::string Tag;        // compared as a whole text; empty when absent
    int Gold = 0;
    int Diamond = 0;
    int HeroExp = 0;
  };

  // Requests the list.
  void Refresh();
  // The list reply's base data: "virtualGoods" replaces the catalogue. Without a good tagged
  // "starterpacks" the packs are stored but the starter pack stays and IsRefreshed does not
  // turn true.
  bool FromVirtualGoodsList(const backend::Document& baseData);

  const std::vector<VirtualGood>& allVirtualGoods() const { return m_all; }
  const std::vector<VirtualGood>& DiamondPacks() const { return m_diamondPacks; }
  const std::vector<VirtualGood>& ComboPacks() const { return m_comboPacks; }
  const VirtualGood& StarterPack() const { return m_starterPack; }
  bool IsRefreshed() const { return m_isRefreshed; }

 private:
  std::vector<VirtualGood> m_all;
  std::vector<VirtualGood> m_diamondPacks;
  std::vector<VirtualGood> m_comboPacks;
  VirtualGood m_starterPack;
  bool m_isRefreshed = false;
};

}  // namespace Game::Backend::DataModels
