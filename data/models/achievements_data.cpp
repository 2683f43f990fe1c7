/*
 * Keeps the achievement list in step with the backend and computes the player's progress from the
 * other models. A request or a pushed message leads to Refresh, whose reply is parsed into a new
 * list, sorted, swapped in and announced by the event. Progress is not stored: it is worked out at
 * each call, so it is only as current as the blacksmith, hero and ranking models.
 */
#include "data/models/achievements_data.h"

#include <algorithm>
#include <charconv>

#include "data/local_game_data.h"
#include "data/section_reader.h"
#include "platform/backend/client.h"
#include "platform/engine/log.h"

namespace Game::Backend::DataModels {
namespace {

// The target travels as the description's text; one that is not a whole number counts 0.
int TargetFromDescription(const std::string& text, const std::string& name) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check rejects trailing text: "50" gives 50, but "50 wins" stops after two characters
  // and counts 0. Empty and overflowing texts fail through the error code.
  if (ec != std::errc() || end != text.data() + text.size()) {
    engine::Log::Warning("AchievementsData: the description of \"" + name + "\" is not a whole number");
    return 0;
  }
  return value;
}

}  // namespace

AchievementsData::AchievementsData() {
  // Found through the registry when the message comes: the handler keeps no pointer that could
  // outlive the world's models.
  backend::Client::Current().onAchievementEarned().Add(
      [](const backend::Document&) { LocalGameData::AchievementsData().Refresh(); });
}

void AchievementsData::Refresh() {
  backend::Client::Current().ListAchievements([](const backend::Reply& reply) {
    // After an error the old list stays and the refresh event is not raised, so a listener waiting
    // for it hears nothing from this request.
    if (reply.hasErrors) {
      engine::Log::Error(reply.scriptData.Dump());
      return;
    }
    LocalGameData::AchievementsData().FromAchievementList(reply.scriptData);
  });
}

bool AchievementsData::FromAchievementList(const backend::Document& scriptData) {
  SectionReader in("AchievementsData", "achievements");
  auto elements = in.Records(scriptData, "achievements");
  if (!elements) return false;
  // Filled aside, so that any early return below leaves the current list untouched and raises no
  // event.
  std::vector<Achievement> list;
  for (const auto& e : *elements) {
    Achievement a;
    auto name = in.Text(e, "name");
    if (!name) return false;
    a.AchievementName = std::move(*name);
    auto shortCode = in.Text(e, "shortCode");
    if (!shortCode) return false;
    a.ShortCode = std::move(*shortCode);
    auto earned = in.BoolOr(e, "earned", false);
    // Tests whether the entry could be read, not its value: an achievement not yet earned passes.
    if (!earned) return false;
    a.HasEarned = *earned;
    // The description is optional; without one the target stays 0.
    if (auto description = e.GetText("description")) a.MaxProgress = TargetFromDescription(*description, a.AchievementName);
    if (e.Has("currencyAwards")) {
      auto awards = in.Record(e, "currencyAwards");
      if (!awards) return false;
      auto gold = in.IntOr(*awards, "gold", 0);
      auto diamond = in.IntOr(*awards, "diamond", 0);
      auto heroExp = in.IntOr(*awards, "heroExp", 0);
      if (!gold || !diamond || !heroExp) return false;
      a.Gold = *gold;
      a.Diamond = *diamond;
      a.HeroExp = *heroExp;
    }
    list.push_back(std::move(a));
  }
  // Achievements with equal names keep the order the backend sent.
  std::stable_sort(list.begin(), list.end(),
                   [](const Achievement& x, const Achievement& y) { return x.AchievementName < y.AchievementName; });
  m_achievements = std::move(list);
  // Raised after the swap, so that listeners already read the new list.
  OnAchievementsRefresh.Raise();
  return true;
}

int AchievementsData::GetCurrentProgress(std::optional<std::string_view> kind) const {
  if (!kind) return 0;
  if (*kind == "forge") return LocalGameData::BlacksmithData().ForgeCount();
  // Six heroes are left out of the count: owning 9 gives a progress of 3.
  if (*kind == "hire") return static_cast<int>(LocalGameData::HeroData().AllHeroes().size()) - 6;
  if (*kind == "reach") return LocalGameData::RankingData().Ranking();
  if (*kind == "unlock") {
    const auto& forges = LocalGameData::BlacksmithData().ForgeList();
    // One unlocked forge is left out: with three unlocked the progress is 2.
    return static_cast<int>(std::count_if(forges.begin(), forges.end(), [](const auto& f) { return f.IsUnlocked(); })) - 1;
  }
  if (*kind == "win") return LocalGameData::RankingData().MatchesWon();
  if (*kind == "battle") return LocalGameData::RankingData().PlayerBattles();
  return 0;
}

}  // namespace Game::Backend::DataModels
