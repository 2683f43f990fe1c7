/*
 * Prepares the chosen faction's skill card when the scene starts and plays it when the match does.
 * Start finds the state machine, listens to its onStartMatch and puts a copy of the card into the
 * slot. OnGameStart stops listening and has the card's view act on the first ally. The two share
 * choosenCard and m_startId.
 */
#include "battle/skill/faction_skill_controller.h"

#include <string>

#include "battle/fsm/match_fsm.h"
#include "battle/grid/slot.h"
#include "battle/grid/target_manager.h"
#include "battle/hand/card_view_controller.h"
#include "data/local_game_data.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

void FactionSkillController::Start() {
  const Faction faction = Game::Backend::LocalGameData::HeroData().ChosenFaction();
  if (faction == Faction::NEUTRAL) return;
  matchFSM = MatchFSM::Find();
  MatchFSM* fsm = matchFSM.Get();
  if (!fsm) {
    engine::Log::Error("FactionSkillController: the scene has no match state machine; no skill is played");
    return;
  }
  // The faction's numeric value is the index, so the list must follow the enum's order; a value
  // past the end gives null and is logged below.
  const auto index = static_cast<std::size_t>(faction);
  engine::GameObject* skill = index < factionSkillCard.size() ? factionSkillCard[index].Get() : nullptr;
  engine::GameObject* slot = cardSlot.Get();
  if (!skill || !slot) {
    engine::Log::Error("FactionSkillController: no skill card for the faction " + std::string(EnumName(faction)));
    return;
  }
  // The listener holds a handle, not a bare pointer, so it can check that the component still
  // exists when the event comes.
  engine::Handle<FactionSkillController> self(this);
  m_startId = fsm->onStartMatch.Add([self] { if (auto* s = self.Get()) s->OnGameStart(); }, this);
  engine::GameObject& card = engine::Object::Instantiate(*skill, &slot->transform());
  card.transform().localPosition = engine::Vector3::Zero();
  choosenCard = card.handle();
  // The skill plays itself when the match starts; dragged by hand it would act before that and
  // then never at the start.
  if (auto* view = card.GetComponent<CardViewController>()) view->interactable = false;
}

void FactionSkillController::OnGameStart() {
  engine::Log::Info("ADDING FACTION SKILL");
  // Done ahead of the early return, so a repeated start event does not play the skill again.
  if (MatchFSM* fsm = matchFSM.Get()) fsm->onStartMatch.Remove(m_startId);
  engine::GameObject* card = choosenCard.Get();
  auto* view = card ? card->GetComponent<CardViewController>() : nullptr;
  const auto allies = TargetManager::GetAllies();
  if (!view || allies.empty()) {
    engine::Log::Error("FactionSkillController: the skill card cannot be played");
    return;
  }
  view->DoAction(allies[0]);
}
