#pragma once
// The quests badge: shown while some quest can be collected, with their number. The screens that
// show it and the quests popup, after each collect, ask it to count again.

#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/ui/label.h"

class QuestsAlert : public engine::Component {
 public:
  engine::Handle<engine::GameObject> questsAlertIcon;
  engine::Handle<ui::Label> questsLabel;  // optional

  // Recounts and redraws the badge. Before the achievement list has come (or when it is empty)
  // the badge is left as it is.
  void CheckQuestsAlert();
  // The quests that can be collected now: achievements not earned whose series' progress
  // reaches their target, and daily missions not earned whose row would be collectable. Both
  // follow the rows' rule, so a target of 0 never counts.
  static int CollectableCount();

  void Start() override { CheckQuestsAlert(); }
};
