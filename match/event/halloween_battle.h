#pragma once
// The special event's battle on the scene "GameplayHalloween": a single-player match against the
// event's computer opponent, whose hero on slot 1 is the boss. It counts the event score while
// the fight runs (a point per hit on the boss once its armour is gone, a point per opposing
// hero's death, 50 for the boss's), reports the score once when the match ends, whatever the
// outcome, and leads back to the main screen through the Loading scene.

#include <vector>

#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/ui/label.h"

class BattleTextHandler;
class HeroModel;
class MatchFSM;
class SimpleMatchMaker;
class TableController;

class HalloweenBattle : public engine::Component {
 public:
  // Game seconds from the scene's start to the score counter: the opponent's heroes stand by
  // then, and the pre-match countdown is still running.
  static constexpr float kScoreCounterDelay = 2.f;
  static constexpr float kBlockHelperDelay = 1.5f;
  static constexpr int kBossSlot = 1;
  static constexpr int kBossHitPoints = 1;
  static constexpr int kDeathPoints = 1;
  static constexpr int kBossDeathPoints = 50;

  engine::Handle<engine::GameObject> blockHelper;
  engine::Handle<ui::Label> scoreLabel;
  engine::Handle<SimpleMatchMaker> matchMaker;
  engine::Handle<TableController> tableController;
  engine::Handle<BattleTextHandler> battleTextHandler;
  engine::Handle<MatchFSM> matchFSM;
  engine::Handle<HeroModel> bossModel;

  int Score() const { return m_score; }
  // True once the score went to the backend at the match's end; no point counts after that, so
  // the results panel shows what was sent.
  bool ResultSent() const { return m_resultSent; }

  static HalloweenBattle* Find();

  void OnPreMatchStarted();
  void SetupScoreCounter();
  // `target` is the hero that struck the boss.
  void OnAllyAttacked(HeroModel& target);
  void OnTargetDeath(HeroModel& heroModel);
  void AddScore(int value, engine::GameObject& target);
  void OnMatchEnded();
  void LeaveHalloweenBattle();

  void Awake() override;
  void OnDestroy() override;

  static void DeclareMethods(engine::MethodTable& m);

 private:
  engine::Routine DisableBlockHelper();
  engine::Routine SendResult();
  void Unhook();

  int m_score = 0;
  bool m_resultSent = false;
  bool m_sendPending = false;
  bool m_leaving = false;
  engine::EventId m_preMatchId = 0, m_endMatchId = 0;
  // The heroes whose events this battle listens to, to let go of them when the scene closes.
  std::vector<engine::Handle<HeroModel>> m_watched;
};
