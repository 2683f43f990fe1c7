#pragma once
// One side of a battle: the local player, the remote player or the computer opponent. The client
// that plays a side creates its participant over the network; the participant announces who it is
// to every client ("AllocatePlayer", buffered, so a late joiner seats it too), is seated at the
// battle table and, when the table sets the match up, spawns its six heroes on its own client.

#include <string>
#include <vector>

#include "battle/definitions/enums.h"
#include "foundation/faction.h"
#include "battle/heroes/hero_model.h"
#include "platform/engine/handle.h"
#include "platform/realtime/network_behaviour.h"

class IAModel;
class TableController;

class GuildPlayer : public realtime::NetworkBehaviour {
 public:
  // The network template of a participant.
  static constexpr const char* kTemplate = "GuildPlayer";
  // The user id a computer opponent announces.
  static constexpr const char* kComputerUserId = "IA Player";
  static constexpr int kMinRanking = 1;
  static constexpr int kMaxRanking = 50;
  // The hero id of a team place that holds no hero: no hero spawns there.
  static constexpr int kNoHero = -1;

  std::string UserID;
  std::vector<Hero> heroList;
  bool isMaster = false;
  int testIndex = 0;
  bool IsLocal = false;
  bool isMine = false;
  bool IsHuman = true;
  std::string playerName = "playername";
  Faction faction = Faction::YELLOW;
  engine::Handle<TableController> tableController;
  int rankingValue = 0;
  engine::Handle<IAModel> iaModel;

  void SetupAsIA(IAModel* model);
  void OnlinePlayerAllocation(int tableSlot);
  // Announced values out of range (a faction outside the enumeration, a rank outside 1 to 50)
  // become yellow and are clamped, with a logged error.
  void AllocatePlayer(int tableSlot, const std::string& m_playerName, Faction m_faction, const std::string& userID,
                      int ranking);
  void SetHeroes();
  void RpcSetHeroes();
  void SetAsServer();
  void SetHeroList(const std::vector<Hero>* overrideList);
  void InstantiateHeroes();

  // Whether this client created the participant's object (a computer's, too): its network view
  // is owned here, or it has none, being a local copy outside a room.
  bool OwnedHere() const;
  // True once this participant's heroes were spawned here.
  bool HeroesSpawned() const { return m_spawned; }

  void Awake() override;
  void OnNetworkInstantiate(const realtime::MessageInfo& info) override;

  static void DeclareMethods(engine::MethodTable& m);

 private:
  // The wire forms: the faction travels as its number, and only the participant's owner speaks
  // for it.
  void OnAllocatePlayer(int tableSlot, const std::string& name, int faction, const std::string& userID, int ranking);
  void OnRpcSetHeroes();
  bool FromOwner(std::string_view message) const;
  TableController* Table();

  bool m_spawned = false;
};

namespace match {
// Registers the "GuildPlayer" network template in the current world.
void RegisterGuildPlayerTemplate();
}  // namespace match
