#pragma once
// Copies of templates placed inside another widget tree. A template's widget depths start at 0,
// and the toolkit compares depths across the whole panel, so a face copied into a tile (or
// particles into a face, or a marker into its container) would draw under the widgets it is meant
// to cover. These copies are lifted above everything already under their new parent, as the
// toolkit's AddWidget does for widgets made in code.

#include "platform/engine/object.h"

namespace battle {

// Instantiates `original` under `parent` (zero position, unit scale) and adds to every widget of
// the copy one more than the highest depth under `parent` before the copy was made.
engine::GameObject& AddChildAbove(engine::GameObject& parent, engine::GameObject& original);

}  // namespace battle
