/*
 * Opens one SDL window and ties it to a game world: SDL events go in through PumpEvents and
 * Handle, and the picture goes out through Draw. Open builds the object in stages (video, window,
 * SDL renderer, then the helpers that draw and translate), and the destructor undoes the stages
 * that were reached. After Attach, the world's onDraw calls Draw, and the sizes found by
 * UpdateSizes are shared with the event translator and the engine's screen. Without an attached
 * world, events can still close or resize the window.
 */
#include "platform/window/window.h"

#include <SDL.h>

#include <cstdlib>
#include <optional>

#include "platform/engine/display.h"
#include "platform/engine/log.h"
#include "platform/ui/root.h"
#include "platform/window/events.h"

namespace window {

namespace {

// A variable that is set but empty counts as unset, so "DISPLAY=" names no display.
bool Set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// The window an event belongs to; 0 for events of no window (quitting).
Uint32 EventWindow(const SDL_Event& e) {
  switch (e.type) {
    case SDL_WINDOWEVENT: return e.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return e.key.windowID;
    case SDL_TEXTINPUT: return e.text.windowID;
    case SDL_MOUSEMOTION: return e.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return e.button.windowID;
    default: return 0;
  }
}

int DriverIndex(const std::string& name) {
  const int n = SDL_GetNumRenderDrivers();
  for (int i = 0; i < n; ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && name == info.name) return i;
  }
  // SDL reads -1 as "take the first driver that fits", so a name that was not found needs a value
  // of its own; Open tests for anything below -1.
  return -2;
}

}  // namespace

bool Window::DisplayNamed() { return Set("DISPLAY") || Set("WAYLAND_DISPLAY"); }

std::unique_ptr<Window> Window::Open(const WindowSettings& s, std::string* whyNot) {
  // An early return destroys the half-built window, whose destructor tests each handle before
  // freeing it. The SDL_GetError text is copied into `why` before that cleanup runs, so the
  // cleanup cannot overwrite it.
  auto fail = [&](std::string why) -> std::unique_ptr<Window> {
    if (whyNot) *whyNot = std::move(why);
    return nullptr;
  };
  if (!DisplayNamed()) return fail("no display ($DISPLAY and $WAYLAND_DISPLAY are unset)");
  std::unique_ptr<Window> w(new Window());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return fail(std::string("the display cannot be used: ") + SDL_GetError());
  // Set right after the start succeeded, so that the destructor pairs it with one
  // SDL_QuitSubSystem, and with none when the start failed.
  w->m_videoStarted = true;

  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (s.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
  if (s.resizable) flags |= SDL_WINDOW_RESIZABLE;
  w->m_window = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 std::max(1, s.width), std::max(1, s.height), flags);
  if (!w->m_window) return fail(std::string("no window: ") + SDL_GetError());
  int driver = -1;
  // The software renderer then draws into the window's own memory, instead of SDL routing its
  // picture through a graphics driver it loads for the purpose (the environment can still say
  // otherwise).
  if (s.renderDriver == "software")
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  if (!s.renderDriver.empty()) {
    driver = DriverIndex(s.renderDriver);
    if (driver < -1) return fail("no render driver named \"" + s.renderDriver + "\"");
  }
  // No vertical sync: the engine's target frame rate paces the frames.
  w->m_sdl = SDL_CreateRenderer(w->m_window, driver, 0);
  // The software fallback is for callers that named no driver. A named driver that cannot start is
  // reported as a failure instead of being replaced.
  if (!w->m_sdl && driver == -1) w->m_sdl = SDL_CreateRenderer(w->m_window, -1, SDL_RENDERER_SOFTWARE);
  if (!w->m_sdl) return fail(std::string("no renderer: ") + SDL_GetError());
  w->m_id = SDL_GetWindowID(w->m_window);
  w->m_shapes.LoadFile(s.shapesFile);
  w->m_renderer = std::make_unique<Renderer>(w->m_sdl, w->m_shapes, s.fonts);
  w->m_events = std::make_unique<EventTranslator>();
  SDL_StartTextInput();
  // UpdateSizes uses both the SDL renderer and m_events, so it has to come after their creation.
  w->UpdateSizes();
  return w;
}

Window::~Window() {
  // The world's onDraw holds a callback with this pointer, so it must go before anything it draws
  // with is freed.
  Detach();
  m_renderer.reset();  // its textures belong to the SDL renderer
  if (m_sdl) SDL_DestroyRenderer(m_sdl);
  if (m_window) SDL_DestroyWindow(m_window);
  if (m_videoStarted) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // SDL keeps some process-wide helpers (its system-bus link) until it is shut down whole;
    // once nothing of it is in use any more, nothing is left behind.
    if (SDL_WasInit(0) == 0) SDL_Quit();
  }
}

void Window::Attach(engine::World& world) {
  // Dropping the earlier tie first means that attaching again, even to the same world, leaves one
  // draw callback and not two.
  Detach();
  m_world = &world;
  world.onDraw.Add([this] { Draw(); }, this);
  UpdateSizes();
}

void Window::Detach() {
  if (m_world) m_world->onDraw.RemoveAll(this);
  m_world = nullptr;
}

void Window::UpdateSizes() {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(m_window, &ww, &wh);
  // On a high-density display the output is larger than the window: 1280 x 720 window units at a
  // scale of 2 are 2560 x 1440 pixels. When the output size cannot be read, both are taken as
  // equal.
  if (SDL_GetRendererOutputSize(m_sdl, &m_outputWidth, &m_outputHeight) != 0)
    m_outputWidth = ww, m_outputHeight = wh;
  m_events->SetSizes(ww, wh, m_outputWidth, m_outputHeight);
  if (!m_world) return;
  engine::World::Scope scope(*m_world);
  engine::Screen::SetSize(m_outputWidth, m_outputHeight);
}

bool Window::PumpEvents() {
  std::optional<engine::World::Scope> scope;
  if (m_world) scope.emplace(*m_world);
  SDL_Event polled;
  // SDL's queue is emptied behind the events already held back, so the order of arrival is kept.
  // Events of another window are dropped here.
  while (SDL_PollEvent(&polled)) {
    const Uint32 owner = EventWindow(polled);
    if (owner == 0 || owner == m_id) m_waiting.push_back(polled);
  }
  // With press, release and motion queued together, this call handles the press and stops at the
  // release; the next handles the release and stops at the motion. A key event right after the
  // press still goes through in the same call.
  bool buttonFed = false;
  while (!m_waiting.empty()) {
    // Copied, because pop_front destroys the queued event before Handle uses it.
    const SDL_Event e = m_waiting.front();
    const bool button = e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP;
    const bool mouse = button || e.type == SDL_MOUSEMOTION;
    // The engine keeps one pointer position a frame: what follows a press or release would move it.
    if (m_world && buttonFed && mouse) break;
    m_waiting.pop_front();
    Handle(e);
    buttonFed = buttonFed || button;
  }
  return !m_closed;
}

void Window::Handle(const SDL_Event& e) {
  using Outcome = EventTranslator::Outcome;
  if (!m_world) {
    // Nobody to hear the input; only closing and resizing matter.
    if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE))
      m_closed = true;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateSizes();
    return;
  }
  switch (m_events->Apply(e)) {
    case Outcome::Quit:
      m_closed = true;
      engine::Application::Quit();
      break;
    case Outcome::Resized: UpdateSizes(); break;
    case Outcome::FocusGained: m_world->SetApplicationFocused(true); break;
    case Outcome::FocusLost: m_world->SetApplicationFocused(false); break;
    case Outcome::Minimized:
      // A game that is already paused stays out of this: the flag remains false, and restoring the
      // window will not resume it.
      if (!engine::Application::isPaused()) {
        m_pausedByMinimise = true;
        m_world->SetApplicationPaused(true);
      }
      break;
    case Outcome::Restored:
      if (m_pausedByMinimise) {
        m_pausedByMinimise = false;
        m_world->SetApplicationPaused(false);
      }
      break;
    case Outcome::None: break;
  }
}

void Window::Draw() {
  m_renderer->DrawWorld();
  SDL_RenderPresent(m_sdl);
}

Image Window::Capture() {
  std::optional<engine::World::Scope> scope;
  if (m_world) scope.emplace(*m_world);
  m_renderer->DrawWorld();
  // The pixels are read before presenting, since SDL does not promise what the back buffer holds
  // afterwards.
  Image image = m_renderer->ReadPixels();
  SDL_RenderPresent(m_sdl);
  return image;
}

bool Window::SaveScreenshot(const std::string& path) {
  const Image image = Capture();
  if (image.empty()) {
    engine::Log::Error("Window: no picture to save to " + path);
    return false;
  }
  return SavePng(image, path);
}

engine::Vector2 Window::WindowPointOf(engine::Vector2 screen) const { return m_events->ToWindow(screen); }

}  // namespace window
