#pragma once
// Small components placed on scene objects that act only when the engine runs them: the main
// light's shadow switch, the client version holder, the gameplay scene's marker, keeping the
// screen awake and the two frame-rate setters. No code calls them.

#include "platform/engine/display.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

// Switches the scene's directional light's shadows off when the player turned shadows off.
class LightHandler : public engine::Component {
 public:
  engine::Handle<engine::Light> directionalLight;
  void Start() override;
};

// The client's version number, and a store link a control can bind.
class GameVersion : public engine::Component {
 public:
  int version = 67;
  int Version() const { return version; }
  // Opens the platform store's page of the game; nothing where the platform has no such page.
  void GoToStore();
  static void DeclareMethods(engine::MethodTable& m) { m.Add("GoToStore", &GameVersion::GoToStore); }
};

// A marker of the gameplay scene; it does nothing.
class GameplayEnums : public engine::Component {
 public:
  void Start() override {}
  void Update() override {}
};

// Keeps the screen from dimming or sleeping while the scene runs.
class DontDimScreen : public engine::Component {
 public:
  void Start() override;
};

// Both set the application's target frame rate when they first run, replacing the rate the
// Loading scene chose from the battery-saving setting.
class SetFrameRate : public engine::Component {
 public:
  int desiredFrameRate = 60;
  void Start() override;
};

class FramerateLock : public engine::Component {
 public:
  int framerate = 60;
  void Start() override;
};
