#pragma once
// The main screen's way into the settings panel.

namespace shell {

// Opens the settings popup of the current scene's panel. A scene whose builder laid out no panel
// gets one under its first interface root, set up on the spot. While the tutorial runs the
// panel stays shut, as the settings button is then shown disabled.
void ShowConfigPanel();

}  // namespace shell
