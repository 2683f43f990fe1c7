/*
 * Turns a JSON list of sprite names and prefixes into a table of shapes and colours, and answers
 * lookups from it. LoadFile reads a file and passes its text to LoadText, which checks each entry
 * with ParseShape and ParseHexColor before the table is replaced. Lookup then works on the stored
 * entries alone.
 */
#include "platform/window/shapes.h"

#include "platform/engine/world.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "platform/engine/log.h"

namespace window {

namespace {

struct ShapeName {
  std::string_view word;
  Shape shape;
};
constexpr ShapeName kShapes[] = {
    {"rect", Shape::Rect},         {"rounded", Shape::RoundedRect}, {"circle", Shape::Circle},
    {"ellipse", Shape::Ellipse},   {"star", Shape::Star},           {"diamond", Shape::Diamond},
    {"triangle", Shape::Triangle}, {"hexagon", Shape::Hexagon},     {"placeholder", Shape::Placeholder},
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// The match is exact and case-sensitive, and the output is untouched when the word is unknown.
bool ParseShape(std::string_view word, Shape* out) {
  for (const auto& s : kShapes)
    if (s.word == word) {
      *out = s.shape;
      return true;
    }
  return false;
}

// The length test guarantees complete digit pairs, so reading two characters at a time stays in
// range. The output is written only after all digits have passed.
bool ParseHexColor(std::string_view text, engine::Color* out) {
  if (text.size() != 7 && text.size() != 9) return false;
  if (text[0] != '#') return false;
  float channel[4] = {1, 1, 1, 1};
  // "#FF8000" gives 1, 128/255 (about 0.5) and 0; with no fourth pair the alpha keeps its initial
  // 1.
  for (std::size_t i = 1, c = 0; i < text.size(); i += 2, ++c) {
    const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    channel[c] = static_cast<float>(hi * 16 + lo) / 255.f;
  }
  *out = {channel[0], channel[1], channel[2], channel[3]};
  return true;
}

// Entries collect in a local list that replaces the table only after the last one has passed, so a
// refusal at any point leaves earlier data intact.
bool ShapeTable::LoadText(std::string_view text, std::string_view origin) {
  const std::string where(origin);
  auto refuse = [&](const std::string& why) {
    engine::Log::Error("Sprite shapes " + where + ": " + why + "; the table is unchanged.");
    return false;
  };
  const auto doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return refuse("not valid JSON");
  if (!doc.is_object() || !doc.contains("sprites") || !doc["sprites"].is_array())
    return refuse("a \"sprites\" list is missing");

  std::vector<Entry> entries;
  int index = 0;
  for (const auto& item : doc["sprites"]) {
    const std::string at = "entry " + std::to_string(index++);
    if (!item.is_object()) return refuse(at + " is not an object");
    const bool hasName = item.contains("name"), hasPrefix = item.contains("prefix");
    // Equal flags mean that both keys are present or neither is.
    if (hasName == hasPrefix) return refuse(at + " needs exactly one of \"name\" and \"prefix\"");
    const auto& key = hasName ? item["name"] : item["prefix"];
    if (!key.is_string() || key.get_ref<const std::string&>().empty())
      return refuse(at + " has an empty or non-text name");
    Entry e;
    e.key = key.get<std::string>();
    e.prefix = hasPrefix;
    e.style.known = true;
    if (!item.contains("shape") || !item["shape"].is_string() ||
        !ParseShape(item["shape"].get_ref<const std::string&>(), &e.style.shape))
      return refuse(at + " (\"" + e.key + "\") has no known shape");
    if (!item.contains("color") || !item["color"].is_string() ||
        !ParseHexColor(item["color"].get_ref<const std::string&>(), &e.style.color))
      return refuse(at + " (\"" + e.key + "\") needs a colour written #RRGGBB or #RRGGBBAA");
    for (auto [field, target] : {std::pair{"outline", &e.style.outline}, std::pair{"label", &e.style.showName}}) {
      // An absent field keeps the default from ShapeStyle.
      if (!item.contains(field)) continue;
      if (!item[field].is_boolean()) return refuse(at + " (\"" + e.key + "\") has a non-boolean \"" + field + "\"");
      *target = item[field].get<bool>();
    }
    // The same text may appear once as a name and once as a prefix; only a repeat of the same kind
    // is refused.
    for (const auto& other : entries)
      if (other.key == e.key && other.prefix == e.prefix) return refuse("\"" + e.key + "\" is listed twice");
    entries.push_back(std::move(e));
  }
  m_entries = std::move(entries);
  return true;
}

bool ShapeTable::LoadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    engine::Log::Error("Sprite shapes " + path + ": cannot open the file; the table is unchanged.");
    return false;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return LoadText(text, path);
}

// An exact name ends the search wherever it stands in the list, while a prefix is only remembered,
// since a later entry may be longer or exact. For "icon_gold_big", "icon_gold" beats "icon_". Two
// matching prefixes of equal length would be identical, which LoadText refuses, so file order does
// not matter.
ShapeStyle ShapeTable::Lookup(std::string_view name) const {
  const Entry* best = nullptr;
  for (const auto& e : m_entries) {
    if (!e.prefix) {
      if (e.key == name) return e.style;
      continue;
    }
    if (name.starts_with(e.key) && (!best || e.key.size() > best->key.size())) best = &e;
  }
  if (best) return best->style;
  // The default style leaves known false, which tells callers that nothing matched.
  ShapeStyle placeholder;
  placeholder.showName = true;
  return placeholder;
}

std::string DefaultShapesFile() { return engine::ContentFolder() + "/sprites/shapes.json"; }

}  // namespace window
