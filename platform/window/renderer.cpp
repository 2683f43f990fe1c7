/*
 * Draws a list of toolkit items onto an SDL renderer, converting from a space with its origin at
 * the bottom-left to output pixels that start at the top-left. Draw clears the target, sets a clip
 * per item and hands the item on as a label or a shape, and DrawWorld feeds it the toolkit's items
 * followed by the immediate-mode ones. Text is rendered once into white textures that a map keeps
 * between frames. A frame counter, raised at the start of Draw, stamps the textures in use, and
 * the eviction at its end relies on those stamps.
 */
#include "platform/window/renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <tuple>

#include "platform/engine/display.h"
#include "platform/engine/gui.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/ui/label.h"
#include "platform/ui/root.h"
#include "platform/window/mesh.h"

namespace window {

namespace {

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Text textures not drawn for this many frames are freed (a closed popup's labels).
constexpr std::uint64_t kTextKeepFrames = 300;
// Above this many textures, those not used in the current frame are freed at once, without waiting
// out the frame count.
constexpr std::size_t kTextCacheLimit = 4096;

Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }
SDL_Color ToSdl(engine::Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

// Bold is left out on purpose: Fonts::Get decides between the bold file and synthetic bold, and
// Text puts it in the key separately.
int StyleBits(const ui::TextRun& run) {
  int s = TTF_STYLE_NORMAL;
  if (run.italic) s |= TTF_STYLE_ITALIC;
  if (run.underline) s |= TTF_STYLE_UNDERLINE;
  if (run.strike) s |= TTF_STYLE_STRIKETHROUGH;
  return s;
}

// With the error_code overload a path that cannot be examined counts as unreadable instead of
// throwing.
bool Readable(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace

FontFiles DefaultFontFiles() {
  FontFiles f{kDejaVu, kDejaVuBold};
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("ZUNT_FONT"); env && *env) f.regular = env;
  if (const char* env = std::getenv("ZUNT_FONT_BOLD"); env && *env) f.bold = env;
  return f;
}

// Open faces by pixel size, weight and style. SDL_ttf keeps one style per face, so each style
// in use gets its own face rather than switching (which would flush the glyph cache per run).
struct Renderer::Fonts {
  FontFiles files;
  bool initialised = false;
  std::map<std::tuple<int, bool, int>, TTF_Font*> open;

  // An empty files.regular is the one sign that no text can be drawn. Each failure here ends in
  // that state, and available() tests nothing else.
  explicit Fonts(const FontFiles& wanted) : files(wanted) {
    if (TTF_Init() != 0) {
      engine::Log::Error(std::string("Window: the font library did not start: ") + TTF_GetError());
      files = {};
      return;
    }
    initialised = true;
    if (!Readable(files.regular)) files.regular.clear();
    if (!Readable(files.bold)) files.bold.clear();
    // One weight stands in for the other; the missing bold is then drawn synthetically.
    if (files.regular.empty()) files.regular = files.bold;
    if (files.regular.empty())
      engine::Log::Error("Window: no font file found (looked for " + wanted.regular + " and " + wanted.bold +
                         "); labels are not drawn. Install fonts-dejavu-core or set ZUNT_FONT.");
  }
  // The faces must be closed while the library is still running, so TTF_Quit comes last, and only
  // if TTF_Init succeeded.
  ~Fonts() {
    for (auto& [key, font] : open)
      if (font) TTF_CloseFont(font);
    if (initialised) TTF_Quit();
  }
  bool available() const { return !files.regular.empty(); }

  // Opens faces on first use and keeps them in the map, which owns them; callers must not close
  // what they get. Null means that text is unavailable.
  TTF_Font* Get(int px, bool bold, int style) {
    if (!available()) return nullptr;
    const auto key = std::make_tuple(px, bold, style);
    if (auto it = open.find(key); it != open.end()) return it->second;
    const bool boldFile = bold && !files.bold.empty();
    TTF_Font* font = TTF_OpenFont((boldFile ? files.bold : files.regular).c_str(), px);
    if (!font) {
      engine::Log::Error(std::string("Window: cannot open the font: ") + TTF_GetError());
      // Clearing the path turns text off for good: later calls return null at the first test, so
      // the error is not logged again for each label and frame.
      files.regular.clear();
      return nullptr;
    }
    // The synthetic style is added only when bold was asked for and no bold file exists; on top of
    // a real bold face it would thicken the strokes twice.
    TTF_SetFontStyle(font, style | (bold && !boldFile ? TTF_STYLE_BOLD : 0));
    open[key] = font;
    return font;
  }
};

Renderer::Renderer(SDL_Renderer* target, const ShapeTable& shapes, const FontFiles& fonts)
    : m_target(target), m_shapes(shapes), m_fonts(std::make_unique<Fonts>(fonts)) {}

// The SDL renderer must still exist here, because destroying it also frees the textures that were
// created from it.
Renderer::~Renderer() {
  for (auto& [key, t] : m_texts)
    if (t.texture) SDL_DestroyTexture(t.texture);
}

bool Renderer::hasFonts() const { return m_fonts->available(); }

void Renderer::Draw(const std::vector<ui::DrawItem>& items, engine::Color background, engine::Vector2 screen) {
  ++m_frame;
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(m_target, &ow, &oh);
  SDL_RenderSetClipRect(m_target, nullptr);
  const SDL_Color bg = ToSdl(background);
  SDL_SetRenderDrawBlendMode(m_target, SDL_BLENDMODE_NONE);
  // The background's own alpha is ignored; the cleared picture is opaque.
  SDL_SetRenderDrawColor(m_target, bg.r, bg.g, bg.b, 255);
  SDL_RenderClear(m_target);
  SDL_SetRenderDrawBlendMode(m_target, SDL_BLENDMODE_BLEND);
  // The target is already cleared at this point, so an empty screen shows the bare background. The
  // test also protects the divisions below from a zero size.
  if (ow <= 0 || oh <= 0 || screen.x <= 0 || screen.y <= 0) return;
  // The axes scale separately: a 1280x720 screen on a 1920x1080 output gives 1.5 for both, while
  // another aspect ratio stretches the picture.
  const float sx = static_cast<float>(ow) / screen.x, sy = static_cast<float>(oh) / screen.y;
  const float height = static_cast<float>(oh);

  for (const auto& item : items) {
    if (item.clipped) {
      // Clip rectangles are in the toolkit's space (origin bottom-left); SDL's start top-left.
      const int x0 = static_cast<int>(std::floor(item.clip.x * sx));
      const int x1 = static_cast<int>(std::ceil((item.clip.x + item.clip.width) * sx));
      // The rectangle's upper edge in toolkit space gives the smaller y here. With y 100, height
      // 50, scale 1.5 and an output 1080 high, the clip runs from 855 to 930. Floor and ceil round
      // outwards, so partly covered border pixels stay visible.
      const int y0 = static_cast<int>(std::floor(height - (item.clip.y + item.clip.height) * sy));
      const int y1 = static_cast<int>(std::ceil(height - item.clip.y * sy));
      if (x1 <= x0 || y1 <= y0) continue;
      const SDL_Rect clip{x0, y0, x1 - x0, y1 - y0};
      SDL_RenderSetClipRect(m_target, &clip);
    } else {
      SDL_RenderSetClipRect(m_target, nullptr);
    }
    if (item.kind == ui::DrawItem::Kind::Text)
      DrawLabel(item, sx, sy, height);
    else
      DrawShape(item, sx, sy, height);
  }
  SDL_RenderSetClipRect(m_target, nullptr);
  Evict();
}

// The toolkit's list is built before the immediate-mode pass runs, and the pass gets the same
// screen height that Draw scales by, so both sets of items line up.
void Renderer::DrawWorld() {
  engine::Color background = kDefaultBackground;
  if (auto* camera = engine::Object::FindObjectOfType<engine::Camera>()) background = camera->backgroundColor;
  const engine::Vector2 screen{static_cast<float>(ui::Screen::width()), static_cast<float>(ui::Screen::height())};
  std::vector<ui::DrawItem> items = ui::BuildDrawList();
  AppendImmediateItems(engine::GUI::RunPass(), screen.y, items);
  Draw(items, background, screen);
}

// A texture command gives one item, a box gives a dark panel and, if it has text, a caption after
// it, and other commands give their text alone. On a screen 720 high, a command at y 10 with
// height 30 lands at y 680.
void AppendImmediateItems(const std::vector<engine::GUI::Command>& commands, float screenHeight,
                          std::vector<ui::DrawItem>& items) {
  // The pass draws above every widget: its items go last, in the order they were drawn.
  for (const engine::GUI::Command& command : commands) {
    ui::DrawItem item;
    item.objectName = "GUI";
    // The pass's y grows downward from the top; the draw list's upward from the bottom.
    item.rect = {command.rect.x, screenHeight - command.rect.y - command.rect.height, command.rect.width,
                 command.rect.height};
    // Both rectangles are needed: DrawShape places sprites by drawRect, DrawLabel places text by
    // rect.
    item.drawRect = item.rect;
    if (command.kind == engine::GUI::Command::Kind::Texture) {
      item.kind = ui::DrawItem::Kind::Sprite;
      item.image = command.image;
      item.color = command.color;
      items.push_back(std::move(item));
      continue;
    }
    if (command.kind == engine::GUI::Command::Kind::Box) {
      // The panel is a copy because the item itself goes on to become the caption.
      ui::DrawItem box = item;
      box.kind = ui::DrawItem::Kind::Sprite;
      // Black at 60% of the command's alpha. No image is set, so DrawShape paints a plain
      // rectangle without a rim.
      box.color = {0.f, 0.f, 0.f, 0.6f * command.color.a};
      items.push_back(box);
    }
    if (command.text.empty()) continue;
    item.kind = ui::DrawItem::Kind::Text;
    item.color = command.color;
    item.runs = {ui::TextRun{command.text, command.color}};
    const float size = static_cast<float>(command.fontSize) * command.textScale;
    // At least one pixel, so a tiny scale cannot round the size down to zero.
    item.fontSize = std::max(1, static_cast<int>(std::lround(size)));
    item.alignment = command.kind == engine::GUI::Command::Kind::Box ? ui::Label::Alignment::Center
                                                                      : ui::Label::Alignment::Left;
    items.push_back(std::move(item));
  }
}

// Works in toolkit coordinates until the vertices are built: the outline is made, cut to the fill,
// then scaled and flipped. The rim and the name are drawn over the filled area, in that order.
void Renderer::DrawShape(const ui::DrawItem& item, float sx, float sy, float height) {
  const engine::Rect r = item.drawRect;
  if (r.width <= 0 || r.height <= 0) return;
  ShapeStyle style;
  if (item.image.empty()) {
    // A sprite without an image is a plain area of its colour, as a white image tinted would be.
    style.shape = Shape::Rect;
    style.color = engine::Color::White();
    style.outline = false;
    style.known = true;
  } else {
    style = m_shapes.Lookup(item.image);
  }
  const engine::Color c = ui::Multiply(style.color, item.color);
  // A fully transparent result also skips the rim and the name.
  if (c.a <= 0) return;

  // The default amount of 1 keeps the whole outline, so only sprites of the Filled type are ever
  // cut.
  Fill fill;
  if (item.kind == ui::DrawItem::Kind::Sprite && item.spriteType == ui::Sprite::Type::Filled)
    fill = {item.fillDirection, item.fillAmount, item.invert};
  const auto outline = ShapeOutline(style.shape, r);
  const auto triangles = FillTriangles(outline, r, fill);
  if (triangles.empty()) return;

  const SDL_Color colour = ToSdl(c);
  auto vertex = [&](Point p) {
    return SDL_Vertex{{p.x * sx, height - p.y * sy}, colour, {0, 0}};
  };
  std::vector<SDL_Vertex> vertices;
  vertices.reserve(triangles.size() * 3);
  // SDL's software renderer reads two triangles of the pattern (a, b, c), (a, c, d) as one
  // rectangle when a few of their coordinates line up, which a fan around a centre often does;
  // listing each triangle from its second corner keeps fans out of that pattern.
  for (const auto& t : triangles) {
    vertices.push_back(vertex(t.b));
    vertices.push_back(vertex(t.c));
    vertices.push_back(vertex(t.a));
  }
  // There is no index list, so each run of three vertices is one triangle.
  SDL_RenderGeometry(m_target, nullptr, vertices.data(), static_cast<int>(vertices.size()), nullptr, 0);

  // The rim follows the whole outline, so on a partly filled sprite it would also surround the
  // part that was cut away.
  if (style.outline && fill.amount >= 1) {
    std::vector<SDL_FPoint> rim;
    rim.reserve(outline.size() + 1);
    for (const Point& p : outline) rim.push_back({p.x * sx, height - p.y * sy});
    // The line call joins neighbouring points only; repeating the first one closes the loop.
    rim.push_back(rim.front());
    SDL_SetRenderDrawColor(m_target, Channel(c.r * 0.55f), Channel(c.g * 0.55f), Channel(c.b * 0.55f), colour.a);
    SDL_RenderDrawLinesF(m_target, rim.data(), static_cast<int>(rim.size()));
  }
  if (style.showName) DrawName(item.image, r, sx, sy, height);
}

void Renderer::DrawName(const std::string& name, const engine::Rect& r, float sx, float sy, float height) {
  // Three tenths of the shape's output height, held to 7..12: a shape 10 pixels high gets 7, one
  // 100 pixels high gets 12.
  const int px = std::clamp(static_cast<int>(r.height * sy * 0.3f), 7, 12);
  ui::TextRun run;
  run.text = name;
  run.color = {0.93f, 0.93f, 0.95f, 1.f};
  const CachedText* t = Text(name, px, run);
  if (!t) return;
  // The name stays inside its own shape.
  SDL_Rect previous{};
  // The clip in force is the item's panel clip. It is saved so the name can be limited to both the
  // panel and the shape, then put back.
  const bool hadClip = SDL_RenderIsClipEnabled(m_target);
  if (hadClip) SDL_RenderGetClipRect(m_target, &previous);
  SDL_Rect own{static_cast<int>(r.x * sx), static_cast<int>(height - (r.y + r.height) * sy),
               static_cast<int>(std::ceil(r.width * sx)), static_cast<int>(std::ceil(r.height * sy))};
  // Without an overlap nothing would show, and the old clip is still in place, so there is nothing
  // to restore.
  if (hadClip && !SDL_IntersectRect(&own, &previous, &own)) return;
  SDL_RenderSetClipRect(m_target, &own);
  // The name is centred on the shape; one that is too wide sticks out equally on both sides and
  // the clip trims it.
  const SDL_FRect dst{r.x * sx + (r.width * sx - t->width) / 2, height - (r.y + r.height / 2) * sy - t->height / 2.f,
                      static_cast<float>(t->width), static_cast<float>(t->height)};
  SDL_SetTextureColorMod(t->texture, 235, 235, 240);
  SDL_SetTextureAlphaMod(t->texture, 255);
  SDL_RenderCopyF(m_target, t->texture, nullptr, &dst);
  SDL_RenderSetClipRect(m_target, hadClip ? &previous : nullptr);
}

// Returns the cached texture for this text, size and style, rendering it on a miss. The map owns
// it, and the pointer stays good while others are added, since map nodes do not move, but not past
// Evict. Null means empty text, no font or a failed rendering.
const Renderer::CachedText* Renderer::Text(const std::string& text, int px, const ui::TextRun& style) {
  if (text.empty()) return nullptr;
  std::string key = text;
  // The separator keeps the text apart from the size: without it "A1" at size 2 and "A" at size 12
  // would both begin with "A12".
  key += '\x1f';
  key += std::to_string(px);
  key += style.bold ? 'b' : '-';
  key += static_cast<char>('0' + StyleBits(style));
  if (auto it = m_texts.find(key); it != m_texts.end()) {
    // The new stamp protects the entry from Evict.
    it->second.lastFrame = m_frame;
    return &it->second;
  }
  TTF_Font* font = m_fonts->Get(px, style.bold, StyleBits(style));
  if (!font) return nullptr;
  // Drawn white and tinted per use, so one texture serves every colour of a run.
  SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!surface) return nullptr;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(m_target, surface);
  CachedText entry{texture, surface->w, surface->h, m_frame};
  SDL_FreeSurface(surface);
  // A failure is not stored, so the same text is tried again at its next use.
  if (!texture) return nullptr;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return &(m_texts[key] = entry);
}

// Must run after the frame's items are drawn, when everything in use carries the current stamp.
// Normally a texture last used in frame 100 survives frame 400 and goes in frame 401; over the
// limit, anything not drawn in this frame goes.
void Renderer::Evict() {
  const bool full = m_texts.size() > kTextCacheLimit;
  for (auto it = m_texts.begin(); it != m_texts.end();) {
    const bool stale = full ? it->second.lastFrame != m_frame : it->second.lastFrame + kTextKeepFrames < m_frame;
    if (stale) {
      SDL_DestroyTexture(it->second.texture);
      it = m_texts.erase(it);
    } else {
      ++it;
    }
  }
}

// Splits the runs into words, wraps them into lines at a pixel size, shrinks that size if the
// label asks for it, then draws each line's parts from cached textures.
void Renderer::DrawLabel(const ui::DrawItem& item, float sx, float sy, float height) {
  if (!hasFonts()) return;
  const ui::Widget* w = item.widget;
  const auto* label = dynamic_cast<const ui::Label*>(w);
  // Interface pixels to output pixels: the widget's size against its rectangle on the screen.
  float k = 1;
  // A widget 20 units high shown 30 pixels high gives 1.5. The width serves only when the height
  // cannot be used.
  if (w && w->height() > 0 && item.rect.height > 0) k = item.rect.height / static_cast<float>(w->height());
  else if (w && w->width() > 0 && item.rect.width > 0) k = item.rect.width / static_cast<float>(w->width());
  const float ox = item.rect.x * sx, ow = item.rect.width * sx;
  const float oy = height - (item.rect.y + item.rect.height) * sy, oh = item.rect.height * sy;

  // A word with the spaces that follow it, the unit that wrapping moves. It never spans two runs,
  // so a line may also break where the markup changes.
  struct Token {
    std::string text;
    std::size_t run;
    bool breakBefore;
  };
  std::vector<Token> tokens;
  bool pendingBreak = false;
  for (std::size_t ri = 0; ri < item.runs.size(); ++ri) {
    const std::string& s = item.runs[ri].text;
    std::size_t i = 0;
    while (i < s.size()) {
      // A break is only remembered until the next word. In "a\n\nb" the second newline finds one
      // pending and adds an empty token, which gives three lines.
      if (s[i] == '\n') {
        if (pendingBreak) tokens.push_back({"", ri, true});  // an empty line keeps its height
        pendingBreak = true;
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < s.size() && s[j] != ' ' && s[j] != '\n') ++j;
      while (j < s.size() && s[j] == ' ') ++j;
      // The token is never empty, as this character is either part of a word or a space, so the
      // loop advances.
      tokens.push_back({s.substr(i, j - i), ri, pendingBreak});
      pendingBreak = false;
      i = j;
    }
  }
  // A trailing newline yields an empty last line. The index is valid because a break can only be
  // pending if some run contained it.
  if (pendingBreak) tokens.push_back({"", item.runs.size() - 1, true});

  // Neighbouring words of one run on one line, joined so that they need a single texture; x is the
  // offset from the line's start.
  struct Part {
    std::string text;
    std::size_t run;
    float x;
  };
  struct Line {
    std::vector<Part> parts;
    float width = 0;
  };
  auto measure = [&](const std::string& text, std::size_t run, int px) {
    TTF_Font* f = m_fonts->Get(px, item.runs[run].bold, StyleBits(item.runs[run]));
    int tw = 0, th = 0;
    if (f && !text.empty()) TTF_SizeUTF8(f, text.c_str(), &tw, &th);
    return static_cast<float>(tw);
  };
  // Greedy wrapping: each word joins the current line unless it would overflow. It measures anew
  // for the given size, so it can be repeated while shrinking.
  auto layout = [&](int px) {
    std::vector<Line> lines(1);
    for (const Token& t : tokens) {
      const float tw = measure(t.text, t.run, px);
      Line* line = &lines.back();
      std::string bare = t.text;
      while (!bare.empty() && bare.back() == ' ') bare.pop_back();
      // Trailing spaces do not count towards the overflow, and half a pixel is allowed for
      // rounding. A word wider than the box stays whole on its own line, since an empty line never
      // overflows.
      const bool overflow = ow > 0 && !line->parts.empty() && line->width + measure(bare, t.run, px) > ow + 0.5f;
      // Adding a line may move the vector's storage, so the pointer is taken again from the new
      // element.
      if (t.breakBefore || overflow) line = &lines.emplace_back();
      if (!line->parts.empty() && line->parts.back().run == t.run)
        line->parts.back().text += t.text;
      else if (!t.text.empty())
        line->parts.push_back({t.text, t.run, line->width});
      line->width += tw;
    }
    return lines;
  };

  // Font size 20 with a widget scale of 1.5 and an output scale of 1.5 gives 45 pixels.
  int px = std::clamp(static_cast<int>(std::lround(static_cast<float>(item.fontSize) * k * sy)), 4, 256);
  std::vector<Line> lines = layout(px);
  // The regular face sets the line height for the whole label, whatever styles its runs use.
  TTF_Font* base = m_fonts->Get(px, false, TTF_STYLE_NORMAL);
  if (!base) return;
  auto blockTooBig = [&](const std::vector<Line>& ls, TTF_Font* f) {
    float widest = 0;
    for (const auto& l : ls) widest = std::max(widest, l.width);
    return static_cast<float>(ls.size()) * static_cast<float>(TTF_FontLineSkip(f)) > oh + 0.5f || widest > ow + 0.5f;
  };
  if (label && label->overflowMethod == ui::Label::Overflow::ShrinkContent) {
    // Each try cuts the size by a tenth, rounded down (40, 36, 32), and wraps again, because
    // smaller words fit differently. It stops at 6 pixels or after 16 tries, and text that is
    // still too big is drawn as it is.
    for (int tries = 0; tries < 16 && px > 6 && blockTooBig(lines, base); ++tries) {
      px = std::max(6, static_cast<int>(static_cast<float>(px) * 0.9f));
      lines = layout(px);
      base = m_fonts->Get(px, false, TTF_STYLE_NORMAL);
      if (!base) return;
    }
  }

  const float skip = static_cast<float>(TTF_FontLineSkip(base));
  const ui::Vector2 pivot = w ? w->pivotOffset() : ui::Vector2{0.5f, 0.5f};
  // Automatic alignment keeps the pivot's value; justified text is set flush left.
  float hAlign = pivot.x;  // 0 left, 0.5 centre, 1 right
  switch (item.alignment) {
    case ui::Label::Alignment::Left:
    case ui::Label::Alignment::Justified: hAlign = 0; break;
    case ui::Label::Alignment::Center: hAlign = 0.5f; break;
    case ui::Label::Alignment::Right: hAlign = 1; break;
    case ui::Label::Alignment::Automatic: break;
  }
  // With a box 100 high, a block 60 high and a pivot of 0.5, the first line starts 20 pixels below
  // the top.
  const float block = skip * static_cast<float>(lines.size());
  // The block hangs from the top for a top pivot and rests on the bottom for a bottom one.
  float y = oy + (oh - block) * (1 - pivot.y);
  for (const auto& line : lines) {
    const float x0 = ox + (ow - line.width) * hAlign;
    for (const auto& part : line.parts) {
      const ui::TextRun& run = item.runs[part.run];
      const CachedText* t = Text(part.text, px, run);
      if (!t) continue;
      const SDL_Color c = ToSdl(run.color);
      // The texture is shared by uses in other colours, so the tint has to be set before each
      // copy.
      SDL_SetTextureColorMod(t->texture, c.r, c.g, c.b);
      SDL_SetTextureAlphaMod(t->texture, c.a);
      // Whole-pixel positions keep the glyphs from being blurred by resampling.
      const SDL_FRect dst{std::round(x0 + part.x), std::round(y), static_cast<float>(t->width),
                          static_cast<float>(t->height)};
      SDL_RenderCopyF(m_target, t->texture, nullptr, &dst);
    }
    y += skip;
  }
}

// Gives an empty image on failure. Otherwise rows run from the top without padding, four bytes per
// pixel in the order red, green, blue, alpha.
Image Renderer::ReadPixels() const {
  Image image;
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(m_target, &w, &h) != 0 || w <= 0 || h <= 0) return image;
  image.width = w;
  image.height = h;
  image.rgba.resize(static_cast<std::size_t>(w) * h * 4);
  SDL_RenderSetClipRect(m_target, nullptr);
  if (SDL_RenderReadPixels(m_target, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), w * 4) != 0) {
    engine::Log::Error(std::string("Window: cannot read the picture back: ") + SDL_GetError());
    return {};
  }
  // The screen is opaque whatever the back buffer keeps in its alpha.
  for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
  return image;
}

}  // namespace window
