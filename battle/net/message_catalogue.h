#pragma once
// Every message a battle sends, in one table: its exact name, the component whose handler runs it,
// its parameters in order and its delivery. Handlers are declared per type (DeclareMethods); the
// table is what both clients must agree on, and a test holds the declared handlers to it.

#include <string_view>
#include <vector>

#include "platform/realtime/types.h"

namespace battle {

enum class ParamType { Int, Float, Bool, String };

struct MessageParam {
  ParamType type;
  std::string_view name;
};

struct CatalogueEntry {
  std::string_view name;       // exact, case matters
  std::string_view component;  // the short type name of the handler's component
  std::vector<MessageParam> params;
  realtime::RpcTarget delivery;
};

// The 44 messages of a battle.
const std::vector<CatalogueEntry>& MessageCatalogue();

// The entry of a name, or null.
const CatalogueEntry* FindMessage(std::string_view name);

}  // namespace battle
