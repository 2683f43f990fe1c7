#pragma once
// The local player's action-point meter: 0 to 10 points held as a fraction 0 to 1, filled on a
// real-time tick from the start of the match (faster in overtime), stopped at its end. It flashes
// on payments and refusals and tells listeners when its whole number of points changes.

#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_bar.h"

class ActionPointsHandler : public engine::Component {
 public:
  // The meter of the current scene, set when it is created.
  static ActionPointsHandler* instance();

  engine::Handle<ui::ProgressBar> actionProgressBar;
  engine::Handle<engine::GameObject> apIcon;
  engine::Handle<ui::Label> apLabel;
  float actionPointsFreq = 0.01f;  // fraction added per tick in the normal phase
  float fastModeFreq = 0.02f;      // fraction added per tick in overtime
  float m_actionPoints = 0;        // 0.1 is one point
  engine::Handle<ui::Label> noEnergyLabel;
  bool isFastMode = false;
  engine::Color startColor = engine::Color::White();
  engine::Color UseFlashColor = engine::Color::White();
  engine::Color NotEnoughtFlashColor = engine::Color(1, 0, 0, 1);
  float apGainFrequencyModifier = 1;
  engine::Event<int> OnAPGained;  // the new whole-point value
  engine::Event<> OnApAdded;
  int currentAPValue = 0;

  // Reading gives points (0 to 10); writing takes a fraction.
  float actionPoints() const { return m_actionPoints * 10.f; }
  // A played card pays only when its chain of actions has ended, so until then its cost is held
  // back: every check of whether something can be paid (a card's drop, a tap or a draw, a swap)
  // asks for the points not held back. The shown points and the events above change only when
  // the card pays, as they always did.
  float AvailableAP() const { return actionPoints() - static_cast<float>(m_reservedAP); }
  int ReservedAP() const { return m_reservedAP; }
  void ReserveAP(int ap);
  // Gives back what ReserveAP held; never below nothing held.
  void ReleaseAP(int ap);
  void SetActionPointsFraction(float fraction);
  void AddAP(int ap);
  void AddAPFreq(float freq);
  void StartGame();
  void StartFastMode();
  void StopActionPoints();
  void FlashAPUsage();
  void FlashNotEnoughAP();
  void ReturnToOriginalColor();
  void SetActionPoints(float change);

  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Routine Regenerate();
  engine::Routine PulseIcon();
  // Moves the bar's colour to `flash` and back to startColor.
  void Flash(engine::Color flash);
  engine::RoutineHandle m_regeneration;
  int m_reservedAP = 0;
};
