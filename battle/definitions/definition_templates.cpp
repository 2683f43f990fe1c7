/*
 * Turns a content folder's hero and card JSON files into templates registered with the engine's
 * resources. Work happens in two stages: registration reads and checks a file into shared data,
 * and a builder later puts copies of that data on a new root object and adds the attack, actions
 * and visual parts. The first failed check stops a file and leaves its reason in `why`, which ends
 * up in the log and the report. The builders hold shared pointers, so the parsed data lives as
 * long as they do. Visuals and card faces are looked up in the builder, so they may be registered
 * after the definitions.
 */
#include "battle/definitions/definition_templates.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "battle/actions/action_factory.h"
#include "battle/actions/action_handler.h"
#include "battle/definitions/card_model.h"
#include "battle/definitions/hero_stats.h"
#include "battle/grid/slot.h"
#include "battle/hand/card_view_controller.h"
#include "battle/heroes/hero_attack.h"
#include "battle/meter/action_points_handler.h"
#include "battle/widgets/card_templates.h"
#include "platform/engine/animation.h"
#include "platform/engine/asset_ref.h"
#include "data/catalogue/cached_resources.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/ui/collider.h"
#include "platform/ui/panel.h"
#include "platform/ui/sprite.h"

namespace fs = std::filesystem;
using backend::Json;

namespace {

// Text that does not parse and valid JSON of another kind, such as a list, get the same reason.
// Callers rely on the result being an object when they look up keys in it.
std::optional<Json> ReadJson(const fs::path& path, std::string* why) {
  backend::JsonFileError error;
  auto j = backend::ReadJsonFile(path, &error);
  if (error == backend::JsonFileError::Unreadable) {
    *why = "it cannot be read";
    return std::nullopt;
  }
  if (!j || !j->is_object()) {
    *why = "it is not a JSON object";
    return std::nullopt;
  }
  return j;
}

// The definition files of a folder ("hero_12.json"), in name order; others are ignored.
std::vector<fs::path> DefinitionFiles(const fs::path& folder) {
  std::vector<fs::path> out;
  // With an error code, testing a folder that does not exist gives an empty list instead of an
  // exception, so a content folder may lack "heroes" or "cards".
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return out;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || name.starts_with("_") || entry.path().extension() != ".json") continue;
    out.push_back(entry.path());
  }
  // The directory iterator promises no order, so sorting makes the order of registration and of
  // the report repeatable. The order is textual: "hero_10.json" comes before "hero_2.json".
  std::sort(out.begin(), out.end());
  return out;
}

std::optional<int> WholeId(const Json& j, const char* key) {
  // The number must be stored as an integer: 12 passes, while 12.0 and "12" do not.
  if (!j.contains(key) || !j[key].is_number_integer()) return std::nullopt;
  // Read at 64 bits so the range is tested before narrowing; every accepted value fits an int.
  const auto v = j[key].get<std::int64_t>();
  if (v < 1 || v > 999999999) return std::nullopt;
  return static_cast<int>(v);
}

// The id of a definition file, checked against its name.
std::optional<int> CheckedId(const Json& j, const fs::path& file, const char* key, std::string_view prefix,
                             std::string* why) {
  auto id = WholeId(j, key);
  if (!id) {
    *why = std::string("it has no whole \"") + key + "\" of 1 or more";
    return std::nullopt;
  }
  // Exactly "hero_12.json" for hero 12: the service reads the same files by the same rule.
  if (file.stem().string() != std::string(prefix) + std::to_string(*id)) {
    *why = std::string("its \"") + key + "\" " + std::to_string(*id) + " does not match its file name";
    return std::nullopt;
  }
  return id;
}

// An absent key, a value that is not text and an unknown name all give nothing, so callers cannot
// tell them apart. Only the exact member name counts here: "RED" works for a faction, its number
// "1" does not.
template <class E>
std::optional<E> MemberAt(const Json& j, const char* key) {
  if (!j.contains(key) || !j[key].is_string()) return std::nullopt;
  return EnumFromName<E>(j[key].get<std::string>());
}

// All or nothing: one malformed row rejects the whole list, and the reason gives its index counted
// from 0. An empty list is valid and gives no rows.
std::optional<std::vector<CardEffectData>> ReadRows(const Json& list, std::string* why) {
  if (!list.is_array()) {
    *why = "\"cardEffectDatas\" is not a list";
    return std::nullopt;
  }
  std::vector<CardEffectData> rows;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Json& r = list[i];
    CardEffectData row;
    auto effect = r.is_object() ? MemberAt<CardEffects>(r, "cardEffect") : std::nullopt;
    // `effect` is tested first because it is empty when the entry is not an object, which stops
    // the chain before any key is looked up. All five keys are required; the value and the rank
    // addition must be integers, while the two level numbers may also be reals.
    const bool ok = effect && r.contains("effectValue") && r["effectValue"].is_number_integer() &&
                    r.contains("levelMultiplier") && r["levelMultiplier"].is_number() &&
                    r.contains("levelAddition") && r["levelAddition"].is_number() &&
                    r.contains("conditionText") && r["conditionText"].is_string() &&
                    r.contains("rankAddition") && r["rankAddition"].is_number_integer();
    if (!ok) {
      *why = "description row " + std::to_string(i) + " is malformed";
      return std::nullopt;
    }
    row._cardEffect = *effect;
    row._effectValue = static_cast<int>(r["effectValue"].get<std::int64_t>());
    row._levelMultiplier = r["levelMultiplier"].get<float>();
    row._levelAddition = r["levelAddition"].get<float>();
    row._conditionText = r["conditionText"].get<std::string>();
    row._rankAddition = static_cast<int>(r["rankAddition"].get<std::int64_t>());
    rows.push_back(std::move(row));
  }
  return rows;
}

// ---- the hero template's battle parts --------------------------------------------------------

// Reads one optional entry of an object: absent keeps `out`, present must have the right form.
template <class T>
bool Optional(const Json& j, const char* key, T& out, std::string* why) {
  // An explicit null counts as absent too, so the caller's default survives it.
  if (!j.contains(key) || j[key].is_null()) return true;
  const Json& v = j[key];
  bool fits = false;
  // A type outside these four leaves `fits` false, so a present value of such a type is refused
  // rather than converted.
  if constexpr (std::is_same_v<T, bool>) fits = v.is_boolean();
  else if constexpr (std::is_same_v<T, int>) fits = v.is_number_integer();
  else if constexpr (std::is_same_v<T, float>) fits = v.is_number();
  else if constexpr (std::is_same_v<T, std::string>) fits = v.is_string();
  if (!fits) {
    *why = std::string("\"") + key + "\" has the wrong form";
    return false;
  }
  // Integers are read at 64 bits and held to a million either way before the cast, so a huge
  // number is reported instead of being cut down to some other value.
  if constexpr (std::is_same_v<T, int>) {
    const auto n = v.get<std::int64_t>();
    if (n < -1000000 || n > 1000000) {
      *why = std::string("\"") + key + "\" is out of range";
      return false;
    }
    out = static_cast<int>(n);
  } else {
    out = v.get<T>();
  }
  return true;
}

// Stricter than Optional about null: a key that is present but null names no member and fails.
// `out` changes only on success.
template <class E>
bool OptionalMember(const Json& j, const char* key, E& out, std::string* why) {
  if (!j.contains(key)) return true;
  auto e = MemberAt<E>(j, key);
  if (!e) {
    *why = std::string("\"") + key + "\" names no member";
    return false;
  }
  out = *e;
  return true;
}

bool OptionalNames(const Json& j, const char* key, std::vector<std::string>& out, std::string* why) {
  if (!j.contains(key)) return true;
  const Json& list = j[key];
  if (!list.is_array()) {
    *why = std::string("\"") + key + "\" is not a list";
    return false;
  }
  // A present list replaces the default rather than adding to it, and an empty one clears it. If a
  // later entry fails, `out` holds the names read so far, so the caller must drop the whole
  // object, as RegisterHero does.
  out.clear();
  for (const auto& name : list) {
    if (!name.is_string()) {
      *why = std::string("an entry of \"") + key + "\" is not a text";
      return false;
    }
    out.push_back(name.get<std::string>());
  }
  return true;
}

// The attack definition of a hero file's "attack" object.
bool ReadAttack(const Json& a, HeroAttack& attack, std::string* why) {
  // The chain stops at the first failure, so `why` describes the first bad entry. Absent keys keep
  // the values HeroAttack starts with.
  if (!Optional(a, "holdAttack", attack.holdAttack, why) ||
      !Optional(a, "animationForEveryAttack", attack.animationForEveryAttack, why) ||
      !Optional(a, "requireFrontTarget", attack.requireFrontTarget, why) ||
      !Optional(a, "delayBetweenAttacks", attack.delayBetweenAttacks, why) ||
      !Optional(a, "hasAction", attack.hasAction, why) ||
      !Optional(a, "actionBeforeAttack", attack.actionBeforeAttack, why) ||
      !OptionalNames(a, "attackSFX", attack.attackSFX, why))
    return false;
  // Finiteness is tested beside the sign because a number too large for a float can turn infinite
  // when it is read.
  if (!std::isfinite(attack.delayBetweenAttacks) || attack.delayBetweenAttacks < 0) {
    *why = "\"delayBetweenAttacks\" is negative";
    return false;
  }
  if (a.contains("attackOrder")) {
    const Json& list = a["attackOrder"];
    if (!list.is_array()) {
      *why = "\"attackOrder\" is not a list";
      return false;
    }
    // Steps are appended in file order to a definition that RegisterHero has just created. A
    // step's missing keys keep the defaults of a fresh AttackOrder, not the values of the step
    // before it.
    for (std::size_t i = 0; i < list.size(); ++i) {
      const Json& o = list[i];
      HeroAttack::AttackOrder order;
      const bool ok = o.is_object() && Optional(o, "valueModifier", order.valueModifier, why) &&
                      Optional(o, "valueMultiplier", order.valueMultiplier, why) &&
                      OptionalMember(o, "type", order.type, why) && OptionalMember(o, "modifier", order.modifier, why) &&
                      OptionalMember(o, "targetType", order.targetType, why) &&
                      OptionalMember(o, "teamType", order.teamType, why) &&
                      OptionalNames(o, "specialModifiers", order.specialModifiers, why);
      // The inner reason is wrapped with the step's index: a second step with an unknown type
      // gives: attack step 1 is malformed: "type" names no member. An entry that is not an object
      // leaves `why` empty, so the colon and detail are dropped.
      if (!ok) {
        *why = "attack step " + std::to_string(i) + " is malformed" + (why->empty() ? "" : ": " + *why);
        return false;
      }
      attack.attackOrder.push_back(std::move(order));
    }
  }
  return true;
}

// The template of an attack visual: the "hit_*" templates, looked up when the hero template is
// built so visuals registered after the definitions are still found.
engine::AssetRef<engine::GameObject> AttackVisual(const std::string& name, int heroId) {
  if (name.empty()) return {};
  // The name as written wins over the one under "Effects/": for "hit_a" the lookup tries "hit_a"
  // and then "Effects/hit_a".
  for (const std::string& path : {name, "Effects/" + name})
    if (engine::Resources::Exists(path)) return engine::AssetRef<engine::GameObject>(engine::Resources::Load(path));
  // A missing visual is no reason to drop the hero: the empty reference is returned and building
  // goes on.
  engine::Log::Warning("Hero " + std::to_string(heroId) + ": the attack visual " + name +
                       " is not registered; its hits show none");
  return {};
}

// Seconds of the skeletal animations a side skeleton plays.
void SkeletonDurations(engine::SkeletonAnimation& skeleton) {
  // Both facings are added to each skeleton, giving four entries: "idle-front" and "idle-back" at
  // 1 second, "attack-front" and "attack-back" at 0.6.
  for (const char* side : {"-front", "-back"}) {
    skeleton.durations.emplace_back(std::string("idle") + side, 1.0f);
    skeleton.durations.emplace_back(std::string("attack") + side, 0.6f);
  }
}

// A hero has no side skeletons or exactly two (the opponent's side, then the owner's).
bool ValidSkeletons(const Json& appearance, std::string* why) {
  if (!appearance.contains("sideSkeletons")) return true;
  const Json& list = appearance["sideSkeletons"];
  bool ok = list.is_array() && (list.empty() || list.size() == 2);
  // `ok` comes first in the chain so that the text is fetched only from an entry already known to
  // be one.
  for (const auto& name : list) ok = ok && name.is_string() && !name.get<std::string>().empty();
  if (!ok) *why = "its \"sideSkeletons\" is not empty or two names";
  // Checked at registration because the builder reads "animator" as text, and a value of another
  // type would throw there, long after the file could be skipped.
  if (ok && appearance.contains("animator") && !appearance["animator"].is_string()) {
    *why = "its \"animator\" is not a name";
    ok = false;
  }
  return ok;
}

constexpr int kHeroFigureDepth = 10;
constexpr int kHeroFigureSize = 84;

// The hero template's attack, skill chain and appearance, built from the file's "attack" and
// "appearance" on the template's root.
void BuildHeroBattleParts(engine::GameObject& root, const HeroAttack& attackData, const HeroTemplateData& data,
                          int heroId) {
  // The parsed attack is const and serves every build of this hero; the visuals found below are
  // set on this root's own component.
  HeroAttack& attack = root.AddComponent<HeroAttack>(attackData);
  const std::string what = "hero " + std::to_string(heroId);
  // Without `hasAction`, the file's "actionHandler" and "actions" are not built at all. A handler
  // that is not an object is replaced by an empty one before BuildActions gets it.
  if (attack.hasAction) {
    const Json handler = data.attack.value("actionHandler", Json());
    const Json actions = data.attack.value("actions", Json::array());
    battle::BuildActions(root, handler.is_object() ? handler : Json::object(), actions, what);
  }
  attack.attackVisual = AttackVisual(data.attack.value("attackVisual", std::string()), heroId);
  // An empty name means no local visual and passes in silence; a name with no matching child is
  // logged, and the hero is still built.
  if (const std::string local = data.attack.value("localAttackVisual", std::string()); !local.empty()) {
    engine::Transform* child = root.transform().Find(local);
    if (child) attack.localAttackVisual = child->gameObject();
    else engine::Log::Warning("Hero " + std::to_string(heroId) + ": no child object " + local + " to show at its hits");
  }

  // Every hero moves through an animator; heroes drawn as skeletons have one per side as well.
  const std::string animatorName = data.appearance.value("animator", "hero" + std::to_string(heroId));
  // Without an "animator" entry, hero 12 gets a body named "hero12", and the same text becomes its
  // sprite name below.
  engine::GameObject& body = engine::GameObject::Create(animatorName, &root);
  // Without art the body is a figure of its own: the sprite table draws "hero…" names as a shape
  // with the name on it, on the board above the slot's tile and below its bars.
  ui::Sprite& figure = body.AddComponent<ui::Sprite>();
  figure.depth = kHeroFigureDepth;
  figure.SetDimensions(kHeroFigureSize, kHeroFigureSize);
  figure.SetSpriteName(animatorName);
  engine::Animator& animator = body.AddComponent<engine::Animator>();
  animator.SetBool("IS_DEAD", false);
  animator.Play("Idle");

  // The stats must already be on the root, which is why the builder in RegisterHero adds them
  // first. Without them no side skeletons would be created.
  HeroStats* stats = root.GetComponent<HeroStats>();
  const Json skeletons = data.appearance.value("sideSkeletons", Json::array());
  if (stats && skeletons.is_array()) {
    // File order matters: HeroStats::GetCharacterSkeleton takes entry 0 as the opponent's side and
    // entry 1 as the owner's. The skeletons hang under the body, not directly under the root.
    for (const auto& name : skeletons) {
      engine::GameObject& side = engine::GameObject::Create(name.get<std::string>(), &body);
      engine::SkeletonAnimation& skeleton = side.AddComponent<engine::SkeletonAnimation>();
      SkeletonDurations(skeleton);
      stats->_sideSkeletons.emplace_back(skeleton);
    }
  }
}

// ---- the card template's battle parts --------------------------------------------------------

// A card in battle draws above the hand and the board, which share the interface's own panel, and
// is the first thing a finger finds.
constexpr int kCardPanelDepth = 5;
constexpr int kCardWidth = 100;
constexpr int kCardHeight = 140;

// The card template's chain of actions, its hand controller and its touch area, on the template's
// root beside the definition.
void BuildCardBattleParts(engine::GameObject& root, CardModel& card, const CardActions& actions) {
  // The id in this label, like the one in the warning below, ties a message to its card.
  battle::BuildActions(root, actions.actionHandler, Json(actions.actions), "Card " + std::to_string(card.cardID));
  auto& widget = root.AddComponent<ui::Widget>();
  widget.SetDimensions(kCardWidth, kCardHeight);
  root.AddComponent<ui::Panel>().depth = kCardPanelDepth;
  root.AddComponent<ui::BoxCollider>();
  auto& view = root.AddComponent<CardViewController>();
  // Looked up when the card template is built, so a face registered after the definitions is
  // still found.
  if (engine::Resources::Exists(battle::kCardFaceTemplate)) {
    // One loaded face serves both the model and the view controller, so the two refer to the same
    // object.
    engine::GameObject* face = engine::Resources::Load(battle::kCardFaceTemplate);
    card.cardVisual = face;
    view.faceTemplate = engine::AssetRef<engine::GameObject>(face);
  } else {
    engine::Log::Warning("Card " + std::to_string(card.cardID) + ": the card face " + battle::kCardFaceTemplate +
                         " is not registered; the card shows no face");
  }
}

// Every check comes before the Register call, so a rejected file leaves no half-made template, and
// `idOut` is written only on success. Each false return has a reason in `why`.
bool RegisterHero(const fs::path& file, std::string* why, int* idOut) {
  auto j = ReadJson(file, why);
  if (!j) return false;
  auto id = CheckedId(*j, file, "heroID", "hero_", why);
  if (!id) return false;
  if (!j->contains("stats") || !(*j)["stats"].is_object()) {
    *why = "it has no \"stats\" object";
    return false;
  }
  auto stats = std::make_shared<HeroStats>();
  // ApplyStats does not read an id, so the one checked against the file name is set here.
  stats->heroID = *id;
  std::string bad;
  if (!stats->ApplyStats(backend::Document((*j)["stats"]), &bad)) {
    *why = "its stats are malformed: " + bad;
    return false;
  }
  auto data = std::make_shared<HeroTemplateData>();
  // An "attack" or "appearance" that is not an object is treated as absent, unlike "stats", which
  // is required.
  if (j->contains("attack") && (*j)["attack"].is_object()) data->attack = (*j)["attack"];
  if (j->contains("appearance") && (*j)["appearance"].is_object()) data->appearance = (*j)["appearance"];
  auto attack = std::make_shared<HeroAttack>();
  if (!ReadAttack(data->attack, *attack, &bad)) {
    *why = "its attack is malformed: " + bad;
    return false;
  }
  if (!ValidSkeletons(data->appearance, why)) return false;
  const int heroId = *id;
  // The path carries the bare id, as in "Heroes/Hero12". The lambda captures shared pointers by
  // value, since this function has returned by the time a template is built.
  engine::Resources::Register("Heroes/Hero" + std::to_string(heroId), [stats, data, attack, heroId](engine::GameObject& root) {
    root.AddComponent<HeroStats>(*stats);
    root.AddComponent<HeroTemplateData>(*data);
    BuildHeroBattleParts(root, *attack, *data, heroId);
  });
  *idOut = *id;
  return true;
}

// Follows the same contract as RegisterHero: nothing is registered and no id is given until the
// whole file has passed.
bool RegisterCard(const fs::path& file, std::string* why, int* idOut) {
  auto j = ReadJson(file, why);
  if (!j) return false;
  auto id = CheckedId(*j, file, "cardID", "card_", why);
  if (!id) return false;
  if (!j->contains("model") || !(*j)["model"].is_object()) {
    *why = "it has no \"model\" object";
    return false;
  }
  auto card = std::make_shared<CardModel>();
  card->cardID = *id;
  std::string bad;
  const backend::Document model((*j)["model"]);
  // This pass validates the model without resolving effects, whose templates may not exist yet.
  // The builder applies the same document a second time, without this argument.
  if (!card->ApplyModel(model, &bad, /*resolveEffects=*/false)) {
    *why = "its model is malformed: " + bad;
    return false;
  }
  // A missing description becomes null here, so one test covers both absence and a wrong form.
  const Json description = j->value("description", Json());
  if (!description.is_object()) {
    *why = "it has no \"description\" object";
    return false;
  }
  auto target = MemberAt<CardTargets>(description, "cardTarget");
  auto mark = MemberAt<AttackType>(description, "targetAttackType");
  if (!target || !mark) {
    *why = "its description's \"cardTarget\" or \"targetAttackType\" is malformed";
    return false;
  }
  // A missing list arrives as null and is refused by ReadRows, so a card without description rows
  // must still carry an empty list.
  auto rows = ReadRows(description.value("cardEffectDatas", Json()), why);
  if (!rows) return false;
  card->cardTarget = *target;
  card->targetAttackType = *mark;
  card->cardEffectDatas = std::move(*rows);

  auto actions = std::make_shared<CardActions>();
  // Absent keys give an empty object and an empty list, which are valid. A key that is present but
  // null is refused below, unlike in Optional.
  const Json handler = j->value("actionHandler", Json::object());
  const Json list = j->value("actions", Json::array());
  if (!handler.is_object() || !list.is_array()) {
    *why = "its \"actionHandler\" or \"actions\" is malformed";
    return false;
  }
  actions->actionHandler = handler;
  for (const auto& a : list) {
    if (!a.is_object()) {
      *why = "an entry of its \"actions\" is not an object";
      return false;
    }
    actions->actions.push_back(a);
  }
  // The key may be left out, which keeps the default of CardActions, but a value that is present
  // must be a faction's exact name.
  if (j->contains("factionSkill")) {
    auto f = MemberAt<Faction>(*j, "factionSkill");
    if (!f) {
      *why = "its \"factionSkill\" names no faction";
      return false;
    }
    actions->factionSkill = *f;
  }
  engine::Resources::Register("Cards/Card" + std::to_string(*id), [card, actions, model](engine::GameObject& root) {
    // The copy brings along the id, target, attack type and description rows, which are set
    // outside the "model" object. No reason is collected when the model is applied again, because
    // it was checked at registration.
    CardModel& c = root.AddComponent<CardModel>(*card);
    // Effect templates are looked up when the card template is built, so effects registered
    // after the definitions are still found.
    c.ApplyModel(model, nullptr);
    root.AddComponent<CardActions>(*actions);
    BuildCardBattleParts(root, c, *actions);
  });
  *idOut = *id;
  return true;
}

}  // namespace

DefinitionTemplatesReport RegisterDefinitionTemplates(const std::string& contentFolder) {
  DefinitionTemplatesReport report;
  const fs::path root(contentFolder);
  auto skip = [&](const fs::path& file, const std::string& why) {
    // One text serves both the log and the report. It is logged first because moving it into the
    // list leaves it unspecified.
    std::string line = "Definition file " + file.string() + " is skipped: " + why;
    engine::Log::Error(line);
    report.skipped.push_back(std::move(line));
  };
  for (const auto& file : DefinitionFiles(root / "heroes")) {
    // The reason and id are fresh for each file, so nothing carries over from the one before, and
    // one bad file does not end the loop.
    std::string why;
    int id = 0;
    if (RegisterHero(file, &why, &id)) report.heroes.push_back(id);
    else skip(file, why);
  }
  for (const auto& file : DefinitionFiles(root / "cards")) {
    std::string why;
    int id = 0;
    if (RegisterCard(file, &why, &id)) report.cards.push_back(id);
    else skip(file, why);
  }
  return report;
}

DefinitionTemplatesReport InstallDefinitions(const std::string& contentFolder) {
  // Registration comes before the lookup is installed, and skipped files do not prevent that step;
  // the caller learns of them from the returned report.
  DefinitionTemplatesReport report = RegisterDefinitionTemplates(contentFolder);
  CachedResources::InstallLookup();
  return report;
}

// As the default argument of InstallDefinitions, this runs at each call that leaves the folder
// out.
std::string DefinitionContentFolder() { return engine::ContentFolder(); }
