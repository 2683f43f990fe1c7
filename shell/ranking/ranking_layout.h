#pragma once
// The rank badge's layout: eleven badges ("RankBadge0" to "RankBadge10", one shown), the rank
// label ("RankLabel"), the five star rows ("StarRow0" to "StarRow4", of 3 to 7 stars) and the
// season's countdown ("SeasonResetLabel"), under one object "Ranking" with the RankingHandler and
// its RankingStars.

#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace shell {

engine::GameObject& BuildRankingBadge(engine::GameObject& parent, engine::Vector3 at);

}  // namespace shell
