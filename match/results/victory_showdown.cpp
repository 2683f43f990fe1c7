/*
 * Opens the result panel at a match's end, credits the gold, pays again after a rewarded video and
 * leaves the match. StartVictory or StartDefeat comes first: it sets goldReward and coins, or
 * marks an event battle through ShowEventScore, and WatchedVideo and CloseMatch later act on that
 * state. The flags m_opened, m_videoWatched and m_closed let these steps take effect once per
 * object. Gold is credited before its coins fly, so the animation only shows a payment already
 * made. The duel and timeout banners run apart from this: ShowBanner starts tweens whose end calls
 * back, by method name, into HideBanner.
 */
#include "match/results/victory_showdown.h"

#include "data/local_game_data.h"
#include "foundation/services/ads/ads_manager.h"
#include "foundation/services/analytics/analytics_controller.h"
#include "foundation/services/audio/sound_manager.h"
#include "foundation/services/games/game_platform.h"
#include "foundation/services/games/game_service_ids.h"
#include "match/matchmaking/simple_match_maker.h"
#include "platform/engine/engine.h"
#include "platform/realtime/network.h"
#include "platform/tween/tween.h"
#include "platform/ui/tools.h"
#include "platform/ui/tweener.h"
#include "platform/ui/widget.h"

using com::qor::standards::GamePlatform;
using Game::Backend::LocalGameData;

namespace {

// Seconds. The fade outlasts the scaling by 0.4 s, so a banner reaches full size before the fade's
// end hides it.
constexpr float kBannerFade = 1.2f;
constexpr float kBannerScale = 0.8f;
// Compared with > while kManyVictories is compared with >=, so the achievements unlock at 10 and
// at 50 victories.
constexpr int kFewVictories = 9;
constexpr int kManyVictories = 50;

bool InTutorial() { return LocalGameData::GeneralData().FirstPlay(); }

// An unset or dead handle counts as hidden. activeSelf is the object's own flag, so an inactive
// parent does not change the answer.
bool Shown(const engine::Handle<engine::GameObject>& h) {
  const engine::GameObject* go = h.Get();
  return go && go->activeSelf();
}

void SetActive(const engine::Handle<engine::GameObject>& h, bool active) {
  if (auto* go = h.Get()) ui::Tools::SetActive(*go, active);
}

}  // namespace

VictoryShowdown* VictoryShowdown::Find() { return engine::Object::FindObjectOfType<VictoryShowdown>(); }

// The strings are the names callers use: ShowBanner's delegates pass "DisableDuelLabel" and
// "DisableTimeoutLabel", so renaming one here without the other would leave its banner on screen.
void VictoryShowdown::DeclareMethods(engine::MethodTable& m) {
  m.Add("WatchAd", &VictoryShowdown::WatchAd);
  m.Add("CloseMatch", &VictoryShowdown::CloseMatch);
  m.Add("HideAdButtons", &VictoryShowdown::HideAdButtons);
  m.Add("DisableDuelLabel", &VictoryShowdown::DisableDuelLabel);
  m.Add("DisableTimeoutLabel", &VictoryShowdown::DisableTimeoutLabel);
}

// ---- the results ---------------------------------------------------------------------------

void VictoryShowdown::StartVictory(bool isEventMatch) {
  // One panel per match: a second end (a late death on a client the table missed) pays nothing.
  if (m_opened) return;
  m_opened = true;
  if (isEventMatch) {
    ShowEventScore(true);
  } else {
    SetActive(victory, true);
    // Chosen before PayGold, because the burst it starts takes its coins from this field.
    coins = winCoins;
    PayGold(kVictoryGold, 0);
  }
  StartCoroutine("AdButtonPulse", AdButtonPulse());
  if (auto* sound = SoundManager::Instance()) sound->PlayVictoryMusic();
  SetActive(opponentLeftWarning, false);

  // The tutorial's victory still shows the panel and pays its gold; achievements, leaderboard and
  // analytics are skipped.
  if (InTutorial()) return;
  const auto& ids = GameServiceIds::Get();
  const int won = LocalGameData::RankingData().MatchesWon();
  GamePlatform::UnlockAchievement(ids.achievementFirstVictory);
  if (won > kFewVictories) GamePlatform::UnlockAchievement(ids.achievementTenVictories);
  if (won >= kManyVictories) GamePlatform::UnlockAchievement(ids.achievementFiftyVictories);
  GamePlatform::SubmitScore(ids.leaderboardVictories, won);
  AnalyticsController::TrackMatchResult(MatchResult::Victory);
}

// Shares m_opened with StartVictory, so whichever result comes first holds and the other neither
// opens a panel nor pays. In an event battle the score replaces the gold.
void VictoryShowdown::StartDefeat(bool isSinglePlayerMatch) {
  if (m_opened) return;
  m_opened = true;
  if (isSinglePlayerMatch) {
    ShowEventScore(true);
  } else {
    SetActive(defeat, true);
    coins = defeatCoins;
    PayGold(kDefeatGold, 1);
  }
  StartCoroutine("AdButtonPulse", AdButtonPulse());
  if (auto* sound = SoundManager::Instance()) sound->PlayDefeatMusic();
  SetActive(opponentLeftWarning, false);
  if (!InTutorial()) AnalyticsController::TrackMatchResult(MatchResult::Defeat);
}

void VictoryShowdown::StartDraw() {
  SetActive(draw, true);
  SetActive(opponentLeftWarning, false);
  // Limited to the master so that a room's draw is recorded once; victory and defeat are recorded
  // by each client for its own side.
  if (realtime::Network::isMasterClient() && !InTutorial()) AnalyticsController::TrackMatchResult(MatchResult::Draw);
}

// Keeps the raised amount in goldReward, which WatchedVideo pays a second time. A target index
// beyond coinsTarget gives an empty handle: the coins still burst from the chest but fly to no
// counter.
void VictoryShowdown::PayGold(int baseGold, std::size_t target) {
  goldReward = LocalGameData::CurrencyData().GetCalculatedBonus(baseGold);
  LocalGameData::CurrencyData().AddGold(goldReward);
  StartCoroutine("CoinBurst", CoinBurst(goldReward, target < coinsTarget.size() ? coinsTarget[target]
                                                                                 : engine::Handle<engine::GameObject>()));
}

void VictoryShowdown::ShowEventScore(bool isSinglePlayerMatch) {
  isEventBattle = isSinglePlayerMatch;
  SetActive(scorePanel, true);
  if (auto* label = scoreLabel.Get()) label->SetText(std::to_string(EventScore()));
}

// Falls back to 0 when no score source is set, so the panel can still open.
int VictoryShowdown::EventScore() const {
  if (eventScore) return eventScore();
  engine::Log::Warning("VictoryShowdown: an event battle without its score");
  return 0;
}

// ---- the banners ---------------------------------------------------------------------------

void VictoryShowdown::StartDuel() { ShowBanner(duelLabel, "DisableDuelLabel"); }

void VictoryShowdown::StartTimeout() {
  ShowBanner(timeoutLabel, "DisableTimeoutLabel");
  if (realtime::Network::isMasterClient() && !InTutorial())
    AnalyticsController::TrackMatchResult(MatchResult::Timeout);
}

// The banner stays up until the alpha tween ends, which calls the method named by whenFaded on
// this component.
void VictoryShowdown::ShowBanner(const engine::Handle<engine::GameObject>& banner, const char* whenFaded) {
  engine::GameObject* go = banner.Get();
  if (!go) return;
  ui::Tools::SetActive(*go, true);
  auto& fade = ui::TweenAlpha::Begin(*go, kBannerFade, 1.f);
  fade.SetOnFinished(ui::EventDelegate(this, whenFaded));
  ui::TweenScale::Begin(*go, kBannerScale, engine::Vector3::One());
}

void VictoryShowdown::DisableDuelLabel() { HideBanner(duelLabel); }
void VictoryShowdown::DisableTimeoutLabel() { HideBanner(timeoutLabel); }

void VictoryShowdown::HideBanner(const engine::Handle<engine::GameObject>& banner) {
  engine::GameObject* go = banner.Get();
  if (!go) return;
  // Stops the scaling first, since a tween still running could overwrite the zero scale set below.
  if (auto* scale = go->GetComponent<ui::TweenScale>()) scale->SetEnabled(false);
  if (auto* label = go->GetComponent<ui::Widget>()) label->SetAlpha(0);
  go->transform().localScale = engine::Vector3::Zero();
  ui::Tools::SetActive(*go, false);
}

void VictoryShowdown::OpponentLeft() {
  SetActive(opponentLeftWarning, true);
  // The opponent can leave during the countdown, when the versus panel would still be on screen
  // with the warning.
  if (Shown(prematch)) SetActive(prematch, false);
}

// ---- the video -----------------------------------------------------------------------------

void VictoryShowdown::WatchAd() {
  if (engine::Application::platform() == engine::RuntimePlatform::Editor) {
    engine::Log::Info("Ads only works on mobile devices!");
    return;
  }
  if (auto* matchMaker = matchmaking.Get()) matchMaker->SetIsWatchingAds(true);
  // The video can outlive this panel, so the callback holds a handle and does nothing if the panel
  // is gone.
  engine::Handle<VictoryShowdown> self(this);
  AdsManager::WatchRewardedVideo([self] {
    if (auto* panel = self.Get()) panel->WatchedVideo();
  });
}

void VictoryShowdown::WatchedVideo() {
  // The buttons go with the first reward; a reward reported twice must not pay twice.
  if (m_videoWatched) return;
  m_videoWatched = true;
  HideAdButtons();
  if (isEventBattle) {
    const int score = EventScore();
    // The label shows the doubled score but the report carries the plain one with the duplicate
    // flag: a score of 35 shows 70 and sends (35, true).
    if (auto* label = scoreLabel.Get()) label->SetText(std::to_string(2 * score));
    if (sendEventResult)
      sendEventResult(score, true);
    else
      engine::Log::Warning("VictoryShowdown: an event battle's score has nowhere to go");
    return;
  }
  // Credits before doubling. With a reward of 20 already paid at the opening, this adds 20 more
  // and the counter then shows 40; doubling first would add 40 and pay 60 in all.
  LocalGameData::CurrencyData().AddGold(goldReward);
  goldReward *= 2;
  // The panel on screen picks the counter; a draw opened through StartDefeat uses the defeat one.
  const std::size_t target = Shown(victory) ? 0 : 1;
  StartCoroutine("CoinBurst", CoinBurst(goldReward, target < coinsTarget.size() ? coinsTarget[target]
                                                                                 : engine::Handle<engine::GameObject>()));
}

void VictoryShowdown::HideAdButtons() {
  for (auto& button : adButtons) SetActive(button, false);
}

// ---- closing -------------------------------------------------------------------------------

void VictoryShowdown::CloseMatch() {
  if (m_closed) return;
  m_closed = true;
  // Raised before leaving, so listeners hear of the closing before the way out is taken.
  onGameClosed.Raise();
  if (auto* matchMaker = matchmaking.Get()) {
    if (isEventBattle) {
      if (leaveEventBattle)
        leaveEventBattle();
      else
        engine::Log::Warning("VictoryShowdown: an event battle without its way out");
    } else {
      matchMaker->ReturnToMatchmaking();
    }
  }
  engine::Resources::UnloadUnusedAssets();
}

// ---- routines ------------------------------------------------------------------------------

engine::Routine VictoryShowdown::CoinBurst(int amount, engine::Handle<engine::GameObject> target) {
  // A copy, so the coins launched are the ones hidden at the end even if the field changes while
  // the routine waits. Handles are resolved again after each wait, as objects can be destroyed
  // meanwhile.
  const std::vector<engine::Handle<engine::GameObject>> burst = coins;
  const engine::Vector3 chest = spriteChest ? spriteChest->transform().position() : engine::Vector3{};
  const std::size_t count = std::min<std::size_t>(kCoinsPerBurst, burst.size());
  for (std::size_t i = 0; i < count; ++i) {
    engine::GameObject* coin = burst[i].Get();
    if (!coin) continue;
    ui::Tools::SetActive(*coin, true);
    coin->transform().SetPosition(chest);
    tween::Options out;
    out.time = 2.f;
    out.easeType = "easeOutCirc";
    tween::Tween::MoveTo(*coin, chest + engine::Vector3{engine::Random::Range(-0.2f, 0.2f),
                                                        engine::Random::Range(0.1f, 0.5f), 0},
                         out);
  }
  // Cuts into the 2 s outward drift: the first coin turns towards the counter after 0.5 s and the
  // others follow at 0.1 s steps.
  co_await engine::WaitForSeconds(0.5f);
  for (std::size_t i = 0; i < count; ++i) {
    engine::GameObject* coin = burst[i].Get();
    const engine::GameObject* to = target.Get();
    if (coin && to) {
      tween::Options in;
      in.time = 0.75f;
      in.easeType = "easeInBack";
      tween::Tween::MoveTo(*coin, to->transform().position(), in);
    }
    if (auto* chestSprite = spriteChest.Get()) {
      // Even coins swell the chest and odd ones restore it. Each change takes 0.09 s, so it fits
      // inside the 0.1 s step, and a full burst of ten ends on i = 9 at normal size.
      const float s = i % 2 == 0 ? 1.1f : 1.f;
      tween::Tween::ScaleTo(chestSprite->gameObject(), {s, s, s}, 0.09f);
    }
    co_await engine::WaitForSeconds(0.1f);
  }
  for (auto& label : labelsCoin)
    if (auto* l = label.Get()) l->SetText(std::to_string(amount));
  // With ten coins the last leaves at 1.4 s and needs 0.75 s, arriving at 2.15 s; the labels
  // change at 1.5 s and this wait hides the coins at 2.5 s, after it has landed.
  co_await engine::WaitForSeconds(1.f);
  for (auto& coin : burst) SetActive(coin, false);
}

engine::Routine VictoryShowdown::AdButtonPulse() {
  co_await engine::WaitForEndOfFrame();
  for (auto& button : adButtons) {
    engine::GameObject* go = button.Get();
    auto* widget = go ? go->GetComponent<ui::Widget>() : nullptr;
    if (!widget) continue;
    // Swings between the current width and 40 less, half a second each way: a button 200 wide
    // narrows to 160 and back. The target comes from the width at this moment, so it is read once
    // per button.
    auto& pulse = ui::TweenWidth::Begin(*widget, 0.5f, widget->width() - 40);
    pulse.style = ui::Tweener::Style::PingPong;
  }
}
