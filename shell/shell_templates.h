#pragma once
// The shell's popups, registered at the paths the popup service loads them from. The composition
// root calls this once per world, after the popup service's own templates and the card widgets'
// (the card description's level-up marker takes the place of theirs).

namespace shell {

void RegisterShellTemplates();

}  // namespace shell
