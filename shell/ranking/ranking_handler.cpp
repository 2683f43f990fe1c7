/*
 * Draws the player's rank and keeps the season countdown current. SetRank copies rank and stars
 * from the ranking model and passes on to CalculateRank, which reports the rank, then sets badge,
 * label and stars, and may ask for a rating. The countdown is a separate coroutine that runs while
 * the component is enabled.
 */
#include "shell/ranking/ranking_handler.h"

#include <algorithm>

#include "data/constants/zunt_url.h"
#include "data/local_game_data.h"
#include "foundation/local_save/local_save_data.h"
#include "foundation/popups/modals.h"
#include "foundation/popups/popup_modal.h"
#include "foundation/services/games/game_platform.h"
#include "foundation/services/games/game_service_ids.h"
#include "platform/engine/world.h"
#include "platform/ui/localization.h"
#include "platform/ui/text_case.h"
#include "shell/ranking/ranking_stars.h"

using com::qor::standards::GamePlatform;
using Game::Backend::LocalGameData;

// Whole division, so rank 7 gives 1. The clamp keeps unexpected ranks within 0 to 10, which lets
// CalculateRank index the badges without a check.
int RankingHandler::BadgeFor(int rank) { return std::clamp(rank / 5, 0, kBadges - 1); }

// Rank 50 would give 5, one past the last row, and is clamped to 4.
int RankingHandler::TierFor(int rank) { return std::clamp(rank / 10, 0, RankingStars::kTiers - 1); }

// Today counts as a day left: on the 1st of a 30-day month 30 - 1 + 1 gives 30.
int RankingHandler::SeasonDaysLeft(savefile::DateTime utcNow) {
  return savefile::DateTime::DaysInMonth(utcNow.Year(), utcNow.Month()) - utcNow.Day() + 1;
}

std::string RankingHandler::SeasonResetText(int daysLeft) {
  return ui::Localization::Get("SeasonReset") + ":\n" + std::to_string(daysLeft) + " " + ui::Localization::Get("Days");
}

void RankingHandler::Start() {
  // Until this is set OnEnable starts nothing, so enabling the component before Start does not
  // start a second countdown.
  m_started = true;
  SetRank();
  StartCoroutine("WaitUpdateSeasonReset", WaitUpdateSeasonReset());
}

// Shown again later, the countdown must not keep the day it was hidden on.
void RankingHandler::OnEnable() {
  if (m_started) StartCoroutine("WaitUpdateSeasonReset", WaitUpdateSeasonReset());
}

void RankingHandler::OnDisable() { StopCoroutine("WaitUpdateSeasonReset"); }

void RankingHandler::SetRank() {
  const auto& ranking = LocalGameData::RankingData();
  rank = ranking.Ranking();
  // Turns a number of stars into the index of the last one: 3 becomes 2, and 0 becomes -1, meaning
  // none.
  currentStars = ranking.CurrentStars() - 1;
  CalculateRank();
}

void RankingHandler::ReportToGamesService() const {
  const GameServiceIds& ids = GameServiceIds::Get();
  // The highest tier reached only: the lower ones were reported when they were reached.
  const std::pair<int, const std::string*> tiers[] = {{50, &ids.achievementRank50}, {40, &ids.achievementRank40},
                                                      {30, &ids.achievementRank30}, {20, &ids.achievementRank20},
                                                      {10, &ids.achievementRank10}};
  // The list runs from high to low and stops at the first match: rank 34 unlocks the achievement
  // for 30. Below 10 none matches, but the score is still sent.
  for (const auto& [least, id] : tiers)
    if (rank >= least) {
      GamePlatform::UnlockAchievement(*id);
      break;
    }
  GamePlatform::SubmitScore(ids.leaderboardRank, rank);
}

void RankingHandler::CalculateRank() {
  if (!LocalGameData::GeneralData().FirstPlay()) ReportToGamesService();

  // Hiding every badge first makes the method repeatable after a rank change.
  for (auto& badge : ranks)
    if (engine::GameObject* go = badge.Get()) go->SetActive(false);
  if (engine::GameObject* badge = ranks[static_cast<std::size_t>(BadgeFor(rank))].Get()) badge->SetActive(true);

  if (ui::Label* label = rankLabel.Get())
    label->SetText(rank >= kTopRank ? ui::ToUpper(ui::Localization::Get("char18_name")) : std::to_string(rank));

  if (auto* stars = GetComponent<RankingStars>()) stars->ShowStars(TierFor(rank), currentStars, rank >= kTopRank);

  // Saved before the popup opens: closing it without rating does not bring it back.
  auto& local = LocalSaveData::LocalData();
  if (rank > 2 && !local.HasShownRate()) {
    local.SetHasShownRate(true);
    Modals::ShowRatePopup(&RankingHandler::ConfirmRate);
  }
}

void RankingHandler::ConfirmRate() { engine::Application::OpenURL(ZuntURL::GetStoreURL()); }

// Writes the text before the first wait, so the label is filled at once; a new UTC day shows
// within about a minute.
engine::Routine RankingHandler::WaitUpdateSeasonReset() {
  while (true) {
    if (ui::Label* label = seasonResetLabel.Get())
      label->SetText(SeasonResetText(SeasonDaysLeft(savefile::DateTime::UtcNow())));
    co_await engine::WaitForSeconds(kSeasonRefreshSeconds);
  }
}
