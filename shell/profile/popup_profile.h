#pragma once
// The profile popup: the player's name, kingdom level and its bar, favourite card, total rank
// stars, victories and defeats, cards found out of those available, and the average levels of the
// hero team and of the current deck. Read-only. The popup service makes it once per scene and
// shows the same object again; the name, level and favourite card are read at every showing, the
// record below them only at the first.

#include <string>

#include "foundation/popups/modals.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/ui/label.h"
#include "platform/ui/sprite.h"

class PopupProfile : public engine::Component, public IClosable {
 public:
  engine::Handle<ui::Label> playerNameLabel, totalStarsLabel, levelLabel;
  engine::Handle<ui::Sprite> levelBarSprite;
  engine::Handle<ui::Label> victoriesLabel, defeatsLabel, favoriteCardLabel, cardsFoundLabel, teamPowerLabel,
      deckPowerLabel;

  // Hides the popup itself (the popup service's presence marker recomputes its flag).
  void ClosePopup() override;

  // "N1": one decimal, a point before it and a comma between thousands, whatever the machine's
  // locale says.
  static std::string FormatN1(double value);
  // The favourite card's name, or "-" for none or for an id the catalogue does not hold.
  static std::string FavoriteCardName(int cardId);

  void OnEnable() override;
  void LateUpdate() override;

  static void DeclareMethods(engine::MethodTable& m);

 private:
  void ShowRecord();
  bool m_recordShown = false;
};
