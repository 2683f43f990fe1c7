#pragma once
// The device's own settings and timestamps, one saved value per tag of "LocalSave.bytes". Every
// getter reads the file and every setter writes it at once; nothing is cached and nothing waits
// for shutdown.
//
// Date-times keep the clock they were written with: the local clock for every one of them except
// VideoRewardTime (universal clock); ComboGeneratedTime and NewsDate hold a local date at
// midnight, CaravanLastRefreshedTime the backend's time as it came.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/saved_values/persistent_data.h"
#include "platform/savefile/date_time.h"

class LocalData {
 public:
  static constexpr std::string_view fileName = "LocalSave.bytes";

  // Builds the 22 saved values in the file's tag order; reads and writes nothing.
  LocalData();

  savefile::DateTime FirstAccessTime() const { return firstAccessTime.PersistentData(); }
  void SetFirstAccessTime(savefile::DateTime value) { firstAccessTime.SetPersistentData(value); }
  bool HasShownRate() const { return hasShownRate.PersistentData(); }
  void SetHasShownRate(bool value) { hasShownRate.SetPersistentData(value); }
  bool HasFirstAccess() const { return isFirstAccess.PersistentData(); }
  void SetHasFirstAccess(bool value) { isFirstAccess.SetPersistentData(value); }
  bool CanSaveBattery() const { return battery.PersistentData(); }
  void SetCanSaveBattery(bool value) { battery.SetPersistentData(value); }
  bool CanNotify() const { return notification.PersistentData(); }
  void SetCanNotify(bool value) { notification.SetPersistentData(value); }
  bool CanShowShadows() const { return canShowShadows.PersistentData(); }
  void SetCanShowShadows(bool value) { canShowShadows.SetPersistentData(value); }
  std::string ChosenLanguage() const { return language.PersistentData(); }
  void SetChosenLanguage(const std::string& value) { language.SetPersistentData(value); }
  float SfxVolume() const { return sfxVolume.PersistentData(); }
  void SetSfxVolume(float value) { sfxVolume.SetPersistentData(value); }
  float MusicVolume() const { return musicVolume.PersistentData(); }
  void SetMusicVolume(float value) { musicVolume.SetPersistentData(value); }
  savefile::DateTime VideoRewardTime() const { return videoRewardTime.PersistentData(); }
  void SetVideoRewardTime(savefile::DateTime value) { videoRewardTime.SetPersistentData(value); }
  savefile::DateTime RewardDateTime() const { return rewardDateTime.PersistentData(); }
  void SetRewardDateTime(savefile::DateTime value) { rewardDateTime.SetPersistentData(value); }
  savefile::DateTime ComboGeneratedTime() const { return comboGeneratedTime.PersistentData(); }
  void SetComboGeneratedTime(savefile::DateTime value) { comboGeneratedTime.SetPersistentData(value); }
  bool IsComboPackAvailable() const { return isComboPackAvailable.PersistentData(); }
  void SetIsComboPackAvailable(bool value) { isComboPackAvailable.SetPersistentData(value); }
  std::int32_t ComboPack() const { return comboPack.PersistentData(); }
  void SetComboPack(std::int32_t value) { comboPack.SetPersistentData(value); }
  bool CanShowPromoAlert() const { return canShowPromoAlert.PersistentData(); }
  void SetCanShowPromoAlert(bool value) { canShowPromoAlert.SetPersistentData(value); }
  savefile::DateTime StarterPackLastShownTime() const { return starterPackLastShownTime.PersistentData(); }
  void SetStarterPackLastShownTime(savefile::DateTime value) { starterPackLastShownTime.SetPersistentData(value); }
  savefile::DateTime CaravanLastRefreshedTime() const { return caravanLastRefreshedTime.PersistentData(); }
  void SetCaravanLastRefreshedTime(savefile::DateTime value) { caravanLastRefreshedTime.SetPersistentData(value); }
  // Never answers "no list": a missing list is first written as an empty one. The list returned
  // is the caller's copy; a change reaches the file only through SetNewCardsID.
  std::vector<std::int32_t> NewCardsID();
  void SetNewCardsID(const std::vector<std::int32_t>& value) { recentCardsID.SetPersistentData(value); }
  savefile::DateTime NewsDate() const { return newsDate.PersistentData(); }
  void SetNewsDate(savefile::DateTime value) { newsDate.SetPersistentData(value); }
  std::string NewsDescription() const { return newsDescription.PersistentData(); }
  void SetNewsDescription(const std::string& value) { newsDescription.SetPersistentData(value); }
  std::int32_t LocalizationVersion() const { return localizationVersion.PersistentData(); }
  void SetLocalizationVersion(std::int32_t value) { localizationVersion.SetPersistentData(value); }
  std::string DeviceId() const { return deviceId.PersistentData(); }
  void SetDeviceId(const std::string& value) { deviceId.SetPersistentData(value); }

  // Empties the list of new cards; a missing or empty list is left as it is (nothing written).
  void ClearNewCards();

 private:
  DateTimePersistentData firstAccessTime;
  BoolPersistentData hasShownRate;
  BoolPersistentData isFirstAccess;
  BoolPersistentData battery;
  BoolPersistentData notification;
  BoolPersistentData canShowShadows;
  StringPersistentData language;
  FloatPersistentData sfxVolume;
  FloatPersistentData musicVolume;
  DateTimePersistentData videoRewardTime;
  DateTimePersistentData rewardDateTime;
  DateTimePersistentData comboGeneratedTime;
  BoolPersistentData isComboPackAvailable;
  IntPersistentData comboPack;
  BoolPersistentData canShowPromoAlert;
  DateTimePersistentData starterPackLastShownTime;
  DateTimePersistentData caravanLastRefreshedTime;
  IntListPersistentData recentCardsID;
  DateTimePersistentData newsDate;
  StringPersistentData newsDescription;
  IntPersistentData localizationVersion;
  StringPersistentData deviceId;
};
