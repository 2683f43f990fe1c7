#pragma once
// The level-up popup: it grows in with a sound and shows the new kingdom level and the new bonus.
// The currency model opens it while it applies new player experience and raises OnChangeMoney
// right after, so the popup takes the level from that one change and then lets go of the model.

#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/ui/label.h"

class LevelUpFeedback : public engine::Component {
 public:
  // How long the panel takes to grow in.
  static constexpr float kGrowSeconds = 0.2f;

  engine::Handle<engine::GameObject> levelUpPopup;  // the panel that grows in
  engine::Handle<ui::Label> levelLabel;
  engine::Handle<ui::Label> goldLabel, diamondLabel, heroExpLabel;

  // One-shot OnChangeMoney handler: the first change after a showing writes the level.
  void RefreshLevelDisplay(int gold, int diamond, int heroExp, int playerLevel, int playerExp);
  // The close button's action: hides the popup.
  void CloseFeedback();
  // Binds the popup to the next currency change and shows the current bonus. Showing runs it; a
  // level rise while the popup is still up runs it again, since showing a shown popup enables
  // nothing.
  void Arm();

  void OnEnable() override;
  void OnDisable() override;

  static void DeclareMethods(engine::MethodTable& m);
};

namespace shell {

// Opens the level-up popup and reports the new level whenever the currency model says the
// player's level rose. Call once per world.
void ListenToLevelUps();

}  // namespace shell
