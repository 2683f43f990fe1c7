#pragma once
// What the tutorial's dispatcher runs for each part, and the template of the tutorial's manager
// that carries the controller and the scripts. The composition root puts both in place.

#include "tutorial/tutorial_scripts.h"

// Fills the dispatcher's table with the parts whose scripts are written; the others stay empty,
// which ends the tutorial when the player reaches them.
void InstallTutorialPartScripts(TutorialScripts& scripts);

// The "TutorialManager" template: the manager with its controller, arena and meta scripts.
void RegisterTutorialManagerTemplate();
