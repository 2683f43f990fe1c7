#pragma once
// Reading the battle's content descriptions (actions, conditions, equipment) by one rule: a
// required key that is missing, or any key whose value is of the wrong kind or out of range,
// is a problem; an optional key that is absent leaves its member as it is. The first problem is
// kept, worded with the place it was found, and every later read does nothing, so a caller reads
// all it needs and then asks once whether the description was sound.

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "battle/definitions/enums.h"
#include "platform/backend/document.h"

namespace battle {

class ContentReader {
 public:
  enum class Need { Optional, Required };

  bool ok() const { return m_problem.empty(); }
  // The first problem, e.g. "\"duration\" is not a whole number"; empty when there is none.
  const std::string& problem() const { return m_problem; }
  // Records a problem of the caller's own (the first one wins).
  void Fail(std::string what);

  // `j` must be a JSON object; the reads look up `key` in it.
  void Int(const backend::Json& j, std::string_view key, int& out, Need need,
           int min = std::numeric_limits<int>::min(), int max = std::numeric_limits<int>::max());
  // Any finite number (a whole number too), at least `min`.
  void Float(const backend::Json& j, std::string_view key, float& out, Need need,
             float min = -std::numeric_limits<float>::max());
  void Bool(const backend::Json& j, std::string_view key, bool& out, Need need);
  void Text(const backend::Json& j, std::string_view key, std::string& out, Need need);
  void TextList(const backend::Json& j, std::string_view key, std::vector<std::string>& out, Need need);
  void IntList(const backend::Json& j, std::string_view key, std::vector<int>& out, Need need,
               int min = std::numeric_limits<int>::min(), int max = std::numeric_limits<int>::max());
  // A member name of the enumeration, matched with letter case.
  template <class E>
  void Enum(const backend::Json& j, std::string_view key, E& out, Need need) {
    const backend::Json* v = Find(j, key, need);
    if (!v) return;
    std::optional<E> e = v->is_string() ? EnumFromName<E>(v->get<std::string>()) : std::nullopt;
    if (!e) return Unfit(key, "a member name");
    out = *e;
  }
  // A list of member names of the enumeration.
  template <class E>
  void EnumList(const backend::Json& j, std::string_view key, std::vector<E>& out, Need need) {
    const backend::Json* v = Find(j, key, need);
    if (!v) return;
    if (!v->is_array()) return Unfit(key, "a list of member names");
    std::vector<E> list;
    for (const backend::Json& entry : *v) {
      std::optional<E> e = entry.is_string() ? EnumFromName<E>(entry.get<std::string>()) : std::nullopt;
      if (!e) return Unfit(key, "a list of member names");
      list.push_back(*e);
    }
    out = std::move(list);
  }
  // The object or list under `key`, or null (with a problem when it is required or of the wrong kind).
  const backend::Json* Object(const backend::Json& j, std::string_view key, Need need);
  const backend::Json* List(const backend::Json& j, std::string_view key, Need need);

 private:
  const backend::Json* Find(const backend::Json& j, std::string_view key, Need need);
  void Unfit(std::string_view key, std::string_view expected);
  std::string m_problem;
};

// The content files of a folder, in name order: its ".json" files, leaving out those whose names
// begin with "_" (the schemas). A missing folder has none.
std::vector<std::filesystem::path> ContentFiles(const std::filesystem::path& folder);

// A content file whose top level is an object, or nothing with the reason.
std::optional<backend::Json> ReadContentFile(const std::filesystem::path& file, std::string* why);

// Reads a file's "name", which must be its file name without the extension and a template
// name: a capital letter, then letters and digits.
void ReadTemplateName(ContentReader& r, const backend::Json& j, const std::filesystem::path& file, std::string& name);

}  // namespace battle
