/*
 * Turns the JSON of an action chain into components on a game object. An action is first parsed
 * whole into a prototype and a function that adds a copy of it, so a faulty entry never reaches
 * the object. CheckActions parses without an object and stops at the first problem; BuildActions
 * logs a bad action, leaves it out and goes on with the rest. Both use the same two parsers, so
 * they agree on what is valid content.
 */
#include "battle/actions/action_factory.h"

#include <functional>
#include <memory>
#include <optional>

#include "battle/actions/action_condition.h"
#include "battle/actions/action_damage.h"
#include "battle/actions/action_deck.h"
#include "battle/actions/action_equipment.h"
#include "battle/actions/action_handler.h"
#include "battle/actions/action_remove_condition.h"
#include "battle/actions/action_slot.h"
#include "battle/actions/content_reader.h"
#include "battle/grid/slot.h"
#include "battle/hand/deck_manager.h"
#include "battle/heroes/hero_model.h"
#include "battle/meter/action_points_handler.h"
#include "platform/engine/log.h"

namespace battle {

using backend::Json;
using Need = ContentReader::Need;

namespace {

// One parsed action: how to add it to an object at a given place in the chain.
struct ParsedAction {
  std::string kind;
  // Set by the branch that knows the kind. ParseAction returns a result only when one of them has
  // run without a problem, so callers may call it untested.
  std::function<void(engine::GameObject&, int order)> add;
};

// Reads the fields that the action kinds share. It returns nothing: a problem stays in the reader,
// and ParseAction finds it at its end.
void ReadBase(ContentReader& r, const Json& j, BaseAction& a) {
  r.Bool(j, "isCardLevel", a.isCardLevel, Need::Optional);
  r.Bool(j, "isHeroLevel", a.isHeroLevel, Need::Optional);
  r.Bool(j, "isEquipmentLevel", a.isEquipmentLevel, Need::Optional);
  r.TextList(j, "visualEffects", a.visualEffects, Need::Optional);
}

// Adds a copy of the prototype: every template build gets fresh components with the parsed values.
template <class A>
std::function<void(engine::GameObject&, int)> Adder(std::shared_ptr<A> prototype) {
  // The function owns a share of the prototype, which therefore lives as long as any copy of the
  // function. A shared pointer is needed because std::function takes only callables that can be
  // copied.
  return [prototype](engine::GameObject& object, int order) {
    // The order is set before the component joins: on a live object it registers at once.
    A copy(*prototype);
    copy.order = order;
    object.AddComponent<A>(copy);
  };
}

// Wants a fresh reader, because ok() also answers for whatever was read through it before.
std::optional<ActionDamage::AttackOrder> ReadAttackOrder(ContentReader& r, const Json& j) {
  ActionDamage::AttackOrder o;
  r.Int(j, "value", o.value, Need::Required);
  r.Enum(j, "type", o.type, Need::Required);
  r.Enum(j, "teamType", o.teamType, Need::Required);
  r.Enum(j, "targetType", o.targetType, Need::Required);
  r.Enum(j, "modifier", o.modifier, Need::Required);
  r.TextList(j, "specialModifiers", o.specialModifiers, Need::Optional);
  if (!r.ok()) return std::nullopt;
  return o;
}

// The index is the action's place in the JSON list. On failure the reason is written through why,
// which must not be null here.
std::optional<ParsedAction> ParseAction(const Json& j, int index, std::string* why) {
  ContentReader r;
  std::string kind;
  r.Text(j, "kind", kind, Need::Required);
  // Starts at the action's place, so a missing "order" passes the check below. For the third
  // action the index is 2: "order" 2 is accepted and 5 is refused.
  int order = index;
  r.Int(j, "order", order, Need::Optional, 0);
  if (r.ok() && order != index) r.Fail("its \"order\" " + std::to_string(order) + " is not its place " + std::to_string(index));
  ParsedAction parsed{kind, {}};
  if (r.ok()) {
    if (kind == "ActionDamage") {
      auto a = std::make_shared<ActionDamage>();
      ReadBase(r, j, *a);
      r.Bool(j, "useHeroAttack", a->useHeroAttack, Need::Optional);
      if (const Json* list = r.List(j, "attackOrder", Need::Optional)) {
        for (std::size_t i = 0; i < list->size() && r.ok(); ++i) {
          // Each order gets its own reader, so its problem can be put behind its number, as in
          // "attack order 1: ...". The loop ends at the first bad order, since the failure is
          // passed on to r.
          ContentReader orderReader;
          auto o = ReadAttackOrder(orderReader, (*list)[i]);
          if (!o) r.Fail("attack order " + std::to_string(i) + ": " + orderReader.problem());
          else a->attackOrder.push_back(*o);
        }
      }
      r.Float(j, "delayBetweenAttacks", a->delayBetweenAttacks, Need::Optional, 0.f);
      r.Bool(j, "destroyWhenDone", a->destroyWhenDone, Need::Optional);
      parsed.add = Adder(a);
    } else if (kind == "ActionCondition") {
      auto a = std::make_shared<ActionCondition>();
      ReadBase(r, j, *a);
      r.TextList(j, "conditions", a->conditions, Need::Required);
      r.Enum(j, "targetType", a->targetType, Need::Required);
      r.Enum(j, "teamTarget", a->teamTarget, Need::Required);
      r.Float(j, "delayBetweenConditions", a->delayBetweenConditions, Need::Optional, 0.f);
      parsed.add = Adder(a);
    } else if (kind == "ActionRemoveCondition") {
      auto a = std::make_shared<ActionRemoveCondition>();
      ReadBase(r, j, *a);
      r.IntList(j, "conditionsTypeIDs", a->conditionsTypeIDs, Need::Required);
      r.Enum(j, "targetType", a->targetType, Need::Required);
      r.Enum(j, "teamTarget", a->teamTarget, Need::Required);
      r.Float(j, "delayBetweenConditions", a->delayBetweenConditions, Need::Optional, 0.f);
      parsed.add = Adder(a);
    } else if (kind == "ActionDeck") {
      auto a = std::make_shared<ActionDeck>();
      ReadBase(r, j, *a);
      r.Enum(j, "type", a->type, Need::Required);
      r.Float(j, "value", a->value, Need::Required);
      r.Int(j, "cardID", a->cardID, Need::Optional, -1);
      parsed.add = Adder(a);
    } else if (kind == "ActionEquipment") {
      auto a = std::make_shared<ActionEquipment>();
      ReadBase(r, j, *a);
      r.TextList(j, "equipment", a->equipment, Need::Required);
      // Tests ok() first, so that a list which could not be read is not reported as an empty one.
      if (r.ok() && a->equipment.empty()) r.Fail("its \"equipment\" names no item");
      r.Enum(j, "targetType", a->targetType, Need::Required);
      r.Enum(j, "teamTarget", a->teamTarget, Need::Required);
      r.Float(j, "delayBetweenEquipments", a->delayBetweenEquipments, Need::Optional, 0.f);
      r.Bool(j, "destroyWhenDone", a->destroyWhenDone, Need::Optional);
      r.EnumList(j, "specialRequirement", a->specialRequirement, Need::Optional);
      parsed.add = Adder(a);
    } else if (kind == "ActionSlot") {
      auto a = std::make_shared<ActionSlot>();
      ReadBase(r, j, *a);
      r.Enum(j, "type", a->type, Need::Required);
      r.Enum(j, "direction", a->direction, Need::Required);
      r.Enum(j, "targetType", a->targetType, Need::Optional);
      r.Enum(j, "teamTarget", a->teamTarget, Need::Optional);
      parsed.add = Adder(a);
    } else {
      r.Fail("its kind \"" + kind + "\" is no action kind");
    }
  }
  // The single exit for failures of every kind. The kind is left out of the message when it could
  // not be read.
  if (!r.ok()) {
    *why = "action " + std::to_string(index) + (kind.empty() ? "" : " (" + kind + ")") + ": " + r.problem();
    return std::nullopt;
  }
  return parsed;
}

struct ParsedHandler {
  bool storeHeroModel = false;
  float delayBetweenActions = 0;
  bool isHuman = true;
};

std::optional<ParsedHandler> ParseHandler(const Json& j, std::string* why) {
  ContentReader r;
  ParsedHandler h;
  // Only recorded here; the shared exit below puts the same opening on this problem as on the
  // others.
  if (!j.is_object()) r.Fail("it is not an object");
  r.Bool(j, "storeHeroModel", h.storeHeroModel, Need::Optional);
  r.Float(j, "delayBetweenActions", h.delayBetweenActions, Need::Optional, 0.f);
  r.Bool(j, "isHuman", h.isHuman, Need::Optional);
  if (!r.ok()) {
    *why = "the action handler: " + r.problem();
    return std::nullopt;
  }
  return h;
}

}  // namespace

// Accepts a null why when the caller needs only the answer. Otherwise it receives the first
// problem found, the handler's before those of the actions.
bool CheckActions(const Json& handler, const Json& actions, std::string* why) {
  std::string ignored;
  std::string& out = why ? *why : ignored;
  if (!ParseHandler(handler, &out)) return false;
  if (!actions.is_array()) {
    out = "the actions are not a list";
    return false;
  }
  for (std::size_t i = 0; i < actions.size(); ++i)
    if (!ParseAction(actions[i], static_cast<int>(i), &out)) return false;
  return true;
}

// Returns true only when the handler and all the actions were added. False does not mean an
// untouched object: a bad handler adds nothing, a value that is no list leaves an empty chain, and
// a bad action leaves a chain of the others.
bool BuildActions(engine::GameObject& object, const Json& handler, const Json& actions, const std::string& what) {
  std::string why;
  auto h = ParseHandler(handler, &why);
  if (!h) {
    engine::Log::Error(what + ": no action chain is built: " + why);
    return false;
  }
  // Joins the object, and gets its settings, before the actions do, since those register at once
  // on a live object.
  ActionHandler& chain = object.AddComponent<ActionHandler>();
  chain.storeHeroModel = h->storeHeroModel;
  chain.delayBetweenActions = h->delayBetweenActions;
  chain.isHuman = h->isHuman;
  if (!actions.is_array()) {
    engine::Log::Error(what + ": the actions are not a list; the chain is left empty");
    return false;
  }
  bool all = true;
  int added = 0;
  for (std::size_t i = 0; i < actions.size(); ++i) {
    auto parsed = ParseAction(actions[i], static_cast<int>(i), &why);
    if (!parsed) {
      engine::Log::Error(what + ": " + why + "; the action is left out");
      all = false;
    } else {
      // Counts the actions added, not the places in the list, so one left out makes no gap: if the
      // second of three is bad, the others get orders 0 and 1.
      parsed->add(object, added++);
    }
  }
  return all;
}

}  // namespace battle
