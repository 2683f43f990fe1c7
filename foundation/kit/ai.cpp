/*
 * Builds a table from state names to components when it starts, then moves between states by
 * disabling one component and enabling another. Start fills the table, disables every behaviour
 * found and enters the initial state through ChangeState. The current and previous handles let
 * RevertState go back one step.
 */
#include "foundation/kit/ai.h"

#include "foundation/kit/ai_state.h"
#include "platform/engine/component_lookup.h"
#include "platform/engine/log.h"

namespace com::qor::standards {

void AI::Start() {
  m_stateToBehaviourMap.clear();
  if (stateNames.size() != behaviourNames.size()) {
    engine::Log::Error("AI: The behaviour map is wrong! Check state names and behaviours!");
    return;
  }
  // A state name listed twice keeps the behaviour of its last position.
  for (std::size_t i = 0; i < stateNames.size(); ++i)
    m_stateToBehaviourMap[stateNames[i]] = engine::FindComponentByClassName(gameObject(), behaviourNames[i]);
  if (!HasState(initialState)) {
    engine::Log::Error("AI: The initial state was not found among the states");
    return;
  }
  // Must precede ChangeState, which disables only the current behaviour and would leave others
  // enabled by the scene running.
  InitAI();
  ChangeState(initialState);
}

void AI::InitAI() {
  for (auto& [name, behaviour] : m_stateToBehaviourMap)
    if (engine::Component* c = behaviour.Get()) c->SetEnabled(false);
}

void AI::ChangeState(std::string_view newState) {
  auto it = m_stateToBehaviourMap.find(newState);
  if (it == m_stateToBehaviourMap.end()) {
    engine::Log::Error("AI: The state " + std::string(newState) + " was not found among the states");
    return;
  }
  m_previousState = m_currentState;
  if (engine::Component* current = m_currentState.Get()) current->SetEnabled(false);
  m_currentState = it->second;
  if (engine::Component* next = m_currentState.Get()) {
    // The owner first: the state's enable step already sees its machine.
    if (auto* state = dynamic_cast<AIState*>(next)) state->SetOwner(this);
    next->SetEnabled(true);
  }
}

void AI::RevertState() {
  if (!m_previousState.Get()) return;
  if (engine::Component* current = m_currentState.Get()) current->SetEnabled(false);
  // The swap makes a second revert undo the first: from A with B previous, one call gives B, the
  // next A.
  std::swap(m_currentState, m_previousState);
  if (engine::Component* next = m_currentState.Get()) {
    next->SetEnabled(true);
    if (auto* state = dynamic_cast<AIState*>(next)) state->SetOwner(this);
  }
}

}  // namespace com::qor::standards
