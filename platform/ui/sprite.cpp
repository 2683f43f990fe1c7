/*
 * Keeps the registry of atlases and lets sprites look up their image in it by name. A sprite does
 * not cache the result, so a later registration shows at its next lookup.
 */
#include "platform/ui/sprite.h"

#include "platform/engine/math.h"
#include "platform/engine/world.h"

namespace ui {

namespace {
// The transparent comparison lets lookups take a string_view without building a string.
struct AtlasRegistry {
  std::map<std::string, std::map<std::string, AtlasSprite, std::less<>>, std::less<>> atlases;
};
AtlasRegistry& Registry() { return engine::WorldStatic<AtlasRegistry>::Get(); }
}  // namespace

void Atlas::Register(std::string atlasName, std::vector<AtlasSprite> sprites) {
  auto& atlas = Registry().atlases[std::move(atlasName)];
  // Registering a known name replaces its whole content, so pointers from GetSprite into the old
  // one must not be kept. Of two sprites with the same name the later wins.
  atlas.clear();
  for (auto& s : sprites) {
    std::string key = s.name;
    atlas[std::move(key)] = std::move(s);
  }
}

bool Atlas::Exists(std::string_view atlasName) { return Registry().atlases.contains(atlasName); }

const AtlasSprite* Atlas::GetSprite(std::string_view atlasName, std::string_view spriteName) {
  auto& atlases = Registry().atlases;
  auto a = atlases.find(atlasName);
  if (a == atlases.end()) return nullptr;
  auto s = a->second.find(spriteName);
  return s == a->second.end() ? nullptr : &s->second;
}

// Names come out sorted, as the map holds them; an unknown atlas gives an empty list.
std::vector<std::string> Atlas::GetSpriteNames(std::string_view atlasName) {
  std::vector<std::string> out;
  auto& atlases = Registry().atlases;
  if (auto a = atlases.find(atlasName); a != atlases.end())
    for (auto& [name, _] : a->second) out.push_back(name);
  return out;
}

void Sprite::SetFillAmount(float amount) {
  m_fillAmount = engine::Mathf::Clamp01(amount);
  MarkAsChanged();
}

const AtlasSprite* Sprite::GetAtlasSprite() const { return Atlas::GetSprite(atlas, spriteName); }

void Sprite::MakePixelPerfect() {
  if (const AtlasSprite* s = GetAtlasSprite()) SetDimensions(s->width, s->height);
}

}  // namespace ui
