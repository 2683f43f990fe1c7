#include "battle/fsm/match_fsm.h"

#include "platform/engine/world.h"

MatchFSM* MatchFSM::Find() { return engine::Object::FindObjectOfType<MatchFSM>(); }
void MatchFSM::SetState(FSMState) {}
void MatchFSM::RpcInternalSetState(FSMState) {}
void MatchFSM::RPCStartMatch() {}
void MatchFSM::RPCSetTimerCount(float) {}
void MatchFSM::RPCOnTimeout() {}
void MatchFSM::SetOvertimeText() {}
void MatchFSM::SetDuelText() {}
void MatchFSM::Start() {}
void MatchFSM::DeclareMethods(engine::MethodTable&) {}
engine::Routine MatchFSM::Dispatcher() { co_return; }
engine::Routine MatchFSM::NormalClock() { co_return; }
engine::Routine MatchFSM::OvertimeClock() { co_return; }
engine::Routine MatchFSM::DuelClock() { co_return; }
