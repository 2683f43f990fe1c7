// "COLLECT_QUEST" and "COMPLETE_TUTORIAL_MISSION": the quests popup's collects. The service pays
// only what its own records show as reached: a daily mission's progress it counted itself
// (daily_missions.h), an achievement series' count from the player's own sections, the
// tutorial's one mission while the first play lasts. The rewards are raised by the level bonus of
// the player's experience as the service holds it, as the popup shows them raised; each is paid
// once, in the same transaction that marks it taken.

#include <algorithm>
#include <limits>

#include "platform/backend/event_keys.h"
#include "server/backend/battle_record.h"
#include "server/backend/daily_missions.h"
#include "server/backend/handlers.h"

namespace server {

namespace {

using backend::Json;
namespace events = backend::events;
namespace attribute = backend::events::attribute;
namespace section = backend::events::section;

// The fixed mission the tutorial shows in place of the first daily one, before the level bonus.
constexpr std::int64_t kTutorialGold = 25, kTutorialDiamond = 5, kTutorialHeroExp = 40;
constexpr std::string_view kTutorialMissionGrant = "tutorialMission";
// The heroes every player starts with; the "hire" series counts those beyond them.
constexpr std::int64_t kStartingHeroes = 6;

std::int64_t IntOf(const Json& j, std::string_view key) {
  if (!j.is_object()) return 0;
  auto it = j.find(key);
  return it != j.end() && it->is_number_integer() ? it->get<std::int64_t>() : 0;
}

std::size_t LengthOf(const Json& j, std::string_view key) {
  if (!j.is_object()) return 0;
  auto it = j.find(key);
  return it != j.end() && it->is_array() ? it->size() : 0;
}

struct Reward {
  std::int64_t gold = 0, diamond = 0, heroExp = 0;
};

// Adds the reward, raised by the bonus, to the player's balance; refused when it would pass what
// a balance holds. The caller answers the balance from `balance`.
EventResult Pay(EventContext& ctx, const Reward& base, Json& balance) {
  const int bonus = PlayerBonus(ctx.content, balance);
  const std::pair<std::string_view, std::int64_t> amounts[] = {{attribute::kGold, base.gold},
                                                               {attribute::kDiamond, base.diamond},
                                                               {attribute::kHeroExp, base.heroExp}};
  for (auto& [currency, amount] : amounts) {
    const std::int64_t raised = WithBonus(std::max<std::int64_t>(0, amount), bonus);
    const std::int64_t held = IntOf(balance, currency);
    if (raised > kMaxBalance - held) return Refuse("the reward would overflow the balance");
    balance[currency] = held + raised;
  }
  ctx.player.SetSection(section::kBalance, balance);
  return Accept();
}

// The player's count for an achievement series, from the service's own sections.
std::optional<std::int64_t> SeriesCount(EventContext& ctx, std::string_view kind) {
  const Json ranking = ctx.player.Section(section::kRanking).value_or(Json::object());
  if (kind == "win") return IntOf(ranking, "matchesWon");
  if (kind == "battle") return IntOf(ranking, "playerBattles");
  if (kind == "reach") return ctx.content.battle.RankOf(IntOf(ranking, "totalStars"));
  const Json heroes = ctx.player.Section(section::kHeroes).value_or(Json::object());
  if (kind == "hire") return static_cast<std::int64_t>(LengthOf(heroes, "allHeroes")) - kStartingHeroes;
  const Json blacksmith = ctx.player.Section(section::kBlacksmith).value_or(Json::object());
  if (kind == "forge") return IntOf(blacksmith, "forgeCount");
  if (kind == "unlock") {
    std::int64_t unlocked = 0;
    if (LengthOf(blacksmith, "forges") > 0)
      for (const Json& f : blacksmith["forges"])
        unlocked += f.is_object() && f.value("isUnlocked", Json()) == Json(true) ? 1 : 0;
    return unlocked - 1;
  }
  return std::nullopt;
}

EventResult CollectDaily(EventContext& ctx, const std::string& code, Json& balance) {
  auto general = FreshGeneral(ctx, ctx.player);
  if (!general) return Refuse("the player has no general section yet");
  Json* mission = missions::CollectableMission(*general, code);
  if (!mission) return Refuse("no daily mission \"" + code + "\" is complete and not yet collected");
  const Reward reward{IntOf(*mission, "gold"), IntOf(*mission, "diamond"), IntOf(*mission, "heroExp")};
  (*mission)["hasEarned"] = true;
  if (auto paid = Pay(ctx, reward, balance); !paid.ok) return paid;
  ctx.player.SetSection(section::kGeneral, *general);
  ctx.scriptData[section::kGeneral] = std::move(*general);
  return Accept();
}

EventResult CollectAchievement(EventContext& ctx, const std::string& code, Json& balance) {
  const Json* definition = nullptr;
  if (ctx.content.achievements.is_array())
    for (const Json& a : ctx.content.achievements)
      if (a.is_object() && a.value("shortCode", Json()) == Json(code)) definition = &a;
  if (!definition) return Refuse("no achievement has the short code \"" + code + "\"");
  const auto target = AchievementTarget(*definition);
  const auto count = SeriesCount(ctx, code.substr(0, code.find('_')));
  if (!target || !count) return Refuse("the achievement \"" + code + "\" has no count the service keeps");
  if (*count < *target)
    return Refuse("the achievement \"" + code + "\" counts " + std::to_string(*count) + " of " + std::to_string(*target));
  // Marked first: a second collect of the same achievement finds it earned and pays nothing.
  if (!RecordAchievementEarned(ctx.db, ctx.accountId, *definition, ctx.now))
    return Refuse("the achievement \"" + code + "\" was collected before");
  const Json awards = definition->value("currencyAwards", Json::object());
  return Pay(ctx, {IntOf(awards, "gold"), IntOf(awards, "diamond"), IntOf(awards, "heroExp")}, balance);
}

EventResult CollectQuest(EventContext& ctx) {
  const auto& a = ctx.attributes;
  for (auto& key : a.Keys())
    if (key != attribute::kQuestCode && key != attribute::kIsDaily) return Refuse("unexpected attribute \"" + key + "\"");
  if (!a.IsText(attribute::kQuestCode) || !a.IsText(attribute::kIsDaily))
    return Refuse("\"questCode\" and \"isDaily\" must be texts");
  const std::string code = *a.GetText(attribute::kQuestCode);
  const std::string daily = *a.GetText(attribute::kIsDaily);
  if (daily != "true" && daily != "false") return Refuse("\"isDaily\" must be \"true\" or \"false\"");
  auto balance = ctx.player.Section(section::kBalance);
  if (!balance || !balance->is_object()) return Refuse("the player has no balance yet");
  const EventResult result = daily == "true" ? CollectDaily(ctx, code, *balance) : CollectAchievement(ctx, code, *balance);
  if (!result.ok) return result;
  ctx.scriptData[section::kBalance] = BalanceReply(*balance);
  return Accept();
}

// The tutorial's mission is collected once in a first play; the grant stays counted past an
// account reset, like the first play's other grants.
EventResult CompleteTutorialMission(EventContext& ctx) {
  if (!ctx.attributes.Empty()) return Refuse("takes no attributes");
  auto general = FreshGeneral(ctx, ctx.player);
  auto balance = ctx.player.Section(section::kBalance);
  if (!general || !balance || !balance->is_object()) return Refuse("the player has no general or balance section yet");
  if (general->value("firstPlay", Json()) != Json(true)) return Refuse("the tutorial is over");
  if (battles::FirstPlayGrants(ctx.db, ctx.accountId, kTutorialMissionGrant) > 0)
    return Refuse("the tutorial's mission was collected before");
  battles::AddFirstPlayGrant(ctx.db, ctx.accountId, kTutorialMissionGrant, ctx.now);
  if (auto paid = Pay(ctx, {kTutorialGold, kTutorialDiamond, kTutorialHeroExp}, *balance); !paid.ok) return paid;
  ctx.scriptData[section::kBalance] = BalanceReply(*balance);
  ctx.scriptData[section::kGeneral] = std::move(*general);
  return Accept();
}

}  // namespace

void RegisterQuestHandlers(HandlerRegistry& registry) {
  registry.Register(events::kCollectQuest, CollectQuest);
  registry.Register(events::kCompleteTutorialMission, CompleteTutorialMission);
}

}  // namespace server
