#include "foundation/local_save/tutorial_data.h"

TutorialData::TutorialData() : tutorialPart(fileName, "tutorialPart") {}

std::int32_t TutorialData::TutorialPart() {
  if (tutorialPart.PersistentData() == -1) tutorialPart.SetPersistentData(0);
  const std::int32_t part = tutorialPart.PersistentData();
  // Still -1 only when the write above failed (it was logged): the part is 0 all the same.
  return part == -1 ? 0 : part;
}
