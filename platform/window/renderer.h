#pragma once
// Draws the toolkit's draw list onto an SDL renderer: a window's or an offscreen surface's. The
// items come in depth order and are drawn in that order, each inside its panel's clip region:
// sprites and textures as the procedural shapes of the shape table, tinted by the widget's colour
// and alpha and cut to their fill; labels as their markup runs, one after another, in their run
// colours, bold runs in the bold face. The toolkit's screen is scaled to the output.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/gui.h"
#include "platform/engine/math.h"
#include "platform/ui/draw_list.h"
#include "platform/window/image.h"
#include "platform/window/shapes.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace window {

struct FontFiles {
  std::string regular;
  std::string bold;
};
// DejaVu Sans from Debian's fonts-dejavu-core; $ZUNT_FONT and $ZUNT_FONT_BOLD override the files.
FontFiles DefaultFontFiles();

// The colour the interface is drawn over when no engine camera says otherwise.
inline constexpr engine::Color kDefaultBackground{0.11f, 0.12f, 0.15f, 1.f};

// The immediate-mode pass's commands as draw items, after `items` (what the toolkit drew), for a
// screen `screenHeight` pixels high.
void AppendImmediateItems(const std::vector<engine::GUI::Command>& commands, float screenHeight,
                          std::vector<ui::DrawItem>& items);

class Renderer {
 public:
  // The renderer draws to `target`, which it does not own.
  Renderer(SDL_Renderer* target, const ShapeTable& shapes, const FontFiles& fonts = DefaultFontFiles());
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Clears to `background` and draws the items. `screen` is the toolkit's screen size the
  // items were laid out for; it is stretched to the output's size.
  void Draw(const std::vector<ui::DrawItem>& items, engine::Color background, engine::Vector2 screen);
  // Draws the current world's interface over the first engine camera's background colour.
  void DrawWorld();
  // What the output holds now.
  Image ReadPixels() const;
  // False when no font file could be opened: labels are then left out (logged once).
  bool hasFonts() const;

 private:
  struct Fonts;
  struct CachedText {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    std::uint64_t lastFrame = 0;
  };

  void DrawShape(const ui::DrawItem& item, float sx, float sy, float outputHeight);
  void DrawLabel(const ui::DrawItem& item, float sx, float sy, float outputHeight);
  void DrawName(const std::string& name, const engine::Rect& rect, float sx, float sy, float outputHeight);
  const CachedText* Text(const std::string& text, int pixelSize, const ui::TextRun& style);
  void Evict();

  SDL_Renderer* m_target;
  const ShapeTable& m_shapes;
  std::unique_ptr<Fonts> m_fonts;
  std::map<std::string, CachedText> m_texts;
  std::uint64_t m_frame = 0;
};

}  // namespace window
