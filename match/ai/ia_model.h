#pragma once
// The computer opponent's configuration, set on its template: the alternative teams (faction, six
// hero ids, a deck of card templates), the names it may show, the anchors of its cards and the
// levels computed when the opponent starts.

#include <string>
#include <vector>

#include "battle/heroes/hero_model.h"
#include "foundation/faction.h"
#include "platform/engine/asset_ref.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

class IAModel : public engine::Component {
 public:
  struct IATeam {
    Faction faction = Faction::YELLOW;
    std::vector<int> heroListID;                           // six hero ids by slot
    std::vector<engine::AssetRef<engine::GameObject>> deck;  // card templates
  };

  int IACardLevel = 0;
  int IAHeroLevel = 0;
  std::vector<Hero> heroTeam;
  std::vector<engine::Handle<engine::GameObject>> cardSlots;
  std::vector<IATeam> configuration;
  std::vector<std::string> playerName;
  int randomConfiguration = 0;

  // The team drawn on creation, or null when none is configured.
  const IATeam* ChosenTeam() const;

  // Draws the team and builds heroTeam from it.
  void Awake() override;
};
