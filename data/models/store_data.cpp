/*
 * Keeps the store's card offers in step with the backend and reports purchases to it. Both Refresh
 * overloads ask for the store section and end in FromBackendData, which swaps in the offers once
 * all of them were read. The purchase report takes a separate path: StorePurchaseRequest gathers
 * levels, rank, scene and age range from outside this model, and SendStorePurchase sends the
 * result and logs an error reply.
 */
#include "data/models/store_data.h"

#include <charconv>
#include <string>

#include "data/local_game_data.h"
#include "data/player_data_request.h"
#include "data/section_reader.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace Game::Backend::DataModels {

// std::to_chars ignores the locale, so the separator is a point on every device. It writes no
// terminating zero, hence the length taken from result.ptr. Very large values come out with an
// exponent, such as 1e+20.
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
  // Stored before the offers are read: if an offer then fails, the new time stands beside the old
  // offers.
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
    // Checked before the slot is built, because the CardSlot constructor keeps whatever definition
    // the lookup gives and does not look at `known`.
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
      backend::events::section::kStore,
      [this](std::string_view key, const backend::Document& data) { return FromBackendData(key, data); },
      std::move(onRefresh));
}

void StoreData::Refresh(std::function<void()> onRefresh, std::function<void()> onFailed) {
  backend::EventRequest(backend::events::kRequestPlayerData)
      .Set(backend::events::attribute::kAdress, backend::events::section::kStore)
      .Send([this, onRefresh = std::move(onRefresh), onFailed = std::move(onFailed)](const backend::Reply& reply) {
        // RequestPlayerSection drops this result, so the request is built here instead. When it is
        // true onRefresh has already run, so at most one of the two callbacks runs per reply.
        const bool applied = HandleSectionRefresh(
            reply, [this](std::string_view key, const backend::Document& data) { return FromBackendData(key, data); },
            onRefresh);
        if (!applied && onFailed) onFailed();
      });
}

// Levels and rank are taken at the moment of the call. Ranking() also rewrites the ranking model's
// CurrentStars, so building a report is not a pure read.
backend::EventRequest StoreData::StorePurchaseRequest(const std::string& price, const std::string& shortCode) {
  const std::string& ageRange = LocalGameData::PersonalData().AgeRange();
  backend::EventRequest request(backend::events::kStorePurchase);
  request.Set(backend::events::attribute::kPrice, price)
      .Set(backend::events::attribute::kCardsAverageLevel, FloatText(LocalGameData::DeckData().GetCurrentDeckAverageLevel()))
      .Set(backend::events::attribute::kHeroesAverageLevel, FloatText(LocalGameData::HeroData().GetCurrentHeroTeamAverageLevel()))
      .Set(backend::events::attribute::kPlayerRank, static_cast<std::int32_t>(LocalGameData::RankingData().Ranking()))
      .Set(backend::events::attribute::kItemShortCode, shortCode)
      .Set(backend::events::attribute::kCurrentScreen, engine::SceneManager::GetActiveScene().name())
      .Set(backend::events::attribute::kAgeRange,
           ageRange.empty() ? std::string(backend::events::value::kNoAgeRange) : ageRange);
  return request;
}

void StoreData::SendStorePurchase(const std::string& price, const std::string& shortCode) {
  StorePurchaseRequest(price, shortCode).Send([](const backend::Reply& reply) {
    if (reply.hasErrors) engine::Log::Error(reply.text);
  });
}

}  // namespace Game::Backend::DataModels
