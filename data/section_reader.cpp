/*
 * Turns entries of a JSON document into typed values, or into nothing plus a logged error. A read
 * finds its entry, checks type and range, and reports through Missing or Unfit, which both build
 * their line with Fail. The 32-bit integer reads share two converters: one rejects fractions, the
 * other cuts them off. Lists of plain values apply such checks to each element in turn, and the
 * optional reads answer the fallback for an absent entry and otherwise defer to the required read.
 */
#include "data/section_reader.h"

#include <cmath>
#include <limits>

#include "platform/engine/log.h"

namespace Game::Backend::DataModels {
namespace {

// Both limits are exact as doubles, since a double holds every whole number up to 2^53, so
// comparing against them loses nothing.
constexpr double kIntMin = static_cast<double>(std::numeric_limits<std::int32_t>::min());
constexpr double kIntMax = static_cast<double>(std::numeric_limits<std::int32_t>::max());

// Accepts 3 and 3.0 but neither 3.5 nor the text "3". Unsigned, signed and real values are each
// checked in their own wide type, because a narrowing cast done first would turn 4294967297 into 1
// and let it pass.
std::optional<std::int32_t> WholeNumber(const backend::Json& v) {
  if (v.is_number_integer()) {
    if (v.is_number_unsigned()) {
      const auto u = v.get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return std::nullopt;
      return static_cast<std::int32_t>(u);
    }
    const auto i = v.get<std::int64_t>();
    if (i < std::numeric_limits<std::int32_t>::min() || i > std::numeric_limits<std::int32_t>::max())
      return std::nullopt;
    return static_cast<std::int32_t>(i);
  }
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // The range test must precede the cast: converting a double outside the target's range is
    // undefined in C++.
    if (!std::isfinite(d) || d != std::floor(d) || d < kIntMin || d > kIntMax) return std::nullopt;
    return static_cast<std::int32_t>(d);
  }
  return std::nullopt;
}

std::optional<std::int32_t> TruncatedNumber(const backend::Json& v) {
  if (!v.is_number()) return std::nullopt;
  if (v.is_number_integer()) return WholeNumber(v);
  // Cut before the range test, so 2147483647.9 gives 2147483647 while 2147483648.0 is refused;
  // -2.7 gives -2.
  const double d = std::trunc(v.get<double>());
  if (!std::isfinite(d) || d < kIntMin || d > kIntMax) return std::nullopt;
  return static_cast<std::int32_t>(d);
}

// The pointer leads into the document's own JSON, so it must not be used after the document is
// gone. An entry that holds JSON null is found as well, so Int, for one, calls it unfit and not
// missing.
const backend::Json* Entry(const backend::Document& d, std::string_view key) {
  const auto& j = d.json();
  auto it = j.find(key);
  return it == j.end() ? nullptr : &*it;
}

}  // namespace

std::optional<savefile::TimeSpan> TimeSpanFromSeconds(double seconds) {
  if (!std::isfinite(seconds)) return std::nullopt;
  // Rounded to the nearest tick, since a fraction like 0.1 has no exact binary form and truncation
  // could lose a tick. A product too large for a double becomes infinite and fails the range test
  // below.
  const double ticks = std::round(seconds * static_cast<double>(savefile::DateTime::kTicksPerSecond));
  // Anything beyond the calendar's whole range is no interval the game can use.
  if (std::fabs(ticks) > static_cast<double>(savefile::DateTime::kMaxTicks)) return std::nullopt;
  return savefile::TimeSpan(static_cast<std::int64_t>(ticks));
}

void SectionReader::Fail(std::string_view what) const {
  std::string line = m_model;
  line += ": ";
  line += what;
  line += " in section \"";
  line += m_section;
  line += "\"";
  engine::Log::Error(line);
}

void SectionReader::Missing(std::string_view key) const {
  Fail("missing required entry \"" + std::string(key) + "\"");
}

void SectionReader::Unfit(std::string_view key, std::string_view expected) const {
  Fail("entry \"" + std::string(key) + "\" is not " + std::string(expected));
}

std::optional<backend::Document> SectionReader::Section(const backend::Document& data, std::string_view key) const {
  // Logs directly with the key instead of using Fail, which would add the reader's section label.
  // A present entry that is no record gets the same message, whereas Record tells the two cases
  // apart.
  auto section = data.GetDocument(key);
  if (!section) {
    engine::Log::Error(m_model + ": missing section \"" + std::string(key) + "\"");
    return std::nullopt;
  }
  return section;
}

std::optional<std::int32_t> SectionReader::Int(const backend::Document& d, std::string_view key) const {
  const auto* v = Entry(d, key);
  // The comma operator logs first and then yields the empty result; the reads below use the same
  // form.
  if (!v) return Missing(key), std::nullopt;
  auto n = WholeNumber(*v);
  if (!n) Unfit(key, "a whole number of 32 bits");
  return n;
}

std::optional<std::int32_t> SectionReader::Truncated(const backend::Document& d, std::string_view key) const {
  const auto* v = Entry(d, key);
  if (!v) return Missing(key), std::nullopt;
  auto n = TruncatedNumber(*v);
  if (!n) Unfit(key, "a number within 32 bits");
  return n;
}

std::optional<double> SectionReader::Real(const backend::Document& d, std::string_view key) const {
  const auto* v = Entry(d, key);
  if (!v) return Missing(key), std::nullopt;
  if (!v->is_number() || !std::isfinite(v->get<double>())) return Unfit(key, "a number"), std::nullopt;
  return v->get<double>();
}

std::optional<float> SectionReader::Float(const backend::Document& d, std::string_view key) const {
  auto r = Real(d, key);
  if (!r) return std::nullopt;
  return static_cast<float>(*r);
}

std::optional<bool> SectionReader::Bool(const backend::Document& d, std::string_view key) const {
  const auto* v = Entry(d, key);
  if (!v) return Missing(key), std::nullopt;
  if (!v->is_boolean()) return Unfit(key, "a boolean"), std::nullopt;
  return v->get<bool>();
}

std::optional<std::string> SectionReader::Text(const backend::Document& d, std::string_view key) const {
  auto t = d.GetText(key);
  if (!t) Missing(key);
  return t;
}

std::optional<savefile::DateTime> SectionReader::Date(const backend::Document& d, std::string_view key) const {
  const auto* v = Entry(d, key);
  if (!v) return Missing(key), std::nullopt;
  if (!v->is_string()) return Unfit(key, "a date text"), std::nullopt;
  auto parsed = savefile::DateTime::Parse(v->get<std::string>());
  if (!parsed) return Unfit(key, "a date text"), std::nullopt;
  return parsed->ToUniversalTime();
}

std::optional<savefile::TimeSpan> SectionReader::Seconds(const backend::Document& d, std::string_view key) const {
  auto r = Real(d, key);
  if (!r) return std::nullopt;
  auto span = TimeSpanFromSeconds(*r);
  if (!span) Unfit(key, "an interval within range");
  return span;
}

std::optional<savefile::TimeSpan> SectionReader::Days(const backend::Document& d, std::string_view key) const {
  auto r = Real(d, key);
  if (!r) return std::nullopt;
  // Half a day, 0.5, becomes 43200 seconds. If this product overflows to infinity, the isfinite
  // test in TimeSpanFromSeconds refuses it.
  auto span = TimeSpanFromSeconds(*r * 86400.0);
  if (!span) Unfit(key, "an interval within range");
  return span;
}

std::optional<backend::Document> SectionReader::Record(const backend::Document& d, std::string_view key) const {
  if (!d.Has(key)) return Missing(key), std::nullopt;
  auto r = d.GetDocument(key);
  if (!r) Unfit(key, "a record");
  return r;
}

std::optional<std::vector<backend::Document>> SectionReader::Records(const backend::Document& d,
                                                                     std::string_view key) const {
  if (!d.Has(key)) return Missing(key), std::nullopt;
  auto r = d.GetDocumentList(key);
  if (!r) Unfit(key, "a list of records");
  return r;
}

std::optional<std::vector<std::int32_t>> SectionReader::IntList(const backend::Document& d,
                                                                std::string_view key) const {
  const auto* v = Entry(d, key);
  if (!v) return Missing(key), std::nullopt;
  if (!v->is_array()) return Unfit(key, "a list of whole numbers"), std::nullopt;
  std::vector<std::int32_t> out;
  // An empty array gives an empty list, which still counts as a successful read. One bad element
  // drops the whole list, so a returned list has the array's length and its indexes match.
  for (const auto& e : *v) {
    auto n = WholeNumber(e);
    if (!n) return Unfit(key, "a list of whole numbers of 32 bits"), std::nullopt;
    out.push_back(*n);
  }
  return out;
}

std::optional<std::vector<std::int32_t>> SectionReader::TruncatedList(const backend::Document& d,
                                                                      std::string_view key) const {
  const auto* v = Entry(d, key);
  if (!v) return Missing(key), std::nullopt;
  if (!v->is_array()) return Unfit(key, "a list of numbers"), std::nullopt;
  std::vector<std::int32_t> out;
  for (const auto& e : *v) {
    // Elements 1.9 and -1.9 become 1 and -1 here, where IntList would refuse the list.
    auto n = TruncatedNumber(e);
    if (!n) return Unfit(key, "a list of numbers within 32 bits"), std::nullopt;
    out.push_back(*n);
  }
  return out;
}

std::optional<std::vector<std::string>> SectionReader::TextList(const backend::Document& d,
                                                                std::string_view key) const {
  const auto* v = Entry(d, key);
  if (!v) return Missing(key), std::nullopt;
  if (!v->is_array()) return Unfit(key, "a list of texts"), std::nullopt;
  std::vector<std::string> out;
  for (const auto& e : *v) {
    if (!e.is_string()) return Unfit(key, "a list of texts"), std::nullopt;
    out.push_back(e.get<std::string>());
  }
  return out;
}

std::optional<std::vector<bool>> SectionReader::BoolList(const backend::Document& d, std::string_view key) const {
  const auto* v = Entry(d, key);
  if (!v) return Missing(key), std::nullopt;
  if (!v->is_array()) return Unfit(key, "a list of booleans"), std::nullopt;
  std::vector<bool> out;
  for (const auto& e : *v) {
    if (!e.is_boolean()) return Unfit(key, "a list of booleans"), std::nullopt;
    out.push_back(e.get<bool>());
  }
  return out;
}

std::optional<std::int32_t> SectionReader::IntOr(const backend::Document& d, std::string_view key,
                                                 std::int32_t fallback) const {
  // The fallback covers absence alone: an entry holding the text "5" still logs an error and
  // answers nothing, so callers must test the result even though they gave a fallback.
  if (!d.Has(key)) return fallback;
  return Int(d, key);
}

std::optional<bool> SectionReader::BoolOr(const backend::Document& d, std::string_view key, bool fallback) const {
  if (!d.Has(key)) return fallback;
  return Bool(d, key);
}

std::optional<std::string> SectionReader::TextOr(const backend::Document& d, std::string_view key,
                                                 std::string fallback) const {
  if (!d.Has(key)) return fallback;
  return Text(d, key);
}

}  // namespace Game::Backend::DataModels
