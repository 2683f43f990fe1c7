/*
 * Turns one participant's identity into a seat and then into heroes on the field.
 * OnlinePlayerAllocation gathers name, faction, user id and rank and announces them through
 * AllocatePlayer, which corrects them and takes the seat at the table. Later SetHeroes leads
 * through RpcSetHeroes to SetHeroList and InstantiateHeroes. Both announcements go through the
 * room and run as a plain local call when SendInRoom reports that nothing was sent. For a
 * computer, SetupAsIA has to come first, because the later steps branch on IsHuman and read
 * iaModel.
 */
#include "match/participant/guild_player.h"

#include <algorithm>

// The template's components are copied whole, so every type their handles name is complete here.
#include "battle/heroes/hero_controller.h"
#include "battle/heroes/hero_spawn.h"
#include "battle/net/peer_message.h"
#include "data/local_game_data.h"
#include "match/ai/ia_model.h"
#include "match/table/table_controller.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/realtime/network.h"
#include "platform/realtime/network_view.h"

using Game::Backend::LocalGameData;

// Once the client is outside a room the owner id is not consulted, so a participant whose view
// still has an id counts as owned here too.
bool GuildPlayer::OwnedHere() const {
  const realtime::NetworkView* view = networkView();
  if (!view || view->viewID() == 0 || !realtime::Network::inRoom()) return true;
  return view->ownerId() == battle::LocalActor();
}

// Looks the table up again on each call while the handle is empty, so a table that appears after
// Awake is still found. The result can be null and callers check it.
TableController* GuildPlayer::Table() {
  if (!tableController) tableController = TableController::Find();
  return tableController.Get();
}

void GuildPlayer::Awake() { tableController = TableController::Find(); }

void GuildPlayer::OnNetworkInstantiate(const realtime::MessageInfo&) {
  isMine = OwnedHere();
  if (!isMine) return;
  realtime::Room* room = realtime::Network::room();
  realtime::Player* me = realtime::Network::player();
  if (!room || !me) return;
  // The first participant in an empty room makes its client the room's master.
  if (room->playerCount() <= 1 && !me->isMasterClient()) realtime::Network::SetMasterClient(*me);
  me->tagObject = gameObject().handle();
}

// The model, IsHuman and isMine change on this client's copy only; the announcement does not carry
// them. OwnedHere still returns true for a computer created here, although isMine is now false.
void GuildPlayer::SetupAsIA(IAModel* model) {
  isMine = false;
  IsHuman = false;
  iaModel = model;
  // No second human may join a battle against the computer.
  if (realtime::Room* room = realtime::Network::room()) room->SetOpen(false);
  if (TableController* table = Table()) table->IAOpponent = true;
}

void GuildPlayer::OnlinePlayerAllocation(int tableSlot) {
  std::string name;
  Faction side = Faction::YELLOW;
  std::string userID;
  // Read before the branch because a computer opponent announces the local player's rank as its
  // own.
  const int ranking = LocalGameData::RankingData().Ranking();
  if (IsHuman) {
    name = LocalGameData::PersonalData().PlayerName;
    side = LocalGameData::HeroData().ChosenFaction();
    userID = LocalGameData::GeneralData().UserID();
  } else {
    userID = kComputerUserId;
    name = playerName;
    if (const IAModel* model = iaModel.Get()) {
      // A model with an empty name list leaves the name the component already had.
      if (!model->playerName.empty())
        name = model->playerName[static_cast<std::size_t>(
            engine::Random::Range(0, static_cast<int>(model->playerName.size())))];
      // The team number picks the faction: with 3 configurations, 0 to 2 are accepted, while 3 or
      // -1 logs the error and leaves yellow.
      const int team = model->randomConfiguration;
      if (team >= 0 && static_cast<std::size_t>(team) < model->configuration.size())
        side = model->configuration[static_cast<std::size_t>(team)].faction;
      else
        engine::Log::Error("GuildPlayer: the computer's team " + std::to_string(team) + " is not one of its " +
                           std::to_string(model->configuration.size()) + " configurations; it fights for yellow");
    } else {
      engine::Log::Error("GuildPlayer: a computer participant without its model announces itself as " + name);
    }
  }
  // The target includes the sender, so the direct call is only the fallback; doing both would seat
  // this participant twice. The argument order has to match OnAllocatePlayer.
  if (!battle::SendInRoom(*this, "AllocatePlayer", realtime::RpcTarget::AllBuffered, tableSlot, name,
                          static_cast<int>(side), userID, ranking))
    AllocatePlayer(tableSlot, name, side, userID, ranking);
}

void GuildPlayer::AllocatePlayer(int tableSlot, const std::string& m_playerName, Faction m_faction,
                                 const std::string& userID, int ranking) {
  // The wire form casts a plain number to Faction without checking it, so any value can arrive
  // here.
  if (FactionName(m_faction).empty()) {
    engine::Log::Error("GuildPlayer: " + m_playerName + " announced the faction " +
                       std::to_string(static_cast<int>(m_faction)) + ", which names none; it fights for yellow");
    m_faction = Faction::YELLOW;
  }
  if (ranking < kMinRanking || ranking > kMaxRanking) {
    // A rank of 73 becomes 50 and a rank of 0 becomes 1. The local player's own rank passes
    // through the same limits.
    const int clamped = std::clamp(ranking, kMinRanking, kMaxRanking);
    engine::Log::Error("GuildPlayer: " + m_playerName + " announced the rank " + std::to_string(ranking) +
                       ", outside " + std::to_string(kMinRanking) + " to " + std::to_string(kMaxRanking) +
                       "; taken as " + std::to_string(clamped));
    ranking = clamped;
  }
  playerName = m_playerName;
  faction = m_faction;
  // Known before the seat is taken: seating the second side starts the match, which reads them.
  rankingValue = ranking;
  UserID = userID;
  if (TableController* table = Table())
    table->AddPlayer(this, tableSlot);
  else
    engine::Log::Error("GuildPlayer: " + playerName + " found no battle table to sit at");
}

// A computer's heroes are set up only on the client that makes this call. A human's call goes to
// every client in the room, since each has to run SetAsServer even if it spawns nothing.
void GuildPlayer::SetHeroes() {
  if (!IsHuman) {
    RpcSetHeroes();
    return;
  }
  if (!battle::SendInRoom(*this, "RpcSetHeroes", realtime::RpcTarget::All)) RpcSetHeroes();
}

void GuildPlayer::RpcSetHeroes() {
  // Comes before the ownership test so that clients which do not own this participant also close
  // the room and mark the seats.
  SetAsServer();
  // Each client spawns only its own side (and the computer's), once.
  if (IsHuman && !OwnedHere()) return;
  // A team given earlier through SetHeroList is kept; only an empty list is filled from the saved
  // selection or the model.
  if (heroList.empty()) SetHeroList(nullptr);
  InstantiateHeroes();
}

// The roles follow the seats, T1 being master, and not the room's master client. Both participants
// may run this, as a repeat writes the same values. The room is closed before the table test, so
// it closes even without a table.
void GuildPlayer::SetAsServer() {
  TableController* table = Table();
  if (realtime::Room* room = realtime::Network::room()) room->SetOpen(false);
  if (!table) return;
  if (GuildPlayer* seat1 = table->T1Player.Get()) {
    seat1->gameObject().SetName("Master Player");
    seat1->isMaster = true;
  }
  if (GuildPlayer* seat2 = table->T2Player.Get()) {
    seat2->gameObject().SetName("Slave Player");
    seat2->isMaster = false;
  }
}

void GuildPlayer::SetHeroList(const std::vector<Hero>* overrideList) {
  if (overrideList) {
    heroList = *overrideList;
    return;
  }
  heroList.clear();
  if (!IsHuman) {
    const IAModel* model = iaModel.Get();
    if (!model) model = engine::Object::FindObjectOfType<IAModel>();
    if (model)
      heroList = model->heroTeam;
    else
      engine::Log::Error("GuildPlayer: the computer's team is unknown, it has no model");
    return;
  }
  const auto& owned = LocalGameData::HeroData().AllHeroes();
  // A bad index keeps its place as kNoHero instead of being dropped. With 5 heroes owned, the
  // selection 4, -1, 2 gives hero, none, hero, so the third choice still spawns in slot 2.
  for (int index : LocalGameData::HeroData().SelectedIndexes()) {
    if (index >= 0 && static_cast<std::size_t>(index) < owned.size()) {
      heroList.push_back(Hero{owned[static_cast<std::size_t>(index)].HeroID()});
    } else {
      heroList.push_back(Hero{kNoHero});
    }
  }
}

void GuildPlayer::InstantiateHeroes() {
  if (IsHuman && !OwnedHere()) return;
  if (m_spawned) {
    engine::Log::Warning("GuildPlayer: the heroes of " + playerName + " were spawned already");
    return;
  }
  // Set before the loop, so a second call is turned away even if this one spawned nothing.
  m_spawned = true;
  // Humans pass level 0, and so does a computer whose model is gone.
  const int level = IsHuman ? 0 : (iaModel ? iaModel->IAHeroLevel : 0);
  for (std::size_t i = 0; i < heroList.size(); ++i) {
    const int index = static_cast<int>(i);
    const int heroID = heroList[i].HeroID;
    if (heroID == kNoHero) {
      engine::Log::Error("GuildPlayer: place " + std::to_string(index) + " of the team of " + playerName +
                         " holds no hero; none spawns in slot " + std::to_string(index));
      continue;
    }
    engine::GameObject* go = battle::CreateHero(heroList[i], index, IsHuman, level);
    HeroModel* model = go ? go->GetComponent<HeroModel>() : nullptr;
    if (!model) continue;
    StartCoroutine(battle::SetModels(model, index, heroID, level, IsHuman));
  }
}

// ---- the wire ---------------------------------------------------------------------------------

bool GuildPlayer::FromOwner(std::string_view message) const {
  // With no message being handled, this is a direct call and is accepted, as is a participant
  // without a view. Otherwise the sender must be the owner: player 2 speaking for a view owned by
  // player 1 ends in Drop.
  const realtime::MessageInfo* info = realtime::Network::currentMessageInfo();
  const realtime::NetworkView* view = networkView();
  if (!info || !view || info->sender == view->ownerId()) return true;
  return battle::PeerMessage("GuildPlayer", message)
      .Drop("sent by player " + std::to_string(info->sender) + ", not by the participant's owner " +
            std::to_string(view->ownerId()));
}

void GuildPlayer::OnAllocatePlayer(int tableSlot, const std::string& name, int side, const std::string& userID,
                                   int ranking) {
  if (!FromOwner("AllocatePlayer")) return;
  AllocatePlayer(tableSlot, name, static_cast<Faction>(side), userID, ranking);
}

void GuildPlayer::OnRpcSetHeroes() {
  if (FromOwner("RpcSetHeroes")) RpcSetHeroes();
}

// These names must equal the strings given to SendInRoom. They are bound to the wire forms, so a
// received message passes FromOwner, while the local fallback calls the public methods directly.
void GuildPlayer::DeclareMethods(engine::MethodTable& m) {
  m.Add("AllocatePlayer", &GuildPlayer::OnAllocatePlayer);
  m.Add("RpcSetHeroes", &GuildPlayer::OnRpcSetHeroes);
}

namespace match {

void RegisterGuildPlayerTemplate() {
  engine::Resources::Register(GuildPlayer::kTemplate, [](engine::GameObject& root) {
    root.AddComponent<realtime::NetworkView>();
    root.AddComponent<GuildPlayer>();
  });
}

}  // namespace match
