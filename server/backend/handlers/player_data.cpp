// "REQUEST_PLAYER_DATA" and "NEW_PLAYER_CREATE": the player's document, whole or one section.
// A read of the general section renews what the service's clock made due in it (the daily
// missions, the win-reward track; daily_missions.h) before it is answered, and a read of the store
// section its offers (store.cpp): the device's own countdowns only ask.

#include "platform/backend/event_keys.h"
#include "server/backend/daily_missions.h"
#include "server/backend/handlers.h"

namespace server {

namespace {

using backend::Json;
namespace events = backend::events;
namespace section = backend::events::section;

// The sections the full load and the new player carry in "data", in the order the client
// parses them.
constexpr std::string_view kDataSections[] = {section::kBlacksmith, section::kCaravan, section::kDeck,
                                              section::kGeneral, section::kHeroes, section::kStore,
                                              section::kSpecialEvent, section::kRanking};

bool IsSection(std::string_view name) {
  for (std::string_view s : section::kAll)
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
// A read beside the writer cannot keep a renewal: it is served again on the writer.
bool RenewalWaits(EventContext& ctx) {
  if (ctx.player.CanWrite()) return false;
  auto general = ctx.player.Section(section::kGeneral);
  return general && general->is_object() && missions::RenewalDue(ctx.content, *general, ctx.now);
}

// The store's offers are drawn with the writer's random source.
bool StoreRenewalWaits(EventContext& ctx) {
  return (!ctx.player.CanWrite() || !ctx.random) && StoreRenewalDue(ctx, ctx.player);
}

std::optional<Json> SectionToAnswer(EventContext& ctx, std::string_view name) {
  if (name == section::kGeneral) return FreshGeneral(ctx, ctx.player);
  if (name == section::kStore) return FreshStore(ctx, ctx.player);
  return ctx.player.Section(name);
}

EventResult AnswerDocument(EventContext& ctx) {
  Json data = Json::object();
  for (std::string_view s : kDataSections) {
    auto found = SectionToAnswer(ctx, s);
    if (!found) return Refuse("the player's document lacks the section " + std::string(s));
    data[s] = std::move(*found);
  }
  auto balance = ctx.player.Section(section::kBalance);
  if (!balance) return Refuse("the player's document lacks the section balance");
  ctx.scriptData[events::reply::kData] = data;
  ctx.scriptData[section::kRanking] = data[section::kRanking];
  ctx.scriptData[section::kBalance] = std::move(*balance);
  return Accept();
}

EventResult RequestPlayerData(EventContext& ctx) {
  if (!ctx.attributes.IsText(events::attribute::kAdress)) return Refuse("\"adress\" must name a section or \"all\"");
  const std::string adress = *ctx.attributes.GetText(events::attribute::kAdress);
  if (!ctx.player.HasData()) return Refuse("the player has no data yet");
  if (adress != events::value::kAllSections && !IsSection(adress)) return Refuse("no section is named \"" + adress + "\"");
  if ((adress == events::value::kAllSections || adress == section::kGeneral) && RenewalWaits(ctx))
    return OnWriter("the general section is due for renewal");
  if ((adress == events::value::kAllSections || adress == section::kStore) && StoreRenewalWaits(ctx))
    return OnWriter("the store's offers are due for renewal");
  if (adress == events::value::kAllSections) return AnswerDocument(ctx);
  auto found = SectionToAnswer(ctx, adress);
  if (!found) return Refuse("the player's document lacks the section " + adress);
  ctx.scriptData[events::reply::kData] = std::move(*found);
  return Accept();
}

EventResult NewPlayerCreate(EventContext& ctx) {
  // The attribute names the device the player started on; the account itself comes from the
  // session. A second create (its reply was lost, say) answers the existing document unchanged.
  if (ctx.attributes.Has(events::attribute::kDeviceId) && !ctx.attributes.IsText(events::attribute::kDeviceId))
    return Refuse("\"deviceId\" must be a text");
  if (!ctx.player.HasData()) {
    for (std::string_view s : section::kAll) {
      auto it = ctx.content.newPlayer.find(s);
      if (it == ctx.content.newPlayer.end() || !it->is_object())
        return Refuse("the new-player content lacks the section " + std::string(s));
      Json filled = *it;
      FillTimes(filled, ctx.now);
      ctx.player.SetSection(s, filled);
    }
  }
  return AnswerDocument(ctx);
}

}  // namespace

void RegisterPlayerDataHandlers(HandlerRegistry& registry) {
  registry.RegisterRead(events::kRequestPlayerData, RequestPlayerData);
  registry.Register(events::kNewPlayerCreate, NewPlayerCreate);
}

}  // namespace server
