#include "match/ai/ia_model.h"

void IAModel::Awake() {}
