#pragma once
// Window events into engine input. The mouse is the one touch the game reads (the engine turns
// its first button into finger 0 with began, moved, stationary and ended phases), keys map to the
// engine's key codes with Escape (and a device's back key) as "back", typed text goes to the
// input string. A window has no sensors: I, J, K and L tilt the device (its accelerometer) while
// held, and O turns it a quarter turn (its orientation, which the screen follows). Window points
// (origin top-left, in window units) become the toolkit's screen points (origin bottom-left, in
// output pixels, which differ on a high-density display).

#include <SDL.h>

#include <vector>

#include "platform/engine/input.h"
#include "platform/engine/math.h"

namespace window {

class EventTranslator {
 public:
  // What the window has to do beyond feeding input.
  enum class Outcome { None, Quit, Resized, FocusGained, FocusLost, Minimized, Restored };

  void SetSizes(int windowWidth, int windowHeight, int outputWidth, int outputHeight);
  // Feeds the current world's InputFeed from one event.
  Outcome Apply(const SDL_Event& event);

  engine::Vector2 ToScreen(float windowX, float windowY) const;
  // A toolkit screen point to the window point it is under.
  engine::Vector2 ToWindow(engine::Vector2 screen) const;

  // None for keys the engine does not know.
  static engine::KeyCode MapKey(SDL_Keycode key);
  // The engine's mouse button (0 first, 1 second, 2 middle), or -1.
  static int MapButton(Uint8 sdlButton);

 private:
  // The tilt and turn keys: true when `key` was one of them.
  bool ApplyDeviceKey(SDL_Keycode key, bool down);
  engine::Vector3 Tilt() const;

  // Keys down now: a window that loses focus never hears their release, so it is sent then.
  std::vector<engine::KeyCode> m_held;
  unsigned m_tilt = 0;  // the tilt keys held, as bits
  engine::DeviceOrientation m_orientation = engine::DeviceOrientation::Portrait;
  float m_windowWidth = 1, m_windowHeight = 1;
  float m_outputWidth = 1, m_outputHeight = 1;
};

}  // namespace window
