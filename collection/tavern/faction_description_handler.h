#pragma once
// The faction description popup of the tavern: the faction's name in its colour, its flag and
// icon, and its skill. It sets the popup service's open flag itself and hides its own object.

#include <string>
#include <vector>

#include "foundation/faction.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/ui/label.h"
#include "platform/ui/sprite.h"

class FactionDescriptionHandler : public engine::Component {
 public:
  std::vector<engine::Handle<ui::Sprite>> icons, flags;
  engine::Handle<ui::Label> title, body;
  std::string factionColorName;

  void ShowDescription(Faction faction);
  void Close();
  void Update() override;
};
