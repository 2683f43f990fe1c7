#pragma once
// "KitDemo": a scene that places the maker's kit as a scene built from panels would, so the kit
// can be tried and tested in a window (`zunt --scene KitDemo`). No screen of the game leads to it.
//
// Three panels under a panel manager: A opens B, B opens C, C and B go back with their return
// buttons, and the return key (Escape) goes back one panel and quits from A. Panel A carries a
// group of three tabs whose pages and tristate colours follow the selection. An overlay drawn in
// the immediate-mode pass, sized to its 1920 x 1080 reference, names the scene. The audio toggles'
// place is exposed as "AudioToggles".

namespace com::qor::standards {

inline constexpr const char* kKitDemoScene = "KitDemo";

void RegisterKitDemo();

}  // namespace com::qor::standards
