#pragma once
// The blacksmith's local records for the first play: the tutorial's hook fills them and the
// screen reads them instead of the player's forges while the tutorial runs.

#include <optional>
#include <vector>

#include "collection/blacksmith/blacksmith_element.h"
#include "data/models/blacksmith_data.h"

class BlacksmithModel : public BlacksmithElement {
 public:
  using ForgeData = Game::Backend::DataModels::BlacksmithData::ForgeData;

  // Nothing until the tutorial's hook gives the visit its local forges: the first-play roads of
  // the purchase and the collect run only once it has, and the backend's road otherwise.
  std::optional<std::vector<ForgeData>> ForgeList;
  // The cards the first-play collect reveals.
  std::vector<int> cardsList;

  // The local forge list holds a forge 0 to write.
  bool HasLocalForges() const { return ForgeList.has_value() && !ForgeList->empty(); }
};
