#pragma once
// The blacksmith's flow: the screen's start, the five forge widgets and their wiring, the lock
// rules, the unlocks, the selection of a forge, the passes that derive each forge's state from
// its record, the refresh loop and leaving.

#include <array>
#include <vector>

#include "collection/blacksmith/blacksmith_element.h"
#include "collection/blacksmith/forge_obj.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"
#include "platform/ui/button.h"

class BlacksmithController : public BlacksmithElement {
 public:
  // The forge selector buttons, by forge number; child 0 of each is its selection highlight.
  std::array<engine::Handle<ui::Button>, 5> smithBtns;

  engine::Routine InitForges();
  void CheckForgeBlockedStatus(int i, ForgeObj& forge);
  void OnClickedUnlock(int forge, int cost);
  void ConfirmUnlockForge() { UnlockForge(-1); }
  // -1: the forge that was selected when the payment was confirmed, with the unlock burst.
  void UnlockForge(int i);
  void OnClickedSmith(int smithIndex);
  void UpdateForgeInfos();
  engine::Routine WaitUpdateInfos();
  void OnForgeCompleted();
  void OnClickedExit();

  const std::array<engine::Handle<ui::Button>, 5>& SmithButtons() const { return smithBtns; }
  const std::vector<engine::Handle<ForgeObj>>& ForgeObjList() const { return _forgeObjList; }
  int CurForge() const { return m_curForge; }
  void SetCurForge(int forge) { m_curForge = forge; }
  ForgeObj* Forge(int i) const;

  void Start() override;
  void OnDisable() override;

 private:
  std::vector<engine::Handle<ForgeObj>> _forgeObjList;
  engine::RoutineHandle updateInfos;
  int _refreshCount = 0;
  int m_curForge = 0;
};
