#pragma once
// The chosen faction's skill: a card played once, on the first slot of the local grid, when the
// match starts.

#include <vector>

#include "platform/engine/asset_ref.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

class MatchFSM;

class FactionSkillController : public engine::Component {
 public:
  engine::Handle<MatchFSM> matchFSM;
  // The skill card of each faction by its value; the neutral faction has none.
  std::vector<engine::AssetRef<engine::GameObject>> factionSkillCard;
  engine::Handle<engine::GameObject> cardSlot;
  engine::Handle<engine::GameObject> choosenCard;

  void OnGameStart();
  void Start() override;

 private:
  engine::EventId m_startId = 0;
};
