#include "platform/ui/localization.h"

#include <algorithm>
#include <map>

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/text/csv.h"
#include "platform/ui/label.h"

namespace ui {

namespace {

struct Table {
  std::vector<std::string> languages;
  std::map<std::string, std::vector<std::string>, std::less<>> texts;
  int current = -1;
  engine::Event<> onLocalize;
};

Table& State() { return engine::WorldStatic<Table>::Get(); }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

bool Localization::LoadCSV(std::string_view text) {
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<std::vector<std::string>> rows;
  std::string error;
  if (!text::ParseCsv(text, rows, &error)) {
    engine::Log::Error("Localization: the table was not loaded: " + error);
    return false;
  }
  if (rows.empty() || rows[0].empty() || Trim(rows[0][0]) != "KEY") {
    engine::Log::Error("Localization: the table was not loaded: its first row must begin with \"KEY\"");
    return false;
  }
  std::vector<std::string> languages;
  for (std::size_t i = 1; i < rows[0].size(); ++i) languages.emplace_back(Trim(rows[0][i]));
  while (!languages.empty() && languages.back().empty()) languages.pop_back();
  if (languages.empty()) {
    engine::Log::Error("Localization: the table was not loaded: it names no language");
    return false;
  }
  std::map<std::string, std::vector<std::string>, std::less<>> texts;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    auto& fields = rows[r];
    std::string key(Trim(fields[0]));
    if (key.empty()) continue;
    std::vector<std::string> values(fields.begin() + 1, fields.end());
    if (values.size() > languages.size()) values.resize(languages.size());
    texts[std::move(key)] = std::move(values);
  }
  Table& t = State();
  const std::string previous = t.current >= 0 ? t.languages[t.current] : std::string();
  t.languages = std::move(languages);
  t.texts = std::move(texts);
  const auto it = std::find(t.languages.begin(), t.languages.end(), previous);
  t.current = it == t.languages.end() ? 0 : static_cast<int>(it - t.languages.begin());
  t.onLocalize.Raise();
  return true;
}

const std::vector<std::string>& Localization::knownLanguages() { return State().languages; }

const std::string& Localization::language() {
  static const std::string kNone;  // immutable, shared by every world
  const Table& t = State();
  return t.current >= 0 ? t.languages[t.current] : kNone;
}

bool Localization::SetLanguage(std::string_view name) {
  Table& t = State();
  const auto it = std::find(t.languages.begin(), t.languages.end(), name);
  if (it == t.languages.end()) {
    engine::Log::Warning("Localization: unknown language '" + std::string(name) + "'");
    return false;
  }
  const int index = static_cast<int>(it - t.languages.begin());
  if (index == t.current) return true;
  t.current = index;
  t.onLocalize.Raise();
  return true;
}

bool Localization::Exists(std::string_view key) {
  const Table& t = State();
  auto it = t.texts.find(key);
  return it != t.texts.end() && t.current >= 0 && static_cast<std::size_t>(t.current) < it->second.size();
}

std::string Localization::Get(std::string_view key, bool warnIfMissing) {
  const Table& t = State();
  auto it = t.texts.find(key);
  if (it != t.texts.end() && t.current >= 0 && static_cast<std::size_t>(t.current) < it->second.size())
    return it->second[static_cast<std::size_t>(t.current)];
  if (warnIfMissing)
    engine::Log::Warning("Localization key not found: '" + std::string(key) + "' for language " +
                         (t.current >= 0 ? t.languages[t.current] : std::string("(none)")));
  return std::string(key);
}

std::optional<std::string> Localization::TextInColumn(std::string_view key, std::size_t column) {
  const Table& t = State();
  auto it = t.texts.find(key);
  if (it == t.texts.end() || column >= t.languages.size() || column >= it->second.size()) return std::nullopt;
  return it->second[column];
}

void Localization::Set(std::string_view key, std::string_view value) {
  Table& t = State();
  if (t.current < 0) return;
  auto& values = t.texts[std::string(key)];
  if (values.size() <= static_cast<std::size_t>(t.current)) values.resize(t.current + 1);
  values[t.current] = std::string(value);
}

std::size_t Localization::count() { return State().texts.size(); }

engine::Event<>& Localization::onLocalize() { return State().onLocalize; }

void Localize::SetKey(std::string k) {
  key = std::move(k);
  OnLocalize();
}

void Localize::OnLocalize() {
  Label* l = label.Get();
  if (!l) l = GetComponent<Label>();
  if (l && !key.empty()) l->SetText(Localization::Get(key));
}

void Localize::OnEnable() {
  Localization::onLocalize().Add([this] { OnLocalize(); }, this);
  OnLocalize();
}

void Localize::OnDisable() { Localization::onLocalize().RemoveAll(this); }

}  // namespace ui
