/*
 * Keeps the balance as a fraction and passes changes through SetActionPointsFraction, which raises
 * events when the whole points differ and then lets SetActionPoints clamp and draw. The match
 * events drive it: the start launches the regeneration loop, fast mode raises its step, and the
 * end sets the gain to zero. Reserved points are a separate count that lowers only what
 * AvailableAP reports.
 */
#include "battle/meter/action_points_handler.h"

#include <algorithm>

#include "battle/fsm/match_fsm.h"
#include "platform/engine/world.h"
#include "platform/tween/tween.h"
#include "platform/ui/event_delegate.h"
#include "platform/ui/tweener.h"
#include "platform/ui/widget.h"

namespace {
// Never defined: the type only serves as the key of this one per-world value.
struct InstanceTag;
engine::Handle<ActionPointsHandler>& Remembered() {
  return engine::WorldStatic<engine::Handle<ActionPointsHandler>, InstanceTag>::Get();
}
constexpr float kTick = 0.1f;  // seconds of real time between two regeneration steps
}  // namespace

ActionPointsHandler* ActionPointsHandler::instance() {
  auto& remembered = Remembered();
  // Searches the scene when Awake has not run yet or the remembered meter has been destroyed.
  if (!remembered) remembered = engine::Object::FindObjectOfType<ActionPointsHandler>();
  return remembered.Get();
}

void ActionPointsHandler::Awake() {
  Remembered() = this;
  // Show the starting fraction; the whole points are first reported when they change from 0.
  SetActionPoints(m_actionPoints);
  if (auto* fsm = MatchFSM::Find()) {
    engine::Handle<ActionPointsHandler> self(this);
    fsm->onStartMatch.Add([self] { if (auto* m = self.Get()) m->StartGame(); }, this);
    fsm->onFastMode.Add([self] { if (auto* m = self.Get()) m->StartFastMode(); }, this);
    fsm->onEndMatch.Add([self] { if (auto* m = self.Get()) m->StopActionPoints(); }, this);
  }
}

void ActionPointsHandler::OnDestroy() {
  // The state machine may already be gone when the scene closes; then there is nothing to
  // unsubscribe from.
  if (auto* fsm = MatchFSM::Find()) {
    fsm->onStartMatch.RemoveAll(this);
    fsm->onFastMode.RemoveAll(this);
    fsm->onEndMatch.RemoveAll(this);
  }
}

void ActionPointsHandler::SetActionPointsFraction(float fraction) {
  // Taken before the clamp: a payment larger than the balance reports the negative value.
  const int points = engine::Mathf::FloorToInt(10.f * fraction);
  if (points != currentAPValue) {
    // Listeners run before the balance is stored: they must use the value passed or
    // currentAPValue, since actionPoints() still gives the old one. On a full meter a tick asks
    // for 1.01, which floors to 10 again and raises nothing.
    currentAPValue = points;
    OnAPGained.Raise(points);
    OnApAdded.Raise();
    if (apIcon && apIcon->activeInHierarchy() && gameObject().activeInHierarchy()) StartCoroutine(PulseIcon());
  }
  SetActionPoints(fraction);
}

void ActionPointsHandler::AddAP(int ap) {
  // Summed in points, then made a fraction: adding a tenth of the change to the fraction loses
  // the last bit, and 5 points less 4 would show and count as 0.
  SetActionPointsFraction((m_actionPoints * 10.f + static_cast<float>(ap)) / 10.f);
  FlashAPUsage();
}

void ActionPointsHandler::ReserveAP(int ap) {
  // With 7 points, reserving 4 leaves 3 available while the meter still shows 7. Negative amounts
  // are ignored, so a reservation cannot act as a release.
  if (ap > 0) m_reservedAP += ap;
}

void ActionPointsHandler::ReleaseAP(int ap) {
  if (ap > 0) m_reservedAP = std::max(0, m_reservedAP - ap);
}

void ActionPointsHandler::AddAPFreq(float freq) { SetActionPointsFraction(m_actionPoints + freq); }

void ActionPointsHandler::StartGame() {
  if (auto* bar = actionProgressBar.Get())
    if (auto* fg = bar->foregroundWidget.Get()) startColor = fg->color();
  // The match starts once; a second start (the tutorial's own call besides the match event)
  // must not add a second stream of points.
  if (m_regeneration.IsRunning()) return;
  m_regeneration = StartCoroutine("Regenerate", Regenerate());
}

void ActionPointsHandler::StartFastMode() { isFastMode = true; }

// The loop keeps ticking but adds nothing; AddAP still changes the balance.
void ActionPointsHandler::StopActionPoints() { apGainFrequencyModifier = 0; }

void ActionPointsHandler::FlashAPUsage() { Flash(UseFlashColor); }

void ActionPointsHandler::FlashNotEnoughAP() {
  Flash(NotEnoughtFlashColor);
  auto* label = noEnergyLabel.Get();
  if (!label) return;
  auto& go = label->gameObject();
  // An earlier refusal may have left the label transparent, so it is made visible and white first.
  // It then stays for one second and fades over the next.
  if (!go.activeSelf()) go.SetActive(true);
  label->SetColor(engine::Color::White());
  auto& fade = ui::TweenAlpha::Begin(go, 1.f, 0.f);
  fade.from = 1.f;
  fade.delay = 1.f;
}

void ActionPointsHandler::ReturnToOriginalColor() {
  auto* bar = actionProgressBar.Get();
  auto* fg = bar ? bar->foregroundWidget.Get() : nullptr;
  if (!fg) return;
  ui::TweenColor::Begin(fg->gameObject(), 0.3f, startColor);
}

void ActionPointsHandler::Flash(engine::Color flash) {
  auto* bar = actionProgressBar.Get();
  auto* fg = bar ? bar->foregroundWidget.Get() : nullptr;
  if (!fg) return;
  // The bar takes 0.2 s to reach the flash colour, and the finish callback starts the 0.3 s way
  // back.
  auto& tween = ui::TweenColor::Begin(fg->gameObject(), 0.2f, flash);
  engine::Handle<ActionPointsHandler> self(this);
  tween.SetOnFinished(ui::EventDelegate([self] {
    if (auto* m = self.Get()) m->ReturnToOriginalColor();
  }));
}

void ActionPointsHandler::SetActionPoints(float change) {
  // Calling this directly moves the meter without raising events. A fraction of 0.37 shows "3" on
  // the label while the bar stands at 0.37.
  const float clamped = engine::Mathf::Clamp01(change);
  m_actionPoints = clamped;
  if (auto* label = apLabel.Get()) label->SetText(std::to_string(engine::Mathf::FloorToInt(10.f * clamped)));
  if (auto* bar = actionProgressBar.Get()) bar->SetValue(clamped);
}

engine::Routine ActionPointsHandler::Regenerate() {
  while (true) {
    co_await engine::WaitForSecondsRealtime(kTick);
    // Read anew at every tick, so fast mode applies from the next one. At the default 0.01 a point
    // takes ten ticks, about one second; at 0.02 it takes half that.
    const float perTick = isFastMode ? fastModeFreq : actionPointsFreq;
    SetActionPointsFraction(m_actionPoints + perTick * apGainFrequencyModifier);
  }
}

engine::Routine ActionPointsHandler::PulseIcon() {
  engine::Handle<engine::GameObject> icon = apIcon;
  if (auto* go = icon.Get()) tween::Tween::ScaleTo(*go, engine::Vector3{1.2f, 1.2f, 1.2f}, 0.1f, "easeOutQuad");
  co_await engine::WaitForSeconds(0.1f);
  // The icon can disappear during the wait, so its handle is tested again before it shrinks back.
  if (auto* go = icon.Get()) tween::Tween::ScaleTo(*go, engine::Vector3::One(), 0.1f, "easeOutQuad");
}
