/*
 * Reads effects.json and registers a template for each valid effect and hit, plus the clips of its
 * sounds and two text templates that need no file. Each entry goes through an EntryReader into
 * plain values, and only when the reader is still ok does registration follow, with a lambda that
 * adds the components and lets BuildShapes draw the look. A faulty entry is thus left out without
 * stopping the rest, though an effect naming a rejected sound is rejected as well. The names
 * returned are those of the effects, then those of the hits.
 */
#include "battle/effects/effect_templates.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

#include "battle/effects/battle_sounds.h"
#include "battle/effects/damage_text_feedback.h"
#include "battle/effects/hit_visual.h"
#include "battle/effects/shape_burst.h"
#include "battle/effects/visual_effect.h"
#include "platform/backend/document.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/ui/label.h"
#include "platform/ui/panel.h"
#include "platform/ui/sprite.h"
#include "platform/ui/tools.h"

namespace battle {

namespace {

using backend::Json;
using engine::Color;
using engine::Vector3;

// Effects and marks draw above the heroes standing on the slots.
constexpr int kEffectDepth = 60;
// The shapes content/sprites/shapes.json draws in white, so a widget's colour tints them.
constexpr std::array<const char*, 8> kShapes = {"circle", "star", "diamond", "triangle",
                                                "hexagon", "rounded", "rect", "ellipse"};

// What one entry looks like: its main shape and the sparks flying off it.
struct Look {
  std::string shape;
  Color color;
  int size = 100;
  // Read from "timeToDestroy" and used twice, as the object's life and as the duration of its
  // bursts, so that both span the same time.
  float lifetime = 1;
  float growFrom = 0.4f, growTo = 1.2f;
  bool fade = true;
  int sparks = 0;
  float spread = 60;
};

// The values of a VisualEffect, read before its template exists.
struct EffectValues {
  bool isLocalStartPosition = true;
  std::array<Vector3, 2> startPosition{};
  bool tweenToEnd = false;
  float tweenDuration = 0;
  bool isLocalEndPosition = true;
  std::array<Vector3, 2> EndPosition{};
  float timeToDestroy = 1;
  bool hasShakeScreen = false;
  float shakeDuration = 0, shakeSpeed = 0, shakeMagnitude = 0;
  bool shakeAtEnd = false;
  bool playSFX = false;
  std::string sfx;
};

// Reads one entry of the file; the first fault is logged and leaves the entry out.
class EntryReader {
 public:
  EntryReader(const Json& j, std::string where) : m_j(j), m_where(std::move(where)) {}

  // Turns false at the first fault and stays so. Reads after that return placeholder values and
  // log nothing, which lets a caller read a whole entry in a row and ask once before registering.
  bool ok() const { return m_ok; }

  std::string Text(const char* key, std::optional<std::string> fallback = std::nullopt) {
    if (!m_ok) return {};
    // The fallback covers only a missing key; a key present with the wrong type is a fault.
    if (!m_j.contains(key) && fallback) return *fallback;
    if (!m_j.contains(key) || !m_j[key].is_string()) return Fail(key, "a text"), std::string();
    return m_j[key].get<std::string>();
  }
  float Number(const char* key, float lo, float hi, std::optional<float> fallback = std::nullopt) {
    if (!m_ok) return 0;
    if (!m_j.contains(key) && fallback) return *fallback;
    if (!m_j.contains(key) || !m_j[key].is_number()) return Fail(key, "a number"), 0.f;
    const double v = m_j[key].get<double>();
    if (!std::isfinite(v) || v < lo || v > hi)
      return Fail(key, "a number from " + Short(lo) + " to " + Short(hi)), 0.f;
    return static_cast<float>(v);
  }
  bool Flag(const char* key, bool fallback) {
    if (!m_ok || !m_j.contains(key)) return fallback;
    if (!m_j[key].is_boolean()) return Fail(key, "true or false"), false;
    return m_j[key].get<bool>();
  }
  Color Colour(const char* key) {
    const std::string text = Text(key);
    if (!m_ok) return {};
    // Runs only in the last line, once the text is known to be # and six hex digits, as stoi could
    // throw on anything else. "#FF8000" gives 255/255 = 1, 128/255 = about 0.5 and 0, with alpha
    // fixed at 1.
    auto hex = [&](std::size_t at) { return std::stoi(text.substr(at, 2), nullptr, 16) / 255.f; };
    if (text.size() != 7 || text[0] != '#' ||
        text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
      return Fail(key, "a colour \"#RRGGBB\""), Color();
    return {hex(1), hex(3), hex(5), 1.f};
  }
  // Two positions: for the local grid, then for the opponent's.
  std::array<Vector3, 2> Positions(const char* key) {
    std::array<Vector3, 2> out{};
    if (!m_ok) return out;
    const auto& v = m_j.contains(key) ? m_j[key] : Json();
    if (!v.is_array() || v.size() != 2) return Fail(key, "two positions"), out;
    for (std::size_t i = 0; i < 2; ++i) {
      if (!v[i].is_array() || v[i].size() != 3) return Fail(key, "two positions of three numbers"), out;
      float xyz[3];
      for (std::size_t k = 0; k < 3; ++k) {
        if (!v[i][k].is_number() || !std::isfinite(v[i][k].get<double>()) || std::abs(v[i][k].get<double>()) > 1e5)
          return Fail(key, "two positions of three finite numbers"), out;
        xyz[k] = static_cast<float>(v[i][k].get<double>());
      }
      out[i] = {xyz[0], xyz[1], xyz[2]};
    }
    return out;
  }
  Look ReadLook(bool effect) {
    Look look;
    look.shape = Text("shape");
    if (m_ok && std::find(kShapes.begin(), kShapes.end(), look.shape) == kShapes.end())
      Fail("shape", "one of circle, star, diamond, triangle, hexagon, rounded, rect, ellipse");
    look.color = Colour("color");
    look.size = static_cast<int>(Number("size", 4, 1000));
    look.lifetime = Number("timeToDestroy", 0.05f, 10);
    // The cast drops the fraction, so 5.9 sparks become 5; without the key there are none.
    look.sparks = static_cast<int>(Number("sparks", 0, 16, 0.f));
    if (effect) {
      // The default pair repeats Look's own 0.4 and 1.2. Nothing orders the two scales, so an
      // effect may shrink as well as grow.
      const auto& grow = m_j.contains("grow") ? m_j["grow"] : Json::array({0.4, 1.2});
      if (m_ok && (!grow.is_array() || grow.size() != 2 || !grow[0].is_number() || !grow[1].is_number() ||
                   grow[0].get<double>() < 0 || grow[0].get<double>() > 10 || grow[1].get<double>() < 0 ||
                   grow[1].get<double>() > 10))
        Fail("grow", "two scales from 0 to 10");
      else if (m_ok) {
        look.growFrom = grow[0].get<float>();
        look.growTo = grow[1].get<float>();
      }
      look.fade = Flag("fade", true);
      look.spread = Number("spread", 0, 1000, 60.f);
    } else {
      // A hit's entry cannot set its motion: the growth is fixed and the spread follows the size,
      // 60 for a size of 100.
      look.growFrom = 0.5f;
      look.growTo = 1.1f;
      look.spread = look.size * 0.6f;
    }
    return look;
  }
  // Public because callers add rules of their own, such as the name prefix; only the first call
  // logs, so a later rule cannot bury the first cause.
  void Fail(const char* key, const std::string& expected) {
    if (!m_ok) return;
    m_ok = false;
    engine::Log::Error(m_where + ": \"" + key + "\" must be " + expected + "; the entry is left out");
  }

 private:
  static std::string Short(float v) {
    // to_string writes six decimals, so 0.05 arrives as "0.050000" and leaves as "0.05"; 10 first
    // becomes "10." and then loses the point. Until then the point keeps the zero of 10 itself
    // from being erased.
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  }
  const Json& m_j;
  std::string m_where;
  bool m_ok = true;
};

// The shapes of a look under `root`: the main one and its sparks, evenly around it.
void BuildShapes(engine::GameObject& root, const Look& look) {
  auto& main = ui::Tools::AddWidget<ui::Sprite>(root, "Shape", look.size, look.size);
  main.SetSpriteName(std::string("shape_") + look.shape);
  main.SetColor(look.color);
  main.depth = kEffectDepth;
  auto& burst = main.gameObject().AddComponent<ShapeBurst>();
  burst.duration = look.lifetime;
  burst.startScale = look.growFrom;
  burst.endScale = look.growTo;
  burst.fade = look.fade;
  // A sixth of the main shape but at least 8: size 100 gives 16, size 30 gives 8 instead of 5.
  const int spark = std::max(8, look.size / 6);
  for (int i = 0; i < look.sparks; ++i) {
    // Equal steps round the circle: with 4 sparks the angles are 0, 90, 180 and 270 degrees, so at
    // a spread of 60 spark 1 travels by (0, 60). With no sparks the loop body, and so the
    // division, is never reached.
    const float angle = 2.f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(look.sparks);
    auto& s = ui::Tools::AddWidget<ui::Sprite>(root, "Spark" + std::to_string(i), spark, spark);
    s.SetSpriteName("shape_circle");
    s.SetColor(look.color);
    s.depth = kEffectDepth + 1;
    auto& b = s.gameObject().AddComponent<ShapeBurst>();
    b.duration = look.lifetime;
    b.startScale = 1.f;
    b.endScale = 0.4f;
    b.travel = {std::cos(angle) * look.spread, std::sin(angle) * look.spread, 0};
  }
}

void RegisterEffect(const Json& j, std::vector<std::string>& names) {
  const std::string where = "effects.json, an effect";
  if (!j.is_object()) return engine::Log::Error(where + " is not an object; it is left out");
  EntryReader r(j, where + (j.contains("name") && j["name"].is_string() ? " \"" + j["name"].get<std::string>() + "\"" : ""));
  const std::string name = r.Text("name");
  // The prefixes keep effects and hits from sharing a name, since both are registered under
  // "Effects/".
  if (r.ok() && !name.starts_with("fx_")) r.Fail("name", "a name beginning with \"fx_\"");
  const Look look = r.ReadLook(/*effect=*/true);
  EffectValues values;
  values.startPosition = r.Positions("startPosition");
  values.isLocalStartPosition = r.Flag("isLocalStartPosition", true);
  // The key's presence alone switches the tween on, and then "tweenDuration" is required too.
  values.tweenToEnd = j.contains("EndPosition");
  if (values.tweenToEnd) {
    values.EndPosition = r.Positions("EndPosition");
    values.tweenDuration = r.Number("tweenDuration", 0, 10);
    values.isLocalEndPosition = r.Flag("isLocalEndPosition", true);
  }
  values.timeToDestroy = look.lifetime;
  if (j.contains("shake")) {
    const auto& s = j["shake"];
    if (!s.is_object()) {
      r.Fail("shake", "an object");
    } else {
      // A reader of its own makes the log name the shake's faulty key; the check after it passes
      // the failure to the outer reader, or the effect would be registered with half a shake.
      EntryReader shake(s, where + " \"" + name + "\", its shake");
      values.hasShakeScreen = true;
      values.shakeDuration = shake.Number("duration", 0, 5);
      values.shakeSpeed = shake.Number("speed", 0, 100);
      values.shakeMagnitude = shake.Number("magnitude", 0, 1);
      values.shakeAtEnd = shake.Flag("atEnd", false);
      if (!shake.ok()) r.Fail("shake", "a valid shake");
    }
  }
  // A missing or empty text means a silent effect; any other name has to be registered already.
  values.sfx = r.Text("sfx", std::string());
  if (r.ok() && !values.sfx.empty() && !HasBattleSound(values.sfx)) r.Fail("sfx", "a sound of the \"sounds\" list");
  values.playSFX = !values.sfx.empty();
  // The first valid entry of a name stands and a later one is left out, so the returned list has
  // no duplicates.
  if (r.ok() && std::find(names.begin(), names.end(), name) != names.end()) r.Fail("name", "a name no entry before it has");
  if (!r.ok()) return;
  // The look and the values are captured by copy, because the lambda can run after this call and
  // its JSON entry are gone.
  engine::Resources::Register("Effects/" + name, [look, values](engine::GameObject& root) {
    auto& effect = root.AddComponent<VisualEffect>();
    effect.isLocalStartPosition = values.isLocalStartPosition;
    effect.startPosition = values.startPosition;
    effect.tweenToEnd = values.tweenToEnd;
    effect.tweenDuration = values.tweenDuration;
    effect.isLocalEndPosition = values.isLocalEndPosition;
    effect.EndPosition = values.EndPosition;
    effect.timeToDestroy = values.timeToDestroy;
    effect.hasShakeScreen = values.hasShakeScreen;
    effect.shakeDuration = values.shakeDuration;
    effect.shakeSpeed = values.shakeSpeed;
    effect.shakeMagnitude = values.shakeMagnitude;
    effect.shakeAtEnd = values.shakeAtEnd;
    effect.playSFX = values.playSFX;
    effect.sfx = values.sfx;
    BuildShapes(root, look);
  });
  names.push_back(name);
}

// Takes the same steps as RegisterEffect with fewer keys. The template carries HitVisual and no
// VisualEffect, which is why BattleEffectsHandler does not accept a hit's name.
void RegisterHit(const Json& j, std::vector<std::string>& names) {
  const std::string where = "effects.json, a hit";
  if (!j.is_object()) return engine::Log::Error(where + " is not an object; it is left out");
  EntryReader r(j, where + (j.contains("name") && j["name"].is_string() ? " \"" + j["name"].get<std::string>() + "\"" : ""));
  const std::string name = r.Text("name");
  if (r.ok() && !name.starts_with("hit_")) r.Fail("name", "a name beginning with \"hit_\"");
  const Look look = r.ReadLook(/*effect=*/false);
  if (r.ok() && std::find(names.begin(), names.end(), name) != names.end()) r.Fail("name", "a name no entry before it has");
  if (!r.ok()) return;
  engine::Resources::Register("Effects/" + name, [look](engine::GameObject& root) {
    root.AddComponent<HitVisual>().timeToDestroy = look.lifetime;
    BuildShapes(root, look);
  });
  names.push_back(name);
}

void RegisterSound(const Json& j) {
  if (!j.is_object()) return engine::Log::Error("effects.json, a sound is not an object; it is left out");
  EntryReader r(j, "effects.json, a sound");
  const std::string name = r.Text("name");
  if (r.ok() && !name.starts_with("sfx_")) r.Fail("name", "a name beginning with \"sfx_\"");
  const float length = r.Number("length", 0.01f, 10);
  // A repeated name is no fault here: the later entry replaces the clip.
  if (r.ok()) RegisterBattleSound(name, length);
}

void RegisterTextTemplates() {
  engine::Resources::Register(kDamageTextTemplate, [](engine::GameObject& root) {
    auto& text = root.AddComponent<DamageTextFeedback>();
    // Each text has a panel of its own, whose depth BattleTextHandler sets to order overlapping
    // texts.
    auto& canvas = root.AddComponent<ui::Panel>();
    auto& label = root.AddComponent<ui::Label>();
    label.SetDimensions(160, 40);
    label.fontSize = 30;
    label.depth = 1;
    label.supportEncoding = false;
    text.textUI = &label;
    text.canvas = &canvas;
  });
  engine::Resources::Register(kScoreLabelTemplate, [](engine::GameObject& root) {
    auto& label = root.AddComponent<ui::Label>();
    label.SetDimensions(160, 44);
    label.fontSize = 34;
    label.depth = 90;
    label.supportEncoding = false;
  });
}

}  // namespace

std::vector<std::string> RegisterEffectTemplates(const std::string& contentFolder) {
  // Done before the file is opened, so the text templates exist even when it cannot be read.
  RegisterTextTemplates();
  std::vector<std::string> names;
  const std::string path = contentFolder + "/effects/effects.json";
  backend::JsonFileError error = backend::JsonFileError::None;
  auto file = backend::ReadJsonFile(path, &error);
  if (!file || !file->is_object()) {
    engine::Log::Error(path + (error == backend::JsonFileError::Unreadable ? " cannot be read" : " is not a JSON object") +
                       ": the battle has no effects, marks or sounds");
    return names;
  }
  // The lambda below returns a reference, so the empty array it falls back on has to outlive the
  // three loops.
  const Json none = Json::array();
  auto list = [&](const char* key) -> const Json& {
    if (file->contains(key) && (*file)[key].is_array()) return (*file)[key];
    engine::Log::Error(path + ": \"" + key + "\" must be a list; it is left out");
    return none;
  };
  // The sounds first: an effect names its sound.
  for (const auto& s : list("sounds")) RegisterSound(s);
  for (const auto& e : list("effects")) RegisterEffect(e, names);
  for (const auto& h : list("hits")) RegisterHit(h, names);
  return names;
}

}  // namespace battle
