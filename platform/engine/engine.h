#pragma once
// Everything game code needs of the engine.

#include "platform/engine/animation.h"
#include "platform/engine/display.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene.h"
#include "platform/engine/value.h"
#include "platform/engine/world.h"
