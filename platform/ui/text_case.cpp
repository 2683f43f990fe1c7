#include "platform/ui/text_case.h"

#include <cstdint>

namespace ui {

namespace {

// The capital of one code point, or the code point itself.
char32_t UpperOf(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 0x20;
  // Latin-1: à to þ, skipping the division sign; ÿ's capital lives in Latin Extended-A.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  if (c == 0xFF) return 0x178;
  if (c == 0xB5) return 0x39C;  // micro sign, as the Unicode tables map it
  // Latin Extended-A comes in capital/small pairs, with a few runs out of step.
  if (c >= 0x100 && c <= 0x137 && c != 0x131) return (c & 1) ? c - 1 : c;
  if (c >= 0x139 && c <= 0x148) return (c & 1) ? c : c - 1;
  if (c >= 0x14A && c <= 0x177) return (c & 1) ? c - 1 : c;
  if (c >= 0x179 && c <= 0x17E) return (c & 1) ? c : c - 1;
  // Cyrillic: а to я, then ѐ to џ (ё among them), then the paired letters from Ѡ on.
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;
  if (c >= 0x460 && c <= 0x4BF) return (c & 1) ? c - 1 : c;
  return c;
}

void Append(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Reads a well-formed two-byte sequence at `i`, where every letter with a capital here lies
// (U+0080 to U+07FF); returns its length, or 0 when the bytes there are not one.
std::size_t Decode(std::string_view text, std::size_t i, char32_t& c) {
  const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
  const std::uint8_t b0 = byte(i);
  const auto continuation = [&](std::size_t k) { return k < text.size() && (byte(k) & 0xC0) == 0x80; };
  if (b0 >= 0xC2 && b0 <= 0xDF && continuation(i + 1)) {
    c = static_cast<char32_t>(((b0 & 0x1F) << 6) | (byte(i + 1) & 0x3F));
    return 2;
  }
  return 0;
}

}  // namespace

std::string ToUpper(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 4);
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<std::uint8_t>(text[i]);
    if (b < 0x80) {
      out.push_back(static_cast<char>(UpperOf(b)));
      ++i;
      continue;
    }
    char32_t c = 0;
    if (const std::size_t n = Decode(text, i, c)) {
      if (c == 0xDF)
        out += "SS";
      else
        Append(out, UpperOf(c));
      i += n;
      continue;
    }
    // Longer sequences hold no letter that is changed here; they and stray bytes are copied as
    // they are, byte by byte.
    out.push_back(text[i]);
    ++i;
  }
  return out;
}

}  // namespace ui
