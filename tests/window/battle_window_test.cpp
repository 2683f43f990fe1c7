// The battle board in a real window on a virtual X server: the main screen's arena button leads
// through the Loading scene to the board, which draws its twelve slots, its meter and its clock,
// and its exit leads back. Skipped, saying why, without an X server.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "battle/effects/battle_effects_handler.h"
#include "battle/effects/battle_text_handler.h"
#include "battle/grid/slot.h"
#include "battle/grid/target_manager.h"
#include "match/gameplay/arena_layout.h"
#include "platform/backend/document.h"
#include "tests/window/game_window_fixture.h"

namespace windowtest {
namespace {

namespace fs = std::filesystem;
using window::Image;
using window::Pixel;

class BattleWindow : public GameWindowTest {
 protected:
  BattleWindow() : GameWindowTest("battle") {}

  // A new player past the first play: in the tutorial the arena's building moves the tutorial on
  // instead of opening the arena.
  void Configure(zunt::Options& options) override {
    const fs::path content = fs::path(content_.path()) / "content";
    fs::copy(engine::ContentFolder(), content, fs::copy_options::recursive);
    auto player = backend::ReadJsonFile(content / "new_player.json");
    ASSERT_TRUE(player);
    (*player)["general"]["firstPlay"] = false;
    std::ofstream(content / "new_player.json", std::ios::binary) << player->dump(2);
    options.contentFolder = content.string();
  }
  testsupport::TempDir content_;

  static Pixel At(const Image& img, engine::Vector2 screen) {
    return img.At(static_cast<int>(screen.x), img.height - 1 - static_cast<int>(screen.y));
  }
  static ::testing::AssertionResult Like(Pixel p, int r, int g, int b) {
    if (std::abs(p.r - r) <= 4 && std::abs(p.g - g) <= 4 && std::abs(p.b - b) <= 4)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << int(p.r) << "," << int(p.g) << "," << int(p.b) << ")";
  }
};

TEST_F(BattleWindow, TheArenaButtonLeadsToTheBoardWhichDrawsItsSlotsMeterAndClockAndItsExitLeadsBack) {
  ASSERT_TRUE(FrameUntil([&] { return lines_.size() >= 4; })) << "the road reaches the main screen";
  ASSERT_EQ(Scene(), "MainScreen");
  PassTheTitle();
  const Image main = win_->Capture();

  {
    // The board as the rules draw it, without the arena's panel over it.
    engine::World::Scope scope(*world_);
    match::GameplayOptions::Get().withArena = false;
  }
  ClickOn("GameplayButton");
  ASSERT_TRUE(FrameUntil([&] { return Scene() == "Gameplay"; }, 600)) << "through the Loading scene to the board";
  // The pointer rests off the board, so no slot shows its hover.
  ASSERT_TRUE(Push(SDL_MOUSEMOTION, {2, 2}, false)) << SDL_GetError();
  Frame();
  Frame();
  const Image board = win_->Capture();
  EXPECT_GT(DifferingPixels(board, main), 5000) << "the board is not the main screen";

  std::vector<engine::Vector2> slots;
  engine::Vector2 meter, timer;
  {
    engine::World::Scope scope(*world_);
    for (Slot* slot : engine::Object::FindObjectsOfType<Slot>()) slots.push_back(ui::Camera::ScreenCenterOf(slot->gameObject()));
    auto* fill = engine::GameObject::Find("Foreground");
    ASSERT_NE(fill, nullptr);
    const auto rect = fill->GetComponent<ui::Widget>()->worldRect();
    const auto left = ui::Screen::WorldToScreen({rect.x, rect.y + rect.height / 2, 0});
    meter = {left.x + 4, left.y};
    timer = ui::Camera::ScreenCenterOf(*engine::GameObject::Find("Timer"));
  }
  ASSERT_EQ(slots.size(), 12u);
  for (auto at : slots) EXPECT_TRUE(Like(At(board, at), 0x34, 0x3B, 0x4A)) << "a slot's tile at " << at.x << "," << at.y;
  // The meter starts at 3 points: its left end is filled in the bar's colour.
  EXPECT_TRUE(Like(At(board, meter), 84, 184, 255)) << "the meter's filled part";
  int lit = 0;
  for (int dx = -20; dx <= 20; ++dx)
    for (int dy = -6; dy <= 6; ++dy) {
      const Pixel p = At(board, {timer.x + static_cast<float>(dx), timer.y + static_cast<float>(dy)});
      lit += p.r + p.g + p.b > 600 ? 1 : 0;
    }
  EXPECT_GT(lit, 20) << "the clock's digits are drawn";

  // An effect on an opponent's slot and a line over one of the player's draw over their tiles.
  engine::Vector2 struck, spoken;
  {
    engine::World::Scope scope(*world_);
    BattleEffectsHandler::SendEffect("fx_holy", 2, 1);
    Slot* mine = TargetManager::GetAllies().at(1);
    auto& view = engine::GameObject::Create("HeroView", &mine->gameObject());
    BattleTextHandler::Find()->ShowCustomText("Hey!", engine::GameObject::Create("Appearance", &view));
    struck = ui::Camera::ScreenCenterOf(TargetManager::GetEnemies().at(1)->gameObject());
    spoken = ui::Camera::ScreenCenterOf(mine->gameObject());
  }
  for (int i = 0; i < 12; ++i) Frame();
  const Image shown = win_->Capture();
  auto changed = [&](engine::Vector2 at) {
    int n = 0;
    for (int dx = -25; dx <= 25; ++dx)
      for (int dy = -25; dy <= 25; ++dy) {
        const engine::Vector2 p{at.x + static_cast<float>(dx), at.y + static_cast<float>(dy)};
        n += At(shown, p) == At(board, p) ? 0 : 1;
      }
    return n;
  };
  EXPECT_GT(changed(struck), 200) << "the effect's shapes draw";
  EXPECT_GT(changed(spoken), 30) << "the floating line draws";

  ClickOn("ExitButton");
  ASSERT_TRUE(FrameUntil([&] { return Scene() == "MainScreen"; }, 600)) << "the exit routes back to the main screen";
}

}  // namespace
}  // namespace windowtest
