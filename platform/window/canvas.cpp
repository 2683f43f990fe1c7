/*
 * Draws the interface into a memory surface through a Renderer on SDL's software renderer. The
 * constructor builds surface, SDL renderer and Renderer in that order and the destructor undoes
 * them in reverse; if a step fails, m_renderer stays null and the drawing calls do nothing.
 */
#include "platform/window/canvas.h"

#include <SDL.h>

#include "platform/engine/log.h"

namespace window {

OffscreenCanvas::OffscreenCanvas(int width, int height, const ShapeTable& shapes, const FontFiles& fonts)
    : m_width(width), m_height(height) {
  if (width <= 0 || height <= 0) {
    engine::Log::Error("Window: an offscreen picture needs a positive size");
    return;
  }
  m_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (m_surface) m_sdl = SDL_CreateSoftwareRenderer(m_surface);
  // Also catches a failed surface, since m_sdl is then still null.
  if (!m_sdl) {
    engine::Log::Error(std::string("Window: cannot make an offscreen picture: ") + SDL_GetError());
    return;
  }
  m_renderer = std::make_unique<Renderer>(m_sdl, shapes, fonts);
}

OffscreenCanvas::~OffscreenCanvas() {
  m_renderer.reset();  // its textures belong to the SDL renderer
  if (m_sdl) SDL_DestroyRenderer(m_sdl);
  if (m_surface) SDL_FreeSurface(m_surface);
}

void OffscreenCanvas::Draw(const std::vector<ui::DrawItem>& items, engine::Color background, engine::Vector2 screen) {
  if (m_renderer) m_renderer->Draw(items, background, screen);
}

void OffscreenCanvas::DrawWorld() {
  if (m_renderer) m_renderer->DrawWorld();
}

// Without a renderer the caller gets an Image of zero size, for which empty() is true.
Image OffscreenCanvas::ReadPixels() const { return m_renderer ? m_renderer->ReadPixels() : Image{}; }

}  // namespace window
