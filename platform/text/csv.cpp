/*
 * Splits comma-separated text in one pass, with a flag for being inside quotes and two lambdas
 * that close a field and a row. Rows are gathered aside and moved to the caller only on success,
 * so a failure leaves the caller's rows as they were.
 */
#include "platform/text/csv.h"

namespace text {

bool ParseCsv(std::string_view text, std::vector<std::vector<std::string>>& rows, std::string* error) {
  std::vector<std::vector<std::string>> out;
  std::vector<std::string> row;
  std::string field;
  bool quoted = false;      // inside quotes
  bool wasQuoted = false;   // the current field began with a quote
  bool lineHasContent = false;
  int line = 1, quoteLine = 0;
  auto endField = [&] {
    if (!wasQuoted && !field.empty() && field.back() == '\r') field.pop_back();
    row.push_back(std::move(field));
    field.clear();
    wasQuoted = false;
  };
  auto endRow = [&] {
    endField();
    // A comma counts as content, so the line "," gives two empty fields while an empty line gives
    // no row.
    if (lineHasContent) out.push_back(std::move(row));
    row.clear();
    lineHasContent = false;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"') {
        if (i + 1 < text.size() && text[i + 1] == '"') {
          field += '"';
          ++i;
        } else {
          quoted = false;
        }
      } else {
        if (c == '\n') ++line;
        field += c;
      }
      continue;
    }
    // A quote opens a quoted field only at its start; in a"b it is an ordinary character.
    if (c == '"' && field.empty() && !wasQuoted) {
      quoted = wasQuoted = true;
      lineHasContent = true;
      quoteLine = line;
    } else if (c == ',') {
      lineHasContent = true;
      endField();
    } else if (c == '\n') {
      ++line;
      endRow();
    } else {
      if (c != '\r') lineHasContent = true;
      field += c;
    }
  }
  if (quoted) {
    if (error) *error = "a quoted field that begins on line " + std::to_string(quoteLine) + " is never closed";
    return false;
  }
  // Closes a last line that has no line break; "a," still gets its empty second field.
  if (lineHasContent || !field.empty()) endRow();
  rows = std::move(out);
  return true;
}

}  // namespace text
