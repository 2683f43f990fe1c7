#include "battle/widgets/hero_card.h"

#include "battle/definitions/hero_stats.h"
#include "battle/widgets/hero_card_visual.h"

void HeroCard::SetVisuals(HeroStats&, bool) {}
void HeroCard::UpdateVisuals(bool, bool) {}
HeroCardVisual* HeroCard::GetHeroCardVisual() { return _heroCardVisual.Get(); }
