#pragma once
// The game's window on a desktop: an SDL window whose renderer draws the current world's
// interface every frame and whose events become the world's input. The toolkit's screen (and the
// engine's) is the window's drawable size, kept up to date as the window is resized, so layouts
// follow the window and one screen pixel is one output pixel.
//
// A frame of the game with a window:
//   window->PumpEvents();   // input for the frame about to run
//   world.Step();           // ... which ends in world.onDraw: the window draws and presents

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "platform/engine/world.h"
#include "platform/window/image.h"
#include "platform/window/renderer.h"
#include "platform/window/shapes.h"

namespace window {

class EventTranslator;

struct WindowSettings {
  std::string title = "zunt";
  int width = 1280;
  int height = 720;
  bool resizable = true;
  bool hidden = false;
  // An SDL render driver by name ("software", "opengl"); empty: the best one there is.
  std::string renderDriver;
  std::string shapesFile = DefaultShapesFile();
  FontFiles fonts = DefaultFontFiles();
};

class Window {
 public:
  // Whether the environment names a display at all ($DISPLAY or $WAYLAND_DISPLAY).
  static bool DisplayNamed();
  // Opens the window, or gives null and the reason (no display, no video, no renderer).
  static std::unique_ptr<Window> Open(const WindowSettings& settings = {}, std::string* whyNot = nullptr);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Ties the window to a world: the world's screen takes the window's size now and at every
  // resize, events feed its input, and its onDraw draws the window. Detach (or destroy the
  // window) before the world goes.
  void Attach(engine::World& world);
  void Detach();

  // Handles the events since the last call. A frame sees at most one press or release of a mouse
  // button, at the point where it happened: the events after it wait for the next frame, so a
  // click quicker than a frame is still a touch that began in one frame and ended in the next.
  // False once the window was closed; the attached world is then asked to quit.
  bool PumpEvents();
  // Draws the current world's interface and shows it.
  void Draw();
  // Draws the attached (else the current) world's interface and reads it back before showing
  // it: what the player sees after this frame.
  Image Capture();
  bool SaveScreenshot(const std::string& path);

  // The drawable size in pixels: the toolkit's screen size.
  int width() const { return m_outputWidth; }
  int height() const { return m_outputHeight; }
  std::uint32_t id() const { return m_id; }
  // The window point (origin top-left, window units) at a toolkit screen point.
  engine::Vector2 WindowPointOf(engine::Vector2 screenPoint) const;
  const ShapeTable& shapes() const { return m_shapes; }
  bool closed() const { return m_closed; }

 private:
  Window() = default;
  void UpdateSizes();
  void Handle(const SDL_Event& event);

  SDL_Window* m_window = nullptr;
  SDL_Renderer* m_sdl = nullptr;
  std::uint32_t m_id = 0;
  ShapeTable m_shapes;
  std::unique_ptr<Renderer> m_renderer;
  std::unique_ptr<EventTranslator> m_events;
  engine::World* m_world = nullptr;
  std::deque<SDL_Event> m_waiting;  // events held back for the next frame
  int m_outputWidth = 0, m_outputHeight = 0;
  bool m_closed = false;
  bool m_pausedByMinimise = false;
  bool m_videoStarted = false;
};

}  // namespace window
