#pragma once
// The comma-separated reader shared by the interface's localisation table and the backend
// service, which builds its localisation property from the same shipped file. It sits below the
// toolkit so the service does not link the interface.

#include <string>
#include <string_view>
#include <vector>

namespace text {

// Reads comma-separated text into rows of fields. A field in double quotes may hold commas, line
// breaks and doubled quotes (""). Returns false, with a reason, when a quoted field is never
// closed. Empty lines are skipped; a line may end in "\r\n".
bool ParseCsv(std::string_view text, std::vector<std::vector<std::string>>& rows, std::string* error = nullptr);

}  // namespace text
