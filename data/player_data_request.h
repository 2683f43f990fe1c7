#pragma once
// The one-section refresh every model offers: "REQUEST_PLAYER_DATA" with "adress" set to the
// section's name, answered with the section's content as "data".

#include <functional>
#include <string>
#include <string_view>

#include "platform/backend/document.h"
#include "platform/backend/request.h"

namespace Game::Backend::DataModels {

// Parses a reply's data with a key; true when the whole section was read.
using SectionParse = std::function<bool(std::string_view key, const backend::Document& data)>;

// Sends the refresh of one section; the reply goes to HandleSectionRefresh.
void RequestPlayerSection(std::string_view address, SectionParse parse, std::function<void()> onRefresh = {});

// A reply with errors changes nothing and drops the callback; otherwise the section is parsed
// with the key "data" from the script data, and the callback runs once it was read whole.
// Returns whether the section was applied.
bool HandleSectionRefresh(const backend::Reply& reply, const SectionParse& parse,
                          const std::function<void()>& onRefresh);

}  // namespace Game::Backend::DataModels
