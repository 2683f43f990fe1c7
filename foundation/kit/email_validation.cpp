#include "foundation/kit/email_validation.h"

#include <algorithm>

namespace com::qor::standards {

namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWordOrHyphen(char c) { return IsLetter(c) || IsDigit(c) || c == '_' || c == '-'; }

bool AllWordOrHyphen(std::string_view s) { return std::all_of(s.begin(), s.end(), IsWordOrHyphen); }

// Calls `piece` with each part of `text` between dots; stops at the first it refuses.
template <class F>
bool EveryDotted(std::string_view text, F piece) {
  for (;;) {
    const std::size_t dot = text.find('.');
    if (!piece(text.substr(0, dot))) return false;
    if (dot == std::string_view::npos) return true;
    text.remove_prefix(dot + 1);
  }
}

// Before the "@": dot-separated groups of word characters and hyphens (at least two, none
// empty); or, without a dot, one letter or two or more such characters.
bool IsLocalPart(std::string_view local) {
  if (local.find('.') == std::string_view::npos)
    return local.size() == 1 ? IsLetter(local[0]) : local.size() >= 2 && AllWordOrHyphen(local);
  return EveryDotted(local, [](std::string_view group) { return !group.empty() && AllWordOrHyphen(group); });
}

// One to three digits; three only up to 255. (A leading 0 or 1 is allowed: "099" and "199".)
bool IsOctet(std::string_view s) {
  if (s.empty() || s.size() > 3 || !std::all_of(s.begin(), s.end(), IsDigit)) return false;
  if (s.size() < 3) return true;
  return (s[0] - '0') * 100 + (s[1] - '0') * 10 + (s[2] - '0') <= 255;
}

bool IsDottedAddress(std::string_view domain) {
  int count = 0;
  const bool octets = EveryDotted(domain, [&](std::string_view piece) { return ++count <= 4 && IsOctet(piece); });
  return octets && count == 4;
}

// Labels that begin with a letter and have at least two characters, each followed by a dot, then
// a top-level part of two to four letters.
bool IsNamedDomain(std::string_view domain) {
  const std::size_t lastDot = domain.rfind('.');
  if (lastDot == std::string_view::npos) return false;
  const std::string_view top = domain.substr(lastDot + 1);
  if (top.size() < 2 || top.size() > 4 || !std::all_of(top.begin(), top.end(), IsLetter)) return false;
  return EveryDotted(domain.substr(0, lastDot), [](std::string_view label) {
    return label.size() >= 2 && IsLetter(label[0]) && AllWordOrHyphen(label);
  });
}

}  // namespace

bool EmailValidation::validateEmail(std::optional<std::string_view> email) {
  if (!email) return false;
  // Neither side of the pattern admits an "@", so a match has exactly one, and it splits the two.
  const std::size_t at = email->find('@');
  if (at == std::string_view::npos || email->find('@', at + 1) != std::string_view::npos) return false;
  const std::string_view domain = email->substr(at + 1);
  return IsLocalPart(email->substr(0, at)) && (IsDottedAddress(domain) || IsNamedDomain(domain));
}

}  // namespace com::qor::standards
