#include "match/results/victory_showdown.h"

VictoryShowdown* VictoryShowdown::Find() { return nullptr; }
void VictoryShowdown::StartVictory(bool) {}
void VictoryShowdown::StartDefeat(bool) {}
void VictoryShowdown::StartDraw() {}
void VictoryShowdown::StartDuel() {}
void VictoryShowdown::StartTimeout() {}
void VictoryShowdown::OpponentLeft() {}
void VictoryShowdown::ShowEventScore(bool) {}
void VictoryShowdown::WatchAd() {}
void VictoryShowdown::WatchedVideo() {}
void VictoryShowdown::HideAdButtons() {}
void VictoryShowdown::CloseMatch() {}
void VictoryShowdown::DisableDuelLabel() {}
void VictoryShowdown::DisableTimeoutLabel() {}
void VictoryShowdown::DeclareMethods(engine::MethodTable&) {}
engine::Routine VictoryShowdown::CoinBurst(int, engine::Handle<engine::GameObject>) { co_return; }
engine::Routine VictoryShowdown::AdButtonPulse() { co_return; }
