#include "match/gameplay/gameplay_scene.h"

namespace match {

void BuildGameplay() {}
void RegisterBattle(const std::string&) {}

}  // namespace match
