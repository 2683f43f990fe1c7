// "CHANGE_TEAM", "ADD_HERO" and "IMPROVE_HERO": the tavern's team and the hero popup's purchase
// and upgrade. The service prices both from its own tables: a purchase takes the diamond price of
// the hero's rarity (balance/hero_prices.json) itself, so the client sends no debit of its own, and
// an upgrade takes the price of the hero's level row (balance/hero_levels.json).

#include <algorithm>
#include <limits>
#include <string>

#include "platform/backend/event_keys.h"
#include "server/backend/collection_rules.h"
#include "server/backend/handlers.h"

namespace server {

namespace {

using backend::Json;
namespace events = backend::events;
namespace attribute = backend::events::attribute;
namespace section = backend::events::section;

// The chest's id: it stands in the caravan's offers but is never a hero of a collection.
constexpr int kChestHeroId = 999;
// A hero's last stored level (shown as 30): there is no step above it.
constexpr std::int64_t kLastHeroLevel = 29;
// The player experience an upgrade gives, the amount the hero popup flies out.
constexpr std::int64_t kUpgradePlayerExp = 2;

bool PaidInDiamonds(std::int64_t level) { return level == 8 || level == 18 || level == 28; }

// The player's heroes section, refused when it is not one the handlers can change.
std::optional<Json> ReadHeroes(EventContext& ctx, std::string* why) {
  auto heroes = ctx.player.Section(section::kHeroes);
  if (!heroes || !heroes->is_object() || !heroes->value("allHeroes", Json()).is_array()) {
    *why = "the player has no heroes section with a list of heroes yet";
    return std::nullopt;
  }
  for (const Json& h : (*heroes)["allHeroes"])
    if (WholeOr(h, "heroID", -1) < 0) {
      *why = "the player's list of heroes holds an entry without a hero id";
      return std::nullopt;
    }
  if (heroes->contains("levels") && !(*heroes)["levels"].is_array()) {
    *why = "the player's hero levels are not a list";
    return std::nullopt;
  }
  return heroes;
}

std::optional<std::int64_t> HeroIdAttribute(const backend::Document& attributes, std::string* why) {
  if (auto unexpected = UnexpectedAttribute(attributes, {attribute::kHeroId})) {
    *why = *unexpected;
    return std::nullopt;
  }
  if (!attributes.IsInteger(attribute::kHeroId)) {
    *why = "\"heroId\" must be a whole number";
    return std::nullopt;
  }
  return attributes.GetInt(attribute::kHeroId);
}

bool Owns(const Json& heroes, std::int64_t heroId) {
  const Json& all = heroes["allHeroes"];
  return std::any_of(all.begin(), all.end(), [&](const Json& h) { return WholeOr(h, "heroID", -1) == heroId; });
}

std::optional<Json> ReadBalance(EventContext& ctx, std::string* why) {
  auto balance = ctx.player.Section(section::kBalance);
  if (!balance || !balance->is_object()) {
    *why = "the player has no balance yet";
    return std::nullopt;
  }
  return balance;
}

EventResult ChangeTeam(EventContext& ctx) {
  if (auto why = UnexpectedAttribute(ctx.attributes, {attribute::kSelected, attribute::kFaction}))
    return Refuse(*why);
  const auto selected = ctx.attributes.GetIntList(attribute::kSelected);
  if (!selected) return Refuse("\"selected\" must be a list of hero indexes");
  if (!ctx.attributes.IsText(attribute::kFaction)) return Refuse("\"faction\" must be a text");
  const std::string faction = *ctx.attributes.GetText(attribute::kFaction);
  if (!collection::IsFaction(faction)) return Refuse("\"" + faction + "\" is not a faction");
  std::string why;
  auto heroes = ReadHeroes(ctx, &why);
  if (!heroes) return Refuse(why);
  const Json& all = (*heroes)["allHeroes"];
  if (auto problem = collection::TeamProblem(*selected, all.size())) return Refuse("\"selected\": " + *problem);

  // A full team fights for a faction its plates offer; a team with an empty place (saved after a
  // purchase, before the player fills it again) shows no plates, and keeps the faction it is sent.
  const bool full = std::none_of(selected->begin(), selected->end(),
                                 [](std::int64_t i) { return i == collection::kEmptyPlace; });
  if (full) {
    std::vector<std::string> factions;
    for (std::int64_t index : *selected) {
      const std::int64_t id = WholeOr(all[static_cast<std::size_t>(index)], "heroID", -1);
      auto stats = ctx.content.heroStats.find(static_cast<int>(id));
      if (stats == ctx.content.heroStats.end() || !stats->second.value("faction", Json()).is_string())
        return Refuse("hero " + std::to_string(id) + " has no definition with a faction");
      factions.push_back(stats->second["faction"].get<std::string>());
    }
    const auto offered = collection::OfferedFactions(factions);
    if (std::find(offered.begin(), offered.end(), faction) == offered.end()) {
      std::string names;
      for (auto& f : offered) names += (names.empty() ? "" : ", ") + f;
      return Refuse("the team fights for " + names + ", not " + faction);
    }
  }
  (*heroes)["selectedIndexes"] = *selected;
  (*heroes)["chosenFaction"] = faction;
  ctx.player.SetSection(section::kHeroes, *heroes);
  // The team change answers its section as "data", as a one-section refresh does.
  ctx.scriptData[events::reply::kData] = std::move(*heroes);
  return Accept();
}

EventResult AddHero(EventContext& ctx) {
  std::string why;
  const auto heroId = HeroIdAttribute(ctx.attributes, &why);
  if (!heroId) return Refuse(why);
  if (*heroId == kChestHeroId) return Refuse("the chest is not a hero to buy");
  auto stats = *heroId > 0 && *heroId <= std::numeric_limits<int>::max()
                   ? ctx.content.heroStats.find(static_cast<int>(*heroId))
                   : ctx.content.heroStats.end();
  if (stats == ctx.content.heroStats.end()) return Refuse("no hero " + std::to_string(*heroId) + " is defined");
  if (auto blocked = stats->second.find("isBlocked"); blocked != stats->second.end() && *blocked == true)
    return Refuse("hero " + std::to_string(*heroId) + " is not for sale");
  const Json rarity = stats->second.value("rarity", Json());
  auto price = rarity.is_string() ? ctx.content.heroDiamondPrices.find(rarity.get<std::string>())
                                  : ctx.content.heroDiamondPrices.end();
  if (price == ctx.content.heroDiamondPrices.end())
    return Refuse("the balance tables price no hero of hero " + std::to_string(*heroId) + "'s rarity");
  auto heroes = ReadHeroes(ctx, &why);
  if (!heroes) return Refuse(why);
  if (Owns(*heroes, *heroId)) return Refuse("the player owns hero " + std::to_string(*heroId) + " already");
  auto balance = ReadBalance(ctx, &why);
  if (!balance) return Refuse(why);
  auto caravan = ctx.player.Section(section::kCaravan);
  if (!caravan || !caravan->is_object()) return Refuse("the player has no caravan section yet");
  const std::int64_t held = WholeOr(*balance, attribute::kDiamond, 0);
  if (held < price->second)
    return Refuse("hero " + std::to_string(*heroId) + " costs " + std::to_string(price->second) +
                  " diamonds; the player holds " + std::to_string(held));

  (*balance)[attribute::kDiamond] = held - price->second;
  // Appended, so the indexes the team and the client hold keep naming the same heroes.
  (*heroes)["allHeroes"].push_back({{"heroID", *heroId}});
  if (!heroes->contains("levels")) (*heroes)["levels"] = Json::array();
  Json& levels = (*heroes)["levels"];
  levels.erase(std::remove_if(levels.begin(), levels.end(),
                              [&](const Json& l) { return WholeOr(l, "heroID", -1) == *heroId; }),
               levels.end());
  levels.push_back({{"heroID", *heroId}, {"level", 0}});
  // The caravan no longer offers a hero the player owns.
  if (caravan->value("slots", Json()).is_array())
    for (Json& slot : (*caravan)["slots"])
      if (slot.is_object() && WholeOr(slot, "heroID", -1) == *heroId) slot["isActive"] = false;

  ctx.player.SetSection(section::kBalance, *balance);
  ctx.player.SetSection(section::kHeroes, *heroes);
  ctx.player.SetSection(section::kCaravan, *caravan);
  ctx.scriptData[section::kHeroes] = std::move(*heroes);
  ctx.scriptData[section::kCaravan] = std::move(*caravan);
  ctx.scriptData[section::kBalance] = BalanceReply(*balance);
  return Accept();
}

EventResult ImproveHero(EventContext& ctx) {
  std::string why;
  const auto heroId = HeroIdAttribute(ctx.attributes, &why);
  if (!heroId) return Refuse(why);
  auto heroes = ReadHeroes(ctx, &why);
  if (!heroes) return Refuse(why);
  if (!Owns(*heroes, *heroId)) return Refuse("the player does not own hero " + std::to_string(*heroId));
  auto balance = ReadBalance(ctx, &why);
  if (!balance) return Refuse(why);

  // A hero without a level entry stands at level 0, as the client reads it.
  if (!heroes->contains("levels")) (*heroes)["levels"] = Json::array();
  Json& levels = (*heroes)["levels"];
  auto entry = std::find_if(levels.begin(), levels.end(),
                            [&](const Json& l) { return l.is_object() && WholeOr(l, "heroID", -1) == *heroId; });
  const std::int64_t level = entry == levels.end() ? 0 : WholeOr(*entry, "level", -1);
  if (level < 0) return Refuse("hero " + std::to_string(*heroId) + "'s stored level is not a whole number of 0 or more");
  if (level >= kLastHeroLevel) return Refuse("hero " + std::to_string(*heroId) + " is at the last level");
  const Json& table = ctx.content.generalMetadata.value("heroLevels", Json());
  const Json row = table.is_array() && static_cast<std::size_t>(level) < table.size() ? table[static_cast<std::size_t>(level)] : Json();
  const std::int64_t threshold = WholeOr(row, attribute::kHeroExp, -1);
  const std::string_view currency = PaidInDiamonds(level) ? attribute::kDiamond : attribute::kGold;
  const std::int64_t price = WholeOr(row, currency, -1);
  if (threshold < 0 || price < 0)
    return Refuse("the balance tables hold no hero level row " + std::to_string(level));

  // Hero experience is a threshold the player reaches, not a price: it stays.
  const std::int64_t experience = WholeOr(*balance, attribute::kHeroExp, 0);
  if (experience < threshold)
    return Refuse("level " + std::to_string(level + 1) + " needs " + std::to_string(threshold) +
                  " hero experience; the player has " + std::to_string(experience));
  if (auto refusal = PayForUpgrade(*balance, currency, price, kUpgradePlayerExp)) return Refuse(*refusal);

  if (entry == levels.end()) levels.push_back({{"heroID", *heroId}, {"level", level + 1}});
  else (*entry)["level"] = level + 1;

  ctx.player.SetSection(section::kBalance, *balance);
  ctx.player.SetSection(section::kHeroes, *heroes);
  ctx.scriptData[section::kHeroes] = std::move(*heroes);
  ctx.scriptData[section::kBalance] = BalanceReply(*balance);
  return Accept();
}

}  // namespace

void RegisterHeroHandlers(HandlerRegistry& registry) {
  registry.Register(events::kChangeTeam, ChangeTeam);
  registry.Register(events::kAddHero, AddHero);
  registry.Register(events::kImproveHero, ImproveHero);
}

}  // namespace server
