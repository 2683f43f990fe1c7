#pragma once
// The debug panel of preview and test builds: credits of 5000 gold, diamonds or hero experience
// through the backend, which pays them only when started with its development setting. The
// main screen decides when the panel shows; the dialog tells whether the service paid.

#include "platform/engine/object.h"

namespace shell {

void OnClickAddGold();
void OnClickAddDiamond();
void OnClickAddHeroExp();

// Builds the panel's three buttons ("BtnAddGold", "BtnAddDiamond", "BtnAddHeroExp") into
// `parent` at `position`; returns the panel's object, named "DebugPanel".
engine::GameObject& BuildDebugPanel(engine::GameObject& parent, engine::Vector3 position = {});

}  // namespace shell
