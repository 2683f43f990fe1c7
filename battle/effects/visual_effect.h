#pragma once
// The component of an effect template: places itself, may move, shake the camera and play a
// sound, and destroys itself after a while.

#include <array>
#include <string>

#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

class VisualEffect : public engine::Component {
 public:
  bool isLocalStartPosition = true;
  std::array<engine::Vector3, 2> startPosition{};  // 0: the local grid, 1: the opponent's
  bool tweenToEnd = false;
  float tweenDuration = 0;
  bool isLocalEndPosition = true;
  std::array<engine::Vector3, 2> EndPosition{};
  float timeToDestroy = 1;
  bool hasShakeScreen = false;
  float shakeDuration = 0, shakeSpeed = 0, shakeMagnitude = 0;
  bool shakeAtEnd = false;
  bool playSFX = false;
  std::string sfx;  // clip name; empty for none

  // `teamID` is the grid index: 0 for the local grid, 1 for the opponent's.
  void StartEffect(int teamID);
  void DestroyThis();
  void TestEffect() { StartEffect(0); }

 private:
  void Shake();
  engine::Routine DestroyLater();
};
