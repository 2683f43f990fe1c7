#pragma once
// The "Tavern" scene: the hero team, the faction plates, the faction tabs and the hero grid.
//
//   UI Root                       exposed as "Root": the heading bar goes under it
//     TavernBackground            takes a team hero dropped off the surfaces
//     OrnamentLeft, OrnamentRight follow the shown tab
//     FactionPlates               FactionPlate0 to FactionPlate2
//     SurfacesPanel               Surface0 to Surface5 (tag "Surface"), each with its
//                                 Highlight<i> (first child), HeroVisual<i> and InfoButton<i>
//     Tabs                        Tab0 to Tab5, by Faction value
//     HeroScrollView              the clipping panel and its scroll view
//       HeroGrid                  faction cards "0" to "5", "a_Hero<id>", "b_Hero<id>"
//     DragPanel                   the drag root and HeroFeedback
//     HeroDescriptionPanel        the hero information panel (see hero_info_panel.h)
//     FactionDescription          the faction description popup
//   Tavern                        the manager with the model, the view and the controller
//   ConnectionWatcher

namespace tavern {

inline constexpr const char* kCardTemplate = "Tavern/DragDropHeroCard";
inline constexpr const char* kFactionCardTemplate = "Tavern/FactionCard";

// Builds the screen in the active scene.
void BuildTavern();
// Registers the screen's templates and the builder as the "Tavern" scene. Call before the
// start-up registers its scenes, which keeps a builder already in place.
void RegisterTavern();

}  // namespace tavern
