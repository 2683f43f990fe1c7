/*
 * Fetches the backend's list of virtual goods and sorts it by tag into packs. Refresh passes a
 * reply without errors to FromVirtualGoodsList, which builds the new list aside and replaces the
 * stored one only after the last good was read; a malformed good thus leaves the earlier catalogue
 * in place.
 */
#include "data/models/virtual_goods_data.h"

#include "data/local_game_data.h"
#include "data/section_reader.h"
#include "platform/backend/client.h"
#include "platform/engine/log.h"

namespace Game::Backend::DataModels {

void VirtualGoodsData::Refresh() {
  backend::Client::Current().ListVirtualGoods([this](const backend::Reply& reply) {
    if (reply.hasErrors) {
      engine::Log::Error(reply.text);
      return;
    }
    FromVirtualGoodsList(reply.baseData);
  });
}

bool VirtualGoodsData::FromVirtualGoodsList(const backend::Document& baseData) {
  SectionReader in("VirtualGoodsData", "virtualGoods");
  auto elements = in.Records(baseData, "virtualGoods");
  if (!elements) return false;
  std::vector<VirtualGood> all;
  for (const auto& e : *elements) {
    VirtualGood g;
    auto productId = in.TextOr(e, "googlePlayProductId", "");
    if (!productId) return false;
    g.ProductId = std::move(*productId);
    auto tag = in.TextOr(e, "tags", "");
    if (!tag) return false;
    g.Tag = std::move(*tag);
    if (e.Has("currencyCosts")) {
      auto costs = in.Record(e, "currencyCosts");
      if (!costs) return false;
      auto gold = in.IntOr(*costs, "gold", 0);
      auto diamond = in.IntOr(*costs, "diamond", 0);
      auto heroExp = in.IntOr(*costs, "heroExp", 0);
      // All three are read before the check, so each unfit amount gets its own line in the log.
      if (!gold || !diamond || !heroExp) return false;
      g.Gold = *gold;
      g.Diamond = *diamond;
      g.HeroExp = *heroExp;
    }
    all.push_back(std::move(g));
  }
  m_all = std::move(all);
  m_diamondPacks.clear();
  m_comboPacks.clear();
  // The packs are copies. A good with another tag, such as "diamondpacks,new", stays in m_all
  // alone.
  for (const auto& g : m_all) {
    if (g.Tag == "diamondpacks") m_diamondPacks.push_back(g);
    if (g.Tag == "combopacks") m_comboPacks.push_back(g);
  }
  // The first match wins. m_isRefreshed is not reset here, so it stays true once a starter pack
  // was found, even if a later list has none.
  for (const auto& g : m_all) {
    if (g.Tag == "starterpacks") {
      m_starterPack = g;
      m_isRefreshed = true;
      break;
    }
  }
  return true;
}

}  // namespace Game::Backend::DataModels
