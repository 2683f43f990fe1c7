#pragma once
// Image widgets. A sprite names an image inside an atlas; the atlas registry knows each image's
// pixel size (and borders), which is what MakePixelPerfect and the screens' sizing read. A
// texture names a whole image. Filled sprites draw only `fillAmount` of themselves, in the fill
// direction, which is how bars and radial timers show progress.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/widget.h"

namespace ui {

struct AtlasSprite {
  std::string name;
  int width = 0;
  int height = 0;
  // Borders of a sliced image, in pixels.
  int borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;
};

// The atlases of this world, by name. Content registers them; sprites look their images up.
class Atlas {
 public:
  static void Register(std::string atlasName, std::vector<AtlasSprite> sprites);
  static bool Exists(std::string_view atlasName);
  // The image, or null when the atlas or the image is unknown.
  static const AtlasSprite* GetSprite(std::string_view atlasName, std::string_view spriteName);
  static std::vector<std::string> GetSpriteNames(std::string_view atlasName);
};

class Sprite : public Widget {
 public:
  enum class Type { Simple, Sliced, Tiled, Filled, Advanced };
  enum class FillDirection { Horizontal, Vertical, Radial90, Radial180, Radial360 };
  enum class Flip { Nothing, Horizontally, Vertically, Both };

  std::string spriteName;
  std::string atlas;
  Type type = Type::Simple;
  FillDirection fillDirection = FillDirection::Radial360;
  bool invert = false;
  Flip flip = Flip::Nothing;

  float fillAmount() const { return m_fillAmount; }
  // Clamped to 0..1.
  void SetFillAmount(float amount);
  void SetSpriteName(std::string name) {
    spriteName = std::move(name);
    MarkAsChanged();
  }
  // The image in the atlas, or null.
  const AtlasSprite* GetAtlasSprite() const;
  // Sizes the widget to the image's pixels; nothing when the image is unknown.
  void MakePixelPerfect();

 private:
  float m_fillAmount = 1;
};

class Texture : public Widget {
 public:
  std::string mainTexture;
  // The part of the image shown, in fractions of it.
  Rect uvRect{0, 0, 1, 1};
};

}  // namespace ui
