#pragma once
// The battle scene's referee: it seats the two participants as they announce themselves, starts
// the match when the second side arrives, watches every hero death, decides victory, defeat, draw
// and duel, decides the outcome at timeout, ends the match when the opponent leaves, reports a
// ranked result (the master only) and collects the next win reward after a victory. Each client
// ends a match once.
//
// The master's count decides the outcome for the room: the other client's count can differ when
// the last deaths reach it across a change of latency, so the master sends its outcome
// ("RpcMatchOutcome") and the other client ends on that word, mirrored. Only when the master
// leaves before its word arrives, or ends the match without one (a build that sends none), does
// the other client fall back to its own count.

#include <optional>
#include <string>
#include <vector>

#include "battle/definitions/enums.h"
#include "platform/backend/request.h"
#include "platform/engine/animation.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"
#include "platform/realtime/network_behaviour.h"

class DeckManager;
class GuildPlayer;
class MatchFSM;
class Slot;
class VictoryShowdown;

enum class GameMode { RANKED = 0, TRAINING = 1, SINGLE_PLAYER_CUSTOM_MATCH = 2 };

// What a reported battle came to; "draw" is recorded without changing stars, wins or losses.
// The master's word carries the number, so the numbers are fixed.
enum class BattleResult { Victory = 0, Defeat = 1, Draw = 2 };

class TableController : public realtime::NetworkBehaviour {
 public:
  // Seconds between the end of a match and its panel.
  static constexpr float kPanelDelay = 2.f;
  static constexpr float kCameraDelay = 1.5f;

  bool IAOpponent = false;
  std::vector<engine::Handle<Slot>> t1;
  std::vector<engine::Handle<Slot>> t2;
  engine::Handle<GuildPlayer> T1Player;
  engine::Handle<GuildPlayer> T2Player;
  engine::Handle<VictoryShowdown> victoryShowdown;
  engine::Handle<engine::Animator> dollyAnimator;
  std::vector<engine::Handle<engine::GameObject>> scenarios;
  GameMode gameMode = GameMode::RANKED;
  engine::Handle<DeckManager> _deckManager;
  engine::Handle<MatchFSM> matchFSM;

  // The scene's table, or null.
  static TableController* Find();

  bool IsEventMatch() const { return m_isEventMatch; }
  void SetIsEventMatch(bool value) { m_isEventMatch = value; }
  // True once this client has ended its match (one panel, one credit).
  bool MatchEnded() const { return m_ended; }
  // How the match ended as this client sees it (its own side's victory, defeat or draw); none
  // while it runs.
  std::optional<BattleResult> Outcome() const { return m_outcome; }
  // True once both seats are filled and the match was started here.
  bool MatchStarted() const { return m_started; }

  // A participant owned by another client is never seated at seat 1, whatever seat it announces.
  void AddPlayer(GuildPlayer* player, int tableSlot);
  void CancelMatch();
  GuildPlayer* GetEnemyPlayer(bool isHuman);
  void CheckVictory();
  void GameTimeout();
  // The master's word on how the match ended, as the master sees it (a BattleResult's number).
  // Obeyed only from the room's master, once a match runs here; this client ends mirrored.
  void RpcMatchOutcome(int masterOutcome);
  // This client's own count of the end while it waits for the master's word; none otherwise.
  std::optional<BattleResult> CountedOutcome() const { return m_counted; }
  // Living heroes over the slots that hold a hero.
  static int CountLiving(const std::vector<engine::Handle<Slot>>& team);

  void Awake() override;
  void Start() override;
  void OnPlayerConnected(const realtime::Player& player) override;
  void OnPlayerDisconnected(const realtime::Player& player) override;
  void OnMasterClientSwitched(const realtime::Player& newMaster) override;
  void OnDestroy() override;

  static void DeclareMethods(engine::MethodTable& m);

  // The requests the table sends (exposed so what they carry can be checked without sending).
  // Both are durable: a result or a claim made offline goes out when the backend returns.
  static backend::EventRequest BattleResultRequest(const std::string& player1, BattleResult result,
                                                   const std::string& player2, const std::vector<int>& usedCards);
  static backend::EventRequest BattleRewardRequest();
  // The replies' handling; also for replies to requests re-sent after a restart.
  static bool OnBattleResultReply(const backend::Reply& reply, int previousRank);
  static bool OnBattleRewardReply(const backend::Reply& reply);
  // Hands the durable replies whose sender is gone (re-sent after a restart) to the handlers
  // above; once per world.
  static void ListenToDurableReplies();

 private:
  // An end this client counted: it ends the match here, or waits for the master's word when
  // another client is the room's master.
  void Conclude(BattleResult counted);
  // Ends the match on `outcome` by the path each outcome takes (the draw, or the victory sequence
  // with the winner's participant).
  void EndOn(BattleResult outcome);
  // The match's state ended (the master's end, on a client that is not the master).
  void MastersEnd();
  void RankedStart();
  void CustomStart();
  void Draw();
  void EndGame();
  engine::Routine VictorySequence(engine::Handle<GuildPlayer> winner, BattleResult result);
  engine::Routine MoveCamera();
  void SendBattleResult(BattleResult result);
  void GiveRewards();
  // Binds the grids, the state machine and their events, once.
  void Wire();
  // Whether this client reports the match's result: not in the tutorial, not in an event match.
  bool Reports() const;
  void Finish(BattleResult outcome);
  FSMState State() const;

  bool m_isEventMatch = false;
  bool m_ended = false;
  int m_previousRank = 0;
  bool m_wired = false;
  bool m_started = false;
  std::optional<BattleResult> m_outcome;
  // The end this client counted while the master's word was still to come (the latest count).
  std::optional<BattleResult> m_counted;
  // A result this client owes the service once it is the master: the master left before
  // handing its role over.
  std::optional<BattleResult> m_unreported;
  // Who sat at each seat: the opponent's participant is destroyed when it leaves the room.
  std::string m_player1, m_player2;
};
