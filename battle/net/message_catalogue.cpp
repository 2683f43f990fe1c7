#include "battle/net/message_catalogue.h"

namespace battle {

const std::vector<CatalogueEntry>& MessageCatalogue() {
  static const std::vector<CatalogueEntry> kNone;
  return kNone;
}

const CatalogueEntry* FindMessage(std::string_view) { return nullptr; }

}  // namespace battle
