#pragma once
// An ordered key/value document: what the backend answers and what the models parse. Keys keep
// the order in which they were received; integers are told apart from reals; any value can be
// read as text. Reads never throw: a missing key or a value of another kind reads as empty.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/backend/ordered_object.h"

namespace backend {

using Json = nlohmann::basic_json<OrderedObject>;

// How deeply text from outside may nest arrays and objects. Nothing the game sends or answers
// comes near it; far deeper text is what an attacker sends to exhaust the stack of whatever
// walks the value afterwards (a copy, a comparison, the writer).
inline constexpr int kMaxJsonDepth = 64;

// Parses JSON text from outside (requests, replies, notices, signed data, frames): nothing, with
// the reason in `error` when given, for text that is not JSON or nests more deeply than
// `maxDepth` levels. The depth is checked while parsing, so a refused text is never built.
// Never throws.
std::optional<Json> ParseJson(std::string_view text, std::string* error = nullptr, int maxDepth = kMaxJsonDepth);

enum class JsonFileError { None, Unreadable, Malformed };
// Reads a whole file as JSON (any top level); nothing, with the reason, when the file cannot be
// read or is not JSON. Never throws.
std::optional<Json> ReadJsonFile(const std::filesystem::path& path, JsonFileError* error = nullptr);

// JSON text of a value. Bytes that are not UTF-8 in a text become the replacement character
// instead of an exception: texts reach here from players and from game code alike.
inline std::string SafeDump(const Json& j, int indent = -1) {
  return j.dump(indent, ' ', false, Json::error_handler_t::replace);
}

class Document {
 public:
  Document() : m_json(Json::object()) {}
  explicit Document(Json json) : m_json(json.is_object() ? std::move(json) : Json::object()) {}

  // Parses JSON text whose top level is an object (with ParseJson's depth limit); on failure
  // returns nothing and, when given, fills `error` with the reason.
  static std::optional<Document> Parse(std::string_view text, std::string* error = nullptr);
  std::string Dump() const { return SafeDump(m_json); }

  bool Has(std::string_view key) const { return Find(key) != nullptr; }
  bool IsNull(std::string_view key) const;
  bool IsInteger(std::string_view key) const;
  bool IsReal(std::string_view key) const;
  bool IsNumber(std::string_view key) const;
  bool IsText(std::string_view key) const;
  bool IsBool(std::string_view key) const;
  bool IsDocument(std::string_view key) const;
  bool IsList(std::string_view key) const;

  // Keys in the order received.
  std::vector<std::string> Keys() const;
  std::size_t Size() const { return m_json.size(); }
  bool Empty() const { return m_json.empty(); }

  // Any value as text: a text as it is, a number or boolean as its JSON text, a document or list
  // as JSON; nothing for a missing key or null.
  std::optional<std::string> GetText(std::string_view key) const;
  // An integer, or a real with no fraction; nothing otherwise (texts are not converted).
  std::optional<std::int64_t> GetInt(std::string_view key) const;
  std::optional<double> GetReal(std::string_view key) const;  // any number
  std::optional<bool> GetBool(std::string_view key) const;
  std::optional<Document> GetDocument(std::string_view key) const;
  // Lists: nothing when the key is missing, is not a list, or holds an element of another kind.
  std::optional<std::vector<Document>> GetDocumentList(std::string_view key) const;
  std::optional<std::vector<std::int64_t>> GetIntList(std::string_view key) const;
  std::optional<std::vector<double>> GetNumberList(std::string_view key) const;
  std::optional<std::vector<std::string>> GetTextList(std::string_view key) const;

  Document& Set(std::string_view key, Json value);
  Document& Set(std::string_view key, const Document& value) { return Set(key, value.m_json); }
  Document& Set(std::string_view key, const std::vector<Document>& list);
  bool Remove(std::string_view key);

  const Json& json() const { return m_json; }
  Json& json() { return m_json; }
  friend bool operator==(const Document& a, const Document& b) { return a.m_json == b.m_json; }

 private:
  const Json* Find(std::string_view key) const;
  Json m_json;
};

}  // namespace backend
