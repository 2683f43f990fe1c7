// zunt-server: the backend service and the real-time relay on the loopback interface, with the
// backend's database in the data folder. Runs until interrupted (SIGINT or SIGTERM).

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "server/backend/http_server.h"
#include "server/backend/service.h"
#include "server/relay/relay_options.h"
#include "server/relay/relay_server.h"

namespace {

// What the command line asks for, filled by ParseArguments. A port of -1 means the option was not
// given, which keeps it apart from 0, a valid request for any free backend port. A relay port
// still at -1 leaves the relay unstarted.
struct Options {
  int backendPort = -1;
  int relayPort = -1;
  std::string dataDir;
  std::string contentDir = server::DefaultContentFolder();
  std::string storeKeyFile;
  bool startFresh = false;
  bool adStandIn = false;
  bool storeStandIn = false;
  bool development = false;
  // Built by a lambda so that one relay default can be replaced in place; the --relay- options are
  // then applied on top of this value.
  relay::RelayServer::Options relay = [] {
    relay::RelayServer::Options o;
    o.reportIntervalMs = 60000;
    return o;
  }();
};

void PrintHelp() {
  // puts ends its text with a newline, so "relay settings:" stands on its own line before the
  // relay's own help follows unchanged.
  std::puts(
      "usage: zunt-server --backend-port N --data-dir DIR [options]\n"
      "  --backend-port N        serve the backend on 127.0.0.1:N (0: any free port)\n"
      "  --relay-port N          also serve the real-time relay on 127.0.0.1:N (UDP)\n"
      "  --data-dir DIR          keep the database in DIR (created when missing)\n"
      "  --content-dir DIR       read the game's content from DIR\n"
      "  --store-key-file FILE   the key the store signs receipts with\n"
      "                          (default: $ZUNT_STORE_RECEIPT_KEY; without one, purchases are refused)\n"
      "  --fresh                 when the database is damaged or emptied, move it aside and start\n"
      "                          an empty one (without this the server refuses to start)\n"
      "  --ad-stand-in           stand in for the ad network: take the game's own notice of a\n"
      "                          finished rewarded view (for local play only: anywhere else players\n"
      "                          could claim views no network saw); real networks post signed\n"
      "                          notices to /ad-notice with the key in $ZUNT_AD_NOTICE_KEY\n"
      "  --store-stand-in        stand in for the store: complete the game's own orders and sign\n"
      "                          their receipts with the store key (for local play only: anywhere\n"
      "                          else players could buy for nothing)\n"
      "  --development           pay the debug panel's credits of 5000 gold, diamonds or hero\n"
      "                          experience (also with $ZUNT_DEVELOPMENT=1; never where players\n"
      "                          are served: it hands out currency for free)\n"
      "  the relay trusts a player's account only with a ticket the backend signed; the key is\n"
      "  $ZUNT_RELAY_TICKET_KEY, or one made at start\n"
      "  --help                  show this text\n"
      "relay settings:");
  std::fputs(relay::OptionsHelp(), stdout);
}

// Reads a decimal port into `out`, which keeps its old value on failure. "8080" gives 8080; "80x"
// is refused because parsing stops at the x, and "70000" because it passes 65535. A number too
// large for long comes back clamped from strtol, so the range test refuses it too.
bool ParsePort(const char* text, int& out) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (*end != '\0' || v < 0 || v > 65535) return false;
  out = static_cast<int>(v);
  return true;
}

// Walks the arguments once, left to right, so a repeated option keeps its last value. False means
// the reason was already printed. Parsing goes on after --help, so a bad option behind it still
// fails.
bool ParseArguments(int argc, char** argv, Options& out, bool& help) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Takes the next argument as the current option's value and moves `i` onto it, so the loop
    // does not read it again as an option. After a successful call argv[i] is the value and argv[i
    // - 1] the option's name.
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "zunt-server: %s needs a value\n", name);
        return nullptr;
      }
      return argv[++i];
    };
    const char* v = nullptr;
    if (arg == "--help" || arg == "-h") {
      help = true;
    } else if (arg == "--backend-port") {
      if (!(v = value("--backend-port"))) return false;
      if (!ParsePort(v, out.backendPort)) {
        std::fprintf(stderr, "zunt-server: --backend-port takes a port from 0 to 65535, not '%s'\n", v);
        return false;
      }
    } else if (arg == "--relay-port") {
      if (!(v = value("--relay-port"))) return false;
      if (!ParsePort(v, out.relayPort)) {
        std::fprintf(stderr, "zunt-server: --relay-port takes a port from 0 to 65535, not '%s'\n", v);
        return false;
      }
    } else if (arg == "--data-dir") {
      if (!(v = value("--data-dir"))) return false;
      out.dataDir = v;
    } else if (arg == "--content-dir") {
      if (!(v = value("--content-dir"))) return false;
      out.contentDir = v;
    } else if (arg == "--fresh") {
      out.startFresh = true;
    } else if (arg == "--ad-stand-in") {
      out.adStandIn = true;
    } else if (arg == "--store-stand-in") {
      out.storeStandIn = true;
    } else if (arg == "--development") {
      out.development = true;
    } else if (arg == "--store-key-file") {
      if (!(v = value("--store-key-file"))) return false;
      // This exact name and --relay-port above are matched before the prefix test below, which
      // would otherwise hand --relay-port to the relay's own options.
      out.storeKeyFile = v;
    } else if (arg.starts_with("--relay-")) {
      if (!(v = value(argv[i]))) return false;
      std::string error;
      const auto result = relay::ApplyOption(arg, v, out.relay, &error);
      if (result == relay::OptionResult::BadValue) {
        std::fprintf(stderr, "zunt-server: %s\n", error.c_str());
        return false;
      }
      if (result == relay::OptionResult::NotARelayOption) {
        // The value has been consumed by now, so the option's name is one place back.
        std::fprintf(stderr, "zunt-server: unknown option '%s' (see --help)\n", argv[i - 1]);
        return false;
      }
    } else {
      std::fprintf(stderr, "zunt-server: unknown option '%s' (see --help)\n", argv[i]);
      return false;
    }
  }
  // Help needs neither setting, so the check is skipped for it. Port 0 passes, as only a negative
  // one counts as missing.
  if (!help && (out.backendPort < 0 || out.dataDir.empty())) {
    std::fputs("zunt-server: --backend-port and --data-dir are needed (see --help)\n", stderr);
    return false;
  }
  return true;
}

// A running backend: the service and its HTTP front. Destroying it stops both.
struct BackendHandle {
  // Shared with the HTTP front and the relay's callbacks. Members are destroyed in reverse order,
  // so `http` goes before this reference; keep the declarations in this order.
  std::shared_ptr<server::BackendService> service;
  std::unique_ptr<server::BackendHttpServer> http;
  // Needs `http` to be set, which holds for every handle StartBackend returns. Gives the port in
  // use, which matters when 0 was asked for.
  int port() const { return http->port(); }
};

// Starts the backend service on `port` with its database in `dataDir`; nothing (after printing
// why) when it cannot start.
std::unique_ptr<BackendHandle> StartBackend(const Options& options) {
  std::error_code ec;
  // A folder that already exists is no error, so a later start on the same data passes through
  // here too.
  std::filesystem::create_directories(options.dataDir, ec);
  server::ServiceOptions so;
  so.databasePath = (std::filesystem::path(options.dataDir) / "backend.sqlite").string();
  so.contentFolder = options.contentDir;
  so.startFresh = options.startFresh;
  so.adStandIn = options.adStandIn;
  so.storeStandIn = options.storeStandIn;
  so.developmentCredits = options.development;
  so.log = [](engine::LogLevel level, std::string_view text) {
    // Called from the server's threads at once: one line is one call.
    static constexpr const char* kPrefix[] = {"", "[warning] ", "[error] ", "[exception] "};
    // The level is the index into the four prefixes, so their order must follow the enum's values:
    // 1 prints "[warning] ". The text is a view that need not end in a null, hence the explicit
    // length.
    std::fprintf(stderr, "zunt-server: %s%.*s\n", kPrefix[static_cast<int>(level)], static_cast<int>(text.size()),
                 text.data());
  };
  if (!options.storeKeyFile.empty()) {
    // An unreadable file stops the start instead of going on without the key that was asked for.
    std::ifstream in(options.storeKeyFile, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "zunt-server: cannot read the store key file %s\n", options.storeKeyFile.c_str());
      return nullptr;
    }
    std::stringstream key;
    key << in.rdbuf();
    so.storeReceiptKey = key.str();
    // Editors often end a file with a line break, which would otherwise become part of the key:
    // "abc\r\n" becomes "abc". Spaces and inner line breaks stay, and an empty file leaves an
    // empty key.
    while (!so.storeReceiptKey.empty() && (so.storeReceiptKey.back() == '\n' || so.storeReceiptKey.back() == '\r'))
      so.storeReceiptKey.pop_back();
  }
  std::string error;
  auto handle = std::make_unique<BackendHandle>();
  handle->service = server::BackendService::Open(std::move(so), &error);
  if (!handle->service) {
    std::fprintf(stderr, "zunt-server: the backend cannot start: %s\n", error.c_str());
    return nullptr;
  }
  server::HttpServerSettings http;
  http.log = so.log;
  // Every connection is a descriptor: as many as the process may open, less a margin for the
  // database, the relay and the logs.
  rlimit files{};
  if (::getrlimit(RLIMIT_NOFILE, &files) == 0) {
    // The soft limit may be raised to the hard one without privileges. The limit is read again
    // afterwards, so the sum below uses what was really granted.
    if (files.rlim_cur < files.rlim_max) {
      files.rlim_cur = files.rlim_max;
      ::setrlimit(RLIMIT_NOFILE, &files);
      ::getrlimit(RLIMIT_NOFILE, &files);
    }
    // With 1024 descriptors the cap is at most 896. The result can only lower the setting's own
    // maximum. At 256 or fewer, or with no limit, that maximum stays.
    if (files.rlim_cur != RLIM_INFINITY && files.rlim_cur > 256)
      http.maxConnections = std::min<std::size_t>(http.maxConnections, static_cast<std::size_t>(files.rlim_cur) - 128);
  }
  handle->http = server::BackendHttpServer::Start(handle->service, options.backendPort, &error, http);
  if (!handle->http) {
    std::fprintf(stderr, "zunt-server: %s\n", error.c_str());
    // Returning here destroys the handle, which lets go of the service opened above.
    return nullptr;
  }
  return handle;
}

}  // namespace

// Exits with 2 for bad arguments, 1 when the backend or relay cannot start, and 0 after help or a
// stop signal.
int main(int argc, char** argv) {
  Options options;
  bool help = false;
  if (!ParseArguments(argc, argv, options, help)) return 2;
  if (help) {
    PrintHelp();
    return 0;
  }
  // Blocked before any thread starts, so every thread inherits the mask and only sigwait below
  // receives them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // A stop signal that arrives during the start stays pending, and sigwait takes it as soon as it
  // is reached.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  auto backend = StartBackend(options);
  if (!backend) return 1;
  std::printf("zunt-server: backend on 127.0.0.1:%d\n", backend->port());
  // The relay's callbacks are all set before relayServer is constructed from these options.
  options.relay.core.log = [](engine::LogLevel level, std::string_view text) {
    static constexpr const char* kPrefix[] = {"", "[warning] ", "[error] ", "[exception] "};
    std::fprintf(stderr, "zunt-server: %s%.*s\n", kPrefix[static_cast<int>(level)], static_cast<int>(text.size()),
                 text.data());
  };
  // The relay tells the service which two accounts met in a room, so a battle's report can be
  // mirrored to the opponent; it counts only clients that proved their account with a ticket this
  // service issued on their session. The service outlives the relay, which stops first.
  options.relay.core.verifyIdentity = [service = backend->service](const std::string& userId, const std::string& ticket) {
    // The captured shared pointer keeps the service alive for as long as the callback exists.
    return service->VerifyRelayTicket(userId, ticket);
  };
  options.relay.core.onTwoPlayers = [service = backend->service](const std::string& first, const std::string& second) {
    service->RecordRoom(first, second);
  };
  // Declared after `backend`, so on every return it is destroyed first.
  relay::RelayServer relayServer(options.relay);
  if (options.relayPort >= 0) {
    if (!relayServer.Start(static_cast<std::uint16_t>(options.relayPort)) || !relayServer.StartThread()) {
      std::fprintf(stderr, "zunt-server: the relay cannot listen on 127.0.0.1:%d\n", options.relayPort);
      return 1;
    }
    std::printf("zunt-server: relay on 127.0.0.1:%d\n", relayServer.port());
  }
  // Stdout is buffered in full when it is a pipe or file; without the flush, a program waiting for
  // the port lines would not see them while sigwait blocks.
  std::fflush(stdout);

  int received = 0;
  // Both signals stay blocked afterwards, so a second interrupt does not cut the shutdown short.
  sigwait(&stopSignals, &received);
  std::fputs("zunt-server: stopping\n", stderr);
  relayServer.Stop();
  backend->http->Stop();
  return 0;
}
