/*
 * Ties each saved value to its tag in the one save file, and handles the new-card list, the one
 * value here that can be absent as well as empty.
 */
#include "foundation/local_save/local_data.h"

// The tags are the keys of values already on disk, so renaming one would cut the setting off from
// what was saved. Several differ from the member's name in case or by a leading underscore.
LocalData::LocalData()
    : firstAccessTime(fileName, "firstAccessTime"),
      hasShownRate(fileName, "hasShownRate"),
      isFirstAccess(fileName, "isFirstAccess"),
      battery(fileName, "Battery"),
      notification(fileName, "Notification"),
      canShowShadows(fileName, "canShowShadows"),
      language(fileName, "Language"),
      sfxVolume(fileName, "SfxVolume"),
      musicVolume(fileName, "MusicVolume"),
      videoRewardTime(fileName, "videoRewardTime"),
      rewardDateTime(fileName, "rewardDateTime"),
      comboGeneratedTime(fileName, "comboGeneratedTime"),
      isComboPackAvailable(fileName, "isComboPackAvailable"),
      comboPack(fileName, "comboPack"),
      canShowPromoAlert(fileName, "canShowPromoAlert"),
      starterPackLastShownTime(fileName, "starterPackLastShownTime"),
      caravanLastRefreshedTime(fileName, "caravanLastRefreshedTime"),
      recentCardsID(fileName, "recentCardsID"),
      newsDate(fileName, "_newsDate"),
      newsDescription(fileName, "_newsDescription"),
      localizationVersion(fileName, "_localizationVersion"),
      deviceId(fileName, "_deviceId") {}

std::vector<std::int32_t> LocalData::NewCardsID() {
  // Only an absent list is written; an empty one already counts as present.
  if (!recentCardsID.PersistentData()) recentCardsID.SetPersistentData(std::vector<std::int32_t>{});
  // Read back from the file, as every value is; should the write have failed, the caller still
  // gets the empty list it was promised.
  return recentCardsID.PersistentData().value_or(std::vector<std::int32_t>{});
}

void LocalData::ClearNewCards() {
  std::optional<std::vector<std::int32_t>> cards = recentCardsID.PersistentData();
  // The absent case is tested first, because the optional may not be dereferenced without a value.
  if (!cards || cards->empty()) return;
  // This empties only the copy just read; the file changes with the next line.
  cards->clear();
  recentCardsID.SetPersistentData(cards);
}
