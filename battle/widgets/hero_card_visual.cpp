#include "battle/widgets/hero_card_visual.h"

#include "battle/definitions/hero_stats.h"

void HeroCardVisual::SetVisuals(HeroStats&, bool, int) {}
void HeroCardVisual::UpdateLevel(int) {}
void HeroCardVisual::SetGoldPrice(int) {}
void HeroCardVisual::SetDiamondPrice(int) {}
void HeroCardVisual::ShowHidePrice(bool) {}
