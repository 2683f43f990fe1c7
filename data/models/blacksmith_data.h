#pragma once
// The forges: each locked or unlocked, each running at most one booster job whose end follows
// from its purchase time and the balance tables' booster interval.

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/backend/document.h"
#include "platform/savefile/date_time.h"

namespace Game::Backend::DataModels {

class BlacksmithData {
 public:
  class ForgeData {
   public:
    ForgeData(bool isActive, int boosterType, savefile::DateTime purchaseTime, bool isUnlocked)
        : m_isActive(isActive), m_boosterType(boosterType), m_purchaseTime(purchaseTime), m_isUnlocked(isUnlocked) {}
    // The job is finished and its cards can be collected.
    bool IsActive() const { return m_isActive; }
    // An index into the balance tables' forge boosters.
    int BoosterType() const { return m_boosterType; }
    // UTC.
    savefile::DateTime PurchaseTime() const { return m_purchaseTime; }
    bool IsUnlocked() const { return m_isUnlocked; }
    // Read from the current balance tables, so a change of the interval moves a running job's
    // end. Nothing, with a logged error, when the tables hold no booster of this type.
    std::optional<savefile::TimeSpan> BoosterDuration() const;
    std::optional<savefile::DateTime> FinishJobTime() const;

   private:
    bool m_isActive;
    int m_boosterType;
    savefile::DateTime m_purchaseTime;
    bool m_isUnlocked;
  };

  // Replaces the forge list; sets ForgeCount when the section holds it.
  bool FromBackendData(std::string_view key, const backend::Document& data);
  void Refresh(std::function<void()> onRefresh = {});

  const std::vector<ForgeData>& ForgeList() const { return m_forgeList; }
  int ForgeCount() const { return m_forgeCount; }

 private:
  std::vector<ForgeData> m_forgeList;
  int m_forgeCount = 0;
};

}  // namespace Game::Backend::DataModels
