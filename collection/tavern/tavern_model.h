#pragma once
// The tavern's data side: the grid's card objects, the heroes the player could still buy, and
// the team's save with "CHANGE_TEAM".

#include <functional>
#include <vector>

#include "collection/hero_info/hero_description_handler.h"
#include "collection/tavern/tavern_element.h"
#include "foundation/faction.h"
#include "platform/backend/request.h"
#include "platform/engine/handle.h"


class TavernModel : public TavernElement {
 public:
  engine::Handle<HeroDescriptionHandler> heroDescription;
  // The grid's card objects (each carries a DragDropHeroCard), in creation order.
  std::vector<engine::Handle<engine::GameObject>> heroesList;

  HeroDescriptionHandler* HeroDescription() const { return heroDescription.Get(); }
  // The ids of the catalogue's heroes the player does not own, blocked ones left out, in
  // catalogue order.
  std::vector<int> NotOwnedHeroes() const;

  // Sends the team as the surfaces hold it now with `faction`. A refused save shows
  // `SomethingWrong`, whose button leaves the screen; the stored team stays as it was.
  void SaveHeroesData(Faction faction, bool canChangeScene, std::function<void(Faction)> callback);
  // Back to the arena when it sent the player here, else to the main screen.
  void ChangeScene();
  // The reply of "CHANGE_TEAM"; exposed for the tests that feed replies the service would not send.
  bool OnSaveReply(const backend::Reply& reply, Faction faction, bool canChangeScene,
                   const std::function<void(Faction)>& callback);
};
