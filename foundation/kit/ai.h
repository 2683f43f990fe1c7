#pragma once
// The kit's state machine: state names mapped to behaviour components on the machine's own
// object, exactly one of them enabled by the machine at a time, so that each state's logic runs
// only while it is the current one. Scenes name the behaviours by class name.
//
// A name that no state carries is refused with a logged error and the current state stays: the
// machine never ends up with no state because a scene or a caller misspelt one.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace com::qor::standards {

class AI : public engine::Component {
 public:
  std::vector<std::string> stateNames;
  // For each state, at the same position, the class name of the component that runs it.
  std::vector<std::string> behaviourNames;
  std::string initialState;

  void ChangeState(std::string_view newState);
  // Swaps back to the state left by the last change.
  void RevertState();

  engine::Component* currentState() const { return m_currentState.Get(); }
  engine::Component* previousState() const { return m_previousState.Get(); }
  bool HasState(std::string_view name) const { return m_stateToBehaviourMap.find(name) != m_stateToBehaviourMap.end(); }

  void Start() override;

 private:
  void InitAI();

  // Empty handles for states whose behaviour is not on the object.
  std::map<std::string, engine::Handle<engine::Component>, std::less<>> m_stateToBehaviourMap;
  engine::Handle<engine::Component> m_currentState;
  engine::Handle<engine::Component> m_previousState;
};

}  // namespace com::qor::standards
