#pragma once
// The profile popup's template at popup_templates::kProfile. Parts by name: "CloseButton",
// "PlayerNameLabel", "LevelLabel", "LevelBar", and the value labels "TotalStarsLabel",
// "VictoriesLabel", "DefeatsLabel", "FavoriteCardLabel", "CardsFoundLabel", "TeamPowerLabel",
// "DeckPowerLabel".

namespace shell {

void RegisterProfileTemplate();

}  // namespace shell
