#include "battle/fsm/match_fsm.h"

#include <cmath>
#include <cstdio>

#include "battle/net/peer_message.h"
#include "foundation/services/audio/sound_manager.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/realtime/network.h"
#include "platform/realtime/network_view.h"
#include "platform/ui/localization.h"

namespace {
constexpr engine::Color kOvertimeColor{1.f, 0.92156863f, 0.015686275f, 1.f};
constexpr engine::Color kDuelColor{1.f, 0.f, 0.f, 1.f};
// Longer than any phase: a clock value beyond it can only come from a broken or hostile peer.
constexpr float kLongestTime = 24.f * 60.f * 60.f;

bool Master() { return realtime::Network::isMasterClient(); }

// Whether the call being handled may change the match: a message from the room's master, or a
// direct call of this client's own. The relay's stamp tells who sent a message.
bool FromMaster(const battle::PeerMessage& guard) {
  const auto* info = realtime::Network::currentMessageInfo();
  if (!info) return true;
  const auto* room = realtime::Network::room();
  if (room && info->sender == room->masterClientId()) return true;
  return guard.Drop("only the room's master changes the match");
}

bool Shown(const engine::Handle<ui::Label>& label) {
  auto* l = label.Get();
  return l && l->gameObject().activeInHierarchy();
}
}  // namespace

MatchFSM* MatchFSM::Find() { return engine::Object::FindObjectOfType<MatchFSM>(); }

void MatchFSM::SetState(FSMState state) {
  if (!Master()) return;
  if (auto* view = networkView()) view->RPC("RpcInternalSetState", realtime::RpcTarget::AllBuffered, state);
}

void MatchFSM::RpcInternalSetState(FSMState state) {
  engine::Log::Info("Setting State: " + std::string(EnumName(state)));
  if (state == m_state) return;
  m_state = state;
  switch (state) {
    case FSMState::StartMatch:
      onStartMatch.Raise();
      if (Master()) StartClock("NormalClock", NormalClock());
      break;
    case FSMState::Fast:
      onFastMode.Raise();
      if (Master()) StartClock("OvertimeClock", OvertimeClock());
      break;
    case FSMState::EndMatch: onEndMatch.Raise(); break;
    case FSMState::Duel: onDuel.Raise(); break;
    case FSMState::Prematch: onPreMatch.Raise(); break;
    case FSMState::CheckOponent: break;
  }
  auto* sound = SoundManager::Instance();
  if (!sound) return;
  switch (state) {
    case FSMState::StartMatch: sound->PlayMusic(); break;
    case FSMState::Fast:
    case FSMState::Duel: sound->PlayOvertime(); break;
    case FSMState::Prematch: sound->PlayBattleOpening(); break;
    case FSMState::CheckOponent:
    case FSMState::EndMatch: break;
  }
}

void MatchFSM::RPCStartMatch() { SetState(FSMState::StartMatch); }

void MatchFSM::RPCSetTimerCount(float time) {
  const float shown = std::max(time, 0.f);
  // The master runs the clock and hears its own ticks only as the relay echoes them, a round
  // trip late: taken as the clock, an echo arriving after the next tick would set the phase back
  // a second each time, and at a round trip over a second no phase would ever end. The master
  // shows the echo like everyone else and keeps counting by its own clock.
  if (!Master()) timer = shown;
  if (auto* label = timerLabel.Get()) {
    char text[32];
    const int minutes = static_cast<int>(std::floor(shown / 60.f));
    const int seconds = static_cast<int>(std::floor(std::fmod(shown, 60.f)));
    std::snprintf(text, sizeof text, "%02d:%02d", minutes, seconds);
    label->SetText(text);
  }
}

void MatchFSM::RPCOnTimeout() { onGameTimeout.Raise(); }

void MatchFSM::SetOvertimeText() {
  if (!Shown(timeTitleLabel)) return;
  timeTitleLabel->SetText(ui::Localization::Get("overtime"));
  timeTitleLabel->SetColor(kOvertimeColor);
}

void MatchFSM::SetDuelText() {
  if (!Shown(timeTitleLabel)) return;
  timeTitleLabel->SetText(ui::Localization::Get("Duel"));
  timeTitleLabel->SetColor(kDuelColor);
}

void MatchFSM::Start() {
  if (Shown(timeTitleLabel)) timeTitleLabel->SetText(ui::Localization::Get("Time"));
  prematchTimer = preMatchDuration;
  StartCoroutine("Dispatcher", Dispatcher());
}

// ---- the wire ---------------------------------------------------------------------------------

void MatchFSM::OnRpcInternalSetState(int state) {
  const battle::PeerMessage guard("MatchFSM", "RpcInternalSetState");
  if (!FromMaster(guard) || !guard.Member(static_cast<FSMState>(state), "state")) return;
  RpcInternalSetState(static_cast<FSMState>(state));
}

void MatchFSM::OnRPCStartMatch() {
  if (FromMaster({"MatchFSM", "RPCStartMatch"})) RPCStartMatch();
}

void MatchFSM::OnRPCSetTimerCount(float time) {
  const battle::PeerMessage guard("MatchFSM", "RPCSetTimerCount");
  // Negative times are shown as 0; nothing longer than a day is a clock.
  if (!FromMaster(guard) || !guard.InRange(time, -kLongestTime, kLongestTime, "time")) return;
  RPCSetTimerCount(time);
}

void MatchFSM::OnRPCOnTimeout() {
  if (FromMaster({"MatchFSM", "RPCOnTimeout"})) RPCOnTimeout();
}

void MatchFSM::OnSetOvertimeText() {
  if (FromMaster({"MatchFSM", "SetOvertimeText"})) SetOvertimeText();
}

void MatchFSM::OnSetDuelText() {
  if (FromMaster({"MatchFSM", "SetDuelText"})) SetDuelText();
}

void MatchFSM::DeclareMethods(engine::MethodTable& m) {
  m.Add("RpcInternalSetState", &MatchFSM::OnRpcInternalSetState);
  m.Add("RPCStartMatch", &MatchFSM::OnRPCStartMatch);
  m.Add("RPCSetTimerCount", &MatchFSM::OnRPCSetTimerCount);
  m.Add("RPCOnTimeout", &MatchFSM::OnRPCOnTimeout);
  m.Add("SetOvertimeText", &MatchFSM::OnSetOvertimeText);
  m.Add("SetDuelText", &MatchFSM::OnSetDuelText);
}

// ---- the clocks -------------------------------------------------------------------------------

bool MatchFSM::SendAsMaster(const char* method, realtime::RpcTarget target) {
  // A client that lost the master's role (it left, or the role moved on) stops its clocks.
  if (!Master()) return false;
  if (auto* view = networkView()) view->RPC(method, target);
  return true;
}

void MatchFSM::SendTime(float time) {
  if (!Master()) return;
  if (auto* view = networkView()) view->RPC("RPCSetTimerCount", realtime::RpcTarget::AllBufferedViaServer, time);
}

void MatchFSM::StartClock(const char* name, engine::Routine clock) {
  if (gameObject().activeInHierarchy()) StartCoroutine(name, std::move(clock));
}

engine::Routine MatchFSM::Dispatcher() {
  while (true) {
    co_await engine::WaitForSeconds(1.f);
    if (m_state != FSMState::Prematch) continue;
    --prematchTimer;
    // Sent every second until the state has moved on, so a lost or slow message is repeated.
    if (prematchTimer <= 0) SendAsMaster("RPCStartMatch", realtime::RpcTarget::AllViaServer);
  }
}

engine::Routine MatchFSM::NormalClock() { return RunClock(Clock::Normal); }
engine::Routine MatchFSM::OvertimeClock() { return RunClock(Clock::Overtime); }
engine::Routine MatchFSM::DuelClock() { return RunClock(Clock::Duel); }

// The three clocks tick alike; they differ in their length, in what their start sends, in what
// their end does (the normal phase moves on to overtime, the others report the timeout), and in
// that only the duel's own clock does not hand over to a duel.
engine::Routine MatchFSM::RunClock(Clock clock) {
  timer = static_cast<float>(clock == Clock::Normal     ? NormalModeDuration
                             : clock == Clock::Overtime ? FastModeDuration
                                                        : DuelDuration);
  if (clock == Clock::Overtime) {
    engine::Log::Info("Starting FAST MODE!");
    if (!SendAsMaster("SetOvertimeText", realtime::RpcTarget::AllBufferedViaServer)) co_return;
  } else if (clock == Clock::Duel) {
    if (!SendAsMaster("SetDuelText", realtime::RpcTarget::AllBufferedViaServer)) co_return;
  }
  while (true) {
    if (timer <= 0) {
      if (clock == Clock::Normal) {
        engine::Log::Info("Normal Mode FINISHED");
        if (m_state != FSMState::Fast && m_state != FSMState::EndMatch) SetState(FSMState::Fast);
      } else if (m_state != FSMState::EndMatch) {
        SendAsMaster("RPCOnTimeout", realtime::RpcTarget::AllViaServer);
      }
      co_return;
    }
    timer -= 1;
    if (!Master()) co_return;
    SendTime(timer);
    if (clock != Clock::Duel && m_state == FSMState::Duel) {
      StartClock("DuelClock", DuelClock());
      co_return;
    }
    if (m_state == FSMState::EndMatch) co_return;
    co_await engine::WaitForSeconds(1.f);
  }
}
