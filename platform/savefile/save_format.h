#pragma once
// The bytes of a save file (all numbers little-endian):
//
//   "ZSAV"            4 bytes, the magic
//   version           u16, 1
//   reserved          u16, 0
//   entry count       u32
//   entries           each: tag length u16 (at least 1), tag bytes (UTF-8),
//                           type code u8, payload length u32, payload
//   checksum          u32, CRC-32 (IEEE 802.3) of every byte before it
//
// Payloads by type code (the index of the alternative in StoredValue, plus one):
//   1 bool         1 byte, 0 or 1
//   2 int32        4 bytes
//   3 int64        8 bytes
//   4 float        4 bytes, the IEEE 754 bits
//   5 string       the bytes of the text
//   6 date-time    ticks i64 (0 to DateTime::kMaxTicks), then the kind u8 (0 to 2)
//   7 int32 list   count u32, then count values of 4 bytes
//   8 string list  count u32, then per string: length u32 and its bytes
//
// The checksum at the end catches a file cut short as well as flipped bytes; the payload length
// lets a reader check every entry's size before it reads a value. A file that fails any of the
// checks is rejected whole, since none of its values can be trusted.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/savefile/save_file.h"

namespace savefile::format {

inline constexpr std::uint16_t kVersion = 1;

struct Entry {
  std::string tag;
  StoredValue value;
};

// Entries in the order their tags were first written; tags are unique.
struct Document {
  std::vector<Entry> entries;

  Entry* Find(std::string_view tag);
  const Entry* Find(std::string_view tag) const;
  void Put(std::string_view tag, StoredValue value);
  bool Remove(std::string_view tag);
};

std::string Encode(const Document& document);

struct DecodeResult {
  std::optional<Document> document;
  std::string error;  // why the bytes were rejected, when they were
};
DecodeResult Decode(std::string_view bytes);

std::uint32_t Crc32(std::string_view bytes);

}  // namespace savefile::format
