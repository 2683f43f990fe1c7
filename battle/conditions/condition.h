#pragma once
// The base of the status conditions: a timed component that runs on a hero for a number of
// one-second ticks. Every client makes its own copy from "Conditions/{name}" when the hero's
// insert message arrives; only the client that drives the hero deals a condition's damage.

#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

class HeroController;
class HeroModel;

class Condition : public engine::Component {
 public:
  int conditionTypeID = 0;  // the kind: its CardEffects value (a stun is 4)
  int conditionID = 0;      // the number this copy was given at insertion
  engine::Handle<HeroModel> hero;
  engine::Event<> doEffect;  // the kind's start
  engine::Handle<HeroController> controller;
  float levelModifier = 1;
  engine::Event<> onConditionDestroyed;

  void SetupLevel(int level);
  // Raises onConditionDestroyed, then destroys the condition's object. A kind's own ending
  // (clearing the hero's flags, unsubscribing) runs first however the condition ends.
  void DestroyCondition();
  // Whether the condition has ended (by itself or by removal).
  bool ended() const { return m_ended; }

  // The start step: raises doEffect. Kinds override it and call it last.
  void Start() override;

 protected:
  // A kind's own ending, run once before the object goes, whoever ends it.
  virtual void OnEnd() {}
  // Whether this client deals the damage of the condition's ticks.
  bool DealsDamage() const;

 private:
  bool m_ended = false;
};
