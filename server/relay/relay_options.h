#pragma once
// The relay's settings as zunt-server takes them on its command line: the ones a deployment sets
// (threads, slots, the limit per address, the hello deadline, the backlog, the report).

#include <string>
#include <string_view>

#include "server/relay/relay_server.h"

namespace relay {

enum class OptionResult { Applied, NotARelayOption, BadValue };

// Applies one "--relay-…" option and its value. `error` says why a value is refused.
OptionResult ApplyOption(std::string_view name, std::string_view value, RelayServer::Options& options,
                         std::string* error);

// Lines for --help, one per option, aligned with zunt-server's own.
const char* OptionsHelp();

}  // namespace relay
