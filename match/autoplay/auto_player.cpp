#include "match/autoplay/auto_player.h"

void AutoPlayer::Start() {}
void AutoPlayer::Update() {}

namespace match {
void InstallAutoPlayer(std::uint32_t) {}
}  // namespace match
