#pragma once
// The "Caravan" scene: the market of three slots, its countdown and rush, the caravan and its
// bell, and the hire panel beside the hero information panel.
//
//   UI Root                     exposed as "Root": the heading bar and the quests go under it
//     CaravanBackground
//     CaravanWagon              the caravan (its animator; CaravanWheels has one too), in place
//                               at world x 0
//     CaravanBell               the bell's animator
//     TimeLabel                 the countdown
//     RenewButton               the rush; its first child RenewPriceLabel shows the diamonds
//     SlotsScrollView           the clipping panel with its scroll view and item sizing
//       SlotsGrid               Slot0 to Slot2, each a button holding its card as first child
//     CoinsPanel                Coin0 to Coin9 (hidden), CoinIcon
//     BlockHelper               takes every tap while the coins fly (hidden)
//     HeroDescriptionPanel      the hero information panel in caravan mode; the tapped slot moves
//                               into its HeroInfoBox/HeroContainer, and its HireButton is the
//                               hire box
//   Caravan                     the manager with the model, the view and the controller
//   ConnectionWatcher

namespace caravan {

inline constexpr const char* kChestTemplate = "Caravan/Chest";
inline constexpr const char* kHireParticleTemplate = "Caravan/HireParticle";  // + the rarity, 0 to 3

// Builds the screen in the active scene.
void BuildCaravan();
// Registers the screen's templates and the builder as the "Caravan" scene. Call before the
// start-up registers its scenes, which keeps a builder already in place.
void RegisterCaravan();

}  // namespace caravan
