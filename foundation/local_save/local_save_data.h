#pragma once
// The one holder of the local save, reached from anywhere: LocalSaveData::LocalData() and
// LocalSaveData::TutorialData(). Both objects belong to the current world and are built on the
// first use of either, LocalData first, each for the world's data folder at that moment.

#include "foundation/local_save/local_data.h"
#include "foundation/local_save/tutorial_data.h"

class LocalSaveData {
 public:
  static ::LocalData& LocalData();
  static ::TutorialData& TutorialData();

 private:
  struct Holder;
  static Holder& Get();
};
