#pragma once
// The phase of the match and its clock. Every battle client holds a copy; only the room's master
// changes the state (a buffered message) and runs the clocks (a message per tick), so both
// devices pass through the same phases and show the same time.

#include "battle/definitions/enums.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"
#include "platform/realtime/network_behaviour.h"
#include "platform/ui/label.h"

class MatchFSM : public realtime::NetworkBehaviour {
 public:
  static constexpr int NormalModeDuration = 80;
  static constexpr int FastModeDuration = 30;
  static constexpr int DuelDuration = 30;
  static constexpr int preMatchDuration = 7;

  engine::Handle<ui::Label> timerLabel;
  engine::Handle<ui::Label> timeTitleLabel;
  engine::Event<> onPreMatch, onStartMatch, onEndMatch, onDuel, onGameTimeout, onFastMode;
  int prematchTimer = preMatchDuration;
  float timer = 0;

  // The scene's state machine, or null.
  static MatchFSM* Find();

  FSMState state() const { return m_state; }
  // Only the master's request goes out (as "RpcInternalSetState"); elsewhere it is ignored.
  void SetState(FSMState state);

  // ---- message handlers
  void RpcInternalSetState(FSMState state);
  void RPCStartMatch();
  void RPCSetTimerCount(float time);
  void RPCOnTimeout();
  void SetOvertimeText();
  void SetDuelText();

  void Start() override;

  static void DeclareMethods(engine::MethodTable& m);

 private:
  // The wire forms of the handlers: an enumeration travels as its number, which is checked here,
  // and every message is obeyed only from the room's master.
  void OnRpcInternalSetState(int state);
  void OnRPCStartMatch();
  void OnRPCSetTimerCount(float time);
  void OnRPCOnTimeout();
  void OnSetOvertimeText();
  void OnSetDuelText();
  // Sends a message of the master's clock; false when this client no longer is the master.
  bool SendAsMaster(const char* method, realtime::RpcTarget target);
  void SendTime(float time);
  void StartClock(const char* name, engine::Routine clock);
  engine::Routine Dispatcher();
  engine::Routine NormalClock();
  engine::Routine OvertimeClock();
  engine::Routine DuelClock();
  enum class Clock { Normal, Overtime, Duel };
  engine::Routine RunClock(Clock clock);

  FSMState m_state = FSMState::CheckOponent;
};
