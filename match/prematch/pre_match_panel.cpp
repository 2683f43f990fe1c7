#include "match/prematch/pre_match_panel.h"

void PreMatchPanel::StartPreMatch() {}
void PreMatchPanel::FinishPreMatch() {}
void PreMatchPanel::DisablePanel() {}
void PreMatchPanel::SetPlayers() {}
void PreMatchPanel::SetBannersAnimation(ui::Widget*, bool, bool) {}
void PreMatchPanel::Awake() {}
void PreMatchPanel::OnDestroy() {}
engine::Routine PreMatchPanel::Banners() { co_return; }
