#pragma once
// The heading bar at the top of the meta screens: gold, diamonds, the player (kingdom) level with
// the progress inside it, and the back, store, profile and kingdom-level buttons. It hears the
// currency model only while shown. The currency fly-out aims at its containers; the tutorial
// writes scripted amounts into it and gives its buttons back.

#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/ui/button.h"
#include "platform/ui/event_delegate.h"
#include "platform/ui/label.h"
#include "platform/ui/sprite.h"

class HeadingUI : public engine::Component {
 public:
  // The screen's own back action; when valid the back button runs it instead of routing to the
  // main screen.
  ui::EventDelegate btnBackCallback;
  engine::Handle<ui::Button> btnBack, btnProfile, btnStore, btnKingdomLevel;
  engine::Handle<engine::GameObject> storeAlertIcon;
  engine::Handle<engine::GameObject> goldContainer, diamondContainer, levelContainer;
  engine::Handle<ui::Label> gold, diamond, levelLabel;
  engine::Handle<ui::Sprite> levelBarSprite;

  engine::GameObject* GoldContainer() const { return goldContainer.Get(); }
  engine::GameObject* DiamondContainer() const { return diamondContainer.Get(); }
  engine::GameObject* LevelContainer() const { return levelContainer.Get(); }
  ui::Button* KingdomLevelButton() const { return btnKingdomLevel.Get(); }

  // The currency model's OnChangeMoney handler, also fed scripted amounts by the tutorial.
  void RefreshMoneyDisplay(int gold, int diamond, int heroExp, int playerLevel, int playerExp);
  // Gives the back and store buttons back (true) or takes them away (false).
  void ActivateButtons(bool active);
  void OnClickedBack();
  void OnClickedStore();
  void OnClickedProfile();
  // Quits the application; a screen may bind it to a control of its own.
  void ExitConfirm();

  // The progress inside the current level, 0..1 once the sprite clamps it.
  static float LevelFill(int playerLevel, int playerExp);

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

  static void DeclareMethods(engine::MethodTable& m);

 private:
  // Makes the scene's store early, hidden, so its weekend combo-pack rule runs as the screen
  // opens and the badge can show at once.
  void PrepareStore();
};
