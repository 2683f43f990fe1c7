#include "platform/ui/label.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
// Code points, not bytes: texts arrive in UTF-8.
std::size_t CodePoints(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}
}  // namespace

void Label::SetText(std::string text) {
  if (text == m_text) return;
  m_text = std::move(text);
  ApplyOverflow();
  MarkAsChanged();
}

std::string Label::processedText() const {
  return supportEncoding ? StripMarkup(m_text) : m_text;
}

std::vector<TextRun> Label::runs() const {
  if (supportEncoding) return ParseMarkup(m_text);
  if (m_text.empty()) return {};
  return {TextRun{m_text}};
}

Vector2 Label::printedSize() const {
  const std::string plain = processedText();
  std::size_t longest = 0, lines = 0, start = 0;
  while (start <= plain.size()) {
    const std::size_t nl = plain.find('\n', start);
    const std::size_t end = nl == std::string::npos ? plain.size() : nl;
    longest = std::max(longest, CodePoints(std::string_view(plain).substr(start, end - start)));
    ++lines;
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  if (plain.empty()) lines = 0;
  const float w = std::ceil(static_cast<float>(longest) * fontSize * 0.5f);
  const float h = static_cast<float>(lines) * fontSize + static_cast<float>(lines > 1 ? (lines - 1) * spacingY : 0);
  return {w, h};
}

void Label::ApplyOverflow() {
  const Vector2 size = printedSize();
  if (overflowMethod == Overflow::ResizeFreely)
    SetDimensions(static_cast<int>(size.x), static_cast<int>(size.y));
  else if (overflowMethod == Overflow::ResizeHeight)
    SetHeight(static_cast<int>(size.y));
}

}  // namespace ui
