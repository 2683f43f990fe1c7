#include "match/table/table_controller.h"

#include "match/participant/guild_player.h"

TableController* TableController::Find() { return nullptr; }
void TableController::AddPlayer(GuildPlayer*, int) {}
void TableController::CancelMatch() {}
GuildPlayer* TableController::GetEnemyPlayer(bool) { return nullptr; }
void TableController::CheckVictory() {}
void TableController::GameTimeout() {}
int TableController::CountLiving(const std::vector<engine::Handle<Slot>>&) { return 0; }
void TableController::Awake() {}
void TableController::Start() {}
void TableController::OnPlayerConnected(const realtime::Player&) {}
void TableController::OnPlayerDisconnected(const realtime::Player&) {}
void TableController::OnMasterClientSwitched(const realtime::Player&) {}
void TableController::RankedStart() {}
void TableController::CustomStart() {}
void TableController::Draw() {}
void TableController::EndGame() {}
engine::Routine TableController::VictorySequence(engine::Handle<GuildPlayer>, BattleResult) { co_return; }
engine::Routine TableController::MoveCamera() { co_return; }
void TableController::SendBattleResult(BattleResult) {}
void TableController::GiveRewards() {}
