#pragma once
// The template of the tutorial's pointing hand: a panel drawn above the screens and their popups,
// whose first child is the hand (a sprite that rocks while its rotation tween runs).

void RegisterTutorialHandPanelTemplate();
