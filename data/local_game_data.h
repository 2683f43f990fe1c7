#pragma once
// The one place where the player's backend document and the balance tables are kept in memory:
// fifteen models, one of each, created together (in the order below) on the first access in a
// world and alive as long as that world. Every world has its own, so two clients in one process
// never share a model; call sites read them like statics: `LocalGameData::CurrencyData().Gold()`.
// No model is ever replaced, only filled again by later replies, and nothing here is saved.

#include "data/models/achievements_data.h"
#include "data/models/blacksmith_data.h"
#include "data/models/caravan_data.h"
#include "data/models/currency_data.h"
#include "data/models/deck_data.h"
#include "data/models/game_options_data.h"
#include "data/models/general_data.h"
#include "data/models/hero_data.h"
#include "data/models/localization_data.h"
#include "data/models/meta_data.h"
#include "data/models/personal_data.h"
#include "data/models/ranking_data.h"
#include "data/models/special_event_data.h"
#include "data/models/store_data.h"
#include "data/models/virtual_goods_data.h"

namespace Game::Backend {

class LocalGameData {
 public:
  // The members in their order of creation: a later model may rely on an earlier one existing.
  struct Models {
    DataModels::MetaData metaData;
    DataModels::VirtualGoodsData virtualGoodsData;
    DataModels::GeneralData generalData;
    DataModels::BlacksmithData blacksmithData;
    DataModels::CaravanData caravanData;
    DataModels::CurrencyData currencyData;
    DataModels::DeckData deckData;
    DataModels::GameOptionsData gameOptionsData;
    DataModels::HeroData heroData;
    DataModels::PersonalData personalData;
    DataModels::RankingData rankingData;
    DataModels::AchievementsData achievementsData;
    DataModels::LocalizationData localizationData;
    DataModels::StoreData storeData;
    DataModels::SpecialEventData specialEventData;
  };

  // The current world's models.
  static Models& Get();

  static DataModels::MetaData& MetaData() { return Get().metaData; }
  static DataModels::VirtualGoodsData& VirtualGoodsData() { return Get().virtualGoodsData; }
  static DataModels::GeneralData& GeneralData() { return Get().generalData; }
  static DataModels::BlacksmithData& BlacksmithData() { return Get().blacksmithData; }
  static DataModels::CaravanData& CaravanData() { return Get().caravanData; }
  static DataModels::CurrencyData& CurrencyData() { return Get().currencyData; }
  static DataModels::DeckData& DeckData() { return Get().deckData; }
  static DataModels::GameOptionsData& GameOptionsData() { return Get().gameOptionsData; }
  static DataModels::HeroData& HeroData() { return Get().heroData; }
  static DataModels::PersonalData& PersonalData() { return Get().personalData; }
  static DataModels::RankingData& RankingData() { return Get().rankingData; }
  static DataModels::AchievementsData& AchievementsData() { return Get().achievementsData; }
  static DataModels::LocalizationData& LocalizationData() { return Get().localizationData; }
  static DataModels::StoreData& StoreData() { return Get().storeData; }
  static DataModels::SpecialEventData& SpecialEventData() { return Get().specialEventData; }
};

}  // namespace Game::Backend
