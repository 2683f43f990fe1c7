#include "match/participant/guild_player.h"

void GuildPlayer::SetupAsIA(IAModel*) {}
void GuildPlayer::OnlinePlayerAllocation(int) {}
void GuildPlayer::AllocatePlayer(int, const std::string&, Faction, const std::string&, int) {}
void GuildPlayer::SetHeroes() {}
void GuildPlayer::RpcSetHeroes() {}
void GuildPlayer::SetAsServer() {}
void GuildPlayer::SetHeroList(const std::vector<Hero>*) {}
void GuildPlayer::InstantiateHeroes() {}
void GuildPlayer::Awake() {}
void GuildPlayer::OnNetworkInstantiate(const realtime::MessageInfo&) {}
void GuildPlayer::DeclareMethods(engine::MethodTable&) {}

namespace match {
void RegisterGuildPlayerTemplate() {}
}  // namespace match
