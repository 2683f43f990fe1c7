#pragma once
// The debug panel of preview and test builds: credits of 5000 gold, diamonds or hero experience
// through the backend, which pays them only when started with its development setting. The
// main screen lays out the panel and decides when it shows; the dialog tells whether the service
// paid.

namespace shell {

void OnClickAddGold();
void OnClickAddDiamond();
void OnClickAddHeroExp();

}  // namespace shell
