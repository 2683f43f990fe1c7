#include "server/backend/content.h"

#include "platform/engine/world.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/backend/event_keys.h"
#include "platform/text/csv.h"

namespace server {

using backend::Json;

namespace {

std::optional<Json> ReadJson(const std::filesystem::path& path, std::string* error) {
  backend::JsonFileError why;
  auto j = backend::ReadJsonFile(path, &why);
  if (!j) {
    *error = why == backend::JsonFileError::Unreadable ? "cannot read " + path.string()
                                                        : path.string() + " is not valid JSON";
    return std::nullopt;
  }
  return j;
}

const Json& At(const Json& j, std::string_view key) {
  static const Json kNull;
  return j.is_object() && j.contains(key) ? j[key] : kNull;
}

bool IsWhole(const Json& j, const char* key) { return j.is_object() && j.contains(key) && j[key].is_number_integer(); }
bool IsNumber(const Json& j, const char* key) { return j.is_object() && j.contains(key) && j[key].is_number(); }

void CheckList(const Json& table, const char* name, std::size_t size, std::initializer_list<const char*> keys,
               std::vector<std::string>& out) {
  if (!table.is_array()) {
    out.push_back(std::string(name) + " is not a list");
    return;
  }
  if (table.size() < size)
    out.push_back(std::string(name) + " has " + std::to_string(table.size()) + " entries; " + std::to_string(size) +
                  " are needed");
  for (std::size_t i = 0; i < table.size(); ++i)
    for (const char* k : keys)
      if (!IsWhole(table[i], k) || table[i][k].get<std::int64_t>() < 0)
        out.push_back(std::string(name) + " entry " + std::to_string(i) + " lacks a whole \"" + k + "\" of 0 or more");
}

void CheckPerRarity(const Json& list, const std::string& name, bool positive, std::vector<std::string>& out) {
  if (!list.is_array() || list.size() < 4) {
    out.push_back(name + " needs one whole number per rarity (4)");
    return;
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!list[i].is_number_integer())
      out.push_back(name + " entry " + std::to_string(i) + " is not a whole number");
    else if (positive && list[i].get<std::int64_t>() <= 0)
      out.push_back(name + " entry " + std::to_string(i) + " is " + std::to_string(list[i].get<std::int64_t>()) +
                    "; a divider must be above 0");
  }
}

std::optional<std::string> ReadText(const std::filesystem::path& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read " + path.string();
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The definitions of one folder ("heroes/hero_{id}.json"): each file's `part` under its id. A
// file that is not JSON, names another id than its file name or lacks the part is reported and
// left out; the others are served.
void ReadDefinitions(const std::filesystem::path& folder, const std::string& prefix, const char* idKey,
                     const char* part, std::map<int, Json>& out, std::vector<std::string>& problems) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    problems.push_back(folder.string() + " is missing");
    return;
  }
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (e.is_regular_file() && e.path().extension() == ".json" && !e.path().filename().string().starts_with("_"))
      files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    std::string error;
    auto j = ReadJson(file, &error);
    const std::string stem = file.stem().string();
    if (!j || !j->is_object()) {
      problems.push_back(file.string() + " is skipped: it is not a JSON object");
      continue;
    }
    if (!IsWhole(*j, idKey) || (*j)[idKey].get<std::int64_t>() < 1 ||
        (*j)[idKey].get<std::int64_t>() > 999999999 ||
        stem != prefix + std::to_string((*j)[idKey].get<std::int64_t>())) {
      problems.push_back(file.string() + " is skipped: its \"" + idKey + "\" is missing or does not match its name");
      continue;
    }
    if (!j->contains(part) || !(*j)[part].is_object()) {
      problems.push_back(file.string() + " is skipped: it has no \"" + part + "\" object");
      continue;
    }
    out[static_cast<int>((*j)[idKey].get<std::int64_t>())] = (*j)[part];
  }
}

}  // namespace

std::optional<Json> LocalizationProperty(std::string_view csv, std::int64_t version, std::string* error) {
  std::string dummy;
  if (!error) error = &dummy;
  if (csv.size() >= 3 && csv.substr(0, 3) == "\xEF\xBB\xBF") csv.remove_prefix(3);
  std::vector<std::vector<std::string>> rows;
  if (!text::ParseCsv(csv, rows, error)) return std::nullopt;
  if (rows.empty() || rows[0].empty() || rows[0][0] != "KEY") {
    *error = "the table's first row must begin with \"KEY\"";
    return std::nullopt;
  }
  std::size_t languages = rows[0].size() - 1;
  while (languages > 0 && rows[0][languages].empty()) --languages;
  if (languages == 0) {
    *error = "the table names no language";
    return std::nullopt;
  }
  Json table = Json::object();
  for (const auto& row : rows) {
    if (row.empty() || row[0].empty() || table.contains(row[0])) continue;
    Json texts = Json::array();
    // Every row carries one text per language, so the device's columns line up with the header.
    for (std::size_t i = 1; i <= languages; ++i) texts.push_back(i < row.size() ? row[i] : std::string());
    table[row[0]] = std::move(texts);
  }
  Json property = Json::object();
  property["EnabledLocalizations"] = Json::array();
  for (std::size_t i = 0; i < languages; ++i) property["EnabledLocalizations"].push_back(true);
  property["Version"] = version;
  property["Localization"] = std::move(table);
  return property;
}

std::string DefaultContentFolder() { return engine::ContentFolder(); }

std::optional<Content> Content::Load(const std::string& folder, std::string* error, std::vector<std::string>* problems) {
  const std::filesystem::path root(folder);
  std::string dummy;
  if (!error) error = &dummy;
  auto read = [&](const char* relative) { return ReadJson(root / relative, error); };

  auto general = read("balance/general.json");
  auto boosters = general ? read("balance/forge_boosters.json") : std::nullopt;
  auto cardLevels = boosters ? read("balance/card_levels.json") : std::nullopt;
  auto heroLevels = cardLevels ? read("balance/hero_levels.json") : std::nullopt;
  auto rarity = heroLevels ? read("balance/card_rarity.json") : std::nullopt;
  auto ranks = rarity ? read("balance/rank_ranges.json") : std::nullopt;
  auto levels = ranks ? read("balance/player_levels.json") : std::nullopt;
  auto news = levels ? read("news.json") : std::nullopt;
  auto properties = news ? read("properties.json") : std::nullopt;
  auto texts = properties ? ReadText(root / "localization/texts.csv", error) : std::nullopt;
  auto textsVersion = texts ? read("localization/version.json") : std::nullopt;
  std::optional<Json> localization;
  if (textsVersion) {
    const Json v = textsVersion->is_object() ? textsVersion->value("Version", Json()) : Json();
    if (!v.is_number_integer()) {
      *error = "localization/version.json must hold a whole \"Version\"";
      return std::nullopt;
    }
    std::string why;
    localization = LocalizationProperty(*texts, v.get<std::int64_t>(), &why);
    if (!localization) {
      *error = "localization/texts.csv: " + why;
      return std::nullopt;
    }
  }
  auto achievements = localization ? read("achievements.json") : std::nullopt;
  auto goods = achievements ? read("virtual_goods.json") : std::nullopt;
  auto newPlayer = goods ? read("new_player.json") : std::nullopt;
  if (!newPlayer) return std::nullopt;
  if (!general->is_object() || !rarity->is_object()) {
    *error = "balance/general.json and balance/card_rarity.json must hold records";
    return std::nullopt;
  }

  Content c;
  // The property is laid out in the order the balance model reads it.
  Json meta = Json::object();
  for (const char* key : {"caravanRushHourPrice", "forgeRushHourPrice", "halloweenRushPrice", "caravanRefreshInterval",
                          "battleRewardsRefreshInterval", "storeCardsRefreshInterval", "eventRefreshInterval",
                          "gameVersion"})
    if (general->contains(key)) meta[key] = (*general)[key];
  meta["forgeBoosters"] = *boosters;
  meta["cardLevels"] = *cardLevels;
  meta["heroLevels"] = *heroLevels;
  meta["cardAmountDividerByRarity"] = rarity->value("cardAmountDividerByRarity", Json());
  meta["cardsStoreCostsByRarity"] = rarity->value("cardsStoreCostsByRarity", Json());
  meta["news"] = *news;
  meta["rankRange"] = *ranks;
  meta["playerLevels"] = *levels;
  c.generalMetadata = std::move(meta);
  c.localization = std::move(*localization);
  c.propertySets = std::move(*properties);
  c.achievements = std::move(*achievements);
  c.virtualGoods = std::move(*goods);
  c.newPlayer = std::move(*newPlayer);
  c.playerLevels = std::move(*levels);
  std::vector<std::string> skipped;
  ReadDefinitions(root / "heroes", "hero_", "heroID", "stats", c.heroStats, skipped);
  ReadDefinitions(root / "cards", "card_", "cardID", "model", c.cardModels, skipped);
  if (problems) {
    *problems = c.Validate();
    problems->insert(problems->end(), skipped.begin(), skipped.end());
  }
  return c;
}

std::vector<std::string> Content::Validate() const {
  std::vector<std::string> out;
  const Json& m = generalMetadata;
  for (const char* key : {"caravanRushHourPrice", "forgeRushHourPrice", "halloweenRushPrice", "caravanRefreshInterval",
                          "battleRewardsRefreshInterval", "storeCardsRefreshInterval", "eventRefreshInterval"})
    if (!IsNumber(m, key)) out.push_back(std::string("balance: \"") + key + "\" is missing or not a number");
  if (!IsWhole(m, "gameVersion")) out.push_back("balance: \"gameVersion\" is missing or not a whole number");
  CheckList(At(m, "cardLevels"), "card levels", 30, {"gold", "diamond", "cardAmount"}, out);
  CheckList(At(m, "heroLevels"), "hero levels", 1, {"gold", "diamond", "heroExp"}, out);
  CheckList(At(m, "forgeBoosters"), "forge boosters", 4, {"interval"}, out);
  if (At(m, "forgeBoosters").is_array())
    for (std::size_t i = 0; i < At(m, "forgeBoosters").size(); ++i) {
      const Json& price = At(m, "forgeBoosters")[i].is_object() ? At(m, "forgeBoosters")[i].value("price", Json()) : Json();
      if (!IsWhole(price, "gold") || !IsWhole(price, "diamond"))
        out.push_back("forge booster " + std::to_string(i) + " lacks a price with whole \"gold\" and \"diamond\"");
    }
  CheckPerRarity(At(m, "cardAmountDividerByRarity"), "card amount dividers", true, out);
  const Json& costs = At(m, "cardsStoreCostsByRarity");
  CheckPerRarity(costs.is_object() ? costs.value("goldCosts", Json()) : Json(), "store gold costs", false, out);
  CheckPerRarity(costs.is_object() ? costs.value("diamondCosts", Json()) : Json(), "store diamond costs", false, out);
  const Json& ranks = At(m, "rankRange");
  if (!ranks.is_array() || ranks.empty()) out.push_back("rank windows: none");
  else
    for (std::size_t i = 0; i < ranks.size(); ++i)
      if (!IsWhole(ranks[i], "min") || !IsWhole(ranks[i], "max") ||
          At(ranks[i], "min").get<std::int64_t>() > At(ranks[i], "max").get<std::int64_t>())
        out.push_back("rank window " + std::to_string(i) + " needs whole \"min\" and \"max\" with min <= max");
  const Json& news = At(m, "news");
  if (!news.is_object() || !news.contains("version") || !news.value("descriptions", Json()).is_array() ||
      At(news, "descriptions").size() < 5)
    out.push_back("news: needs a version and five descriptions");
  CheckList(playerLevels, "player levels", 30, {"level", "experience", "bonusPercent"}, out);
  for (std::string_view s : backend::events::section::kAll)
    if (!newPlayer.is_object() || !newPlayer.contains(s) || !At(newPlayer, s).is_object())
      out.push_back("new player: the section \"" + std::string(s) + "\" is missing");
  for (std::string_view code : {backend::events::property_set::kHpMpUi, backend::events::property_set::kEventType})
    if (!propertySets.is_object() || !propertySets.contains(code) || !At(propertySets, code).is_object())
      out.push_back("property set \"" + std::string(code) + "\" is missing");
  if (!achievements.is_array()) out.push_back("achievements: not a list");
  else
    for (std::size_t i = 0; i < achievements.size(); ++i)
      if (!achievements[i].is_object() || !achievements[i].value("shortCode", Json()).is_string() ||
          !achievements[i].value("name", Json()).is_string())
        out.push_back("achievement " + std::to_string(i) + " lacks a name or short code");
  if (!virtualGoods.is_array()) out.push_back("virtual goods: not a list");
  else
    for (std::size_t i = 0; i < virtualGoods.size(); ++i)
      if (!virtualGoods[i].is_object() || !virtualGoods[i].value("shortCode", Json()).is_string())
        out.push_back("virtual good " + std::to_string(i) + " lacks a short code");
  for (const char* key : {"EnabledLocalizations", "Version", "Localization"})
    if (!localization.is_object() || !localization.contains(key))
      out.push_back(std::string("localization: \"") + key + "\" is missing");
  return out;
}

}  // namespace server
