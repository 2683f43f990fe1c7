#include "battle/definitions/definition_templates.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "battle/definitions/card_model.h"
#include "battle/definitions/hero_stats.h"
#include "data/catalogue/cached_resources.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace fs = std::filesystem;
using backend::Json;

namespace {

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
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return out;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || name.starts_with("_") || entry.path().extension() != ".json") continue;
    out.push_back(entry.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::optional<int> WholeId(const Json& j, const char* key) {
  if (!j.contains(key) || !j[key].is_number_integer()) return std::nullopt;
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

template <class E>
std::optional<E> MemberAt(const Json& j, const char* key) {
  if (!j.contains(key) || !j[key].is_string()) return std::nullopt;
  return EnumFromName<E>(j[key].get<std::string>());
}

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
  stats->heroID = *id;
  std::string bad;
  if (!stats->ApplyStats(backend::Document((*j)["stats"]), &bad)) {
    *why = "its stats are malformed: " + bad;
    return false;
  }
  auto data = std::make_shared<HeroTemplateData>();
  if (j->contains("attack") && (*j)["attack"].is_object()) data->attack = (*j)["attack"];
  if (j->contains("appearance") && (*j)["appearance"].is_object()) data->appearance = (*j)["appearance"];
  engine::Resources::Register("Heroes/Hero" + std::to_string(*id), [stats, data](engine::GameObject& root) {
    root.AddComponent<HeroStats>(*stats);
    root.AddComponent<HeroTemplateData>(*data);
  });
  *idOut = *id;
  return true;
}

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
  if (!card->ApplyModel(model, &bad, /*resolveEffects=*/false)) {
    *why = "its model is malformed: " + bad;
    return false;
  }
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
  auto rows = ReadRows(description.value("cardEffectDatas", Json()), why);
  if (!rows) return false;
  card->cardTarget = *target;
  card->targetAttackType = *mark;
  card->cardEffectDatas = std::move(*rows);

  auto actions = std::make_shared<CardActions>();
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
  if (j->contains("factionSkill")) {
    auto f = MemberAt<Faction>(*j, "factionSkill");
    if (!f) {
      *why = "its \"factionSkill\" names no faction";
      return false;
    }
    actions->factionSkill = *f;
  }
  engine::Resources::Register("Cards/Card" + std::to_string(*id), [card, actions, model](engine::GameObject& root) {
    CardModel& c = root.AddComponent<CardModel>(*card);
    // Effect templates are looked up when the card template is built, so effects registered
    // after the definitions are still found.
    c.ApplyModel(model, nullptr);
    root.AddComponent<CardActions>(*actions);
  });
  *idOut = *id;
  return true;
}

}  // namespace

DefinitionTemplatesReport RegisterDefinitionTemplates(const std::string& contentFolder) {
  DefinitionTemplatesReport report;
  const fs::path root(contentFolder);
  auto skip = [&](const fs::path& file, const std::string& why) {
    std::string line = "Definition file " + file.string() + " is skipped: " + why;
    engine::Log::Error(line);
    report.skipped.push_back(std::move(line));
  };
  for (const auto& file : DefinitionFiles(root / "heroes")) {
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
  DefinitionTemplatesReport report = RegisterDefinitionTemplates(contentFolder);
  CachedResources::InstallLookup();
  return report;
}

std::string DefinitionContentFolder() { return engine::ContentFolder(); }
