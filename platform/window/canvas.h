#pragma once
// An offscreen picture of the interface: SDL's software renderer drawing into a memory surface.
// It needs no display, so tests check what a screen would show, and a headless run can still
// take a screenshot.

#include <memory>

#include "platform/window/renderer.h"

struct SDL_Surface;

namespace window {

class OffscreenCanvas {
 public:
  OffscreenCanvas(int width, int height, const ShapeTable& shapes, const FontFiles& fonts = DefaultFontFiles());
  ~OffscreenCanvas();
  OffscreenCanvas(const OffscreenCanvas&) = delete;
  OffscreenCanvas& operator=(const OffscreenCanvas&) = delete;

  // False when the surface could not be made (logged); drawing then does nothing.
  bool ok() const { return m_renderer != nullptr; }
  int width() const { return m_width; }
  int height() const { return m_height; }

  void Draw(const std::vector<ui::DrawItem>& items, engine::Color background, engine::Vector2 screen);
  // The current world's interface (see Renderer::DrawWorld).
  void DrawWorld();
  Image ReadPixels() const;
  bool hasFonts() const { return m_renderer && m_renderer->hasFonts(); }

 private:
  int m_width, m_height;
  SDL_Surface* m_surface = nullptr;
  struct SDL_Renderer* m_sdl = nullptr;
  std::unique_ptr<Renderer> m_renderer;
};

}  // namespace window
