/*
 * Translates SDL events into calls on the engine's InputFeed and tells the caller, through an
 * Outcome, what is left for the window to do. Apply is the entry point: it converts mouse points
 * with ToScreen, offers keys to ApplyDeviceKey first and then to MapKey, and remembers held keys
 * and tilt bits so that losing focus can release them. SetSizes must be called with the new sizes
 * after a resize, or points are scaled by the old ones.
 */
#include "platform/window/events.h"

#include <algorithm>

namespace window {

void EventTranslator::SetSizes(int ww, int wh, int ow, int oh) {
  // Sizes are raised to at least 1, so the ratios in ToScreen and ToWindow never divide by zero,
  // even for a window reported as 0 by 0.
  m_windowWidth = static_cast<float>(std::max(1, ww));
  m_windowHeight = static_cast<float>(std::max(1, wh));
  m_outputWidth = static_cast<float>(std::max(1, ow));
  m_outputHeight = static_cast<float>(std::max(1, oh));
}

engine::Vector2 EventTranslator::ToScreen(float x, float y) const {
  const float kx = m_outputWidth / m_windowWidth, ky = m_outputHeight / m_windowHeight;
  // With an 800 by 600 window and a 1600 by 1200 output, window point (100, 50) becomes (200,
  // 1100): scaled by 2, then y counted from the bottom.
  return {x * kx, m_outputHeight - y * ky};
}

engine::Vector2 EventTranslator::ToWindow(engine::Vector2 s) const {
  const float kx = m_windowWidth / m_outputWidth, ky = m_windowHeight / m_outputHeight;
  // The inverse of ToScreen: y is flipped while still in output pixels, then scaled, so (200,
  // 1100) goes back to (100, 50).
  return {s.x * kx, (m_outputHeight - s.y) * ky};
}

engine::KeyCode EventTranslator::MapKey(SDL_Keycode key) {
  using engine::KeyCode;
  switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return KeyCode::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_UP: return KeyCode::Up;
    case SDLK_DOWN: return KeyCode::Down;
    case SDLK_LEFT: return KeyCode::Left;
    case SDLK_RIGHT: return KeyCode::Right;
    case SDLK_a: return KeyCode::A;
    case SDLK_d: return KeyCode::D;
    case SDLK_s: return KeyCode::S;
    case SDLK_w: return KeyCode::W;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    default: return KeyCode::None;
  }
}

int EventTranslator::MapButton(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    // Apply drops events with -1, so further buttons do not reach the game.
    default: return -1;
  }
}

namespace {

// The tilt keys' bits in m_tilt, and how far one tilts the device.
constexpr unsigned kTiltLeft = 1, kTiltRight = 2, kTiltForward = 4, kTiltBack = 8;
constexpr float kTiltPerKey = 0.5f;

unsigned TiltBit(SDL_Keycode key) {
  switch (key) {
    case SDLK_j: return kTiltLeft;
    case SDLK_l: return kTiltRight;
    case SDLK_i: return kTiltForward;
    case SDLK_k: return kTiltBack;
    default: return 0;
  }
}

// A quarter turn clockwise each press, as a phone turned in the hand.
engine::DeviceOrientation NextOrientation(engine::DeviceOrientation o) {
  using engine::DeviceOrientation;
  switch (o) {
    case DeviceOrientation::Portrait: return DeviceOrientation::LandscapeLeft;
    case DeviceOrientation::LandscapeLeft: return DeviceOrientation::PortraitUpsideDown;
    case DeviceOrientation::PortraitUpsideDown: return DeviceOrientation::LandscapeRight;
    // LandscapeRight closes the cycle here, after four presses; a value outside the cycle also
    // starts again at Portrait.
    default: return DeviceOrientation::Portrait;
  }
}

}  // namespace

engine::Vector3 EventTranslator::Tilt() const {
  auto side = [this](unsigned plus, unsigned minus) {
    return kTiltPerKey * (static_cast<float>((m_tilt & plus) != 0) - static_cast<float>((m_tilt & minus) != 0));
  };
  // Lying flat, a device feels gravity straight through its back.
  return {side(kTiltRight, kTiltLeft), side(kTiltForward, kTiltBack), -1};
}

bool EventTranslator::ApplyDeviceKey(SDL_Keycode key, bool down) {
  if (const unsigned bit = TiltBit(key)) {
    // Each key has its own bit, so releasing one leaves the others' tilt in place.
    m_tilt = down ? (m_tilt | bit) : (m_tilt & ~bit);
    engine::InputFeed::SetAcceleration(Tilt());
    return true;
  }
  if (key == SDLK_o) {
    // Only the press turns the device; the release is still reported as handled, so Apply stops
    // there for both.
    if (down) {
      m_orientation = NextOrientation(m_orientation);
      engine::InputFeed::SetDeviceOrientation(m_orientation);
    }
    return true;
  }
  return false;
}

EventTranslator::Outcome EventTranslator::Apply(const SDL_Event& e) {
  using engine::InputFeed;
  switch (e.type) {
    case SDL_QUIT: return Outcome::Quit;
    case SDL_MOUSEMOTION:
      InputFeed::MouseMove(ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      return Outcome::None;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int button = MapButton(e.button.button);
      if (button < 0) return Outcome::None;
      const auto at = ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      if (e.type == SDL_MOUSEBUTTONDOWN)
        InputFeed::MouseDown(button, at);
      else
        InputFeed::MouseUp(button, at);
      return Outcome::None;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // A held key is one press for the game; the system's repeats are not new presses.
      if (e.key.repeat) return Outcome::None;
      if (ApplyDeviceKey(e.key.keysym.sym, e.type == SDL_KEYDOWN)) return Outcome::None;
      const engine::KeyCode key = MapKey(e.key.keysym.sym);
      if (key == engine::KeyCode::None) return Outcome::None;
      if (e.type == SDL_KEYDOWN) {
        InputFeed::KeyDown(key);
        // The list holds a key once, even if a second press arrives without a release between, so
        // losing focus sends one KeyUp for it.
        if (std::find(m_held.begin(), m_held.end(), key) == m_held.end()) m_held.push_back(key);
      } else {
        InputFeed::KeyUp(key);
        std::erase(m_held, key);
      }
      return Outcome::None;
    }
    case SDL_TEXTINPUT:
      InputFeed::Type(e.text.text);
      return Outcome::None;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: return Outcome::Resized;
        case SDL_WINDOWEVENT_FOCUS_GAINED: return Outcome::FocusGained;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          for (engine::KeyCode key : m_held) InputFeed::KeyUp(key);
          m_held.clear();
          // The tilt keys are not in m_held, so they are levelled apart: clearing the bits makes
          // Tilt give (0, 0, -1). The orientation stays, as it is not tied to a held key.
          if (m_tilt != 0) {
            m_tilt = 0;
            InputFeed::SetAcceleration(Tilt());
          }
          return Outcome::FocusLost;
        case SDL_WINDOWEVENT_MINIMIZED: return Outcome::Minimized;
        case SDL_WINDOWEVENT_RESTORED: return Outcome::Restored;
        case SDL_WINDOWEVENT_CLOSE: return Outcome::Quit;
        default: return Outcome::None;
      }
    default: return Outcome::None;
  }
}

}  // namespace window
