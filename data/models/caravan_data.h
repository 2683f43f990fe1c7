#pragma once
// The caravan's three-slot market of heroes for hire (a slot may hold a chest instead), its last
// renewal and the video that renews it early.

#include <array>
#include <functional>
#include <string_view>

#include "data/definitions.h"
#include "platform/backend/document.h"
#include "platform/savefile/date_time.h"

namespace Game::Backend::DataModels {

class CaravanData {
 public:
  static constexpr int kSlots = 3;
  // The hero id of a slot that holds a chest, and of a slot never filled.
  static constexpr int kChest = 999;
  static constexpr int kNeverFilled = -1;

  class CaravanSlot {
   public:
    CaravanSlot() = default;
    int HeroID() const { return m_heroId; }
    // Looks the definition up at once; a chest or a never-filled slot has none.
    void SetHeroID(int heroId);
    const DefinitionHandle& HeroStats() const { return m_heroStats; }
    // The slot can still be bought; a bought slot stays, inactive, until the next renewal.
    bool isActive = true;

   private:
    int m_heroId = kNeverFilled;
    DefinitionHandle m_heroStats;
  };

  // Replaces the renewal time, the video state and the three slots (the first three elements of
  // "slots"; fewer is a malformed section).
  bool FromBackendData(std::string_view key, const backend::Document& data);
  void Refresh(std::function<void()> onRefresh = {});

  const std::array<CaravanSlot, kSlots>& caravanSlots() const { return m_slots; }
  // UTC.
  savefile::DateTime LastRefreshedTime() const { return m_lastRefreshedTime; }
  savefile::DateTime VideoCooldown() const { return m_videoCooldown; }
  bool CanUseVideo() const { return m_canUseVideo; }
  // Time left until the next renewal by the service's clock; negative once it is due.
  savefile::TimeSpan RemainingTime() const;

 private:
  std::array<CaravanSlot, kSlots> m_slots;
  savefile::DateTime m_lastRefreshedTime;
  savefile::DateTime m_videoCooldown;
  bool m_canUseVideo = false;
};

}  // namespace Game::Backend::DataModels
