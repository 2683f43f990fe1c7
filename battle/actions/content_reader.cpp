/*
 * Reads typed values out of JSON content and keeps the first problem found, so a caller can read
 * many keys in a row and check once at the end. Each typed getter goes through Find, which yields
 * null once a problem is recorded; the getter then returns and leaves its output as it was, so
 * preset defaults survive. The free functions handle the files: ContentFiles lists them,
 * ReadContentFile parses one into an object, and ReadTemplateName checks its name against the
 * file's.
 */
#include "battle/actions/content_reader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace battle {

using backend::Json;

void ContentReader::Fail(std::string what) {
  if (m_problem.empty()) m_problem = std::move(what);
}

// Null stands for three cases: an absent key, a new fault or an earlier one. A key holding JSON
// null counts as found, so it fails the caller's type check even when optional. The pointer leads
// into `j` and lasts only as long as it does.
const Json* ContentReader::Find(const Json& j, std::string_view key, Need need) {
  if (!ok()) return nullptr;
  if (!j.is_object()) {
    Fail("it is not an object");
    return nullptr;
  }
  auto it = j.find(std::string(key));
  if (it == j.end()) {
    if (need == Need::Required) Fail("\"" + std::string(key) + "\" is missing");
    return nullptr;
  }
  return &*it;
}

void ContentReader::Unfit(std::string_view key, std::string_view expected) {
  Fail("\"" + std::string(key) + "\" is not " + std::string(expected));
}

namespace {

std::optional<std::int64_t> Whole(const Json& v) {
  if (v.is_number_integer()) return v.get<std::int64_t>();
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // Accepts 3.0 as 3 and refuses 3.5. The bound stays below 2^53, about 9.007e15, up to which a
    // double holds whole numbers exactly, so the cast loses nothing.
    if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 9e15) return static_cast<std::int64_t>(d);
  }
  return std::nullopt;
}

}  // namespace

void ContentReader::Int(const Json& j, std::string_view key, int& out, Need need, int min, int max) {
  const Json* v = Find(j, key, need);
  if (!v) return;
  auto n = Whole(*v);
  if (!n) return Unfit(key, "a whole number");
  // Compared in 64 bits before narrowing: 3000000000 is refused here instead of wrapping into an
  // int.
  if (*n < min || *n > max)
    return Unfit(key, "within " + std::to_string(min) + " and " + std::to_string(max));
  out = static_cast<int>(*n);
}

void ContentReader::Float(const Json& j, std::string_view key, float& out, Need need, float min) {
  const Json* v = Find(j, key, need);
  if (!v) return;
  if (!v->is_number()) return Unfit(key, "a number");
  const double d = v->get<double>();
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return Unfit(key, "a finite number");
  // Compared in single precision because `min` is a float: 0.1f is slightly above the double 0.1,
  // so comparing doubles would refuse a 0.1 that equals the bound.
  if (static_cast<float>(d) < min) {
    char bound[32];
    std::snprintf(bound, sizeof bound, "%g", static_cast<double>(min));
    return Unfit(key, std::string("at least ") + bound);
  }
  out = static_cast<float>(d);
}

void ContentReader::Bool(const Json& j, std::string_view key, bool& out, Need need) {
  const Json* v = Find(j, key, need);
  if (!v) return;
  if (!v->is_boolean()) return Unfit(key, "true or false");
  out = v->get<bool>();
}

void ContentReader::Text(const Json& j, std::string_view key, std::string& out, Need need) {
  const Json* v = Find(j, key, need);
  if (!v) return;
  if (!v->is_string()) return Unfit(key, "a text");
  out = v->get<std::string>();
}

void ContentReader::TextList(const Json& j, std::string_view key, std::vector<std::string>& out, Need need) {
  const Json* v = Find(j, key, need);
  if (!v) return;
  if (!v->is_array()) return Unfit(key, "a list of texts");
  // Built aside, so a bad element leaves `out` untouched and a good list replaces it rather than
  // adding to it.
  std::vector<std::string> list;
  for (const Json& e : *v) {
    if (!e.is_string()) return Unfit(key, "a list of texts");
    list.push_back(e.get<std::string>());
  }
  out = std::move(list);
}

void ContentReader::IntList(const Json& j, std::string_view key, std::vector<int>& out, Need need, int min, int max) {
  const Json* v = Find(j, key, need);
  if (!v) return;
  if (!v->is_array()) return Unfit(key, "a list of whole numbers");
  std::vector<int> list;
  for (const Json& e : *v) {
    auto n = Whole(e);
    if (!n || *n < min || *n > max)
      return Unfit(key, "a list of whole numbers within " + std::to_string(min) + " and " + std::to_string(max));
    list.push_back(static_cast<int>(*n));
  }
  out = std::move(list);
}

const Json* ContentReader::Object(const Json& j, std::string_view key, Need need) {
  const Json* v = Find(j, key, need);
  if (!v) return nullptr;
  if (!v->is_object()) {
    Unfit(key, "an object");
    return nullptr;
  }
  return v;
}

const Json* ContentReader::List(const Json& j, std::string_view key, Need need) {
  const Json* v = Find(j, key, need);
  if (!v) return nullptr;
  if (!v->is_array()) {
    Unfit(key, "a list");
    return nullptr;
  }
  return v;
}

namespace fs = std::filesystem;

std::vector<fs::path> ContentFiles(const fs::path& folder) {
  std::vector<fs::path> out;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return out;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file(ec) || name.starts_with("_") || entry.path().extension() != ".json") continue;
    out.push_back(entry.path());
  }
  // Directory iteration has no specified order; sorting gives the same order on each run.
  std::sort(out.begin(), out.end());
  return out;
}

// `why` is written on failure without a null check, so callers must pass a string.
std::optional<Json> ReadContentFile(const fs::path& file, std::string* why) {
  backend::JsonFileError error = backend::JsonFileError::None;
  auto j = backend::ReadJsonFile(file, &error);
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

void ReadTemplateName(ContentReader& r, const Json& j, const fs::path& file, std::string& name) {
  r.Text(j, "name", name, ContentReader::Need::Required);
  if (!r.ok()) return;
  // "Fireball2" passes; "fireball", "Fire_ball" and an empty name fail. The empty test comes first
  // because name[0] is read next.
  const bool wellFormed = !name.empty() && std::isupper(static_cast<unsigned char>(name[0])) &&
                          std::all_of(name.begin(), name.end(), [](char c) {
                            return std::isalnum(static_cast<unsigned char>(c)) != 0;
                          });
  if (!wellFormed) return r.Fail("its \"name\" \"" + name + "\" is not a template name");
  if (name != file.stem().string()) r.Fail("its \"name\" \"" + name + "\" does not match its file name");
}

}  // namespace battle
