#pragma once
// The widget of one forge: it draws its state (idle, forging, ready to collect, locked), runs its
// own one-second countdown while a booster is being forged, prices the rush from the time left
// and reports its buttons through its callbacks. The blacksmith screen drives its state; only the
// selected forge's widget is shown, and only a shown widget counts down.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/animation.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/savefile/date_time.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/sprite.h"

class ForgeObj : public engine::Component {
 public:
  enum class ForgeStatus { IDLE = 0, FORGING = 1, COMPLETED = 2, BLOCKED = 3 };

  std::function<void()> onClickForge;
  std::function<void()> onClickSell;
  std::function<void(int cost)> onClickFinish;
  std::function<void()> onClickCollect;
  std::function<void(int forge, int cost)> onClickUnlock;
  std::function<void()> onForgeCompleted;

  engine::Handle<ui::Label> forgeName;
  engine::Handle<ui::Button> btnUpgrade;
  engine::Handle<engine::GameObject> forgeContainer;
  engine::Handle<ui::Button> btnForge;
  std::vector<engine::Handle<ui::Sprite>> forgeActiveSprites;
  engine::Handle<ui::Button> btnFinishNow;
  engine::Handle<ui::Label> timeLabel;
  engine::Handle<ui::Label> diamondsLabel;
  engine::Handle<engine::ParticleSystem> diamondParticles;
  const std::array<std::string, 4> boosterSpriteNames = {"fogo do booster 1", "fogo do booster 2",
                                                         "fogo do booster 3", "fogo do booster 4"};
  std::vector<engine::Color> boosterColors;
  engine::Handle<engine::GameObject> collectContainer;
  std::array<engine::Handle<engine::GameObject>, 2> cardPacks;
  engine::Handle<ui::Button> btnCollect;
  engine::Handle<ui::Button> forgeUnblockButton;
  std::vector<engine::Handle<engine::GameObject>> smiths;
  engine::Handle<ui::Label> unblockLabel, goldLabel, diamondLabel, rankLabel;

  ForgeStatus CurrentForgeStatus() const { return _forgeStatus; }
  // Always redraws, also when the state does not change.
  void SetCurrentForgeStatus(ForgeStatus status);
  // Stores the job's end and the whole seconds to it by the service's clock and, when shown,
  // starts the countdown afresh (a running one is replaced).
  void BeginUpdateTime(savefile::DateTime unlockDT);
  void UpdateTime();
  void CheckForgeStatus();
  void ActivateForgeState(engine::GameObject* target);

  int DiamondsCost() const { return diamondsCost; }
  // Never below 1: no rush is offered for nothing.
  void SetDiamondsCost(int cost);
  int TotalSeconds() const { return totalSeconds; }
  int UnlockCost() const { return unlockCost; }
  savefile::DateTime UnlockDT() const { return unlockDT; }

  ui::Label* ForgeName() const { return forgeName.Get(); }
  ui::Button* ForgeButton() const { return btnForge.Get(); }
  ui::Button* UpgradeButton() const { return btnUpgrade.Get(); }
  ui::Button* FinishNowButton() const { return btnFinishNow.Get(); }
  ui::Button* CollectButton() const { return btnCollect.Get(); }
  ui::Button* UnlockButton() const { return forgeUnblockButton.Get(); }
  ui::Label* SmithTimeLabel() const { return m_smithTimeLabel.Get(); }
  void SetSmithTimeLabel(ui::Label* label) { m_smithTimeLabel = label; }
  int ForgeNumber() const { return m_forgeNumber; }
  void SetForgeNumber(int number) { m_forgeNumber = number; }

  void OnClickedForge();
  void OnClickedUpgrade();
  void OnClickedFinish();
  void OnClickedCollect();
  void OnClickedUnlock();

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  // The booster the drawing follows: 1 in the first play, else the player's record's.
  int BoosterTypeForDrawing() const;
  engine::Routine WaitUpdateTime();
  void StopCountdown();

  ForgeStatus _forgeStatus = ForgeStatus::IDLE;
  engine::RoutineHandle updateTimeRoutine;
  savefile::DateTime unlockDT;
  int unlockCost = 0;
  int diamondsCost = 1;
  int totalSeconds = 0;
  engine::Handle<ui::Label> m_smithTimeLabel;
  int m_forgeNumber = 0;
};
