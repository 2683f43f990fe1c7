/*
 * Creates the rank badge's objects and hands them to RankingHandler and RankingStars. Badges and
 * star rows are made up front and hidden; the handler later shows those that fit the rank.
 */
#include "shell/ranking/ranking_layout.h"

#include <string>

#include "shell/heading/layout_parts.h"
#include "shell/ranking/ranking_handler.h"
#include "shell/ranking/ranking_stars.h"

namespace shell {

using namespace layout;

namespace {

enum Depth { kBadge = 0, kText = 1 };
constexpr float kStarSpacing = 26;

}  // namespace

engine::GameObject& BuildRankingBadge(engine::GameObject& parent, engine::Vector3 at) {
  auto& root = Child(parent, "Ranking", at);
  auto& handler = root.AddComponent<RankingHandler>();
  auto& stars = root.AddComponent<RankingStars>();
  for (int b = 0; b < RankingHandler::kBadges; ++b) {
    auto& badge = AddSprite(root, "RankBadge" + std::to_string(b), "rank_badge_" + std::to_string(b), 100, 100, {},
                            kBadge);
    badge.gameObject().SetActive(false);
    handler.ranks[static_cast<std::size_t>(b)] = badge.gameObject();
  }
  handler.rankLabel = AddLabel(root, "RankLabel", 28, 120, {0, -8, 0}, kText);
  // A rank of tier t holds 3 + t stars: each row has exactly that many.
  for (int tier = 0; tier < RankingStars::kTiers; ++tier) {
    auto& row = Child(root, "StarRow" + std::to_string(tier), {0, -66, 0});
    const int count = 3 + tier;
    for (int s = 0; s < count; ++s) {
      // Centres the row on 0: four stars stand at -39, -13, 13 and 39.
      const float x = (static_cast<float>(s) - static_cast<float>(count - 1) / 2.f) * kStarSpacing;
      // ShowStars finds a star by its child index, so stars must be added from left to right and
      // the row must hold nothing else.
      AddSprite(row, "Star" + std::to_string(s), stars._emptyStarSpriteName, 24, 24, {x, 0, 0}, kText);
    }
    row.SetActive(false);
    stars.starsGroup[static_cast<std::size_t>(tier)] = row;
  }
  auto& season = AddLabel(root, "SeasonResetLabel", 20, 200, {0, -112, 0}, kText);
  // The countdown text contains a line break, so the label grows in height to fit.
  season.overflowMethod = ui::Label::Overflow::ResizeHeight;
  handler.seasonResetLabel = season;
  return root;
}

}  // namespace shell
