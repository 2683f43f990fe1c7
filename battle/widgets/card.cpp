#include "battle/widgets/card.h"

void Card::BaseVisuals(Rarity, int, int, int, bool) {}
