#pragma once
// The tutorial's progress, the one tag "tutorialPart" of "TutorialData.bytes".

#include <cstdint>
#include <string_view>

#include "foundation/saved_values/persistent_data.h"

class TutorialData {
 public:
  static constexpr std::string_view fileName = "TutorialData.bytes";

  TutorialData();

  // The part the player has reached. A part never written reads as 0, and that 0 is written
  // first, so the file holds the tag from the first read on.
  std::int32_t TutorialPart();
  void SetTutorialPart(std::int32_t value) { tutorialPart.SetPersistentData(value); }

 private:
  IntPersistentData tutorialPart;
};
