// "SEND_BATTLE_RESULT" and "COLLECT_BATTLE_REWARD": a ranked battle's result, applied to the
// ranking by the battle balance table, and the win-reward track's next entry against a recorded
// victory. Both count towards the daily missions (daily_missions.h): every recorded battle, the
// mirrored one included, and every collected entry. Each recorded result owes its player the results panel's gold, and the same again for
// a rewarded video watched after it; "GIVE_CURRENCY" pays those rows (currency.cpp).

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

// More cards than a match could play is not a match's list.
constexpr std::size_t kMaxUsedCards = 200;
constexpr const char* kCardUses = "cardUses";  // the ranking section's own count of the cards played

std::int64_t IntOf(const Json& section, std::string_view key) {
  auto it = section.find(key);
  return it != section.end() && it->is_number_integer() ? it->get<std::int64_t>() : 0;
}

std::optional<std::int64_t> AccountOf(Database& db, std::string_view userId) {
  auto st = db.Prepare("SELECT id FROM accounts WHERE user_id = ?");
  st.Bind(1, userId);
  if (!st.Step()) return std::nullopt;
  return st.Int(0);
}

// The favourite card is the one played most over the reported battles; a tie keeps the favourite
// the player had.
void CountCards(Json& ranking, const std::vector<std::int64_t>& used) {
  if (used.empty()) return;
  Json uses = ranking.value(kCardUses, Json::object());
  if (!uses.is_object()) uses = Json::object();
  for (std::int64_t id : used) {
    const std::string key = std::to_string(id);
    uses[key] = uses.value(key, std::int64_t{0}) + 1;
  }
  std::int64_t favourite = IntOf(ranking, "favoriteCardId");
  std::int64_t most = uses.value(std::to_string(favourite), std::int64_t{0});
  for (auto& [key, count] : uses.items()) {
    const std::int64_t n = count.is_number_integer() ? count.get<std::int64_t>() : 0;
    if (n > most) {
      most = n;
      favourite = std::stoll(key);
    }
  }
  ranking[kCardUses] = std::move(uses);
  ranking["favoriteCardId"] = favourite;
}

// Applies a result to a ranking section by the balance table.
void ApplyResult(const BattleBalance& battle, const BattleBalance::Result& rule, std::string_view result,
                 Json& ranking) {
  const std::int64_t before = IntOf(ranking, "totalStars");
  const std::int64_t after = std::max<std::int64_t>(0, before + rule.stars);
  ranking["totalStars"] = after;
  ranking["playerBattles"] = IntOf(ranking, "playerBattles") + rule.battles;
  ranking["matchesWon"] = IntOf(ranking, "matchesWon") + rule.wins;
  ranking["matchesLost"] = IntOf(ranking, "matchesLost") + rule.losses;
  ranking["lastWin"] = result == events::value::kVictory;
  // "maxRankAmount" counts the times a result lifted the player into the open-ended top rank, the
  // score the game submits when it happens.
  if (battle.RankOf(before) < battle.topRank() && battle.RankOf(after) == battle.topRank())
    ranking["maxRankAmount"] = IntOf(ranking, "maxRankAmount") + 1;
}

// Records a result for one player: the ranking changed, the result kept, and the panel's gold
// owed at the player's level bonus, with the same again against a later video.
EventResult RecordFor(EventContext& ctx, PlayerStore& player, std::int64_t account, std::string_view opponent,
                      std::string_view result, bool reported, const std::vector<std::int64_t>& used,
                      std::int64_t* resultId) {
  const BattleBalance& battle = ctx.content.battle;
  const BattleBalance::Result* rule = battle.Find(result);
  if (!rule) return Refuse("the battle table has no rule for the result \"" + std::string(result) + "\"");
  auto ranking = player.Section(section::kRanking);
  auto balance = player.Section(section::kBalance);
  if (!ranking || !ranking->is_object() || !balance) return Refuse("the player has no ranking or balance yet");
  ApplyResult(battle, *rule, result, *ranking);
  CountCards(*ranking, used);
  player.SetSection(section::kRanking, *ranking);
  if (auto general = FreshGeneral(ctx, player)) {
    const Json heroes = player.Section(section::kHeroes).value_or(Json::object());
    if (missions::CountBattle(*general, heroes)) player.SetSection(section::kGeneral, *general);
  }
  *resultId = battles::Record(ctx.db, account, opponent, result, reported, ctx.now);
  const std::int64_t gold = battle.CreditAt(rule->credit, PlayerBonus(ctx.content, *balance));
  const std::string reference = "result " + std::to_string(*resultId);
  ctx.ledger.Owe(account, attribute::kGold, gold, grant_source::kBattleResult, reference, ctx.now);
  ctx.ledger.Owe(account, attribute::kGold, gold, grant_source::kBattleVideo, reference, ctx.now);
  return Accept();
}

EventResult SendBattleResult(EventContext& ctx) {
  const auto& a = ctx.attributes;
  for (auto& key : a.Keys())
    if (key != attribute::kPlayer1 && key != attribute::kResult && key != attribute::kPlayer2 &&
        key != attribute::kUsedCards)
      return Refuse("unexpected attribute \"" + key + "\"");
  if (!a.IsText(attribute::kPlayer1) || !a.IsText(attribute::kResult) || !a.IsText(attribute::kPlayer2))
    return Refuse("\"player_1\", \"result\" and \"player_2\" must be texts");
  const std::string player1 = *a.GetText(attribute::kPlayer1);
  const std::string result = *a.GetText(attribute::kResult);
  const std::string player2 = *a.GetText(attribute::kPlayer2);
  if (player1 != ctx.userId) return Refuse("\"player_1\" is not the signed-in player");
  const BattleBalance& battle = ctx.content.battle;
  const BattleBalance::Result* rule = battle.Find(result);
  if (!rule) return Refuse("\"result\" must be \"victory\", \"defeat\" or \"draw\"");
  std::optional<std::int64_t> opponent;
  if (player2 != events::value::kComputerPlayer) {
    if (player2 == ctx.userId) return Refuse("\"player_2\" names the sender");
    opponent = AccountOf(ctx.db, player2);
    if (!opponent) return Refuse("\"player_2\" is no account");
  }
  std::vector<std::int64_t> used;
  if (a.Has(attribute::kUsedCards)) {
    auto list = a.GetIntList(attribute::kUsedCards);
    if (!list) return Refuse("\"usedCards\" must be a list of card ids");
    if (list->size() > kMaxUsedCards) return Refuse("\"usedCards\" holds more cards than a match plays");
    for (std::int64_t id : *list)
      if (id < std::numeric_limits<int>::min() || id > std::numeric_limits<int>::max() ||
          !ctx.content.cardModels.count(static_cast<int>(id)))
        return Refuse("\"usedCards\" holds " + std::to_string(id) + ", which is no card");
    used = std::move(*list);
  }
  const std::optional<std::int64_t> last = battles::LastReport(ctx.db, ctx.accountId);
  if (last && ctx.now - *last < battle.shortestMatchSeconds)
    return Refuse("a result was reported " + std::to_string(ctx.now - *last) + " s ago; no match is shorter than " +
                  std::to_string(battle.shortestMatchSeconds) + " s");

  std::int64_t resultId = 0;
  if (auto r = RecordFor(ctx, ctx.player, ctx.accountId, player2, result, true, used, &resultId); !r.ok) return r;

  // The opponent's side only when the relay saw both accounts in one room since the sender's last
  // report: a report alone cannot change another player's document.
  if (opponent && ctx.playerOf &&
      battles::TakeRoom(ctx.db, ctx.accountId, *opponent, last.value_or(std::numeric_limits<std::int64_t>::min()),
                        ctx.now - battle.roomRecordSeconds, resultId)) {
    PlayerStore other = ctx.playerOf(*opponent);
    std::int64_t mirroredId = 0;
    if (auto r = RecordFor(ctx, other, *opponent, ctx.userId, rule->mirror, false, {}, &mirroredId); !r.ok) return r;
  }

  auto general = FreshGeneral(ctx, ctx.player);
  if (!general) return Refuse("the player has no general section yet");
  ctx.scriptData[section::kGeneral] = std::move(*general);
  ctx.scriptData[section::kRanking] = *ctx.player.Section(section::kRanking);
  return Accept();
}

EventResult CollectBattleReward(EventContext& ctx) {
  if (!ctx.attributes.Empty()) return Refuse("takes no attributes");
  auto general = FreshGeneral(ctx, ctx.player);
  auto balance = ctx.player.Section(section::kBalance);
  if (!general || !general->is_object() || !balance) return Refuse("the player has no general or balance section yet");
  const Json track = general->value("rewards", Json::array());
  const std::int64_t taken = IntOf(*general, "rewardsWin");
  if (!track.is_array() || taken < 0 || taken >= static_cast<std::int64_t>(track.size()))
    return Refuse("every reward of the win-reward track has been taken");
  const Json& entry = track[static_cast<std::size_t>(taken)];
  if (!entry.is_object()) return Refuse("the win-reward track's entry " + std::to_string(taken) + " is not a reward");

  if (!battles::ClaimVictory(ctx.db, ctx.accountId, ctx.requestId, ctx.now)) {
    // The tutorial's battles are not reported, yet its victories collect their rewards.
    const bool firstPlay = general->value("firstPlay", false) == true;
    if (!firstPlay || battles::FirstPlayGrants(ctx.db, ctx.accountId, battles::kFirstPlayCollection) >=
                          ctx.content.battle.firstPlayCollections)
      return NotYet("no recorded victory is waiting for its reward");
    battles::AddFirstPlayGrant(ctx.db, ctx.accountId, battles::kFirstPlayCollection, ctx.now);
  }

  // Gold and diamonds are raised by the level bonus, as the track shows them.
  const int bonus = PlayerBonus(ctx.content, *balance);
  for (std::string_view k : {attribute::kGold, attribute::kDiamond, attribute::kHeroExp, events::reply::kPlayerExp}) {
    std::int64_t amount = std::max<std::int64_t>(0, IntOf(entry, k));
    if (k == attribute::kGold || k == attribute::kDiamond) amount = WithBonus(amount, bonus);
    const std::int64_t held = IntOf(*balance, k);
    if (amount > kMaxBalance - held) return Refuse("the reward would overflow the balance");
    (*balance)[k] = held + amount;
  }
  (*general)["rewardsWin"] = taken + 1;
  missions::CountWinReward(*general);
  ctx.player.SetSection(section::kGeneral, *general);
  ctx.player.SetSection(section::kBalance, *balance);
  ctx.scriptData[section::kGeneral] = std::move(*general);
  ctx.scriptData[section::kBalance] = BalanceReply(*balance);
  return Accept();
}

}  // namespace

void RegisterBattleHandlers(HandlerRegistry& registry) {
  registry.Register(events::kSendBattleResult, SendBattleResult);
  registry.Register(events::kCollectBattleReward, CollectBattleReward);
}

}  // namespace server
