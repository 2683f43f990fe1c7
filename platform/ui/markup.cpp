#include "platform/ui/markup.h"

#include <cmath>
#include <cstdio>

namespace ui {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ParseHex(std::string_view s, std::vector<float>& channels) {
  channels.clear();
  for (std::size_t i = 0; i + 2 <= s.size(); i += 2) {
    const int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
    if (hi < 0 || lo < 0) return false;
    channels.push_back(static_cast<float>(hi * 16 + lo) / 255.f);
  }
  return true;
}

struct Style {
  Color color;
  bool bold = false, italic = false, underline = false, strike = false;
  bool SameLook(const TextRun& r) const {
    return r.color == color && r.bold == bold && r.italic == italic && r.underline == underline &&
           r.strike == strike;
  }
};

}  // namespace

std::vector<TextRun> ParseMarkup(std::string_view text, Color base) {
  std::vector<TextRun> runs;
  std::vector<Color> colors{base};
  Style style{base};
  std::string pending;
  std::vector<float> channels;

  auto flush = [&] {
    if (pending.empty()) return;
    if (!runs.empty() && style.SameLook(runs.back())) {
      runs.back().text += pending;
    } else {
      runs.push_back({pending, style.color, style.bold, style.italic, style.underline, style.strike});
    }
    pending.clear();
  };

  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '[') {
      pending += c;
      continue;
    }
    const std::size_t close = text.find(']', i + 1);
    if (close == std::string_view::npos) {
      pending += c;
      continue;
    }
    const std::string_view tag = text.substr(i + 1, close - i - 1);
    bool known = true;
    Style next = style;
    if (tag == "-") {
      if (colors.size() > 1) colors.pop_back();
      next.color = colors.back();
    } else if (tag == "b" || tag == "/b") {
      next.bold = tag == "b";
    } else if (tag == "i" || tag == "/i") {
      next.italic = tag == "i";
    } else if (tag == "u" || tag == "/u") {
      next.underline = tag == "u";
    } else if (tag == "s" || tag == "/s") {
      next.strike = tag == "s";
    } else if ((tag.size() == 6 || tag.size() == 8) && ParseHex(tag, channels)) {
      Color pushed{channels[0], channels[1], channels[2],
                   channels.size() == 4 ? channels[3] : colors.back().a};
      colors.push_back(pushed);
      next.color = pushed;
    } else {
      known = false;
    }
    if (!known) {
      pending += c;
      continue;
    }
    flush();
    style = next;
    i = close;
  }
  flush();
  return runs;
}

std::string StripMarkup(std::string_view text) {
  std::string out;
  for (const auto& r : ParseMarkup(text)) out += r.text;
  return out;
}

std::string EncodeColor(Color color) {
  auto byte = [](float v) {
    const float c = v < 0 ? 0 : (v > 1 ? 1 : v);
    return static_cast<unsigned>(std::lround(c * 255.f));
  };
  char buf[16];
  std::snprintf(buf, sizeof buf, "[%02X%02X%02X%02X]", byte(color.r), byte(color.g), byte(color.b),
                byte(color.a));
  return buf;
}

}  // namespace ui
