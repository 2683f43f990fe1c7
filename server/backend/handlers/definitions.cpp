// "REQUEST_HERO_STATS" and "REQUEST_CARD_STATS": a hero's or card's definition, answered from the
// same content files the game's templates are built from. An id the content lacks is refused,
// which the client logs as a definition missing from the metadata.

#include <limits>

#include "platform/backend/event_keys.h"
#include "server/backend/handlers.h"

namespace server {

namespace {

using backend::Json;
namespace events = backend::events;

std::optional<int> ReadId(const backend::Document& attributes, std::string_view name) {
  auto id = attributes.GetInt(name);
  if (!id || *id < std::numeric_limits<int>::min() || *id > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(*id);
}

EventHandler Answer(std::string_view idName, std::string_view replyKey, std::map<int, Json> Content::*table,
                    const char* what) {
  return [=](EventContext& ctx) -> EventResult {
    auto id = ReadId(ctx.attributes, idName);
    if (!id) return Refuse("needs a whole \"" + std::string(idName) + "\"");
    const auto& definitions = ctx.content.*table;
    auto it = definitions.find(*id);
    if (it == definitions.end()) return Refuse(std::string("no ") + what + " " + std::to_string(*id));
    ctx.scriptData[replyKey] = it->second;
    return Accept();
  };
}

}  // namespace

void RegisterDefinitionHandlers(HandlerRegistry& registry) {
  registry.RegisterRead(events::kRequestHeroStats,
                    Answer(events::attribute::kHeroID, events::reply::kHeroStats, &Content::heroStats, "hero"));
  registry.RegisterRead(events::kRequestCardStats,
                    Answer(events::attribute::kCardID, events::reply::kCardModel, &Content::cardModels, "card"));
}

}  // namespace server
