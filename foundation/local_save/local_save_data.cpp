/*
 * Makes both save objects in one step, inside a per-world holder that the two accessors share.
 */
#include "foundation/local_save/local_save_data.h"

#include <optional>

#include "platform/engine/world.h"

struct LocalSaveData::Holder {
  // Empty until Get fills them, so creating the holder builds neither object.
  std::optional<::LocalData> localData;
  std::optional<::TutorialData> tutorialData;
};

LocalSaveData::Holder& LocalSaveData::Get() {
  Holder& holder = engine::WorldStatic<Holder>::Get();
  // Testing one is enough, as both are filled together.
  if (!holder.localData) {
    holder.localData.emplace();
    holder.tutorialData.emplace();
  }
  return holder;
}

::LocalData& LocalSaveData::LocalData() { return *Get().localData; }
::TutorialData& LocalSaveData::TutorialData() { return *Get().tutorialData; }
