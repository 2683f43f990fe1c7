#include "foundation/kit/string_util.h"

namespace com::qor::standards {

std::vector<std::string> StringUtil::GetDecimals(std::string_view source) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  const auto keep = [&](std::size_t end) {
    // A piece holds only digits and dots, so trimming white space could never empty it: what
    // remains to drop is the empty piece and the lone dot.
    std::string_view piece = source.substr(start, end - start);
    if (!piece.empty() && piece != ".") pieces.emplace_back(piece);
  };
  for (std::size_t i = 0; i < source.size(); ++i) {
    const char c = source[i];
    if ((c >= '0' && c <= '9') || c == '.') continue;
    keep(i);
    start = i + 1;
  }
  keep(source.size());
  return pieces;
}

}  // namespace com::qor::standards
