#pragma once
// The results panel and the banners: the victory or defeat panel at a match's end (a draw opens
// the defeat panel) with its gold, 20 for a victory and 10 otherwise raised by the level bonus,
// a burst of coins from the chest, a rewarded video that pays the gold once more; the duel and
// timeout banners and the opponent-left warning. In the special event's battle the panel shows
// the battle's score instead.

#include <functional>
#include <vector>

#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/ui/label.h"
#include "platform/ui/sprite.h"

class SimpleMatchMaker;

class VictoryShowdown : public engine::Component {
 public:
  static constexpr int kVictoryGold = 20;
  static constexpr int kDefeatGold = 10;
  static constexpr int kCoinsPerBurst = 10;

  engine::Event<> onGameClosed;
  engine::Handle<SimpleMatchMaker> matchmaking;
  // Set by the special event's battle in its scene: its score, its leave, and the score's report
  // (again with the duplicating flag after a video).
  std::function<int()> eventScore;
  std::function<void()> leaveEventBattle;
  std::function<void(int score, bool duplicate)> sendEventResult;
  engine::Handle<engine::GameObject> victory, defeat, draw;
  engine::Handle<engine::GameObject> opponentLeftWarning;
  engine::Handle<engine::GameObject> prematch;
  engine::Handle<engine::GameObject> duelLabel, timeoutLabel;
  engine::Handle<ui::Sprite> spriteChest;
  std::vector<engine::Handle<engine::GameObject>> winCoins, defeatCoins;
  std::vector<engine::Handle<engine::GameObject>> coinsTarget;  // 0 victory counter, 1 defeat counter
  std::vector<engine::Handle<ui::Label>> labelsCoin;
  std::vector<engine::Handle<engine::GameObject>> adButtons;
  engine::Handle<engine::GameObject> scorePanel;
  engine::Handle<ui::Label> scoreLabel;
  std::vector<engine::Handle<engine::GameObject>> coins;
  int goldReward = 0;
  bool isEventBattle = false;

  static VictoryShowdown* Find();

  void StartVictory(bool isEventMatch);
  void StartDefeat(bool isSinglePlayerMatch);
  void StartDraw();
  void StartDuel();
  void StartTimeout();
  void OpponentLeft();
  void ShowEventScore(bool isSinglePlayerMatch);
  void WatchAd();
  void WatchedVideo();
  void HideAdButtons();
  void CloseMatch();
  void DisableDuelLabel();
  void DisableTimeoutLabel();

  static void DeclareMethods(engine::MethodTable& m);

 private:
  // Credits `baseGold` raised by the level bonus and bursts the coins towards `coinsTarget[target]`.
  void PayGold(int baseGold, std::size_t target);
  int EventScore() const;
  void ShowBanner(const engine::Handle<engine::GameObject>& banner, const char* whenFaded);
  void HideBanner(const engine::Handle<engine::GameObject>& banner);
  engine::Routine CoinBurst(int amount, engine::Handle<engine::GameObject> target);
  engine::Routine AdButtonPulse();

  bool m_opened = false;
  bool m_videoWatched = false;
  bool m_closed = false;
};
