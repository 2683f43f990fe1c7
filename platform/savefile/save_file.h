#pragma once
// Tagged save files: one file holds many tags, one typed value under each.
//
//   savefile::SaveSettings settings{.path = dir + "/LocalSave.bytes", .tag = "comboPack"};
//   savefile::SaveFile::Save(settings, 3);
//   std::optional<std::int32_t> pack = savefile::SaveFile::Load<std::int32_t>(settings);
//
// Every call reads (and a write rewrites) the whole file; nothing is cached, so two callers that
// name the same file and tag always see one value.
//
// What reads as absent, so that a caller falls back to its default and loses nothing:
//  - a missing file or a tag that was never written (silently);
//  - a tag that holds another type than the one asked for (a logged warning; the value stays);
//  - a damaged file: truncated, checksum mismatch, unknown format. It is logged as an error and
//    moved aside to "<file>.corrupt-<n>" (never overwritten or deleted), so the next save starts a
//    fresh file beside the kept one.
// A write goes to a temporary file in the same folder, is flushed to the disk and then renamed
// over the old file, so a crash at any point leaves either the old file or the new one whole.
// Failures are logged and answered with false or absent; nothing is thrown.
//
// List and array of 32-bit integers share one stored type: in C++ both are a vector, and a value
// written as one reads back as the other.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/savefile/date_time.h"

namespace savefile {

// Which file, and which tag inside it.
struct SaveSettings {
  std::string path;
  std::string tag;
};

// The stored types, in the order of their codes in the file (see save_format.h).
using StoredValue = std::variant<bool, std::int32_t, std::int64_t, float, std::string, DateTime,
                                 std::vector<std::int32_t>, std::vector<std::string>>;

namespace detail {
template <class T, class V>
struct AlternativeIndex;
template <class T, class... A>
struct AlternativeIndex<T, std::variant<A...>> {
  static constexpr bool kFound = (std::is_same_v<T, A> || ...);
  static constexpr std::size_t Find() {
    std::size_t i = 0;
    ((std::is_same_v<T, A> ? false : (++i, true)) && ...);
    return i;
  }
  static constexpr std::size_t kIndex = Find();
};
}  // namespace detail

template <class T>
concept Storable = detail::AlternativeIndex<T, StoredValue>::kFound;

// The name of a stored type in messages: "bool", "int32", "int64", "float", "string",
// "date-time", "int32 list", "string list".
std::string_view StoredTypeName(std::size_t index);

class SaveFile {
 public:
  // Whether the file holds a value under the tag, of any type.
  static bool Exists(const SaveSettings& settings);
  static bool Exists(std::string_view path, std::string_view tag) { return Exists(Settings(path, tag)); }

  // The value under the tag, or nothing (see the header comment for when).
  template <Storable T>
  static std::optional<T> Load(const SaveSettings& settings);
  template <Storable T>
  static std::optional<T> Load(std::string_view path, std::string_view tag) {
    return Load<T>(Settings(path, tag));
  }

  // Stores the value under the tag, replacing what was there; the other tags are kept. False
  // (and logged) when the file could not be written: the old file is then untouched.
  template <Storable T>
  static bool Save(const SaveSettings& settings, const T& value) {
    return SaveValue(settings, StoredValue(std::in_place_type<T>, value));
  }
  static bool Save(const SaveSettings& settings, std::string_view text) {
    return SaveValue(settings, StoredValue(std::in_place_type<std::string>, text));
  }
  template <Storable T>
  static bool Save(std::string_view path, std::string_view tag, const T& value) {
    return Save(Settings(path, tag), value);
  }

  // Removes the tag; true when it is gone afterwards (also when it never was there).
  static bool Delete(const SaveSettings& settings);

  // The tags of the file in the order they were first written (empty for a missing or damaged
  // file).
  static std::vector<std::string> Tags(std::string_view path);

  // The untyped forms behind the templates.
  static std::optional<StoredValue> LoadValue(const SaveSettings& settings);
  static bool SaveValue(const SaveSettings& settings, StoredValue value);

 private:
  static SaveSettings Settings(std::string_view path, std::string_view tag) {
    return SaveSettings{std::string(path), std::string(tag)};
  }
  static void WarnTypeMismatch(const SaveSettings& settings, std::size_t stored, std::size_t asked);
};

template <Storable T>
std::optional<T> SaveFile::Load(const SaveSettings& settings) {
  std::optional<StoredValue> value = LoadValue(settings);
  if (!value) return std::nullopt;
  constexpr std::size_t kAsked = detail::AlternativeIndex<T, StoredValue>::kIndex;
  if (value->index() != kAsked) {
    WarnTypeMismatch(settings, value->index(), kAsked);
    return std::nullopt;
  }
  return std::get<kAsked>(std::move(*value));
}

}  // namespace savefile
