#include "match/ai/opponent_templates.h"

namespace match {

const char* OpponentForRank(int) { return kOpponentVeryEasy; }
std::vector<std::string> RegisterOpponentTemplates(const std::string&) { return {}; }

}  // namespace match
