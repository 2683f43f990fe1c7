#pragma once
// "TestScene": the top-down movement prototype, to try in a window (`zunt --scene TestScene`). No
// screen of the game leads to it.
//
// A ground tile (the template "Prototype/Ground": a 5 x 5 floor on the layer "Ground", a crate,
// and four edge triggers that teleport the character onto a new tile), the character "Player"
// (tagged "Player", with a character controller) in its middle, the main camera looking down on
// them, and the joystick "Joystick" (its knob "JoystickKnob") in the screen's bottom-left corner.
// The window draws the world from above through a TopDownView.

namespace com::qor::standards {

inline constexpr const char* kTestScene = "TestScene";
inline constexpr const char* kGroundTemplate = "Prototype/Ground";

// Registers the scene and the ground tile's template.
void RegisterTestScene();

}  // namespace com::qor::standards
