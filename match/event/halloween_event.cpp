/*
 * Runs the event popup against the shared special-event model. OnEnable picks the fight or the
 * countdown face and starts the slide-in, and UpdateView redraws the reward and progress from that
 * model. Server replies go through static Apply functions that update the shared models even if
 * the popup is gone; the instance then refreshes its view. A fight spans several callbacks:
 * OnClickFight asks for a one-player room and sets m_fightRequested, and OnJoinedRoom or
 * OnCreateRoomFailed act only while that flag is set. Collecting a reward can start a reveal that,
 * for a card, pauses until the player taps it.
 */
#include "match/event/halloween_event.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "battle/definitions/card_model.h"
#include "battle/definitions/hero_stats.h"
#include "battle/widgets/action_card.h"
#include "battle/widgets/hero_card.h"
#include "data/local_game_data.h"
#include "foundation/popups/modals.h"
#include "foundation/services/audio/sound_manager.h"
#include "foundation/text/localization_manager.h"
#include "foundation/ui_utils/ui_utils.h"
#include "match/connection/realtime_connection.h"
#include "platform/backend/event_keys.h"
#include "platform/engine/animation.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/realtime/network.h"
#include "platform/savefile/date_time.h"
#include "platform/tween/tween.h"
#include "platform/ui/collider.h"
#include "platform/ui/tools.h"
#include "startup/scene_loader.h"

using Game::Backend::LocalGameData;

namespace {

// Equals the default of the field wait, so on closing the body has just finished its slide when
// WaitShowHide hands the popup to ClosePopup.
constexpr float kSlideSeconds = 0.25f;
constexpr float kSplashDelay = 0.2f;
constexpr float kSplashCloseSeconds = 0.1f;
constexpr float kFeedbackSeconds = 3.f;
constexpr float kBurstSeconds = 2.f;
constexpr float kRevealSeconds = 0.5f;
constexpr float kPackOpenSeconds = 0.25f;

std::string Text(LangKeys key) { return LocalizationManager::GetKeys(key); }

// An unset or dead handle is skipped silently, so callers need no check of their own and a layout
// may leave a label out. SetShown keeps the same rule.
void SetText(const engine::Handle<ui::Label>& label, const std::string& text) {
  if (auto* l = label.Get()) l->SetText(text);
}

void SetShown(const engine::Handle<engine::GameObject>& go, bool shown) {
  if (auto* g = go.Get()) ui::Tools::SetActive(*g, shown);
}

// The shortest decimal form, so a score of 30 reads "30" and not "30.000000".
std::string Shortest(float value) {
  // With %g at most six significant digits survive: 30 gives "30" and 12.5 gives "12.5", while a
  // value from a million upwards switches to exponent form.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", value);
  return buf;
}

// Zero and negative amounts both read as a dash, so a reward without gold or diamonds still fills
// its label.
std::string AmountOrDash(int amount) { return amount > 0 ? std::to_string(amount) : "-"; }

// Hours (within the day), minutes and seconds of what is left, as "{0:0}:{1:00}:{2:00}".
std::string Countdown(savefile::TimeSpan remaining) {
  // Each unit is cut down by the next larger one. With 93,784 seconds left, the hours are 26 % 24
  // = 2, the minutes 1563 % 60 = 3 and the seconds 4, giving "2:03:04"; the whole day is dropped.
  // Expects a span that is not negative, which CheckUpdateTime ensures.
  const std::int64_t ticks = remaining.count();
  const auto hours = ticks / savefile::DateTime::kTicksPerHour % 24;
  const auto minutes = ticks / savefile::DateTime::kTicksPerMinute % 60;
  const auto seconds = ticks / savefile::DateTime::kTicksPerSecond % 60;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d:%02d:%02d", static_cast<int>(hours), static_cast<int>(minutes),
                static_cast<int>(seconds));
  return buf;
}

// A reply the popup cannot take is logged once with its text; the models stay as they were.
bool Refuse(const char* what, const backend::Reply& reply) {
  engine::Log::Error(std::string("HalloweenEvent: the ") + what + " reply is not understood; nothing changes: " +
                     reply.text);
  // Constant, so that an Apply function can return the call itself and report the failure in one
  // statement.
  return false;
}

}  // namespace

EventPopupHooks& EventPopupHooks::Get() { return engine::WorldStatic<EventPopupHooks>::Get(); }

// ---- showing and hiding ----------------------------------------------------------------------

void HalloweenEvent::OnEnable() {
  const auto& ev = LocalGameData::SpecialEventData();
  if (ev.PlayedCount() < kPlaysPerPeriod) {
    canFight = true;
  } else if (ev.IsLastReward()) {
    // Reached when the plays are used up and the chain is finished: there is no further reward to
    // wait for, so no countdown starts.
    SetText(progressLabel, Text(LangKeys::Max));
  } else if (!hasRefreshed) {
    // The handle is kept for OnDisable, which stops the loop; showing the popup again starts a new
    // one from here while the period still runs.
    updateTimeRoutine = StartCoroutine("WaitUpdateTime", WaitUpdateTime());
  }
  // A period that ended while the popup was away keeps its fight face.
  SetShown(fightContainer, canFight);
  SetShown(awaitContainer, !canFight);
  SetText(descriptionLabel, ev.IsLastReward() ? "-" : Text(LangKeys::NextReward));
  SetText(highestScoreLabel, Text(LangKeys::Highscore) + " " + std::to_string(ev.HighestScore()));
  StartCoroutine("WaitShowHide", WaitShowHide({0, 0, 0}, false));
}

void HalloweenEvent::OnDisable() {
  // Without this stop, a countdown and the one started by the next OnEnable could both be writing
  // to the same label.
  if (updateTimeRoutine) StopCoroutine(updateTimeRoutine);
  // A reveal cut short (its routine stops with the popup) would come back half done, its card
  // neither shown nor closable.
  SetShown(collectPanel, false);
  // A room requested before the popup went away is no longer this popup's to enter.
  m_fightRequested = false;
}

void HalloweenEvent::Start() {
  // References already set are kept; the search through the children is a fallback for a button
  // that was not assigned.
  if (!fightButton)
    if (auto* holder = fightButtonContainer.Get()) fightButton = holder->GetComponentInChildren<ui::Button>(true);
  if (!rewardButtonScale)
    if (auto* reward = rewardItem.Get()) rewardButtonScale = reward->GetComponent<ui::ButtonScale>();
  // Read once here and used both for the label and for the confirmation in OnClickFight, so the
  // price shown is the price asked.
  halloweenRushPrice = LocalGameData::MetaData().HalloweenRushPrice();
  SetText(cooldownCostLabel, std::to_string(halloweenRushPrice));
  UpdateView();
  // A room left over from elsewhere must go before a one-player room can be made; the lobby it
  // leads back to enables the button again.
  if (realtime::Network::inRoom() && !realtime::Network::insideLobby()) {
    // The button stays disabled while the room is being left. The way back runs through
    // OnLeftRoom, which joins the lobby, and OnJoinedLobby, which enables it again.
    if (auto* button = fightButton.Get()) Util::UIUtils::SetButtonChildrenStates(*button, false, false);
    realtime::Network::LeaveRoom();
  }
}

void HalloweenEvent::OnClose() { StartCoroutine("WaitShowHide", WaitShowHide(kHiddenPosition, true)); }

// Serves both directions. Closing slides the body away and fades the backdrop at once, then waits
// before ClosePopup, since closing sooner would cut the slide short. Opening first puts everything
// in the hidden state, waits, and then animates. With the default wait, the body arrives 0.25 +
// 0.25 = 0.5 seconds after the start and the backdrop is full at 0.25 + 0.2 + 0.25 = 0.7.
engine::Routine HalloweenEvent::WaitShowHide(engine::Vector3 position, bool isClosing) {
  ui::Sprite* backdrop = splash.Get();
  engine::GameObject* body = container.Get();
  if (isClosing) {
    if (body) tween::Tween::MoveTo(*body, position, {.time = kSlideSeconds, .easeType = "easeOutCirc", .isLocal = true});
    if (backdrop) ui::TweenAlpha::Begin(backdrop->gameObject(), kSplashCloseSeconds, 0.f);
    co_await engine::WaitForSeconds(wait);
    Modals::ClosePopup(&gameObject());
    co_return;
  }
  // The backdrop must start transparent, or it would show at full strength during the wait and
  // then have nothing to fade in from.
  if (backdrop && backdrop->gameObject().activeInHierarchy()) backdrop->SetAlpha(0.f);
  if (body && body->transform().position().y > kHiddenPosition.y) body->transform().SetPosition(kHiddenPosition);
  co_await engine::WaitForSeconds(wait);
  // Both handles are resolved again because the objects may have been destroyed during the wait,
  // which would leave the earlier pointers dangling.
  if ((backdrop = splash.Get())) {
    auto& fade = ui::TweenAlpha::Begin(backdrop->gameObject(), kSlideSeconds, 1.f);
    fade.delay = kSplashDelay;
  }
  if ((body = container.Get()))
    tween::Tween::MoveTo(*body, position, {.time = kSlideSeconds, .easeType = "easeOutCirc", .isLocal = true});
}

// ---- the view ----------------------------------------------------------------------------------

void HalloweenEvent::UpdateView() {
  // Safe to repeat: every call derives the widgets from the model afresh, which is why both Start
  // and OnCollectReply can use it. It must run after the model took a reply, never before.
  const auto& ev = LocalGameData::SpecialEventData();
  SetText(coinLabel, AmountOrDash(ev.RewardGold()));
  SetText(diamondLabel, AmountOrDash(ev.RewardDiamond()));

  // An id the catalogue lacks (content older than the server's chain) shows nothing rather than
  // an empty tile.
  bool showPack = ev.RewardCardId() > 0;
  if (showPack && !FindCardModel(ev.RewardCardId())) {
    engine::Log::Error("HalloweenEvent: the reward's card " + std::to_string(ev.RewardCardId()) +
                       " is not in the catalogue");
    showPack = false;
  }
  SetShown(cardsPack, showPack);
  // Cleared first, so that a reward without a hero, or with an id the catalogue lacks, hides the
  // hero card instead of keeping the previous reward's hero.
  heroStats = nullptr;
  if (ev.RewardHeroId() > 0) {
    heroStats = FindHeroStats(ev.RewardHeroId());
    if (!heroStats)
      engine::Log::Error("HalloweenEvent: the reward's hero " + std::to_string(ev.RewardHeroId()) +
                         " is not in the catalogue");
  }
  if (auto* card = heroCard.Get()) {
    ui::Tools::SetActive(card->gameObject(), bool(heroStats));
    if (HeroStats* stats = heroStats.Get()) {
      card->CurrentHeroStats = *stats;
      card->UpdateVisuals(false, true);
    }
  }

  const bool last = ev.IsLastReward();
  // Stays at 1 once the chain is finished, which leaves the bar full.
  float fill = 1.f;
  if (last) {
    SetText(descriptionLabel, "-");
    canFight = false;
    canCollectReward = false;
  } else {
    const float score = static_cast<float>(ev.Score());
    const float required = static_cast<float>(ev.RewardScoreRequired());
    // A requirement of zero or less gives a ratio of 0 rather than a division by zero, so such a
    // reward cannot be collected.
    const float ratio = required > 0 ? score / required : 0.f;
    canCollectReward = ratio >= 1.f;
    // The label shows the raw score while the bar is clamped. A score of 30 out of 40 reads
    // "30/40" with the bar at 0.75; 50 out of 40 reads "50/40" with the bar at 1 and the reward
    // ready to collect.
    SetText(progressLabel, Shortest(score) + "/" + Shortest(required));
    fill = std::clamp(ratio, 0.f, 1.f);
  }
  if (auto* bar = progressBar.Get()) bar->SetFillAmount(fill);
  SetShown(finishedContainer, last);
  SetShown(fightButtonContainer, !last);
  SetShown(rewardComplete, canCollectReward);
  // The pulse and the press effect follow the same flag that OnClickCollect checks, so the reward
  // looks tappable exactly when a tap does something.
  if (auto* pulse = pumpkinTweenScale.Get()) pulse->SetEnabled(canCollectReward);
  if (auto* press = rewardButtonScale.Get()) press->SetEnabled(canCollectReward);
}

void HalloweenEvent::ShowFightFace() {
  canFight = true;
  SetShown(fightContainer, true);
  SetShown(awaitContainer, false);
}

// ---- the countdown -----------------------------------------------------------------------------

void HalloweenEvent::CheckUpdateTime() {
  const auto& ev = LocalGameData::SpecialEventData();
  // The period runs from the last play. If that was at 10:00 and the interval were four hours,
  // then at 12:30 the label would read "1:30:00".
  const savefile::TimeSpan remaining =
      ev.LastPlayedTime() + LocalGameData::MetaData().EventRefreshInterval() - savefile::WallClock::UtcNow();
  // Strictly below zero: at exactly zero the label reads "0:00:00" and the fight opens on a later
  // check. Setting hasRefreshed is also what ends the loop in WaitUpdateTime.
  if (remaining < savefile::TimeSpan::zero()) {
    hasRefreshed = true;
    ShowFightFace();
    SetText(waitTimeLabel, "0:00:00");
    return;
  }
  SetText(waitTimeLabel, Countdown(remaining));
}

// Checks before it waits, so the label is right as soon as the popup shows and not a second later.
// The wait counts real time, which keeps the countdown independent of the game's time scale.
engine::Routine HalloweenEvent::WaitUpdateTime() {
  while (!hasRefreshed) {
    CheckUpdateTime();
    co_await engine::WaitForSecondsRealtime(1.f);
  }
}

// ---- fight and rush ----------------------------------------------------------------------------

void HalloweenEvent::OnClickFight() {
  // With no plays open, the same click offers the rush instead. The callback holds a handle rather
  // than this, because the popup may be gone by the time the player confirms.
  if (!canFight) {
    engine::Handle<HalloweenEvent> self(this);
    Modals::ShowPaymentConfirmation(
        halloweenRushPrice, Currency::Diamond,
        [self] {
          if (auto* me = self.Get()) me->ConfirmRushEvent();
        },
        LangKeys::ConfirmPayment, LangKeys::Yes, LangKeys::No);
    return;
  }
  if (!realtimeConnection) realtimeConnection = engine::Object::FindObjectOfType<RealtimeConnection>();
  // Shown before the checks below; from here each way out must either hide it, as AbandonFight
  // does, or leave for the battle scene.
  SetShown(loadingPopup, true);
  // The connection makes a one-player room only inside a lobby; anywhere else nothing would ever
  // answer and the loading popup would stay up for good.
  RealtimeConnection* connection = realtimeConnection.Get();
  if (!connection || !realtime::Network::insideLobby()) {
    engine::Log::Warning(std::string("HalloweenEvent: no event room without ") +
                         (connection ? "a lobby" : "a real-time connection"));
    AbandonFight();
    return;
  }
  // Set before the request, because OnJoinedRoom and OnCreateRoomFailed ignore an answer that
  // arrives while the flag is down.
  m_fightRequested = true;
  connection->CreateSinglePlayerRoom();
}

// Common end of a fight that cannot start, whether for want of a lobby or because the room was
// refused. Lowering the flag makes a room joined later have no effect here.
void HalloweenEvent::AbandonFight() {
  m_fightRequested = false;
  SetShown(loadingPopup, false);
  Modals::ShowWarning({}, LangKeys::NoConnection, LangKeys::Ok);
}

void HalloweenEvent::ConfirmRushEvent() {
  // Stays up until the reply callback closes it, on success and on failure alike.
  Modals::ShowLoadingPopup();
  engine::Handle<HalloweenEvent> self(this);
  backend::EventRequest(backend::events::kRushEvent).Send([self](const backend::Reply& reply) {
    // The models take the reply even when the popup went with its scene meanwhile.
    const bool applied = ApplyRushReply(reply);
    if (!applied) ShowSomethingWrong();
    Modals::CloseLoading();
    if (auto* me = self.Get(); me && applied) me->OnRushReply(reply);
  });
}

// Reads the reply into copies and commits only when both sections were understood, so a reply that
// is half readable cannot leave the event and the balance out of step. It is static, as it must
// work without a popup.
bool HalloweenEvent::ApplyRushReply(const backend::Reply& reply) {
  if (reply.hasErrors) {
    engine::Log::Error(reply.text);
    return false;
  }
  namespace section = backend::events::section;
  auto ev = LocalGameData::SpecialEventData();
  // The balance is checked on a scratch model: the live one raises its change when it is read.
  Game::Backend::DataModels::CurrencyData balance;
  if (!ev.FromBackendData(section::kSpecialEvent, reply.scriptData) ||
      !balance.FromBackendData(section::kBalance, reply.scriptData))
    return Refuse("rush", reply);
  // Nothing can be refused from here on. The balance section is read a second time, now into the
  // live model, after the scratch model showed that it parses.
  LocalGameData::SpecialEventData() = std::move(ev);
  LocalGameData::CurrencyData().FromBackendData(section::kBalance, reply.scriptData);
  return true;
}

void HalloweenEvent::OnRushReply(const backend::Reply&) {
  // The models already hold the reply at this point, so this measures against the new last-played
  // time and, if the period is over, opens the fight itself.
  CheckUpdateTime();
  // A rush that hands the plays back opens the fight even when the period's clock was not
  // moved.
  if (LocalGameData::SpecialEventData().PlayedCount() < kPlaysPerPeriod) ShowFightFace();
}

// ---- collect and reveal ------------------------------------------------------------------------

void HalloweenEvent::OnClickCollect() {
  // The reward can be tapped at any time; until the required score is reached, the tap does
  // nothing and no request is sent.
  if (!canCollectReward) return;
  Modals::ShowLoadingPopup();
  const auto& ev = LocalGameData::SpecialEventData();
  // The fly-outs and the reveal show the reward as it stood before the reply replaced it.
  const int gold = ev.RewardGold(), diamond = ev.RewardDiamond(), cardId = ev.RewardCardId(),
            heroId = ev.RewardHeroId();
  engine::Handle<HalloweenEvent> self(this);
  backend::EventRequest(backend::events::kCollectEventReward)
      .Send([self, gold, diamond, cardId, heroId](const backend::Reply& reply) {
        const bool applied = ApplyCollectReply(reply);
        if (!applied) ShowSomethingWrong();
        Modals::CloseLoading();
        if (auto* me = self.Get(); me && applied) me->OnCollectReply(reply, gold, diamond, cardId, heroId);
      });
}

// Works like ApplyRushReply but with up to four models: every section that is present is read into
// a copy first, and one unreadable section refuses the whole reply.
bool HalloweenEvent::ApplyCollectReply(const backend::Reply& reply) {
  if (reply.hasErrors) {
    engine::Log::Error(reply.text);
    return false;
  }
  namespace section = backend::events::section;
  const auto& data = reply.scriptData;
  auto ev = LocalGameData::SpecialEventData();
  Game::Backend::DataModels::CurrencyData balance;
  auto deck = LocalGameData::DeckData();
  auto heroes = LocalGameData::HeroData();
  // A reward of currencies alone may come without the deck and the heroes; a section that is
  // there must be read whole.
  const bool hasDeck = data.Has(section::kDeck), hasHeroes = data.Has(section::kHeroes);
  if (!ev.FromBackendData(section::kSpecialEvent, data) || !balance.FromBackendData(section::kBalance, data) ||
      (hasDeck && !deck.FromBackendData(section::kDeck, data)) ||
      (hasHeroes && !heroes.FromBackendData(section::kHeroes, data)))
    return Refuse("collect", reply);
  // The live balance comes last because reading it raises its change; whoever reacts to that finds
  // the event, the deck and the heroes already updated.
  LocalGameData::SpecialEventData() = std::move(ev);
  if (hasDeck) LocalGameData::DeckData() = std::move(deck);
  if (hasHeroes) LocalGameData::HeroData() = std::move(heroes);
  LocalGameData::CurrencyData().FromBackendData(section::kBalance, data);
  return true;
}

void HalloweenEvent::OnCollectReply(const backend::Reply&, int gold, int diamond, int cardId, int heroId) {
  // The fly-out starts at the label that shows the amount, or at the origin when that label is
  // missing.
  auto flyOut = [](int amount, const engine::Handle<ui::Label>& from, Currency currency) {
    const engine::Vector3 at = from ? from->transform().position() : engine::Vector3{};
    if (auto& show = EventPopupHooks::Get().showCurrenciesFeedback)
      show(amount, at, currency);
    else
      Modals::ShowCurrenciesFeedbackPopup();
  };
  if (gold > 0) flyOut(gold, coinLabel, Currency::Gold);
  if (diamond > 0) flyOut(diamond, diamondLabel, Currency::Diamond);
  // The reveal's first step takes the won hero and card before the view moves on to the next
  // reward.
  if (cardId > 0 || heroId > 0) StartCoroutine("CollectCardAnimation", CollectCardAnimation(cardId, heroId));
  UpdateView();
  if (engine::GameObject* original = feedbackParticle.Get())
    if (engine::GameObject* reward = rewardItem.Get())
      engine::Object::Destroy(&ui::Tools::AddChild(*reward, *original), kFeedbackSeconds);
}

// Reveals one thing: when a reward holds both, the card wins and the hero is not shown. A hero
// plays through to the close button on its own. For a card the routine ends with the card folded,
// and OnClickedCollectCard finishes the reveal.
engine::Routine HalloweenEvent::CollectCardAnimation(int cardId, int heroId) {
  CardModel* card = cardId > 0 ? FindCardModel(cardId) : nullptr;
  HeroStats* hero = heroId > 0 ? FindHeroStats(heroId) : nullptr;
  // A won id the catalogue lacks is still credited by the server; the reveal just has nothing
  // to show for it.
  if (cardId > 0 && !card) {
    engine::Log::Error("HalloweenEvent: the won card " + std::to_string(cardId) + " is not in the catalogue");
    cardId = 0;
  }
  if (heroId > 0 && !hero) {
    engine::Log::Error("HalloweenEvent: the won hero " + std::to_string(heroId) + " is not in the catalogue");
    heroId = 0;
  }
  // Leaves before the panel is opened, so a reward with nothing to show does not put an empty
  // panel over the popup.
  if (cardId <= 0 && heroId <= 0) co_return;

  SetShown(collectPanel, true);
  // Scaled to nothing so that the pack can grow to full size after the first wait.
  if (auto* holder = cardContainer.Get()) holder->transform().localScale = {0, 0, 0};
  if (auto* back = cardBack.Get()) {
    // The back and its collider are switched on again here because the tap in an earlier reveal
    // turned them off; a hero has no back to tap.
    if (auto* sprite = back->GetComponent<ui::Sprite>()) sprite->SetEnabled(cardId > 0);
    if (auto* tap = back->GetComponent<ui::BoxCollider>()) tap->SetEnabled(cardId > 0);
  }
  if (auto* revealed = actionCard.Get()) ui::Tools::SetActive(revealed->gameObject(), false);
  if (auto* revealed = collectHeroCard.Get()) ui::Tools::SetActive(revealed->gameObject(), false);
  if (cardId > 0) {
    SetShown(closeCollectButton, false);
  } else {
    SetShown(collectTitleContainer, false);
    if (auto* revealed = collectHeroCard.Get()) {
      ui::Tools::SetActive(revealed->gameObject(), true);
      revealed->CurrentHeroStats = *hero;
      revealed->UpdateVisuals(false, true);
    }
    // The cast to an unsigned type lets one comparison cover both ends: a negative rarity becomes
    // a huge index, fails the size check and leaves the glow's colour alone.
    const auto rarity = static_cast<std::size_t>(hero->rarity);
    if (auto* glow = cardGlow.Get(); glow && rarity < glowColors.size()) glow->SetColor(glowColors[rarity]);
  }
  co_await engine::WaitForSeconds(0.1f);

  if (auto* sounds = SoundManager::Instance()) sounds->PlaySound(openCardPackSound, 3.f);
  if (auto* burst = collectParticle.Get()) burst->Play();
  if (auto* holder = cardContainer.Get())
    tween::Tween::ScaleTo(*holder, engine::Vector3::One(), {.time = kPackOpenSeconds, .isLocal = true});
  // The growth takes 0.25 seconds, so the pack rests at full size for about as long again before
  // the card or the hero's burst appears.
  co_await engine::WaitForSeconds(0.5f);

  if (cardId > 0) {
    // Found again: the catalogue may have been reloaded during the waits.
    card = FindCardModel(cardId);
    ActionCard* revealed = actionCard.Get();
    if (!card || !revealed) co_return;
    ui::Tools::SetActive(revealed->gameObject(), true);
    revealed->SetVisuals(*card);
    revealed->ToggleCardInteraction(false, true);
    // Folded edgeways until the card back is tapped.
    revealed->transform().localScale = {0, 1, 1};
    // Kept in a field because the tap arrives after this routine has ended and brings no card with
    // it.
    m_revealRarity = card->RarityValue();
    const auto rarity = static_cast<std::size_t>(m_revealRarity);
    if (auto* glow = cardGlow.Get(); glow && rarity < glowColors.size()) glow->SetColor(glowColors[rarity]);
    co_return;
  }
  if ((hero = FindHeroStats(heroId))) CreateCollectParticles(static_cast<int>(hero->rarity));
  SetShown(closeCollectButton, true);
}

void HalloweenEvent::OnClickedCollectCard() {
  ActionCard* revealed = actionCard.Get();
  // The back can be tapped as soon as the panel opens, but the card is activated only after both
  // waits; earlier taps are ignored.
  if (!revealed || !revealed->gameObject().activeInHierarchy()) return;
  CreateCollectParticles(m_revealRarity);
  // Removing the back uncovers the card, and without its collider a second tap cannot play the
  // burst again.
  if (auto* back = cardBack.Get()) {
    if (auto* sprite = back->GetComponent<ui::Sprite>()) sprite->SetEnabled(false);
    if (auto* tap = back->GetComponent<ui::BoxCollider>()) tap->SetEnabled(false);
  }
  // Starts from the folded scale of 0 in x that CollectCardAnimation left and widens to 1.
  auto& unfold = ui::TweenScale::Begin(revealed->gameObject(), kRevealSeconds, engine::Vector3::One());
  unfold.method = ui::Tweener::Method::BounceIn;
  SetShown(closeCollectButton, true);
}

void HalloweenEvent::OnCloseCollect() { SetShown(collectPanel, false); }

void HalloweenEvent::CreateCollectParticles(int rarity) {
  const auto index = static_cast<std::size_t>(rarity);
  // The sign is tested before the list is indexed, and an empty entry counts as missing too. With
  // four bursts, rarity 3 plays the last one and rarity 4 is only logged, without burst or sound.
  if (rarity < 0 || index >= collectParticles.size() || !collectParticles[index]) {
    engine::Log::Error("HalloweenEvent: no reveal burst for rarity " + std::to_string(rarity));
    return;
  }
  // Beside the card back, one step nearer the viewer, so the burst draws over the card.
  engine::GameObject* back = cardBack.Get();
  // Falls back to the popup's own object when the card back is missing or has no parent, so the
  // burst still has somewhere to live.
  engine::Transform* parent = back ? back->transform().parent() : nullptr;
  engine::GameObject& burst = ui::Tools::AddChild(parent ? parent->gameObject() : gameObject(), *collectParticles[index].Get());
  const engine::Vector3 at = back ? back->transform().position() : transform().position();
  burst.transform().SetPosition({at.x, at.y, -1});
  burst.transform().localEulerAngles = {0, 0, 0};
  engine::Object::Destroy(&burst, kBurstSeconds);
  if (auto* sounds = SoundManager::Instance()) sounds->PlayCardSounds(rarity, 2.f);
}

// ---- the real-time service ---------------------------------------------------------------------

void HalloweenEvent::OnJoinedRoom() {
  // Joining a room this popup did not ask for must not start a battle; lowering the flag next
  // keeps one request from loading the scene twice.
  if (!m_fightRequested) return;
  m_fightRequested = false;
  // Straight into the battle: the Loading scene's own room handling belongs to the arena.
  engine::SceneManager::LoadScene(SceneLoader::sceneGameplayHalloween);
}

void HalloweenEvent::OnJoinedLobby() {
  if (auto* button = fightButton.Get()) Util::UIUtils::SetButtonChildrenStates(*button, true, false);
}

void HalloweenEvent::OnLeftRoom() {
  // Joining the lobby again is what makes another event room possible, as OnClickFight refuses to
  // ask for one outside a lobby.
  realtime::Network::JoinLobby(realtime::TypedLobby("rankedLobby", realtime::LobbyType::SqlLobby));
}

void HalloweenEvent::OnCreateRoomFailed(int code, const std::string& message) {
  // A refusal that answers someone else's request is left alone, so no warning appears for a fight
  // the player did not start.
  if (!m_fightRequested) return;
  engine::Log::Warning("HalloweenEvent: the event room was refused (" + std::to_string(code) + " " + message + ")");
  AbandonFight();
}

void HalloweenEvent::ShowSomethingWrong() { Modals::ShowWarning({}, LangKeys::SomethingWrong, LangKeys::Ok); }

// These names are how callers that bind by text, such as a ui::EventDelegate, reach the methods,
// so a renamed string breaks its buttons without a compile error.
void HalloweenEvent::DeclareMethods(engine::MethodTable& m) {
  m.Add("OnClickFight", &HalloweenEvent::OnClickFight);
  m.Add("OnClickCollect", &HalloweenEvent::OnClickCollect);
  m.Add("OnClickedCollectCard", &HalloweenEvent::OnClickedCollectCard);
  m.Add("OnCloseCollect", &HalloweenEvent::OnCloseCollect);
  m.Add("OnClose", &HalloweenEvent::OnClose);
  m.Add("ConfirmRushEvent", &HalloweenEvent::ConfirmRushEvent);
}
