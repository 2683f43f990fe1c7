/*
 * Turns the equipment files into registered templates. For each file the JSON is parsed into a
 * prototype item plus an optional action chain, checked as a whole, and then captured by a builder
 * that fills a game object when the template is made. A problem found at any stage travels up as
 * text through the `why` pointers to one place, which logs it and goes on to the next file. Items
 * are also checked against each other, since their ids must be unique across the folder.
 */
#include "battle/equipment/equipment_templates.h"

#include <map>
#include <memory>
#include <optional>

#include "battle/actions/action_factory.h"
#include "battle/actions/content_reader.h"
#include "battle/equipment/equipment.h"
#include "battle/heroes/hero_controller.h"
#include "battle/heroes/hero_model.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace battle {

namespace fs = std::filesystem;
using backend::Json;
using Need = ContentReader::Need;

namespace {

// Taken from the length of the name table, so the valid modifier numbers run from 0 to this count
// minus one.
constexpr int kModifierCount = static_cast<int>(EnumNames<Modifier>::names.size());

struct ParsedItem {
  std::string name;
  // Shared, because the registered builder keeps the prototype alive after the parse result is
  // gone.
  std::shared_ptr<Equipment> item;
  std::optional<Json> handler;  // the item's own chain, when it has one
  Json actions = Json::array();
};

// Gives no row on failure and puts the reason in `why`; on success `why` is left untouched.
std::optional<Equipment::StatsChanges> ReadRow(const Json& j, std::string* why) {
  ContentReader r;
  Equipment::StatsChanges row;
  r.Int(j, "valueModifier", row.valueModifier, Need::Required);
  r.Float(j, "valueMultiplier", row.valueMultiplier, Need::Required);
  r.Enum(j, "stat", row.stat, Need::Required);
  r.Float(j, "valuePerLevel", row.valuePerLevel, Need::Optional);
  r.Float(j, "multiplierPerLevel", row.multiplierPerLevel, Need::Optional);
  // A resistance row names the kind of damage it resists by its number.
  if (r.ok() && row.stat == AdaptableStats::RESISTENCE && (row.valueModifier < 0 || row.valueModifier >= kModifierCount))
    r.Fail("a resistance row's \"valueModifier\" " + std::to_string(row.valueModifier) + " names no modifier");
  if (!r.ok()) {
    *why = r.problem();
    return std::nullopt;
  }
  return row;
}

// Builds the prototype in place, so fields the file leaves out can keep the defaults of Equipment.
// Rules that span several fields come last, and a file that breaks one yields no item at all.
std::optional<ParsedItem> ParseItem(const Json& j, const fs::path& file, std::string* why) {
  ContentReader r;
  ParsedItem parsed;
  parsed.item = std::make_shared<Equipment>();
  Equipment& e = *parsed.item;
  ReadTemplateName(r, j, file, parsed.name);
  r.Int(j, "equipmentID", e.equipmentID, Need::Required, 1);
  r.Enum(j, "equipmentTrigger", e.equipmentTrigger, Need::Required);
  r.Enum(j, "equipmentEffect", e.equipmentEffect, Need::Required);
  r.Bool(j, "ResetAttackCycle", e.ResetAttackCycle, Need::Optional);
  r.Enum(j, "breakCondition", e.breakCondition, Need::Required);
  r.Enum(j, "teamTarget", e.teamTarget, Need::Optional);
  r.Enum(j, "targetType", e.targetType, Need::Optional);
  r.Float(j, "itemDurability", e.itemDurability, Need::Required, 0.f);
  r.TextList(j, "condition", e.condition, Need::Optional);
  r.Enum(j, "attackModifier", e.attackModifier, Need::Optional);
  r.Int(j, "maxStack", e.maxStack, Need::Optional, 1);
  r.Int(j, "stack", e.stack, Need::Optional, 1);
  r.Bool(j, "isBroken", e.isBroken, Need::Optional);
  r.Bool(j, "unbreakable", e.unbreakable, Need::Optional);
  r.Float(j, "durabilityPerLevel", e.durabilityPerLevel, Need::Optional, 0.f);
  if (const Json* rows = r.List(j, "statsChanges", Need::Optional)) {
    // Stops at the first bad row. The index counts from zero, so a fault in the third row is
    // reported as "stat row 2".
    for (std::size_t i = 0; i < rows->size() && r.ok(); ++i) {
      std::string bad;
      auto row = ReadRow((*rows)[i], &bad);
      if (!row) r.Fail("stat row " + std::to_string(i) + ": " + bad);
      else e.statsChanges.push_back(*row);
    }
  }
  r.Bool(j, "keepEquippedItens", e.keepEquippedItens, Need::Optional);
  r.Text(j, "sprite", e.sprite, Need::Optional);
  // A null handler counts as no chain, and "actions" is then not read. Once there is a handler,
  // the list is required.
  if (r.ok() && j.contains("actionHandler") && !j["actionHandler"].is_null()) {
    parsed.handler = j["actionHandler"];
    if (const Json* actions = r.List(j, "actions", Need::Required)) parsed.actions = *actions;
    std::string bad;
    if (r.ok() && !CheckActions(*parsed.handler, parsed.actions, &bad)) r.Fail("its chain: " + bad);
  }
  // These rules compare fields with each other, so they wait until the fields themselves have been
  // read without a problem.
  if (r.ok()) {
    const bool conditions = e.equipmentEffect == EquipmentEffectType::APPLY_CONDITION_TARGET ||
                            e.equipmentEffect == EquipmentEffectType::APPLY_CONDITION_SELF;
    if (conditions && e.condition.empty()) r.Fail("it applies conditions but names none");
    // An empty action list is refused here as well as a missing handler, since this effect does
    // nothing but start the chain.
    if (e.equipmentEffect == EquipmentEffectType::DO_ACTION && (!parsed.handler || parsed.actions.empty()))
      r.Fail("it runs its own actions but has no chain");
  }
  if (!r.ok()) {
    *why = r.problem();
    return std::nullopt;
  }
  return parsed;
}

}  // namespace

std::vector<std::string> RegisterEquipmentTemplates(const std::string& contentFolder) {
  std::vector<std::string> names;
  std::map<int, std::string> byId;
  for (const fs::path& file : ContentFiles(fs::path(contentFolder) / "equipment")) {
    std::string why;
    std::optional<ParsedItem> parsed;
    // When the file can't be read, `parsed` stays empty and `why` already holds the reason.
    if (auto j = ReadContentFile(file, &why)) parsed = ParseItem(*j, file, &why);
    // Removal goes by the id, so two kinds sharing one would take each other off.
    if (parsed && byId.contains(parsed->item->equipmentID)) {
      why = "its \"equipmentID\" " + std::to_string(parsed->item->equipmentID) + " is " +
            byId[parsed->item->equipmentID] + "'s";
      // Dropping the item sends a duplicate down the same skip path as a malformed file. If two
      // files both use id 7, the one read first keeps it and the second is logged with the first
      // one's name.
      parsed.reset();
    }
    if (!parsed) {
      engine::Log::Error("Equipment file " + file.string() + " is skipped: " + why);
      continue;
    }
    // Recorded after the checks, so a skipped file doesn't reserve its id.
    byId[parsed->item->equipmentID] = parsed->name;
    const std::string path = "Equipments/" + parsed->name;
    // The builder captures its data by value because it can run long after this loop has moved on.
    // Every object it fills gets its own copy of the prototype, so wear on one item doesn't reach
    // the next.
    engine::Resources::Register(path, [item = parsed->item, handler = parsed->handler, actions = parsed->actions,
                                       path](engine::GameObject& root) {
      root.AddComponent<Equipment>(*item);
      // The chain goes onto the item's own object, which is where StartChain looks for the action
      // handler.
      if (handler) BuildActions(root, *handler, actions, path);
    });
    names.push_back(parsed->name);
  }
  return names;
}

}  // namespace battle
