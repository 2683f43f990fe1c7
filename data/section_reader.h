#pragma once
// Reading a section of the player's document by the models' one rule: a missing or ill-typed
// required entry stops the parse with a logged error (what was assigned before it keeps its new
// value), and an optional entry that is absent leaves the member alone. Every read names the model
// and the section in its error, so a malformed reply is found in the log by its model.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend/document.h"
#include "platform/savefile/date_time.h"

namespace Game::Backend::DataModels {

class SectionReader {
 public:
  // `model` and `section` only label the errors.
  SectionReader(std::string_view model, std::string_view section) : m_model(model), m_section(section) {}

  // The child document of `data` under `key`; logs an error when it is missing.
  std::optional<backend::Document> Section(const backend::Document& data, std::string_view key) const;

  // Required reads: each logs an error and answers nothing when the entry is missing or unfit.
  // A whole number that fits in 32 bits (an integral real counts).
  std::optional<std::int32_t> Int(const backend::Document& d, std::string_view key) const;
  // Any finite number, truncated toward zero, that fits in 32 bits.
  std::optional<std::int32_t> Truncated(const backend::Document& d, std::string_view key) const;
  std::optional<float> Float(const backend::Document& d, std::string_view key) const;
  std::optional<double> Real(const backend::Document& d, std::string_view key) const;
  std::optional<bool> Bool(const backend::Document& d, std::string_view key) const;
  // Any value as text.
  std::optional<std::string> Text(const backend::Document& d, std::string_view key) const;
  // A date text, read on the local clock when it has no zone designator, answered in UTC.
  std::optional<savefile::DateTime> Date(const backend::Document& d, std::string_view key) const;
  // A number of seconds (or of days), possibly fractional, as a time span.
  std::optional<savefile::TimeSpan> Seconds(const backend::Document& d, std::string_view key) const;
  std::optional<savefile::TimeSpan> Days(const backend::Document& d, std::string_view key) const;
  std::optional<backend::Document> Record(const backend::Document& d, std::string_view key) const;
  std::optional<std::vector<backend::Document>> Records(const backend::Document& d, std::string_view key) const;
  // A list of whole numbers that fit in 32 bits.
  std::optional<std::vector<std::int32_t>> IntList(const backend::Document& d, std::string_view key) const;
  // A list of finite numbers, each truncated toward zero to 32 bits.
  std::optional<std::vector<std::int32_t>> TruncatedList(const backend::Document& d, std::string_view key) const;
  std::optional<std::vector<std::string>> TextList(const backend::Document& d, std::string_view key) const;
  std::optional<std::vector<bool>> BoolList(const backend::Document& d, std::string_view key) const;

  // Optional reads: absent answers `fallback`; present but unfit is an error like a required read.
  std::optional<std::int32_t> IntOr(const backend::Document& d, std::string_view key, std::int32_t fallback) const;
  std::optional<bool> BoolOr(const backend::Document& d, std::string_view key, bool fallback) const;
  std::optional<std::string> TextOr(const backend::Document& d, std::string_view key, std::string fallback) const;

  // Logs "<model>: <what> in section \"<section>\"" as an error.
  void Fail(std::string_view what) const;

 private:
  void Missing(std::string_view key) const;
  void Unfit(std::string_view key, std::string_view expected) const;
  std::string m_model;
  std::string m_section;
};

// Seconds as a time span, or nothing for a value that is not finite or does not fit.
std::optional<savefile::TimeSpan> TimeSpanFromSeconds(double seconds);

}  // namespace Game::Backend::DataModels
