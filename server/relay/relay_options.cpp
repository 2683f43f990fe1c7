/*
 * Applies one command-line option to the relay's options through a table that holds its name, its
 * limits and the function that stores it. ApplyOption finds the row, ParseNumber checks the value
 * against its limits, and the row's function converts the unit and writes the field.
 */
#include "server/relay/relay_options.h"

#include <charconv>
#include <cstdint>

namespace relay {

namespace {

// The whole text must be digits: an empty one, "12x", "+5", "-1" or a number too big for 64 bits
// fails, and `out` is then left as it was.
bool ParseNumber(std::string_view text, std::uint64_t low, std::uint64_t high, std::uint64_t& out) {
  std::uint64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v < low || v > high) return false;
  out = v;
  return true;
}

// `range` is the text of `low` and `high` for the error message and must be changed with them.
struct Setting {
  const char* name;
  std::uint64_t low, high;
  const char* range;
  void (*apply)(RelayServer::Options&, std::uint64_t);
};

// The functions cast and multiply without checks of their own, relying on the limits: 86400
// seconds become 86400000 ms, which fits 32 bits. 4095 is ENet's highest peer count, to which
// Start clamps the slots.
const Setting kSettings[] = {
    {"--relay-threads", 1, 64, "1 to 64",
     [](RelayServer::Options& o, std::uint64_t v) { o.core.workers = static_cast<std::size_t>(v); }},
    {"--relay-max-clients", 1, 4095, "1 to 4095",
     [](RelayServer::Options& o, std::uint64_t v) { o.maxPeers = static_cast<std::size_t>(v); }},
    {"--relay-max-per-address", 0, 4095, "0 (no limit) to 4095",
     [](RelayServer::Options& o, std::uint64_t v) { o.maxPeersPerAddress = static_cast<std::size_t>(v); }},
    {"--relay-hello-timeout-ms", 10, 600000, "10 to 600000",
     [](RelayServer::Options& o, std::uint64_t v) { o.helloTimeoutMs = static_cast<std::uint32_t>(v); }},
    {"--relay-max-backlog-kb", 64, 1u << 20, "64 to 1048576",
     [](RelayServer::Options& o, std::uint64_t v) { o.maxBacklogBytesPerPeer = static_cast<std::size_t>(v) * 1024; }},
    {"--relay-report-seconds", 0, 86400, "0 (never) to 86400",
     [](RelayServer::Options& o, std::uint64_t v) { o.reportIntervalMs = static_cast<std::uint32_t>(v * 1000); }},
};

}  // namespace

OptionResult ApplyOption(std::string_view name, std::string_view value, RelayServer::Options& options,
                         std::string* error) {
  for (const Setting& s : kSettings) {
    if (name != s.name) continue;
    std::uint64_t v = 0;
    // A refused value leaves `options` untouched.
    if (!ParseNumber(value, s.low, s.high, v)) {
      if (error) *error = std::string(s.name) + " takes a number from " + s.range + ", not '" + std::string(value) + "'";
      return OptionResult::BadValue;
    }
    s.apply(options, v);
    return OptionResult::Applied;
  }
  return OptionResult::NotARelayOption;
}

// The defaults are plain text here, so a changed default in RelayServer::Options needs its line
// changed too.
const char* OptionsHelp() {
  return "  --relay-threads N            threads serving the rooms (default 4)\n"
         "  --relay-max-clients N        connection slots (default 1024)\n"
         "  --relay-max-per-address N    connections from one address (default 32; 0: no limit)\n"
         "  --relay-hello-timeout-ms N   drop a connection that has not said hello by then (default 5000)\n"
         "  --relay-max-backlog-kb N     drop a client that lets this much wait for it (default 8192)\n"
         "  --relay-report-seconds N     log the relay's clients, rooms and memory this often (default 60; 0: never)\n";
}

}  // namespace relay
