// The main screen's hub in a real window on a virtual X server, with the player's standing drawn
// over it: the rank badge with its star row and the season's days, and the win-reward track.
// Skipped, saying why, without an X server.

#include <gtest/gtest.h>

#include "tests/window/game_window_fixture.h"

namespace windowtest {
namespace {

using window::Image;

class StandingWindowTest : public GameWindowTest {
 protected:
  StandingWindowTest() : GameWindowTest("standing") {}
  void SetShown(const char* name, bool shown) {
    engine::World::Scope scope(*world_);
    engine::GameObject* go = engine::GameObject::Find(name);
    ASSERT_NE(go, nullptr) << name;
    go->SetActive(shown);
  }
  // Where the object is drawn, in the window's pixels.
  engine::Vector2 WindowPointOf(const char* name) {
    engine::World::Scope scope(*world_);
    engine::GameObject* go = engine::GameObject::Find(name);
    EXPECT_NE(go, nullptr) << name;
    return go ? win_->WindowPointOf(ui::Camera::ScreenCenterOf(*go)) : engine::Vector2{};
  }
  static window::Pixel PixelAt(const Image& image, engine::Vector2 at) {
    return image.At(static_cast<int>(at.x), static_cast<int>(at.y));
  }
};

TEST_F(StandingWindowTest, TheHubShowsTheRankBadgeAndTheWinRewardTrack) {
  ASSERT_TRUE(FrameUntil([&] { return lines_.size() >= 4; })) << "the road reaches the main screen";
  ASSERT_TRUE(FrameUntil([] { return engine::GameObject::Find("PositiveButton") != nullptr; }));
  ClickOn("PositiveButton");
  ASSERT_TRUE(FrameUntil([] { return engine::GameObject::Find("PositiveButton") == nullptr; }));
  PassTheTitle();
  ASSERT_TRUE(Shown("RankBadge0")) << "a new player is at rank 1";
  ASSERT_TRUE(Shown("StarRow0"));
  ASSERT_TRUE(Shown("RewardSlot0"));
  Frame();
  const Image with = win_->Capture();
  const engine::Vector2 badge = WindowPointOf("RankBadge0"), slot = WindowPointOf("RewardSlot3");

  SetShown("Ranking", false);
  SetShown("RewardsTrack", false);
  Frame();
  Frame();
  const Image without = win_->Capture();
  EXPECT_GT(DifferingPixels(with, without), 2000) << "the badge and the track are drawn over the hub";
  EXPECT_NE(PixelAt(with, badge), PixelAt(without, badge)) << "the badge is where it is laid out";
  EXPECT_NE(PixelAt(with, slot), PixelAt(without, slot)) << "and so is the track";
}

}  // namespace
}  // namespace windowtest
