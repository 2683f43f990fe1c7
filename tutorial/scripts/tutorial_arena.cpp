/*
 * Holds the routines of two battle parts, which end without awaiting anything.
 */
#include "tutorial/scripts/tutorial_arena.h"

engine::Routine TutorialArena::Part1() { co_return; }

engine::Routine TutorialArena::Part3() { co_return; }
