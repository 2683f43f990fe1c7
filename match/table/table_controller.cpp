#include "match/table/table_controller.h"

#include "battle/fsm/match_fsm.h"
#include "battle/grid/slot.h"
#include "battle/grid/target_manager.h"
#include "battle/hand/deck_manager.h"
#include "battle/heroes/hero_model.h"
#include "battle/net/peer_message.h"
#include "data/local_game_data.h"
#include "foundation/services/analytics/analytics_controller.h"
#include "foundation/services/games/game_platform.h"
#include "foundation/services/games/game_service_ids.h"
#include "match/participant/guild_player.h"
#include "match/results/victory_showdown.h"
#include "platform/backend/client.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/realtime/network.h"
#include "startup/scene_loader.h"

using Game::Backend::LocalGameData;

namespace {

constexpr const char* kCameraState = "StartMatchCamera";
// The number of battles analytics hears of one by one.
constexpr int kTrackedFirstMatches = 20;
constexpr int kCompletedTrack = 8;

bool Master() { return realtime::Network::isMasterClient(); }

// Whether the call being handled is the room's master's: a message from the master, or a direct
// call of this client's own. The relay's stamp tells who sent a message.
bool FromMaster(const battle::PeerMessage& guard) {
  const auto* info = realtime::Network::currentMessageInfo();
  if (!info) return true;
  const auto* room = realtime::Network::room();
  if (room && info->sender == room->masterClientId()) return true;
  return guard.Drop("only the room's master decides the match");
}

// The same end seen from the other side of the table.
BattleResult Mirrored(BattleResult result) {
  switch (result) {
    case BattleResult::Victory: return BattleResult::Defeat;
    case BattleResult::Defeat: return BattleResult::Victory;
    case BattleResult::Draw: return BattleResult::Draw;
  }
  return result;
}

std::string_view ResultText(BattleResult result) {
  switch (result) {
    case BattleResult::Victory: return backend::events::value::kVictory;
    case BattleResult::Defeat: return backend::events::value::kDefeat;
    case BattleResult::Draw: return backend::events::value::kDraw;
  }
  return backend::events::value::kDefeat;
}

std::string_view ResultName(BattleResult result) {
  switch (result) {
    case BattleResult::Victory: return "victory";
    case BattleResult::Defeat: return "defeat";
    case BattleResult::Draw: return "draw";
  }
  return "?";
}

// The world's flag that the durable replies are heard.
struct DurableListener {
  bool added = false;
};

}  // namespace

TableController* TableController::Find() { return engine::Object::FindObjectOfType<TableController>(); }

// ---- lifecycle --------------------------------------------------------------------------------

void TableController::Awake() { Wire(); }

void TableController::Start() { Wire(); }

void TableController::Wire() {
  if (m_wired) return;
  TargetManager* targets = engine::Object::FindObjectOfType<TargetManager>();
  MatchFSM* fsm = matchFSM ? matchFSM.Get() : MatchFSM::Find();
  // The scene builds the grids and the state machine first; a table made before them waits for
  // its start.
  if (!targets || !fsm) return;
  m_wired = true;
  matchFSM = fsm;
  t1 = targets->t1;
  t2 = targets->t2;
  if (!_deckManager) _deckManager = DeckManager::Find();
  if (!victoryShowdown) victoryShowdown = VictoryShowdown::Find();
  engine::Handle<TableController> self(this);
  for (auto* grid : {&t1, &t2}) {
    for (std::size_t i = 0; i < grid->size(); ++i) {
      Slot* slot = (*grid)[i].Get();
      if (!slot) continue;
      slot->SlotID = static_cast<int>(i);
      slot->onSlotHeroDead.Add(
          [self] {
            if (TableController* table = self.Get()) table->CheckVictory();
          },
          this);
    }
  }
  fsm->onGameTimeout.Add(
      [self] {
        if (TableController* table = self.Get()) table->GameTimeout();
      },
      this);
  fsm->onEndMatch.Add(
      [self] {
        if (TableController* table = self.Get()) table->MastersEnd();
      },
      this);
}

void TableController::DeclareMethods(engine::MethodTable& m) {
  m.Add("RpcMatchOutcome", &TableController::RpcMatchOutcome);
}

void TableController::OnDestroy() {
  for (auto* grid : {&t1, &t2})
    for (auto& slot : *grid)
      if (Slot* s = slot.Get()) s->onSlotHeroDead.RemoveAll(this);
  if (MatchFSM* fsm = matchFSM.Get()) {
    fsm->onGameTimeout.RemoveAll(this);
    fsm->onEndMatch.RemoveAll(this);
  }
}

FSMState TableController::State() const {
  const MatchFSM* fsm = matchFSM.Get();
  return fsm ? fsm->state() : FSMState::CheckOponent;
}

// ---- seating ----------------------------------------------------------------------------------

void TableController::AddPlayer(GuildPlayer* player, int tableSlot) {
  if (!player) return;
  Wire();
  // Only a participant this client created sits at seat 1: another client's announcement, of
  // whatever seat, seats its side opposite.
  const bool own = player->OwnedHere();
  const bool seatOne = own && ((tableSlot <= 0 && player->IsHuman) || tableSlot == 1);
  if (!seatOne && tableSlot == 1)
    engine::Log::Error("TableController: " + player->playerName +
                       " is another client's participant and cannot sit at seat 1; it sits at seat 2");
  engine::Handle<GuildPlayer>& seat = seatOne ? T1Player : T2Player;
  if (seat.Get() == player) return;  // a repeated announcement
  if (seat) {
    engine::Log::Error("TableController: seat " + std::string(seatOne ? "1" : "2") + " is taken by " +
                       seat->playerName + "; " + player->playerName + " is not seated");
    return;
  }
  seat = player;
  (seatOne ? m_player1 : m_player2) = player->UserID;
  // The match starts once both sides sit. This client's own participant normally sits first
  // (its announcement runs here at once), so the opponent's seating starts it; should the
  // opponent's announcement come first, the own one starts it.
  if (!T1Player || !T2Player || m_started) return;
  m_started = true;
  if (gameMode == GameMode::SINGLE_PLAYER_CUSTOM_MATCH)
    CustomStart();
  else
    RankedStart();
}

void TableController::CancelMatch() {
  IAOpponent = false;
  T1Player = nullptr;
  T2Player = nullptr;
  m_player1.clear();
  m_player2.clear();
  m_started = false;
}

GuildPlayer* TableController::GetEnemyPlayer(bool isHuman) { return isHuman ? T1Player.Get() : T2Player.Get(); }

void TableController::RankedStart() {
  // Seat 1 is always this client's own participant.
  if (GuildPlayer* own = T1Player.Get()) own->SetHeroes();
  if (IAOpponent && T2Player) T2Player->SetHeroes();
  if (!scenarios.empty()) {
    for (auto& background : scenarios)
      if (background) background->SetActive(false);
    auto& chosen = scenarios[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(scenarios.size())))];
    if (chosen) chosen->SetActive(true);
  }
  if (MatchFSM* fsm = matchFSM.Get()) fsm->SetState(FSMState::Prematch);
  StartCoroutine("MoveCamera", MoveCamera());
  if (Master() && !LocalGameData::GeneralData().FirstPlay()) {
    const bool human = T1Player && T1Player->IsHuman && T2Player && T2Player->IsHuman;
    AnalyticsController::TrackMatchAgainst(human ? "Human" : "AI");
  }
}

void TableController::CustomStart() {
  if (T1Player) T1Player->SetHeroes();
  if (T2Player) T2Player->SetHeroes();
  if (MatchFSM* fsm = matchFSM.Get()) fsm->SetState(FSMState::Prematch);
  StartCoroutine("MoveCamera", MoveCamera());
}

engine::Routine TableController::MoveCamera() {
  co_await engine::WaitForSeconds(kCameraDelay);
  if (engine::Animator* dolly = dollyAnimator.Get()) dolly->Play(kCameraState);
}

// ---- the outcome ------------------------------------------------------------------------------

int TableController::CountLiving(const std::vector<engine::Handle<Slot>>& team) {
  int living = 0;
  for (const auto& slot : team) {
    const Slot* s = slot.Get();
    const HeroModel* hero = s ? s->heroModel() : nullptr;
    if (hero && !hero->isDead()) ++living;
  }
  return living;
}

void TableController::CheckVictory() {
  // Only this client's own end stops the count: the master's end of the match can reach it before
  // its own last deaths do, and without the master's word it must still end the match (and show
  // its panel) when they come.
  if (m_ended) return;
  const int a = CountLiving(t1);
  const int b = CountLiving(t2);
  if (a == 1 && b == 1) {
    if (VictoryShowdown* panel = victoryShowdown.Get()) panel->StartDuel();
    if (MatchFSM* fsm = matchFSM.Get()) fsm->SetState(FSMState::Duel);
  } else if (a <= 0 && b <= 0) {
    Conclude(BattleResult::Draw);
  } else if (a <= 0) {
    Conclude(BattleResult::Defeat);
  } else if (b <= 0) {
    Conclude(BattleResult::Victory);
  }
}

void TableController::GameTimeout() {
  if (m_ended) return;
  if (VictoryShowdown* panel = victoryShowdown.Get()) panel->StartTimeout();
  const int a = CountLiving(t1);
  const int b = CountLiving(t2);
  Conclude(a == b ? BattleResult::Draw : b < a ? BattleResult::Victory : BattleResult::Defeat);
}

void TableController::Conclude(BattleResult counted) {
  // Deaths reach each client at its own latency, and each counts when its own death animation
  // ends: two last deaths close together can fall in one window on the master and in two here.
  // The master's count is the room's, so a client that is not the master waits for its word;
  // unless the master's match has ended already, as its word travels first.
  if (realtime::Network::inRoom() && !Master() && State() != FSMState::EndMatch) {
    if (!m_counted)
      engine::Log::Info("TableController: counted a " + std::string(ResultName(counted)) +
                        "; waiting for the master's word");
    m_counted = counted;
    return;
  }
  EndOn(counted);
}

void TableController::EndOn(BattleResult outcome) {
  m_counted.reset();
  switch (outcome) {
    case BattleResult::Draw: Draw(); break;
    case BattleResult::Victory:
      StartCoroutine("VictorySequence", VictorySequence(T1Player, BattleResult::Victory));
      break;
    case BattleResult::Defeat:
      StartCoroutine("VictorySequence", VictorySequence(T2Player, BattleResult::Defeat));
      break;
  }
}

void TableController::MastersEnd() {
  if (m_ended || !m_counted || Master()) return;
  // The master sends its word before it ends the match's state, on the same ordered way: an end
  // without a word means none is coming (a master of an earlier build sends none), so this
  // client's own count stands.
  engine::Log::Info("TableController: the master ended the match without its word; this client's count stands");
  EndOn(*m_counted);
}

void TableController::RpcMatchOutcome(int masterOutcome) {
  const battle::PeerMessage guard("TableController", "RpcMatchOutcome");
  if (!FromMaster(guard) ||
      !guard.InRange(masterOutcome, static_cast<int>(BattleResult::Victory), static_cast<int>(BattleResult::Draw),
                     "outcome"))
    return;
  if (m_ended) return;  // a repeated word
  if (!m_started) {
    guard.Drop("no match runs here");
    return;
  }
  const BattleResult outcome = Mirrored(static_cast<BattleResult>(masterOutcome));
  if (m_counted && *m_counted != outcome)
    engine::Log::Info("TableController: the master's word, a " + std::string(ResultName(outcome)) +
                      " here, stands over this client's count of a " + std::string(ResultName(*m_counted)));
  EndOn(outcome);
}

void TableController::Finish(BattleResult outcome) {
  m_ended = true;
  m_outcome = outcome;
  m_counted.reset();
  engine::Log::Info("TableController: the match ended in " + std::string(ResultName(outcome)));
  // The word goes before the end of the match's state, so the other client has it by the time
  // its state machine ends.
  if (Master()) battle::SendInRoom(*this, "RpcMatchOutcome", realtime::RpcTarget::Others, static_cast<int>(outcome));
  EndGame();
}

void TableController::EndGame() {
  if (MatchFSM* fsm = matchFSM.Get()) fsm->SetState(FSMState::EndMatch);
  for (auto* grid : {&t1, &t2})
    for (auto& slot : *grid)
      if (Slot* s = slot.Get()) s->EndGame();
}

void TableController::Draw() {
  if (m_ended) return;
  Finish(BattleResult::Draw);
  // The service pays only what it recorded, so a draw is reported too ("draw" changes no stars,
  // wins or losses) and pays the defeat's gold.
  SendBattleResult(BattleResult::Draw);
  if (VictoryShowdown* panel = victoryShowdown.Get()) panel->StartDefeat(m_isEventMatch);
  if (SceneLoader* loader = SceneLoader::Instance()) loader->SetHasBattled(true);
}

engine::Routine TableController::VictorySequence(engine::Handle<GuildPlayer> winner, BattleResult result) {
  // Every path to the end comes here or to Draw; the first one ends the match on this client.
  if (m_ended) co_return;
  Finish(result);
  if (winner) SendBattleResult(result);
  co_await engine::WaitForSeconds(kPanelDelay);
  if (VictoryShowdown* panel = victoryShowdown.Get()) {
    if (result == BattleResult::Victory)
      panel->StartVictory(m_isEventMatch);
    else
      panel->StartDefeat(m_isEventMatch);
  }
  if (result == BattleResult::Victory) GiveRewards();
  if (SceneLoader* loader = SceneLoader::Instance()) loader->SetHasBattled(true);
}

// ---- the room ---------------------------------------------------------------------------------

void TableController::OnPlayerConnected(const realtime::Player&) { engine::Log::Info("Player Connected"); }

void TableController::OnPlayerDisconnected(const realtime::Player& player) {
  if (m_ended || State() == FSMState::EndMatch) return;
  if (!m_started) {
    engine::Log::Info("TableController: player " + std::to_string(player.actorNumber()) +
                      " left before the match started");
    return;
  }
  if (m_counted) {
    // The master left before its word arrived: this client's own count of the end stands, and
    // it is this client's to report once the master's role reaches it.
    const BattleResult counted = *m_counted;
    engine::Log::Info("TableController: the master left before its word; this client's count stands");
    if (!Master() && Reports()) m_unreported = counted;
    EndOn(counted);
    return;
  }
  if (VictoryShowdown* panel = victoryShowdown.Get()) panel->OpponentLeft();
  // The one who stays wins. When the master left and its role has not reached this client yet,
  // the result waits for the handover (OnMasterClientSwitched).
  if (!Master() && Reports()) m_unreported = BattleResult::Victory;
  StartCoroutine("VictorySequence", VictorySequence(T1Player, BattleResult::Victory));
}

void TableController::OnMasterClientSwitched(const realtime::Player& newMaster) {
  if (!newMaster.isLocal()) return;
  if (!m_ended && m_counted) {
    // The master's word can no longer come: this client's own count of the end stands, and the
    // report is its to make.
    engine::Log::Info("TableController: the master's role came before its word; this client's count stands");
    EndOn(*m_counted);
    return;
  }
  if (!m_ended) return;
  // This client ended the match while another was the master: the state and the report are
  // its to make now.
  if (MatchFSM* fsm = matchFSM.Get(); fsm && fsm->state() != FSMState::EndMatch) fsm->SetState(FSMState::EndMatch);
  if (m_unreported) {
    const BattleResult result = *m_unreported;
    m_unreported.reset();
    SendBattleResult(result);
  }
}

// ---- the service ------------------------------------------------------------------------------

bool TableController::Reports() const { return !LocalGameData::GeneralData().FirstPlay() && !m_isEventMatch; }

void TableController::SendBattleResult(BattleResult result) {
  if (!Reports()) return;
  if (!Master()) {
    // The master reports for both sides; a client still waiting for the role keeps its result.
    return;
  }
  m_unreported.reset();
  if (m_player1.empty() || m_player2.empty()) {
    engine::Log::Error("TableController: the " + std::string(ResultName(result)) +
                       " is not reported: a seat has no user id");
    return;
  }
  std::vector<int> used;
  if (DeckManager* deck = _deckManager ? _deckManager.Get() : DeckManager::Find()) used = deck->UsedCardsIds();
  const int previousRank = LocalGameData::RankingData().Ranking();
  m_previousRank = previousRank;
  BattleResultRequest(m_player1, result, m_player2, used).Send([previousRank](const backend::Reply& reply) {
    OnBattleResultReply(reply, previousRank);
  });
}

void TableController::GiveRewards() {
  if (m_isEventMatch) return;
  const auto& general = LocalGameData::GeneralData();
  if (general.RewardsWin() < 0 || static_cast<std::size_t>(general.RewardsWin()) >= general.RewardsResources().size())
    return;
  BattleRewardRequest().Send([](const backend::Reply& reply) { OnBattleRewardReply(reply); });
}

backend::EventRequest TableController::BattleResultRequest(const std::string& player1, BattleResult result,
                                                           const std::string& player2,
                                                           const std::vector<int>& usedCards) {
  namespace attr = backend::events::attribute;
  backend::EventRequest request{backend::events::kSendBattleResult};
  request.SetDurable();
  request.Set(attr::kPlayer1, player1);
  request.Set(attr::kResult, ResultText(result));
  request.Set(attr::kPlayer2, player2);
  request.Set(attr::kUsedCards, std::vector<std::int32_t>(usedCards.begin(), usedCards.end()));
  return request;
}

backend::EventRequest TableController::BattleRewardRequest() {
  backend::EventRequest request{backend::events::kCollectBattleReward};
  request.SetDurable();
  return request;
}

bool TableController::OnBattleResultReply(const backend::Reply& reply, int previousRank) {
  if (reply.hasErrors) {
    engine::Log::Warning("failed getting data!!!");
    return false;
  }
  namespace section = backend::events::section;
  // Each model is read into a copy and taken only whole, so a malformed section changes nothing.
  auto general = LocalGameData::GeneralData();
  auto ranking = LocalGameData::RankingData();
  if (!general.FromBackendData(section::kGeneral, reply.scriptData) ||
      !ranking.FromBackendData(section::kRanking, reply.scriptData)) {
    engine::Log::Error("TableController: the battle result's reply is not understood; nothing changes: " +
                       reply.text);
    return false;
  }
  LocalGameData::GeneralData() = std::move(general);
  LocalGameData::RankingData() = std::move(ranking);
  const auto& now = LocalGameData::RankingData();
  if (now.PlayerBattles() <= kTrackedFirstMatches) AnalyticsController::TrackFirstMatches(now.PlayerBattles());
  if (now.Ranking() == Game::Backend::DataModels::RankingData::topRank() &&
      previousRank < Game::Backend::DataModels::RankingData::topRank()) {
    if (const GameServiceIds* ids = engine::Service<GameServiceIds>::Find())
      com::qor::standards::GamePlatform::SubmitScore(ids->leaderboardMaxRankAmount, now.MaxRankAmount());
  }
  return true;
}

bool TableController::OnBattleRewardReply(const backend::Reply& reply) {
  if (reply.hasErrors) {
    engine::Log::Warning("<color=purple>[WARN]</color>" + reply.text);
    return false;
  }
  namespace section = backend::events::section;
  auto general = LocalGameData::GeneralData();
  const auto balance = reply.scriptData.GetDocument(section::kBalance);
  if (!general.FromBackendData(section::kGeneral, reply.scriptData) || !balance || !balance->Has("gold") ||
      !balance->Has("diamond")) {
    engine::Log::Error("TableController: the win reward's reply is not understood; nothing changes: " + reply.text);
    return false;
  }
  LocalGameData::GeneralData() = std::move(general);
  LocalGameData::CurrencyData().FromBackendData(section::kBalance, reply.scriptData);
  if (LocalGameData::GeneralData().RewardsWin() == kCompletedTrack) AnalyticsController::TrackBattleRewards();
  return true;
}

void TableController::ListenToDurableReplies() {
  auto& listener = engine::World::Current().Static<DurableListener, TableController>();
  if (listener.added) return;
  listener.added = true;
  backend::Client::Current().onDurableReply().Add([](const std::string& key, const backend::Reply& reply) {
    // A result re-sent after a restart: the rank it was sent at is gone with the match.
    if (key == backend::events::kSendBattleResult) OnBattleResultReply(reply, LocalGameData::RankingData().Ranking());
    if (key == backend::events::kCollectBattleReward) OnBattleRewardReply(reply);
  });
}
