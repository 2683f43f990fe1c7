#pragma once
// One tile of the deck editor: a frame holding one card widget, with the number of copies it
// stands for, a stack badge and a new-card badge. The editor moves tiles between the collection,
// the deck slots and the selection grid; the tile itself only shows what it is told.

#include <array>
#include <functional>
#include <string>

#include "platform/engine/animation.h"
#include "platform/engine/asset_ref.h"
#include "battle/widgets/action_card.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/services/audio.h"
#include "platform/ui/collider.h"
#include "platform/ui/label.h"
#include "platform/ui/pointer.h"
#include "platform/ui/sprite.h"
#include "platform/ui/widget.h"


class DeckCard : public engine::Component, public ui::PointerHandler {
 public:
  // The stack badge's names for 2, 3 and 4 copies.
  using VolumeNames = std::array<std::string, 3>;

  // The tap on the tile; the editor sends it to the card options popup.
  std::function<void(DeckCard&, ActionCard&)> OnClickedCard;
  engine::AssetRef<engine::GameObject> cardWidgetTemplate;
  engine::Handle<engine::GameObject> amountObj;
  engine::Handle<ui::Label> amountLabel;
  services::AudioClipRef clickSound;
  engine::Handle<engine::GameObject> newText;
  engine::Handle<ui::Sprite> cardsPackSprite;
  VolumeNames cardsVolumeSpriteNames;
  engine::Handle<ui::Widget> mWidget;
  engine::Handle<ActionCard> CurrentActionCard;
  engine::Handle<ui::BoxCollider> ThisBoxCollider;
  engine::Handle<engine::Animator> ThisAnimator;
  // The tile's place among the tiles of its screen, so the collection keeps one order however
  // often tiles leave it and come back.
  int creationOrder = 0;

  int CardID() const { return _cardID; }
  // Also names the tile's object "DeckCard" and the id with at least two digits.
  void SetCardID(int id);
  engine::GameObject* NewText() const { return newText.Get(); }
  // True while the tile is in the collection, where it offers the use action.
  bool CanShowUse() const;
  std::string AmountText() const;

  void InitCard(int id, int width, int height, std::function<void(DeckCard&, ActionCard&)> callback,
                const VolumeNames& cardsVolume);
  void OnClickSelf();
  // The tile takes the size of `parent`'s widget when one is given; the card widget re-anchors.
  void SetWidgetSize(engine::GameObject* parent);
  void ShowAmount(bool active);
  // From 1 to 4 copies: the badge shows for more than one.
  void UpdateAmount(int amount);

  void Awake() override;
  void OnClick() override { OnClickSelf(); }

 private:
  int _cardID = 0;
};
