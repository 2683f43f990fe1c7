// zunt: the game. It opens a window when a display is there and runs headless otherwise (or
// when asked): the start-up road from the splash to the main screen, then the frame loop on real
// time, paced by the engine's target frame rate. The backend runs in the process unless a
// `zunt-server` is named; real-time rooms are offline unless a relay is named.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "platform/engine/engine.h"
#include "platform/services/audio.h"
#include "platform/services/link_opener.h"
#include "platform/ui/ui.h"
#include "platform/window/audio_output.h"
#include "platform/window/canvas.h"
#include "platform/window/window.h"
#include "app/zunt/composition_root.h"
#include "platform/backend/client.h"

namespace {

// Filled by ParseArguments and read by main. The negative, zero and empty defaults stand for "not
// given", so the parser refuses those values when they are typed out, and main can test a field
// instead of keeping a flag beside it.
struct Options {
  bool headless = false;
  long frames = -1;  // -1: until quit
  std::string dataDir;
  std::string screenshot;
  int width = 1280;
  int height = 720;
  std::string backendHost;
  int backendPort = 0;
  std::string relayHost;
  int relayPort = 0;
  bool battleDemo = false;
  bool fast = false;
  long autoplaySeed = -1;  // -1: no scripted player
  long autoplayBattles = 0;  // 0: it plays on until stopped
  long arenaWait = 0;        // 0: the arena's own wait for an opponent
  std::string scene;         // empty: the start-up road
};

void PrintHelp() {
  std::puts(
      "usage: zunt [options]\n"
      "  --headless          run the frame loop without a window\n"
      "  --frames N          stop after N frames\n"
      "  --screenshot FILE   after the last frame (see --frames) write a PNG of the screen to FILE\n"
      "  --size WxH          the window's size in pixels (default 1280x720)\n"
      "  --data-dir DIR      keep the player's data in DIR (default: $XDG_DATA_HOME/zunt)\n"
      "  --backend HOST:PORT use the backend of a zunt-server instead of the one in the game\n"
      "  --relay HOST:PORT   play online through a zunt-server's relay (default: offline rooms)\n"
      "  --battle-demo       go straight to the arena and fight (the computer comes when nobody else does)\n"
      "  --autoplay SEED     a scripted player, seeded by SEED, walks to the arena and fights\n"
      "  --autoplay-battles N  the scripted player quits the game after N battles' results\n"
      "  --arena-wait S       the arena waits S seconds for an opponent before the computer comes\n"
      "                      (for trying two games against each other by hand)\n"
      "  --scene NAME        open the named scene instead of walking the start-up road (KitDemo:\n"
      "                      the maker's kit; TestScene: the top-down movement prototype)\n"
      "  --fast              step frames as fast as the machine allows (game and real time advance\n"
      "                      by the frame step), so a whole match takes seconds\n"
      "  --help              show this text\n"
      "A window opens when $DISPLAY or $WAYLAND_DISPLAY names a display; otherwise zunt runs headless.\n"
      "In the window the left mouse button is a finger (left Control adds a mirrored second one where\n"
      "a scene emulates two), I, J, K and L tilt the device's accelerometer and O turns its orientation.");
}

// Splits the text at the first 'x' and accepts two whole decimal numbers. w and h are written only
// once both halves have passed, so a refused size leaves them as they were. "800x600" gives 800
// and 600; "800x600x2" fails, because the second half "600x2" stops the number at its own 'x'.
bool ParseSize(std::string_view text, int& w, int& h) {
  const auto x = text.find('x');
  if (x == std::string_view::npos) return false;
  // strtol reads up to a terminator, which a piece of a string_view need not have, so each half is
  // copied into a string.
  const std::string a(text.substr(0, x)), b(text.substr(x + 1));
  char* end = nullptr;
  const long lw = std::strtol(a.c_str(), &end, 10);
  // Empty text needs its own test: strtol leaves end at the terminator there, just as it does
  // after a good number.
  if (a.empty() || *end != '\0') return false;
  const long lh = std::strtol(b.c_str(), &end, 10);
  if (b.empty() || *end != '\0') return false;
  // The range is tested while the values are still long, so the casts below cannot cut anything
  // off. A number too big for long comes back as the largest long and fails here too.
  if (lw < 16 || lh < 16 || lw > 8192 || lh > 8192) return false;
  w = static_cast<int>(lw);
  h = static_cast<int>(lh);
  return true;
}

// Returns false (after printing why) when the arguments cannot be used.
bool ParseArguments(int argc, char** argv, Options& out, bool& help) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Moves i past the value, so the loop does not read it again as an option. Whatever follows is
    // taken as the value, even text that starts with dashes: in "--scene --fast" the scene is
    // named "--fast".
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "zunt: %s needs a value\n", name);
        return nullptr;
      }
      return argv[++i];
    };
    // Parsing goes on after this, so a bad argument later in the line still ends the run with its
    // own message, and the help text is not printed.
    if (arg == "--help" || arg == "-h") {
      help = true;
    } else if (arg == "--headless") {
      out.headless = true;
    } else if (arg == "--battle-demo") {
      out.battleDemo = true;
    } else if (arg == "--fast") {
      out.fast = true;
    } else if (arg == "--autoplay") {
      const char* v = value("--autoplay");
      if (!v) return false;
      char* end = nullptr;
      const long seed = std::strtol(v, &end, 10);
      // Seed 0 is allowed because -1 is the mark for no scripted player. The upper limit is the
      // largest 32-bit value, which main relies on when it narrows the seed.
      if (*v == '\0' || *end != '\0' || seed < 0 || seed > 0xFFFFFFFFL) {
        std::fprintf(stderr, "zunt: --autoplay takes a seed from 0 to 4294967295, not '%s'\n", v);
        return false;
      }
      out.autoplaySeed = seed;
    } else if (arg == "--autoplay-battles") {
      const char* v = value("--autoplay-battles");
      if (!v) return false;
      char* end = nullptr;
      out.autoplayBattles = std::strtol(v, &end, 10);
      // The lower limit keeps 0 free to mean "no limit", and the upper one fits the int that main
      // casts to.
      if (*v == '\0' || *end != '\0' || out.autoplayBattles < 1 || out.autoplayBattles > 1000000) {
        std::fprintf(stderr, "zunt: --autoplay-battles takes a number of battles from 1 to 1000000, not '%s'\n", v);
        return false;
      }
    } else if (arg == "--arena-wait") {
      const char* v = value("--arena-wait");
      if (!v) return false;
      char* end = nullptr;
      out.arenaWait = std::strtol(v, &end, 10);
      if (*v == '\0' || *end != '\0' || out.arenaWait < 1 || out.arenaWait > 3600) {
        std::fprintf(stderr, "zunt: --arena-wait takes seconds from 1 to 3600, not '%s'\n", v);
        return false;
      }
    } else if (arg == "--frames") {
      const char* v = value("--frames");
      if (!v) return false;
      char* end = nullptr;
      out.frames = std::strtol(v, &end, 10);
      // Zero is accepted: the frame loop then runs no step at all, and a screenshot shows the
      // world as Install left it.
      if (*v == '\0' || *end != '\0' || out.frames < 0) {
        std::fprintf(stderr, "zunt: --frames takes a whole number, not '%s'\n", v);
        return false;
      }
    } else if (arg == "--backend" || arg == "--relay") {
      const bool isBackend = arg == "--backend";
      const char* v = value(isBackend ? "--backend" : "--relay");
      if (!v) return false;
      // The option's name picks the pair of fields to fill, so both addresses share one parse and
      // one message.
      if (!zunt::ParseAddress(v, isBackend ? out.backendHost : out.relayHost,
                                 isBackend ? out.backendPort : out.relayPort)) {
        std::fprintf(stderr, "zunt: %s takes HOST:PORT, not '%s'\n", isBackend ? "--backend" : "--relay", v);
        return false;
      }
    } else if (arg == "--scene") {
      const char* v = value("--scene");
      if (!v) return false;
      out.scene = v;
      // An empty scene name means the start-up road in Options, so an empty value typed by the
      // user is refused instead of being taken as no choice.
      if (out.scene.empty()) {
        std::fputs("zunt: --scene needs a scene name\n", stderr);
        return false;
      }
    } else if (arg == "--data-dir") {
      const char* v = value("--data-dir");
      if (!v) return false;
      out.dataDir = v;
    } else if (arg == "--screenshot") {
      const char* v = value("--screenshot");
      if (!v) return false;
      out.screenshot = v;
      if (out.screenshot.empty()) {
        std::fputs("zunt: --screenshot needs a file name\n", stderr);
        return false;
      }
    } else if (arg == "--size") {
      const char* v = value("--size");
      if (!v) return false;
      if (!ParseSize(v, out.width, out.height)) {
        std::fprintf(stderr, "zunt: --size takes WIDTHxHEIGHT (16 to 8192 each), not '%s'\n", v);
        return false;
      }
    } else {
      std::fprintf(stderr, "zunt: unknown option '%s' (see --help)\n", argv[i]);
      return false;
    }
  }
  // These two checks wait until the whole line is read, so the options they link may come in
  // either order.
  if (out.autoplayBattles > 0 && out.autoplaySeed < 0) {
    std::fputs("zunt: --autoplay-battles needs --autoplay SEED\n", stderr);
    return false;
  }
  if (!out.screenshot.empty() && out.frames < 0) {
    std::fputs("zunt: --screenshot needs --frames N (the picture is taken after the last frame)\n", stderr);
    return false;
  }
  return true;
}

}  // namespace

// Returns 2 for unusable arguments, 1 when the game cannot start or a wanted screenshot is not
// saved, and 0 otherwise. The order of the locals matters: on return they are destroyed in
// reverse, the game first, then the window, then the world.
int main(int argc, char** argv) {
  Options options;
  bool help = false;
  if (!ParseArguments(argc, argv, options, help)) return 2;
  if (help) {
    PrintHelp();
    return 0;
  }

  // Stays null when headless is asked for, when no display is named and when opening fails. From
  // here on main tests the pointer and not the option, so the three cases run the same way.
  std::unique_ptr<window::Window> win;
  if (options.headless) {
    std::fputs("zunt: running headless\n", stderr);
  } else if (!window::Window::DisplayNamed()) {
    std::fputs("zunt: no display; running headless\n", stderr);
  } else {
    window::WindowSettings ws;
    ws.width = options.width;
    ws.height = options.height;
    std::string why;
    win = window::Window::Open(ws, &why);
    if (!win) std::fprintf(stderr, "zunt: cannot open a window (%s); running headless\n", why.c_str());
  }

  engine::WorldSettings settings;
  settings.name = "zunt";
  // Fast runs step a virtual clock: every frame is one frame step of game and real time.
  settings.realTime = !options.fast;
  // A scripted run is repeatable: the game's random follows the seed too (0 would mean "from the
  // clock", hence the shift).
  if (options.autoplaySeed >= 0) settings.seed = static_cast<std::uint64_t>(options.autoplaySeed) + 1;
  settings.dataPath = options.dataDir;
  engine::World world(settings);
  {
    // The static engine calls take no world argument; the scope makes this world the current one
    // for them until the block ends. Later blocks that use such calls open their own scope.
    engine::World::Scope scope(world);
    engine::Screen::SetSize(options.width, options.height);
  }
  // Declared after the world, so it goes first: it is tied to the world's draw event.
  std::unique_ptr<window::Window> window = std::move(win);
  if (window) window->Attach(world);
  {
    engine::World::Scope scope(world);
    if (window) services::Audio::SetOutput(std::make_shared<window::SdlAudioOutput>());
    // Links leave the game only from its window, where someone is there to see the browser.
    if (window)
      engine::Application::SetURLOpener(
          [opener = services::DesktopLinkOpener()](const std::string& url) { opener.Open(url); });
  }
  {
    // The backend environment is chosen by settings outside the code.
    engine::World::Scope scope(world);
    // A reference, so the assignments below change the client's own settings, and they do so
    // before Install starts the game. A variable that is not set leaves its setting alone, while
    // one set to empty text replaces it with empty text.
    auto& backendSettings = backend::Client::Current().settings();
    if (const char* key = std::getenv("ZUNT_BACKEND_API_KEY")) backendSettings.apiKey = key;
    if (const char* key = std::getenv("ZUNT_BACKEND_TEST_API_KEY")) backendSettings.testEnvironmentApiKey = key;
    if (const char* key = std::getenv("ZUNT_BACKEND_LIVE_API_KEY")) backendSettings.liveEnvironmentApiKey = key;
    if (const char* key = std::getenv("ZUNT_BACKEND_VUJ_API_KEY")) backendSettings.vujEnvironmentApiKey = key;
    if (const char* preview = std::getenv("ZUNT_BACKEND_PREVIEW"))
      backendSettings.previewBuild = std::string_view(preview) == "1" || std::string_view(preview) == "true";
  }
  zunt::Options road;
  // The port tells whether an address was given, since 0 is its default. Without one, the road
  // keeps its own defaults for host and port.
  if (options.backendPort > 0) {
    road.backendHost = options.backendHost;
    road.backendPort = options.backendPort;
  }
  if (options.relayPort > 0) {
    road.relayHost = options.relayHost;
    road.relayPort = static_cast<std::uint16_t>(options.relayPort);
  }
  road.battleDemo = options.battleDemo;
  // The parser has already limited the seed to 32 bits, so the cast keeps its value.
  if (options.autoplaySeed >= 0) road.autoplaySeed = static_cast<std::uint32_t>(options.autoplaySeed);
  road.autoplayBattles = static_cast<int>(options.autoplayBattles);
  road.arenaWaitSeconds = static_cast<int>(options.arenaWait);
  road.startScene = options.scene;
  road.print = [](const std::string& line) {
    std::printf("%s\n", line.c_str());
    // Standard output is usually buffered in blocks when it goes to a pipe or a file; the flush
    // lets a reader there see each line as it is printed.
    std::fflush(stdout);
  };
  // Lives as long as the world: it owns the embedded backend the world's client talks to.
  auto game = std::make_unique<zunt::CompositionRoot>(road);
  {
    engine::World::Scope scope(world);
    std::string error;
    // Has to succeed before the first step. On failure the reason is printed and the loop, the
    // screenshot and the closing steps are all skipped.
    if (!game->Install(&error)) {
      std::fprintf(stderr, "zunt: the game cannot start: %s\n", error.c_str());
      return 1;
    }
  }

  using Clock = std::chrono::steady_clock;
  // The time at which the coming frame is due. It advances by whole periods instead of restarting
  // from each wake-up, so small oversleeps do not add up. The steady clock keeps it unaffected by
  // changes to the system time.
  auto next = Clock::now();
  for (long frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
    // Comes before the step, so that the frame works with the input that has just arrived.
    if (window) window->PumpEvents();
    int fps = 60;
    {
      engine::World::Scope scope(world);
      // No target set (-1): the desktop's usual 60 frames a second, not as fast as possible.
      fps = engine::Application::targetFrameRate();
      // Covers zero as well as the unset mark, which also protects the two divisions by fps below.
      // The rate is read again for each frame, so a change made by the game counts from the next
      // one.
      if (fps <= 0) fps = 60;
    }
    world.Step(1.0 / fps);
    // Leaves before the pacing sleep, so quitting does not wait out the frame. A screenshot is
    // still taken, even when fewer than N frames have run.
    if (world.quitRequested()) break;
    if (!options.fast) {
      // Whole-number division drops the fraction: 60 frames a second gives 16666 microseconds and
      // 30 gives 33333.
      next += std::chrono::microseconds(1'000'000 / fps);
      const auto now = Clock::now();
      if (next > now)
        std::this_thread::sleep_until(next);
      else
        next = now;  // running late: do not try to catch up
    }
  }

  int status = 0;
  if (!options.screenshot.empty()) {
    engine::World::Scope scope(world);
    bool saved = false;
    if (window) {
      saved = window->SaveScreenshot(options.screenshot);
    } else {
      // Headless, the same picture is drawn into memory.
      window::ShapeTable shapes;
      // The shapes are loaded before the canvas that draws with them is made.
      shapes.LoadFile(window::DefaultShapesFile());
      window::OffscreenCanvas canvas(ui::Screen::width(), ui::Screen::height(), shapes);
      canvas.DrawWorld();
      // The canvas is tested first, so no pixels are read from one that could not be set up.
      saved = canvas.ok() && window::SavePng(canvas.ReadPixels(), options.screenshot);
    }
    if (saved)
      std::fprintf(stderr, "zunt: screenshot written to %s\n", options.screenshot.c_str());
    else
      status = 1;
  }
  {
    // The audio output and the window are let go here, while the game and the world still exist;
    // their destructors run only after the return.
    engine::World::Scope scope(world);
    services::Audio::SetOutput(nullptr);
  }
  if (window) window->Detach();
  return status;
}
