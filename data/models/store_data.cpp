#include "data/models/store_data.h"

#include <charconv>
#include <string>

#include "data/local_game_data.h"
#include "data/player_data_request.h"
#include "data/section_reader.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace Game::Backend::DataModels {

std::string FloatText(float value) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

StoreData::CardSlot::CardSlot(int cardId, bool isActive, bool isGoldCost)
    : m_cardId(cardId), m_cardModel(FindCardDefinition(cardId).definition), m_isActive(isActive),
      m_isGoldCost(isGoldCost) {}

bool StoreData::FromBackendData(std::string_view key, const backend::Document& data) {
  SectionReader in("StoreData", key);
  auto s = in.Section(data, key);
  if (!s) return false;
  auto refreshed = in.Date(*s, "cardsLastRefresh");
  if (!refreshed) return false;
  m_storeRefreshedTime = *refreshed;
  auto elements = in.Records(*s, "slots");
  if (!elements) return false;
  std::vector<CardSlot> slots;
  for (const auto& e : *elements) {
    auto id = in.Int(e, "cardID");
    if (!id) return false;
    auto active = in.Bool(e, "isActive");
    if (!active) return false;
    auto gold = in.Bool(e, "isGold");
    if (!gold) return false;
    if (!FindCardDefinition(*id).known) {
      in.Fail("offered card " + std::to_string(*id) + " has no definition");
      return false;
    }
    slots.emplace_back(*id, *active, *gold);
  }
  m_cardSlots = std::move(slots);
  return true;
}

void StoreData::Refresh(std::function<void()> onRefresh) {
  RequestPlayerSection(
      "store", [this](std::string_view key, const backend::Document& data) { return FromBackendData(key, data); },
      std::move(onRefresh));
}

backend::EventRequest StoreData::StorePurchaseRequest(const std::string& price, const std::string& shortCode) {
  const std::string& ageRange = LocalGameData::PersonalData().AgeRange();
  backend::EventRequest request("STORE_PURCHASE");
  request.Set("price", price)
      .Set("cardsAverageLevel", FloatText(LocalGameData::DeckData().GetCurrentDeckAverageLevel()))
      .Set("heroesAverageLevel", FloatText(LocalGameData::HeroData().GetCurrentHeroTeamAverageLevel()))
      .Set("playerRank", static_cast<std::int32_t>(LocalGameData::RankingData().Ranking()))
      .Set("itemShortCode", shortCode)
      .Set("currentScreen", engine::SceneManager::GetActiveScene().name())
      .Set("ageRange", ageRange.empty() ? std::string("0") : ageRange);
  return request;
}

void StoreData::SendStorePurchase(const std::string& price, const std::string& shortCode) {
  StorePurchaseRequest(price, shortCode).Send([](const backend::Reply& reply) {
    if (reply.hasErrors) engine::Log::Error(reply.text);
  });
}

}  // namespace Game::Backend::DataModels
