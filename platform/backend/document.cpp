/*
 * Turns JSON text and files into Json values and gives typed access to the entries of a JSON
 * object. ParseJson feeds the text through a builder that counts nesting, and Document::Parse adds
 * the demand that the top level be an object; ReadJsonFile uses nlohmann's own parse and reports a
 * code instead of a text. The typed readers look their entry up through Find, and answer a missing
 * key or an unsuitable type with false or an empty optional, not an exception. Set and Remove
 * change the same m_json that those readers search.
 */
#include "platform/backend/document.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace backend {

std::optional<Json> ReadJsonFile(const std::filesystem::path& path, JsonFileError* error) {
  JsonFileError dummy;
  // A caller that does not care why it failed passes null; the local stands in, so the writes
  // below need no check.
  if (!error) error = &dummy;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = JsonFileError::Unreadable;
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions turned off, a syntax error comes back as a discarded value. An empty file ends
  // up here too, as Malformed rather than Unreadable.
  Json j = Json::parse(text.str(), nullptr, false);
  if (j.is_discarded()) {
    *error = JsonFileError::Malformed;
    return std::nullopt;
  }
  *error = JsonFileError::None;
  return j;
}

namespace {

// nlohmann's own builder, told to stop as soon as the text opens one level too many.
class DepthLimitedBuilder {
 public:
  using Builder = nlohmann::detail::json_sax_dom_parser<Json>;
  DepthLimitedBuilder(Json& result, int maxDepth) : m_builder(result, /*allow_exceptions=*/false), m_maxDepth(maxDepth) {}

  // Scalars open no level, so they go straight to the builder; a bare number at the top parses at
  // depth 0.
  bool null() { return m_builder.null(); }
  bool boolean(bool v) { return m_builder.boolean(v); }
  bool number_integer(Json::number_integer_t v) { return m_builder.number_integer(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return m_builder.number_unsigned(v); }
  bool number_float(Json::number_float_t v, const Json::string_t& s) { return m_builder.number_float(v, s); }
  bool string(Json::string_t& v) { return m_builder.string(v); }
  bool binary(Json::binary_t& v) { return m_builder.binary(v); }
  bool key(Json::string_t& v) { return m_builder.key(v); }
  bool start_object(std::size_t n) { return Deeper() && m_builder.start_object(n); }
  bool end_object() {
    // Closing gives the level back, so siblings do not add up: [[],[]] reaches depth 2, not 3.
    --m_depth;
    return m_builder.end_object();
  }
  bool start_array(std::size_t n) { return Deeper() && m_builder.start_array(n); }
  bool end_array() {
    --m_depth;
    return m_builder.end_array();
  }
  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) {
    m_malformed = true;
    return m_builder.parse_error(position, token, e);
  }

  bool tooDeep() const { return m_tooDeep; }
  bool malformed() const { return m_malformed || m_builder.is_errored(); }

 private:
  // Counts the level about to open. With a limit of 2, [[1]] passes, while the third bracket of
  // [[[1]]] makes the depth 3; the false returned ends the parse before the builder sees that
  // bracket.
  bool Deeper() {
    if (++m_depth <= m_maxDepth) return true;
    m_tooDeep = true;
    return false;
  }
  Builder m_builder;
  int m_maxDepth;
  int m_depth = 0;
  bool m_tooDeep = false;
  bool m_malformed = false;
};

}  // namespace

std::optional<Json> ParseJson(std::string_view text, std::string* error, int maxDepth) {
  Json result;
  DepthLimitedBuilder builder(result, maxDepth);
  // Strict means that anything but whitespace after the first value fails the parse.
  const bool complete = Json::sax_parse(text, &builder, nlohmann::json::input_format_t::json, /*strict=*/true);
  // Tested first because stopping at the limit also leaves the parse incomplete, and would
  // otherwise be reported as malformed JSON.
  if (builder.tooDeep()) {
    if (error) *error = "nested more deeply than " + std::to_string(maxDepth) + " levels";
    return std::nullopt;
  }
  if (!complete || builder.malformed()) {
    if (error) *error = "malformed JSON";
    return std::nullopt;
  }
  return result;
}

std::optional<Document> Document::Parse(std::string_view text, std::string* error) {
  auto j = ParseJson(text, error);
  if (!j) return std::nullopt;
  if (!j->is_object()) {
    if (error) *error = "the top level is not an object";
    return std::nullopt;
  }
  return Document(std::move(*j));
}

// The pointer leads into m_json, so it must not be kept across a change to the document. An entry
// holding null is found and gives a non-null pointer; only a missing key gives nullptr.
const Json* Document::Find(std::string_view key) const {
  auto it = m_json.find(key);
  return it == m_json.end() ? nullptr : &*it;
}

bool Document::IsNull(std::string_view key) const {
  auto* v = Find(key);
  return v && v->is_null();
}
// Goes by how the number is stored: 3.0 is a real here, although GetInt reads it as 3.
bool Document::IsInteger(std::string_view key) const {
  auto* v = Find(key);
  return v && v->is_number_integer();
}
bool Document::IsReal(std::string_view key) const {
  auto* v = Find(key);
  return v && v->is_number_float();
}
bool Document::IsNumber(std::string_view key) const {
  auto* v = Find(key);
  return v && v->is_number();
}
bool Document::IsText(std::string_view key) const {
  auto* v = Find(key);
  return v && v->is_string();
}
bool Document::IsBool(std::string_view key) const {
  auto* v = Find(key);
  return v && v->is_boolean();
}
bool Document::IsDocument(std::string_view key) const {
  auto* v = Find(key);
  return v && v->is_object();
}
bool Document::IsList(std::string_view key) const {
  auto* v = Find(key);
  return v && v->is_array();
}

std::vector<std::string> Document::Keys() const {
  std::vector<std::string> keys;
  for (auto it = m_json.begin(); it != m_json.end(); ++it) keys.push_back(it.key());
  return keys;
}

std::optional<std::string> Document::GetText(std::string_view key) const {
  auto* v = Find(key);
  // A null entry reads as missing, not as a text.
  if (!v || v->is_null()) return std::nullopt;
  if (v->is_string()) return v->get<std::string>();
  return SafeDump(*v);
}

std::optional<std::int64_t> Document::GetInt(std::string_view key) const {
  auto* v = Find(key);
  if (!v) return std::nullopt;
  if (v->is_number_integer()) return v->get<std::int64_t>();
  if (v->is_number_float()) {
    const double d = v->get<double>();
    // Whole reals are accepted: 3.0 gives 3, 3.5 gives nothing. The bound lies just under 2^63
    // (about 9.22e18), because casting a double outside the integer's range is undefined.
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.2e18) return static_cast<std::int64_t>(d);
  }
  return std::nullopt;
}

std::optional<double> Document::GetReal(std::string_view key) const {
  auto* v = Find(key);
  // Integers are taken as well, so 3 reads as 3.0.
  if (!v || !v->is_number()) return std::nullopt;
  return v->get<double>();
}

std::optional<bool> Document::GetBool(std::string_view key) const {
  auto* v = Find(key);
  if (!v || !v->is_boolean()) return std::nullopt;
  return v->get<bool>();
}

std::optional<Document> Document::GetDocument(std::string_view key) const {
  auto* v = Find(key);
  if (!v || !v->is_object()) return std::nullopt;
  return Document(*v);
}

std::optional<std::vector<Document>> Document::GetDocumentList(std::string_view key) const {
  auto* v = Find(key);
  if (!v || !v->is_array()) return std::nullopt;
  std::vector<Document> out;
  for (auto& e : *v) {
    // One element that is no object refuses the whole list, so a caller never gets a shortened
    // one. An empty array is still a result: an empty vector, not nullopt.
    if (!e.is_object()) return std::nullopt;
    out.emplace_back(e);
  }
  return out;
}

std::optional<std::vector<std::int64_t>> Document::GetIntList(std::string_view key) const {
  auto* v = Find(key);
  if (!v || !v->is_array()) return std::nullopt;
  std::vector<std::int64_t> out;
  for (auto& e : *v) {
    if (e.is_number_integer())
      out.push_back(e.get<std::int64_t>());
    else if (e.is_number_float() && e.get<double>() == std::floor(e.get<double>()))
      out.push_back(static_cast<std::int64_t>(e.get<double>()));
    else
      return std::nullopt;
  }
  return out;
}

std::optional<std::vector<double>> Document::GetNumberList(std::string_view key) const {
  auto* v = Find(key);
  if (!v || !v->is_array()) return std::nullopt;
  std::vector<double> out;
  for (auto& e : *v) {
    if (!e.is_number()) return std::nullopt;
    out.push_back(e.get<double>());
  }
  return out;
}

std::optional<std::vector<std::string>> Document::GetTextList(std::string_view key) const {
  auto* v = Find(key);
  if (!v || !v->is_array()) return std::nullopt;
  std::vector<std::string> out;
  // Unlike the other list readers this one refuses no element: what is not a string is dumped to
  // text, null included, so positions match the array.
  for (auto& e : *v) out.push_back(e.is_string() ? e.get<std::string>() : SafeDump(e));
  return out;
}

Document& Document::Set(std::string_view key, Json value) {
  // Adds the key or replaces its earlier value, whatever type that had.
  m_json[std::string(key)] = std::move(value);
  return *this;
}

Document& Document::Set(std::string_view key, const std::vector<Document>& list) {
  // Starting from an explicit array makes an empty list store as [], where a default Json would
  // store null.
  Json arr = Json::array();
  for (auto& d : list) arr.push_back(d.m_json);
  return Set(key, std::move(arr));
}

bool Document::Remove(std::string_view key) { return m_json.erase(std::string(key)) > 0; }

}  // namespace backend
