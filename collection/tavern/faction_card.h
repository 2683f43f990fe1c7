#pragma once
// The first card of each faction tab of the hero grid: the faction's background, flag, icon and
// name; a tap opens the faction's description.

#include <functional>

#include "foundation/faction.h"
#include "platform/engine/handle.h"
#include "platform/services/audio.h"
#include "platform/ui/label.h"
#include "platform/ui/pointer.h"
#include "platform/ui/sprite.h"

class FactionCard : public engine::Component, public ui::PointerHandler {
 public:
  std::function<void(Faction)> onShowDescription;
  engine::Handle<ui::Sprite> icon, flag, factionBG;
  engine::Handle<ui::Label> labelFaction;
  services::AudioClipRef clickSound;

  ::Faction Faction() const { return m_faction; }
  void SetVisuals(int i);
  void OnClick() override;

 private:
  ::Faction m_faction = ::Faction::YELLOW;
};
