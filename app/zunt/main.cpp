// zunt: the game. Until a window exists it runs headless: the frame loop on real time over the
// registered scenes.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

#include "platform/engine/engine.h"

namespace {

struct Options {
  bool headless = false;
  long frames = -1;  // -1: until quit
  std::string dataDir;
};

void PrintHelp() {
  std::puts(
      "usage: zunt [options]\n"
      "  --headless        run the frame loop without a window\n"
      "  --frames N        stop after N frames\n"
      "  --data-dir DIR    keep the player's data in DIR (default: $XDG_DATA_HOME/zunt)\n"
      "  --help            show this text");
}

// Returns false (after printing why) when the arguments cannot be used.
bool ParseArguments(int argc, char** argv, Options& out, bool& help) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "zunt: %s needs a value\n", name);
        return nullptr;
      }
      return argv[++i];
    };
    if (arg == "--help" || arg == "-h") {
      help = true;
    } else if (arg == "--headless") {
      out.headless = true;
    } else if (arg == "--frames") {
      const char* v = value("--frames");
      if (!v) return false;
      char* end = nullptr;
      out.frames = std::strtol(v, &end, 10);
      if (*end != '\0' || out.frames < 0) {
        std::fprintf(stderr, "zunt: --frames takes a whole number, not '%s'\n", v);
        return false;
      }
    } else if (arg == "--data-dir") {
      const char* v = value("--data-dir");
      if (!v) return false;
      out.dataDir = v;
    } else {
      std::fprintf(stderr, "zunt: unknown option '%s' (see --help)\n", argv[i]);
      return false;
    }
  }
  return true;
}

// The first scene of the build list: a placeholder splash until the start-up road exists.
class SplashPlaceholder : public engine::Component {
 public:
  void Start() override { engine::Log::Info("Splash"); }
};

void RegisterScenes() {
  engine::SceneManager::RegisterScene("Splash", [](engine::Scene&) {
    engine::GameObject::Create("Splash").AddComponent<SplashPlaceholder>();
  });
  engine::SceneManager::SetBuildList({"Splash"});
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  bool help = false;
  if (!ParseArguments(argc, argv, options, help)) return 2;
  if (help) {
    PrintHelp();
    return 0;
  }
  if (!options.headless) std::fputs("zunt: no window layer yet; running headless\n", stderr);

  engine::WorldSettings settings;
  settings.name = "zunt";
  settings.realTime = true;
  settings.dataPath = options.dataDir;
  engine::World world(settings);
  {
    engine::World::Scope scope(world);
    RegisterScenes();
    engine::Application::SetTargetFrameRate(60);
    engine::SceneManager::LoadScene(0);
    engine::SceneManager::sceneLoaded().Add(
        [](engine::Scene& s) { engine::Log::Info("Scene loaded: " + s.name()); });
  }

  using Clock = std::chrono::steady_clock;
  auto next = Clock::now();
  for (long frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
    world.Step();
    if (world.quitRequested()) break;
    int fps = 60;
    {
      engine::World::Scope scope(world);
      fps = engine::Application::targetFrameRate();
    }
    if (fps > 0) {
      next += std::chrono::microseconds(1'000'000 / fps);
      const auto now = Clock::now();
      if (next > now)
        std::this_thread::sleep_until(next);
      else
        next = now;  // running late: do not try to catch up
    }
  }
  return 0;
}
