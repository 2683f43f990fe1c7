/*
 * Converts a Document to the bytes of a save file and back. Encode appends header, entries and
 * checksum through a Writer; Decode checks size, magic, checksum and version in that order, then
 * walks the entries with a Reader and hands each payload to DecodeValue. The two directions meet
 * in the type code, which is the index of the StoredValue alternative plus one, so EncodeValue,
 * DecodeValue and the order of those alternatives must change together. Decoding stops at the
 * first problem and returns its reason as text, without a partial document.
 */
#include "platform/savefile/save_format.h"

#include <array>
#include <bit>
#include <cstring>
#include <type_traits>

namespace savefile::format {
namespace {

constexpr std::string_view kMagic = "ZSAV";
// Magic 4, version 2, reserved 2 and entry count 4 make 12 bytes.
constexpr std::size_t kHeaderSize = 12;
constexpr std::size_t kChecksumSize = 4;

// Each slot holds the CRC remainder of one byte value: eight shifts right, folding in the
// reflected polynomial whenever a 1 drops out. For i = 128, seven shifts leave 1, and the eighth
// gives 0xEDB88320.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

// Builds the output in one growing string. Numbers are split by shifting, so the result does not
// depend on the machine's byte order.
class Writer {
 public:
  void U8(std::uint8_t v) { m_out.push_back(static_cast<char>(v)); }
  void U16(std::uint16_t v) { Little(v); }
  void U32(std::uint32_t v) { Little(v); }
  void I64(std::int64_t v) { Little(static_cast<std::uint64_t>(v)); }
  void Bytes(std::string_view bytes) { m_out.append(bytes); }
  std::size_t Size() const { return m_out.size(); }
  // Writes a u32 at an earlier position (a length known only after its payload).
  void PatchU32(std::size_t at, std::uint32_t v) {
    // Overwrites in place and never grows the buffer, so the four bytes must have been written
    // already.
    for (int i = 0; i < 4; ++i) m_out[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  }
  // Gives the buffer away, so it has to be the last call on a writer.
  std::string Take() { return std::move(m_out); }
  const std::string& Peek() const { return m_out; }

 private:
  template <class U>
  void Little(U v) {
    // The lowest byte goes first: a u16 of 0x1234 becomes 34 12.
    for (std::size_t i = 0; i < sizeof(U); ++i) m_out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  }
  std::string m_out;
};

// A cursor over bytes it does not own. A read that does not fit returns false and leaves the
// position where it was, so m_pos never passes the end and Left() cannot wrap.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : m_bytes(bytes) {}
  std::size_t Left() const { return m_bytes.size() - m_pos; }
  bool U8(std::uint8_t& v) { return Little(v); }
  bool U16(std::uint16_t& v) { return Little(v); }
  bool U32(std::uint32_t& v) { return Little(v); }
  bool I64(std::int64_t& v) {
    std::uint64_t u = 0;
    if (!Little(u)) return false;
    v = static_cast<std::int64_t>(u);
    return true;
  }
  bool Bytes(std::size_t n, std::string_view& out) {
    // Compares with what is left instead of adding n to m_pos, so a huge length from the file
    // cannot overflow the test.
    if (Left() < n) return false;
    // The result points into the source bytes and is valid only as long as they are.
    out = m_bytes.substr(m_pos, n);
    m_pos += n;
    return true;
  }

 private:
  template <class U>
  bool Little(U& v) {
    if (Left() < sizeof(U)) return false;
    v = 0;
    // Goes through unsigned char because plain char may be signed: a byte of 0xFF would otherwise
    // spread ones over the higher bytes.
    for (std::size_t i = 0; i < sizeof(U); ++i)
      v |= static_cast<U>(static_cast<U>(static_cast<unsigned char>(m_bytes[m_pos + i])) << (8 * i));
    m_pos += sizeof(U);
    return true;
  }
  std::string_view m_bytes;
  std::size_t m_pos = 0;
};

// Writes the payload only; Encode puts the type code and length in front of it.
void EncodeValue(Writer& w, const StoredValue& value) {
  std::visit(
      [&w](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, bool>) {
          w.U8(v ? 1 : 0);
        } else if constexpr (std::is_same_v<V, std::int32_t>) {
          w.U32(static_cast<std::uint32_t>(v));
        } else if constexpr (std::is_same_v<V, std::int64_t>) {
          w.I64(v);
        } else if constexpr (std::is_same_v<V, float>) {
          // Stores the exact bits, so negative zero and NaN patterns are not altered by a numeric
          // conversion.
          w.U32(std::bit_cast<std::uint32_t>(v));
        } else if constexpr (std::is_same_v<V, std::string>) {
          // Needs no length of its own, since the text fills the whole payload.
          w.Bytes(v);
        } else if constexpr (std::is_same_v<V, DateTime>) {
          w.I64(v.Ticks());
          w.U8(static_cast<std::uint8_t>(v.Kind()));
        } else if constexpr (std::is_same_v<V, std::vector<std::int32_t>>) {
          w.U32(static_cast<std::uint32_t>(v.size()));
          for (std::int32_t x : v) w.U32(static_cast<std::uint32_t>(x));
        } else if constexpr (std::is_same_v<V, std::vector<std::string>>) {
          w.U32(static_cast<std::uint32_t>(v.size()));
          for (const std::string& s : v) {
            w.U32(static_cast<std::uint32_t>(s.size()));
            w.Bytes(s);
          }
        } else {
          // The condition depends on V, so it fires only when an alternative without a branch
          // above is compiled.
          static_assert(sizeof(V) == 0, "every stored type needs an encoding");
        }
      },
      value);
}

// Reads one payload, which must be used up exactly.
std::optional<StoredValue> DecodeValue(std::uint8_t code, std::string_view payload) {
  Reader r(payload);
  std::optional<StoredValue> out;
  switch (code) {
    case 1: {
      std::uint8_t b = 0;
      // Other byte values are refused rather than read as true. Naming the alternative keeps the
      // variant from choosing one by conversion.
      if (r.U8(b) && b <= 1) out = StoredValue(std::in_place_type<bool>, b == 1);
      break;
    }
    case 2: {
      std::uint32_t u = 0;
      if (r.U32(u)) out = StoredValue(std::in_place_type<std::int32_t>, static_cast<std::int32_t>(u));
      break;
    }
    case 3: {
      std::int64_t v = 0;
      if (r.I64(v)) out = StoredValue(std::in_place_type<std::int64_t>, v);
      break;
    }
    case 4: {
      std::uint32_t u = 0;
      if (r.U32(u)) out = StoredValue(std::in_place_type<float>, std::bit_cast<float>(u));
      break;
    }
    case 5: {
      std::string_view text;
      // Asks for exactly what is left, so it cannot fail; an empty payload is an empty string.
      r.Bytes(r.Left(), text);
      out = StoredValue(std::in_place_type<std::string>, text);
      break;
    }
    case 6: {
      std::int64_t ticks = 0;
      std::uint8_t kind = 0;
      // The ranges are checked before the DateTime is built and the kind is cast to its enum.
      if (r.I64(ticks) && r.U8(kind) && ticks >= 0 && ticks <= DateTime::kMaxTicks && kind <= 2)
        out = StoredValue(std::in_place_type<DateTime>, DateTime(ticks, static_cast<DateTimeKind>(kind)));
      break;
    }
    case 7: {
      std::uint32_t count = 0;
      // The count has to match the remaining bytes before it sizes the vector: 3 values need 12
      // bytes after the count.
      if (!r.U32(count) || r.Left() != std::size_t{count} * 4) break;
      std::vector<std::int32_t> list(count);
      for (auto& x : list) {
        std::uint32_t u = 0;
        // The result can be ignored because the size test above already covered every element.
        r.U32(u);
        x = static_cast<std::int32_t>(u);
      }
      out = StoredValue(std::move(list));
      break;
    }
    case 8: {
      std::uint32_t count = 0;
      // Each string takes at least its 4-byte length, which bounds the count before allocating.
      if (!r.U32(count) || r.Left() / 4 < count) break;
      std::vector<std::string> list;
      list.reserve(count);
      bool ok = true;
      for (std::uint32_t i = 0; i < count && ok; ++i) {
        std::uint32_t length = 0;
        std::string_view text;
        // Lengths are bounded by this payload, so a string cannot reach into the next entry.
        ok = r.U32(length) && r.Bytes(length, text);
        if (ok) list.emplace_back(text);
      }
      if (ok) out = StoredValue(std::move(list));
      break;
    }
    default:
      return std::nullopt;
  }
  // An int32 payload of 5 bytes decodes but leaves one over, and is refused here.
  if (out && r.Left() != 0) return std::nullopt;
  return out;
}

}  // namespace

// A linear search. The pointer is good only until entries is changed, since adding or removing can
// move the elements.
Entry* Document::Find(std::string_view tag) {
  for (Entry& e : entries)
    if (e.tag == tag) return &e;
  return nullptr;
}

const Entry* Document::Find(std::string_view tag) const {
  for (const Entry& e : entries)
    if (e.tag == tag) return &e;
  return nullptr;
}

// Replacing in place keeps the entry's position, and searching first keeps tags unique.
void Document::Put(std::string_view tag, StoredValue value) {
  if (Entry* e = Find(tag)) {
    e->value = std::move(value);
    return;
  }
  entries.push_back(Entry{std::string(tag), std::move(value)});
}

bool Document::Remove(std::string_view tag) {
  return std::erase_if(entries, [tag](const Entry& e) { return e.tag == tag; }) > 0;
}

// Starts from all ones so that leading zero bytes affect the result, and inverts at the end. Empty
// input gives 0, and "123456789" gives 0xCBF43926.
std::uint32_t Crc32(std::string_view bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (char ch : bytes) c = kCrcTable[(c ^ static_cast<unsigned char>(ch)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::string Encode(const Document& document) {
  Writer w;
  w.Bytes(kMagic);
  w.U16(kVersion);
  w.U16(0);
  w.U32(static_cast<std::uint32_t>(document.entries.size()));
  for (const Entry& e : document.entries) {
    w.U16(static_cast<std::uint16_t>(e.tag.size()));
    w.Bytes(e.tag);
    // The first alternative has index 0 and is written as code 1.
    w.U8(static_cast<std::uint8_t>(e.value.index() + 1));
    const std::size_t lengthAt = w.Size();
    w.U32(0);
    EncodeValue(w, e.value);
    // The 4 takes off the length field itself: with lengthAt 20, an int32 value ends at 28, and 28
    // - 20 - 4 = 4.
    w.PatchU32(lengthAt, static_cast<std::uint32_t>(w.Size() - lengthAt - 4));
  }
  // Computed before the checksum is appended, so it covers every byte in front of it.
  const std::uint32_t crc = Crc32(w.Peek());
  w.U32(crc);
  return w.Take();
}

DecodeResult Decode(std::string_view bytes) {
  auto fail = [](std::string why) { return DecodeResult{std::nullopt, std::move(why)}; };
  // An empty document takes 16 bytes. Passing this test is also why the fixed-size reads below can
  // ignore their results.
  if (bytes.size() < kHeaderSize + kChecksumSize) return fail("too short to be a save file");
  if (bytes.substr(0, kMagic.size()) != kMagic) return fail("not a save file");

  const std::string_view body = bytes.substr(0, bytes.size() - kChecksumSize);
  Reader tail(bytes.substr(body.size()));
  std::uint32_t stored = 0;
  tail.U32(stored);

  // Reads from the body, not from all the bytes, so an entry cannot run into the checksum.
  Reader r(body.substr(kMagic.size()));
  std::uint16_t version = 0, reserved = 0;
  std::uint32_t count = 0;
  r.U16(version);
  r.U16(reserved);
  r.U32(count);
  // The version is told apart from damage only when the checksum holds, so a newer file is
  // reported as such while a cut one is reported as cut.
  if (Crc32(body) != stored) return fail("checksum mismatch: the file is cut short or damaged");
  if (version != kVersion) return fail("format version " + std::to_string(version) + " is not supported");

  Document document;
  // The count is only a loop limit and reserves nothing, so a wrong one ends at the first entry
  // that does not fit.
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint16_t tagLength = 0;
    std::uint8_t code = 0;
    std::uint32_t payloadLength = 0;
    std::string_view tag, payload;
    if (!r.U16(tagLength) || tagLength == 0 || !r.Bytes(tagLength, tag) || !r.U8(code) ||
        !r.U32(payloadLength) || !r.Bytes(payloadLength, payload))
      return fail("entry " + std::to_string(i) + " runs past the end");
    std::optional<StoredValue> value = DecodeValue(code, payload);
    if (!value) return fail("the value of tag \"" + std::string(tag) + "\" is malformed");
    if (document.Find(tag)) return fail("tag \"" + std::string(tag) + "\" appears twice");
    // The tag is copied out of the input, so the document does not depend on the caller's bytes.
    document.entries.push_back(Entry{std::string(tag), std::move(*value)});
  }
  // Catches a count lower than the number of entries present.
  if (r.Left() != 0) return fail("unexpected bytes after the last entry");
  return DecodeResult{std::move(document), {}};
}

}  // namespace savefile::format
