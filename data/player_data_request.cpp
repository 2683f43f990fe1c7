/*
 * Sends the request for one section of the player's data, passes the reply to the given parser and
 * runs the callback if the parse succeeded.
 */
#include "data/player_data_request.h"

namespace Game::Backend::DataModels {

void RequestPlayerSection(std::string_view address, SectionParse parse, std::function<void()> onRefresh) {
  backend::EventRequest(backend::events::kRequestPlayerData)
      .Set(backend::events::attribute::kAdress, address)
      .Send([parse = std::move(parse), onRefresh = std::move(onRefresh)](const backend::Reply& reply) {
        // The result is dropped, so a failure does not reach the caller; one that must know calls
        // HandleSectionRefresh itself.
        HandleSectionRefresh(reply, parse, onRefresh);
      });
}

bool HandleSectionRefresh(const backend::Reply& reply, const SectionParse& parse,
                          const std::function<void()>& onRefresh) {
  if (reply.hasErrors) return false;
  if (!parse(backend::events::reply::kData, reply.scriptData)) return false;
  if (onRefresh) onRefresh();
  return true;
}

}  // namespace Game::Backend::DataModels
