#pragma once
// The store's card offers, renewed by the backend at an interval, and the purchase report that
// follows every in-app purchase.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/definitions.h"
#include "platform/backend/document.h"
#include "platform/backend/request.h"
#include "platform/savefile/date_time.h"

namespace Game::Backend::DataModels {

class StoreData {
 public:
  class CardSlot {
   public:
    // Looks the definition up when built.
    CardSlot(int cardId, bool isActive, bool isGoldCost);
    int CardID() const { return m_cardId; }
    const DefinitionHandle& CardModel() const { return m_cardModel; }
    bool IsActive() const { return m_isActive; }
    // Priced in gold; otherwise in diamonds.
    bool IsGoldCost() const { return m_isGoldCost; }

   private:
    int m_cardId;
    DefinitionHandle m_cardModel;
    bool m_isActive;
    bool m_isGoldCost;
  };

  // Replaces the renewal time and the offers. An offered card an installed catalogue lacks
  // stops the parse at that offer.
  bool FromBackendData(std::string_view key, const backend::Document& data);
  void Refresh(std::function<void()> onRefresh = {});
  // The same refresh with an error path: `onFailed` runs when the reply has errors or its
  // section cannot be read, so a caller waiting on it (a loading popup) is never left waiting.
  void Refresh(std::function<void()> onRefresh, std::function<void()> onFailed);

  // Reports an in-app purchase ("STORE_PURCHASE"); changes nothing locally.
  void SendStorePurchase(const std::string& price, const std::string& shortCode);
  // The report as it leaves, built from the registry's current models.
  static backend::EventRequest StorePurchaseRequest(const std::string& price, const std::string& shortCode);

  const std::vector<CardSlot>& CardSlots() const { return m_cardSlots; }
  // UTC.
  savefile::DateTime StoreRefreshedTime() const { return m_storeRefreshedTime; }

 private:
  std::vector<CardSlot> m_cardSlots;
  savefile::DateTime m_storeRefreshedTime;
};

// A float as the reports write it: the shortest text that reads back to the same value, with a
// decimal point ("2.5", "3").
std::string FloatText(float value);

}  // namespace Game::Backend::DataModels
