/*
 * Keeps the typed preferences of the current world in memory and mirrors them to a text file under
 * its data path. The file is read once, on the first lookup, set or delete, and a call that
 * changes something writes the whole file again through files::WriteAtomically. A getter answers
 * its fallback when the stored type letter is not the one it asks for.
 */
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/engine/world_internals.h"
#include "platform/files/atomic_file.h"

namespace engine {

namespace {
World::Internals& In() { return World::Current().internals(); }


// One line per key: type letter, tab, escaped key, tab, escaped value.
std::string Escape(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '\\') out += "\\\\";
    else if (c == '\t') out += "\\t";
    else if (c == '\n') out += "\\n";
    else out.push_back(c);
  }
  return out;
}

std::string Unescape(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A lone backslash at the very end has nothing to escape and is kept. Otherwise the next
    // character decides, and one that is neither t nor n stands for itself, which covers the
    // escaped backslash.
    if (s[i] == '\\' && i + 1 < s.size()) {
      char n = s[++i];
      out.push_back(n == 't' ? '\t' : n == 'n' ? '\n' : n);
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

PrefValue* Find(std::string_view key) {
  auto& in = In();
  in.LoadPrefs();
  auto it = in.prefs.find(key);
  return it == in.prefs.end() ? nullptr : &it->second;
}

void Set(std::string_view key, char type, std::string text) {
  auto& in = In();
  in.LoadPrefs();
  // A key has one entry whatever its type, so setting a string over an int makes GetInt answer its
  // fallback.
  in.prefs[std::string(key)] = PrefValue{type, std::move(text)};
  in.SavePrefs();
}
}  // namespace

void World::Internals::LoadPrefs() {
  if (prefsLoaded) return;
  // Set before the file is opened, so a missing file counts as loaded and empty and is not looked
  // for again.
  prefsLoaded = true;
  std::ifstream f(dataPath + "/prefs.txt");
  if (!f) return;
  std::string line;
  int lineNo = 0;
  while (std::getline(f, line)) {
    ++lineNo;
    const auto t1 = line.find('\t');
    const auto t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
    if (t1 != 1 || t2 == std::string::npos || (line[0] != 'i' && line[0] != 'f' && line[0] != 's')) {
      Log::Error("Preferences: line " + std::to_string(lineNo) + " is malformed and was skipped");
      continue;
    }
    // For "i", tab, "lives", tab, "3" the tabs are at 1 and 7, so the key is the 5 characters from
    // 2 and the value starts at 8. Of two lines with the same key the later wins.
    prefs[Unescape(line.substr(t1 + 1, t2 - t1 - 1))] = PrefValue{line[0], Unescape(line.substr(t2 + 1))};
  }
}

void World::Internals::SavePrefs() {
  const std::string path = dataPath + "/prefs.txt";
  std::string text;
  for (auto& [k, v] : prefs) {
    text += v.type;
    text += '\t' + Escape(k) + '\t' + Escape(v.text) + '\n';
  }
  std::string error;
  if (!files::WriteAtomically(path, text, &error)) Log::Error("Preferences could not be saved to " + path + ": " + error);
}

bool PlayerPrefs::HasKey(std::string_view key) { return Find(key) != nullptr; }

int PlayerPrefs::GetInt(std::string_view key, int fallback) {
  auto* v = Find(key);
  if (!v || v->type != 'i') return fallback;
  try {
    return std::stoi(v->text);
  } catch (...) {
    return fallback;
  }
}

float PlayerPrefs::GetFloat(std::string_view key, float fallback) {
  auto* v = Find(key);
  if (!v || v->type != 'f') return fallback;
  try {
    return std::stof(v->text);
  } catch (...) {
    return fallback;
  }
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view fallback) {
  auto* v = Find(key);
  if (!v || v->type != 's') return std::string(fallback);
  return v->text;
}

void PlayerPrefs::SetInt(std::string_view key, int value) { Set(key, 'i', std::to_string(value)); }

void PlayerPrefs::SetFloat(std::string_view key, float value) {
  char buf[32];
  // Nine significant digits are enough for a float to read back as the same value.
  std::snprintf(buf, sizeof buf, "%.9g", value);
  Set(key, 'f', buf);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  Set(key, 's', std::string(value));
}

void PlayerPrefs::DeleteKey(std::string_view key) {
  auto& in = In();
  in.LoadPrefs();
  if (auto it = in.prefs.find(key); it != in.prefs.end()) {
    in.prefs.erase(it);
    in.SavePrefs();
  }
}

void PlayerPrefs::DeleteAll() {
  auto& in = In();
  in.LoadPrefs();
  in.prefs.clear();
  in.SavePrefs();
}

void PlayerPrefs::Save() { In().SavePrefs(); }

}  // namespace engine
