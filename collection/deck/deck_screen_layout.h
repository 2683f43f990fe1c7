#pragma once
// The "DeckScreen" scene: the deck editor.
//
//   UI Root                     exposed as "Root": the heading bar goes under it, and its back
//                               button is the exit button
//     Background                the tap outside the cards
//     DeckPanel
//       DeckTab0 .. DeckTab5    the six decks' tabs
//       DeckNameLabel           the shown deck's name, the name input's own field; EditNameButton
//       CardsAmountLabel, ManaCostLabel
//       Slots                   SlotHolder0 .. SlotHolder9, each holding "Slot<i>" with its button
//     CollectionScrollView      the scrolling collection
//       Table
//         CardsPanel            the backgrounds ("CardsBackground") and "CardsGrid"
//         SelectedGrid          the copies offered in selection mode
//     CardOptions               the card options popup: "UseCardButton", "DetailsButton" and
//                               "UpgradeButton" with the price
//   DeckScreen                  the manager with the model, the view and the controller
//   ConnectionWatcher
//
// Tiles are named "DeckCard" and their card's id, with at least two digits.

namespace collection {

inline constexpr const char* kDeckCardTemplate = "DeckScreen/DeckCard";

// Builds the screen in the active scene.
void BuildDeckScreen();
// Registers the tile template and the builder as the "DeckScreen" scene. Call before the
// start-up registers its scenes, which keeps a builder already in place.
void RegisterDeckScreen();

}  // namespace collection
