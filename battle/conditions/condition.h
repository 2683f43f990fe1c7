#pragma once
// The base of the status conditions: a timed component that runs on a hero for a number of
// one-second ticks. Every client makes its own copy from "Conditions/{name}" when the hero's
// insert message arrives and times it itself; only the client that drives the hero (its
// player's, or the one hosting the computer opponent) deals a condition's damage and sends the
// hero's flag messages, so every client counts the same flag messages.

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
  // (clearing the hero's flags, unsubscribing) runs first however the condition ends; a second
  // call does nothing.
  void DestroyCondition();
  // Whether the condition has ended (by itself or by removal).
  bool ended() const { return m_ended; }

  // The start step: raises doEffect. Kinds override it and call it last.
  void Start() override;
  // A condition destroyed without its ending (its hero's object going, the scene unloading)
  // lets go of the hero's events and sends nothing.
  void OnDestroy() override;

 protected:
  // A kind's own ending, run once before the object goes, whoever ends it.
  virtual void OnEnd() {}
  // Whether this client drives the hero: its own human hero, or a computer opponent's hero on the
  // client that hosts it. Only that client deals damage and sends flag messages.
  bool DrivesHero() const;
  // Moves the condition's object under the hero's appearance, at its origin.
  void PlaceUnderAppearance();
  // Takes every listener this condition added (with itself as owner) off the hero's events.
  void ReleaseHeroEvents();

 private:
  bool m_ended = false;
};
