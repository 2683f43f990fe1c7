// "REQUEST_PLAYER_DATA" and "NEW_PLAYER_CREATE": the player's document, whole or one section.

#include "server/backend/handlers.h"

namespace server {

namespace {

using backend::Json;

// The sections the full load and the new player carry in "data", in the order the client
// parses them.
constexpr const char* kDataSections[] = {"blacksmith", "caravan", "deck", "general", "heroes",
                                         "store", "specialEvent", "ranking"};
constexpr const char* kAllSections[] = {"balance", "general", "ranking", "deck", "heroes",
                                        "blacksmith", "caravan", "store", "specialEvent"};

bool IsSection(std::string_view name) {
  for (const char* s : kAllSections)
    if (name == s) return true;
  return false;
}

// Replaces the placeholders of the new-player content: "$now" by the creation time and "$never"
// by the start of the epoch (a video never watched, an event never played).
void FillTimes(Json& j, std::int64_t now) {
  if (j.is_string()) {
    if (j == "$now") j = IsoTime(now);
    else if (j == "$never") j = IsoTime(0);
  } else if (j.is_structured()) {
    for (auto& v : j) FillTimes(v, now);
  }
}

// The full document as the full load and the new player answer it. "ranking" stands both in
// "data" and at the top: clients look for it in either place depending on the version of the
// balance tables they hold when the reply arrives.
EventResult AnswerDocument(EventContext& ctx) {
  Json data = Json::object();
  for (const char* s : kDataSections) {
    auto section = ctx.player.Section(s);
    if (!section) return Refuse(std::string("the player's document lacks the section ") + s);
    data[s] = std::move(*section);
  }
  auto balance = ctx.player.Section("balance");
  if (!balance) return Refuse("the player's document lacks the section balance");
  ctx.scriptData["data"] = data;
  ctx.scriptData["ranking"] = data["ranking"];
  ctx.scriptData["balance"] = std::move(*balance);
  return Accept();
}

EventResult RequestPlayerData(EventContext& ctx) {
  if (!ctx.attributes.IsText("adress")) return Refuse("\"adress\" must name a section or \"all\"");
  const std::string adress = *ctx.attributes.GetText("adress");
  if (!ctx.player.HasData()) return Refuse("the player has no data yet");
  if (adress == "all") return AnswerDocument(ctx);
  if (!IsSection(adress)) return Refuse("no section is named \"" + adress + "\"");
  auto section = ctx.player.Section(adress);
  if (!section) return Refuse("the player's document lacks the section " + adress);
  ctx.scriptData["data"] = std::move(*section);
  return Accept();
}

EventResult NewPlayerCreate(EventContext& ctx) {
  // The attribute names the device the player started on; the account itself comes from the
  // session. A second create (its reply was lost, say) answers the existing document unchanged.
  if (ctx.attributes.Has("deviceId") && !ctx.attributes.IsText("deviceId")) return Refuse("\"deviceId\" must be a text");
  if (!ctx.player.HasData()) {
    for (const char* s : kAllSections) {
      auto it = ctx.content.newPlayer.find(s);
      if (it == ctx.content.newPlayer.end() || !it->is_object())
        return Refuse(std::string("the new-player content lacks the section ") + s);
      Json section = *it;
      FillTimes(section, ctx.now);
      ctx.player.SetSection(s, section);
    }
  }
  return AnswerDocument(ctx);
}

}  // namespace

void RegisterPlayerDataHandlers(HandlerRegistry& registry) {
  registry.Register("REQUEST_PLAYER_DATA", RequestPlayerData);
  registry.Register("NEW_PLAYER_CREATE", NewPlayerCreate);
}

}  // namespace server
