/*
 * Feeds hand-built SDL events to an EventTranslator and checks what the engine's input then
 * reports. A test applies events to the fixture's translator, calls Step() to run a frame, and
 * reads Input, so a change shows only after the step that follows it. Held keys and buttons carry
 * over from one step to the next within a test, which makes the order of the calls part of each
 * case. Size conversion, the key and button tables and the returned Outcome are checked directly,
 * with no step.
 */
#include <gtest/gtest.h>

#include "platform/window/events.h"
#include "tests/support/world_fixture.h"

namespace windowtest {
namespace {

using engine::Input;
using engine::KeyCode;
using engine::TouchPhase;
using window::EventTranslator;

// SDL_Event is a union, so the position must go into the member that matches the type. Motion
// ignores the button argument.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x, e.motion.y = y;
  } else {
    e.button.x = x, e.button.y = y, e.button.button = button;
  }
  return e;
}

// Only the keycode is filled in; the scancode and modifiers stay zero.
SDL_Event Key(Uint32 type, SDL_Keycode key, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

SDL_Event WindowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

class EventTest : public testsupport::WorldTest {
 protected:
  // Window and output sizes are equal, so one point is one pixel and only the vertical axis flips:
  // y 60 becomes 360 - 60 = 300.
  EventTest() { events.SetSizes(640, 360, 640, 360); }
  EventTranslator events;
};

TEST_F(EventTest, TheMouseIsTheOneTouchWithItsPhasesAndTheScreensOrigin) {
  events.Apply(Mouse(SDL_MOUSEBUTTONDOWN, 100, 60));
  Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  // The window counts from the top, the screen from the bottom.
  EXPECT_EQ(Input::GetTouch(0).position, (engine::Vector2{100, 300}));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));

  // A step with no new event leaves the held touch in place but Stationary.
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  events.Apply(Mouse(SDL_MOUSEMOTION, 110, 50));
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // Moving from y 60 to 50 goes up in the window, so on the screen y rises from 300 to 310 and the
  // delta is +10.
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, (engine::Vector2{10, 10}));

  events.Apply(Mouse(SDL_MOUSEBUTTONUP, 110, 50));
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  // Ended lasts a single frame; the next step drops the touch.
  Step();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(EventTest, OtherButtonsAreMouseButtonsButNoTouch) {
  struct Case {
    Uint8 sdl;
    int engine;
  } cases[] = {{SDL_BUTTON_LEFT, 0}, {SDL_BUTTON_RIGHT, 1}, {SDL_BUTTON_MIDDLE, 2}, {SDL_BUTTON_X1, -1}};
  // SDL numbers middle before right and the engine right before middle, so subtracting one would
  // not do. A button the engine has no number for gives -1.
  for (const auto& c : cases) EXPECT_EQ(EventTranslator::MapButton(c.sdl), c.engine);
  events.Apply(Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT));
  Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(EventTest, AHighDensityOutputScalesWindowPointsToPixels) {
  events.SetSizes(640, 360, 1280, 720);
  // The output is twice the window's size: x is 100 * 2 = 200, and y is 720 - 60 * 2 = 600.
  // ToWindow must undo this exactly.
  EXPECT_EQ(events.ToScreen(100, 60), (engine::Vector2{200, 600}));
  EXPECT_EQ(events.ToWindow({200, 600}), (engine::Vector2{100, 60}));
}

TEST_F(EventTest, KeysMapToTheEnginesCodesAndEscapeIsBack) {
  struct Case {
    SDL_Keycode sdl;
    KeyCode key;
  } cases[] = {{SDLK_ESCAPE, KeyCode::Escape}, {SDLK_AC_BACK, KeyCode::Escape}, {SDLK_RETURN, KeyCode::Return},
               {SDLK_KP_ENTER, KeyCode::Return}, {SDLK_SPACE, KeyCode::Space}, {SDLK_BACKSPACE, KeyCode::Backspace},
               {SDLK_LEFT, KeyCode::Left}, {SDLK_w, KeyCode::W}, {SDLK_LCTRL, KeyCode::LeftControl},
               {SDLK_RCTRL, KeyCode::None}, {SDLK_q, KeyCode::None}};
  // Two SDL keys may share one engine code, and an unmapped key gives None.
  for (const auto& c : cases) EXPECT_EQ(EventTranslator::MapKey(c.sdl), c.key) << c.sdl;

  events.Apply(Key(SDL_KEYDOWN, SDLK_ESCAPE));
  Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  // The system's repeats of a held key are not new presses.
  events.Apply(Key(SDL_KEYDOWN, SDLK_ESCAPE, /*repeat=*/true));
  Step();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  events.Apply(Key(SDL_KEYUP, SDLK_ESCAPE));
  Step();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
}

TEST_F(EventTest, LosingFocusReleasesTheKeysStillHeld) {
  events.Apply(Key(SDL_KEYDOWN, SDLK_w));
  Step();
  EXPECT_TRUE(Input::GetKey(KeyCode::W));
  // No key-up event is sent here: the loss of focus alone must release W, and the next step
  // reports it as an ordinary release.
  EXPECT_EQ(events.Apply(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)), EventTranslator::Outcome::FocusLost);
  Step();
  EXPECT_FALSE(Input::GetKey(KeyCode::W));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
}

TEST_F(EventTest, TiltKeysTiltTheAccelerometerWhileHeld) {
  events.Apply(Key(SDL_KEYDOWN, SDLK_l));
  events.Apply(Key(SDL_KEYDOWN, SDLK_i));
  Step();
  EXPECT_EQ(Input::acceleration(), (engine::Vector3{0.5f, 0.5f, -1}));
  events.Apply(Key(SDL_KEYUP, SDLK_l));
  events.Apply(Key(SDL_KEYDOWN, SDLK_k));
  Step();
  EXPECT_EQ(Input::acceleration(), (engine::Vector3{0, 0, -1})) << "forward and back cancel";
  events.Apply(Key(SDL_KEYUP, SDLK_i));
  events.Apply(Key(SDL_KEYDOWN, SDLK_j));
  Step();
  EXPECT_EQ(Input::acceleration(), (engine::Vector3{-0.5f, -0.5f, -1}));
  // J and K are still held at this point.
  events.Apply(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  Step();
  EXPECT_EQ(Input::acceleration(), (engine::Vector3{0, 0, -1})) << "a window left lays the device flat";
}

TEST_F(EventTest, TheTurnKeyTurnsTheDeviceAQuarterAtEachPress) {
  using engine::DeviceOrientation;
  using engine::ScreenOrientation;
  const struct {
    DeviceOrientation device;
    ScreenOrientation screen;
  } turns[] = {{DeviceOrientation::LandscapeLeft, ScreenOrientation::LandscapeLeft},
               {DeviceOrientation::PortraitUpsideDown, ScreenOrientation::PortraitUpsideDown},
               {DeviceOrientation::LandscapeRight, ScreenOrientation::LandscapeRight},
               {DeviceOrientation::Portrait, ScreenOrientation::Portrait}};
  // Each press turns on from where the last one left the device, so the rows must stay in this
  // order. Down and up both arrive before the step, and the press must still count.
  for (const auto& turn : turns) {
    events.Apply(Key(SDL_KEYDOWN, SDLK_o));
    events.Apply(Key(SDL_KEYUP, SDLK_o));
    Step();
    EXPECT_EQ(Input::deviceOrientation(), turn.device);
    EXPECT_EQ(engine::Screen::orientation(), turn.screen);
  }
}

TEST_F(EventTest, TypedTextReachesTheInputString) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // The text is UTF-8: one byte for h and two for the accented letter. snprintf keeps it within
  // SDL's fixed array and ends it with a null.
  std::snprintf(e.text.text, sizeof e.text.text, "%s", "h\xC3\xA9");
  events.Apply(e);
  Step();
  EXPECT_EQ(Input::inputString(), "h\xC3\xA9");
}

TEST_F(EventTest, WindowEventsTellTheWindowWhatToDo) {
  using Outcome = EventTranslator::Outcome;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_EQ(events.Apply(quit), Outcome::Quit);
  EXPECT_EQ(events.Apply(WindowEvent(SDL_WINDOWEVENT_CLOSE)), Outcome::Quit);
  EXPECT_EQ(events.Apply(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED)), Outcome::Resized);
  EXPECT_EQ(events.Apply(WindowEvent(SDL_WINDOWEVENT_MINIMIZED)), Outcome::Minimized);
  EXPECT_EQ(events.Apply(WindowEvent(SDL_WINDOWEVENT_RESTORED)), Outcome::Restored);
  EXPECT_EQ(events.Apply(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)), Outcome::FocusGained);
}

}  // namespace
}  // namespace windowtest
