#pragma once
// The arena's back, edit-cards and edit-team buttons (all disabled in the tutorial); the device's
// back key acts as the back button.

#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/ui/button.h"

class SimpleMatchMaker;

class MatchMakingHandler : public engine::Component {
 public:
  engine::Handle<SimpleMatchMaker> simpleMatchMaker;
  engine::Handle<ui::Button> btnEditCard, btnEditTeam, btnBack;

  void OnClickBack();
  void OnClickEditCard();
  void OnClickEditTeam();

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

  static void DeclareMethods(engine::MethodTable& m);
};
