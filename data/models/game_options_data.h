#pragma once
// An options record kept in the registry for its shape; the device's settings live in the local
// save, so nothing fills or reads it.

#include <string>

namespace Game::Backend::DataModels {

class GameOptionsData {
 public:
  std::string ChosenLanguage;
  float SfxVolume = 0;
  float MusicVolume = 0;
  bool CanSaveBattery = false;
  bool CanNotify = false;
  bool CanShowShadows = false;
};

}  // namespace Game::Backend::DataModels
