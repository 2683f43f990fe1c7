/*
 * Parses the caravan section into two times, a video flag and a fixed set of slots, and works out
 * how long the present offer still lasts. Refresh asks for the section and hands the reply to
 * FromBackendData, which fills each slot through SetHeroID so that the definition comes with the
 * id. RemainingTime combines the parsed renewal time with the balance tables and the service
 * clock, so it is meaningful only once a section has been read.
 */
#include "data/models/caravan_data.h"

#include <string>

#include "data/local_game_data.h"
#include "data/player_data_request.h"
#include "data/section_reader.h"
#include "data/service_clock.h"

namespace Game::Backend::DataModels {

// Id and definition change together here, so HeroStats cannot go on describing an earlier hero.
void CaravanData::CaravanSlot::SetHeroID(int heroId) {
  m_heroId = heroId;
  m_heroStats = FindHeroDefinition(heroId).definition;
}

bool CaravanData::FromBackendData(std::string_view key, const backend::Document& data) {
  SectionReader in("CaravanData", key);
  auto s = in.Section(data, key);
  if (!s) return false;
  auto refreshed = in.Date(*s, "refreshedTime");
  if (!refreshed) return false;
  m_lastRefreshedTime = *refreshed;
  auto video = in.Date(*s, "videoWatchedAt");
  if (!video) return false;
  m_videoCooldown = *video;
  auto canUseVideo = in.Bool(*s, "canUseVideo");
  if (!canUseVideo) return false;
  m_canUseVideo = *canUseVideo;

  auto elements = in.Records(*s, "slots");
  if (!elements) return false;
  // Elements beyond the third are ignored. With fewer than three the old slots stay, although the
  // times and the flag read above are already stored.
  if (elements->size() < kSlots) {
    in.Fail("\"slots\" holds " + std::to_string(elements->size()) + " of the " + std::to_string(kSlots) + " slots");
    return false;
  }
  std::array<CaravanSlot, kSlots> slots;
  for (std::size_t i = 0; i < kSlots; ++i) {
    const auto& e = (*elements)[i];
    auto heroId = in.Truncated(e, "heroID");
    if (!heroId) return false;
    // A chest or a never-filled slot is shown without a definition, so only a hero must have one.
    if (*heroId != kChest && *heroId != kNeverFilled && !FindHeroDefinition(*heroId).known) {
      in.Fail("slot " + std::to_string(i) + " offers hero " + std::to_string(*heroId) + ", which has no definition");
      return false;
    }
    auto active = in.Bool(e, "isActive");
    if (!active) return false;
    slots[i].SetHeroID(*heroId);
    slots[i].isActive = *active;
  }
  m_slots = slots;
  return true;
}

void CaravanData::Refresh(std::function<void()> onRefresh) {
  RequestPlayerSection(
      backend::events::section::kCaravan,
      [this](std::string_view key, const backend::Document& data) { return FromBackendData(key, data); },
      std::move(onRefresh));
}

savefile::TimeSpan CaravanData::RemainingTime() const {
  // Renewed at 10:00 with an interval of 4 hours, this gives 30 minutes at 13:30 and minus 30
  // minutes at 14:30.
  return (m_lastRefreshedTime + LocalGameData::MetaData().CaravanRefreshInterval()) - ServiceClock::UtcNow();
}

}  // namespace Game::Backend::DataModels
