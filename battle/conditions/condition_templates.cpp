/*
 * Turns each condition file into a builder function and registers it as a resource template. A
 * file passes through ReadContentFile, then ParseCondition, which picks the component type by
 * "kind" and fills a prototype of it. Failures at either stage come back as an empty builder plus
 * a reason, so one bad file does not stop the rest.
 */
#include "battle/conditions/condition_templates.h"

#include <functional>
#include <memory>

#include "battle/actions/content_reader.h"
#include "battle/conditions/burn.h"
#include "battle/conditions/freeze.h"
#include "battle/conditions/poison.h"
#include "battle/conditions/stun.h"
#include "battle/heroes/hero_controller.h"
#include "battle/heroes/hero_model.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace battle {

namespace fs = std::filesystem;
using backend::Json;
using Need = ContentReader::Need;

namespace {

// Durations and damage beyond these are typing mistakes, not content.
constexpr int kMaxDuration = 3600;
constexpr int kMaxDamage = 1000000;

// The kind's component, filled from the file, as the template builder adds it.
template <class C>
std::function<void(engine::GameObject&)> Builder(std::shared_ptr<C> prototype) {
  // The lambda shares ownership of the prototype, which therefore lives as long as the registered
  // builder does.
  return [prototype](engine::GameObject& root) { root.AddComponent<C>(*prototype); };
}

// A template because each kind declares its own duration; Condition has none. A duration of 0 is
// accepted.
template <class C>
void ReadCommon(ContentReader& r, const Json& j, C& c, int typeId) {
  r.Int(j, "conditionTypeID", c.conditionTypeID, Need::Required, 1, 16);
  // Removal by type and the stun's replacement of an older stun find a kind by this number.
  if (r.ok() && c.conditionTypeID != typeId)
    r.Fail("its \"conditionTypeID\" " + std::to_string(c.conditionTypeID) + " is not its kind's " +
           std::to_string(typeId));
  r.Int(j, "duration", c.duration, Need::Required, 0, kMaxDuration);
}

std::function<void(engine::GameObject&)> ParseCondition(const Json& j, const fs::path& file, std::string* name,
                                                        std::string* why) {
  ContentReader r;
  ReadTemplateName(r, j, file, *name);
  std::string kind;
  r.Text(j, "kind", kind, Need::Required);
  std::function<void(engine::GameObject&)> build;
  // Without a sound name and kind there is nothing to choose from, and the first problem is
  // already recorded.
  if (r.ok()) {
    if (kind == "Stun") {
      auto c = std::make_shared<Stun>();
      ReadCommon(r, j, *c, Stun::kTypeID);
      build = Builder(c);
    } else if (kind == "Freeze") {
      auto c = std::make_shared<Freeze>();
      ReadCommon(r, j, *c, Freeze::kTypeID);
      build = Builder(c);
    } else if (kind == "Burn") {
      auto c = std::make_shared<Burn>();
      ReadCommon(r, j, *c, Burn::kTypeID);
      r.Int(j, "damage", c->damage, Need::Required, 0, kMaxDamage);
      build = Builder(c);
    } else if (kind == "Poison") {
      auto c = std::make_shared<Poison>();
      ReadCommon(r, j, *c, Poison::kTypeID);
      r.Int(j, "damage", c->damage, Need::Required, 0, kMaxDamage);
      build = Builder(c);
    } else {
      r.Fail("its \"kind\" \"" + kind + "\" is no condition kind");
    }
  }
  // The builder may already be set when a key such as "damage" was bad, because reads after a
  // problem do nothing and the branch still runs to its end. This check, not the builder, decides
  // whether the file counts.
  if (!r.ok()) {
    *why = r.problem();
    return {};
  }
  return build;
}

}  // namespace

std::vector<std::string> RegisterConditionTemplates(const std::string& contentFolder) {
  std::vector<std::string> names;
  for (const fs::path& file : ContentFiles(fs::path(contentFolder) / "conditions")) {
    std::string why, name;
    std::function<void(engine::GameObject&)> build;
    // The builder stays empty when the file cannot be read, so both kinds of failure meet in the
    // branch below with their reason in why.
    if (auto j = ReadContentFile(file, &why)) build = ParseCondition(*j, file, &name, &why);
    if (!build) {
      engine::Log::Error("Condition file " + file.string() + " is skipped: " + why);
      continue;
    }
    // Burn.json, whose "name" must be "Burn", becomes "Conditions/Burn".
    engine::Resources::Register("Conditions/" + name, [build](engine::GameObject& root) { build(root); });
    names.push_back(name);
  }
  return names;
}

}  // namespace battle
