#pragma once
// One faction plate above the hero team: the faction a full team counts as (the selected plate)
// or one it could count as instead.

#include "foundation/faction.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/ui/sprite.h"

class FactionPlate : public engine::Component {
 public:
  engine::Handle<ui::Sprite> plateSprite, bgSprite, iconSprite;

  ::Faction Faction() const { return m_faction; }
  bool isSelected() const { return m_selected; }
  void UpdateView(bool isSelected, ::Faction faction);

 private:
  ::Faction m_faction = ::Faction::NEUTRAL;
  bool m_selected = false;
};
