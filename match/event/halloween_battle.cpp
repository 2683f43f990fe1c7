#include "match/event/halloween_battle.h"

#include <string>

#include "battle/effects/battle_text_handler.h"
#include "battle/fsm/match_fsm.h"
#include "battle/grid/slot.h"
#include "battle/heroes/hero_model.h"
#include "data/local_game_data.h"
#include "match/ai/opponent_templates.h"
#include "match/matchmaking/simple_match_maker.h"
#include "match/table/table_controller.h"
#include "platform/engine/engine.h"
#include "platform/realtime/network.h"
#include "platform/ui/tools.h"
#include "startup/scene_loader.h"

namespace {

const engine::Color kScoreTextColor{1.f, 0.92f, 0.016f, 1.f};

}  // namespace

HalloweenBattle* HalloweenBattle::Find() { return engine::Object::FindObjectOfType<HalloweenBattle>(); }

void HalloweenBattle::DeclareMethods(engine::MethodTable& m) {
  m.Add("SetupScoreCounter", &HalloweenBattle::SetupScoreCounter);
  m.Add("LeaveHalloweenBattle", &HalloweenBattle::LeaveHalloweenBattle);
}

void HalloweenBattle::Awake() {
  matchMaker = SimpleMatchMaker::Find();
  tableController = TableController::Find();
  battleTextHandler = BattleTextHandler::Find();
  matchFSM = MatchFSM::Find();
  if (!matchMaker || !tableController || !battleTextHandler || !matchFSM) {
    engine::Log::Error("HalloweenBattle: the scene lacks its match maker, table, floating texts or state machine");
    return;
  }
  // The popup makes the one-player room before the scene loads. Without it (the connection went
  // meanwhile) no participant could be made, and the match would never begin: back to the main
  // screen, where the event can be started again.
  if (!realtime::Network::inRoom()) {
    engine::Log::Warning("HalloweenBattle: not in a room; back to the main screen");
    LeaveHalloweenBattle();
    return;
  }
  engine::Handle<HalloweenBattle> self(this);
  m_preMatchId = matchFSM->onPreMatch.Add([self] {
    if (auto* s = self.Get()) s->OnPreMatchStarted();
  });
  m_endMatchId = matchFSM->onEndMatch.Add([self] {
    if (auto* s = self.Get()) s->OnMatchEnded();
  });
  matchMaker->StartSinglePlayerMatch(match::kOpponentHalloween);
  Invoke("SetupScoreCounter", kScoreCounterDelay);
}

void HalloweenBattle::OnDestroy() {
  if (auto* fsm = matchFSM.Get()) {
    fsm->onPreMatch.Remove(m_preMatchId);
    fsm->onEndMatch.Remove(m_endMatchId);
  }
  Unhook();
}

void HalloweenBattle::Unhook() {
  for (auto& hero : m_watched)
    if (HeroModel* h = hero.Get()) {
      h->onDeath.RemoveAll(this);
      h->onHeroAttacked.RemoveAll(this);
    }
  m_watched.clear();
}

// ---- the pre-match ---------------------------------------------------------------------------

void HalloweenBattle::OnPreMatchStarted() { StartCoroutine("DisableBlockHelper", DisableBlockHelper()); }

engine::Routine HalloweenBattle::DisableBlockHelper() {
  co_await engine::WaitForSeconds(kBlockHelperDelay);
  if (auto* go = blockHelper.Get()) ui::Tools::SetActive(*go, false);
}

// ---- the score -------------------------------------------------------------------------------

void HalloweenBattle::SetupScoreCounter() {
  TableController* table = tableController.Get();
  if (!table) return;
  // A second call would count every hit and death twice.
  Unhook();
  if (ui::Label* label = scoreLabel.Get()) label->SetText(std::to_string(m_score));
  engine::Handle<HalloweenBattle> self(this);
  for (const auto& slot : table->t2) {
    HeroModel* hero = slot ? slot->heroModel() : nullptr;
    if (!hero) continue;
    hero->onDeath.Add(
        [self](HeroModel& dead) {
          if (auto* s = self.Get()) s->OnTargetDeath(dead);
        },
        this);
    m_watched.emplace_back(hero);
  }
  Slot* bossSlot = table->t2.size() > static_cast<std::size_t>(kBossSlot)
                       ? table->t2[static_cast<std::size_t>(kBossSlot)].Get()
                       : nullptr;
  HeroModel* boss = bossSlot ? bossSlot->heroModel() : nullptr;
  if (!boss) {
    engine::Log::Error("HalloweenBattle: no boss on the opposing slot 1; only deaths score");
    return;
  }
  bossModel = boss;
  boss->onHeroAttacked.Add(
      [self](HeroModel& attacker) {
        if (auto* s = self.Get()) s->OnAllyAttacked(attacker);
      },
      this);
  engine::Log::Info("Setting boss as: " + boss->myName());
}

void HalloweenBattle::OnAllyAttacked(HeroModel& target) {
  HeroModel* boss = bossModel.Get();
  if (!boss) return;
  engine::Log::Info("ATTACKING BOSS: " + std::to_string(boss->armor()));
  // Every target of an attack hears it, heals included: the boss's own team healing it, or a
  // confused teammate's blow, is no hit of the player's.
  if (!target.isMine()) return;
  if (boss->armor() <= 0) AddScore(kBossHitPoints, target.gameObject());
}

void HalloweenBattle::OnTargetDeath(HeroModel& heroModel) {
  const bool isBoss = bossModel.Get() == &heroModel;
  AddScore(isBoss ? kBossDeathPoints : kDeathPoints, heroModel.gameObject());
}

void HalloweenBattle::AddScore(int value, engine::GameObject& target) {
  if (m_resultSent) return;
  m_score += value;
  ui::Label* label = scoreLabel.Get();
  if (BattleTextHandler* texts = battleTextHandler.Get())
    texts->ShowScoreText(target, label ? label->transform().position() : engine::Vector3{}, value, kScoreTextColor);
  if (label) label->SetText(std::to_string(m_score));
}

// ---- the end -----------------------------------------------------------------------------------

void HalloweenBattle::OnMatchEnded() {
  if (m_resultSent || m_sendPending) return;
  m_sendPending = true;
  // The table hears a death before this battle does and may end the match while that death is
  // still being told: the send waits for the frame's end, so the last kill counts.
  StartCoroutine("SendResult", SendResult());
}

engine::Routine HalloweenBattle::SendResult() {
  co_await engine::WaitForEndOfFrame();
  if (m_resultSent) co_return;
  m_resultSent = true;
  Game::Backend::LocalGameData::SpecialEventData().SendEventResult(m_score, false);
}

void HalloweenBattle::LeaveHalloweenBattle() {
  if (m_leaving) return;
  m_leaving = true;
  if (realtime::Network::inRoom()) realtime::Network::LeaveRoom();
  if (realtime::Network::insideLobby()) realtime::Network::LeaveLobby();
  SceneLoader::Load(SceneLoader::sceneMainScreen);
}
