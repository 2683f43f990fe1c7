#include "data/player_data_request.h"

namespace Game::Backend::DataModels {

void RequestPlayerSection(std::string address, SectionParse parse, std::function<void()> onRefresh) {
  backend::EventRequest("REQUEST_PLAYER_DATA")
      .Set("adress", std::move(address))
      .Send([parse = std::move(parse), onRefresh = std::move(onRefresh)](const backend::Reply& reply) {
        HandleSectionRefresh(reply, parse, onRefresh);
      });
}

bool HandleSectionRefresh(const backend::Reply& reply, const SectionParse& parse,
                          const std::function<void()>& onRefresh) {
  if (reply.hasErrors) return false;
  if (!parse("data", reply.scriptData)) return false;
  if (onRefresh) onRefresh();
  return true;
}

}  // namespace Game::Backend::DataModels
