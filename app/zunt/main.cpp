// zunt: the game. It opens a window when a display is there and runs headless otherwise (or
// when asked): the frame loop on real time over the registered scenes, paced by the engine's
// target frame rate.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "platform/engine/engine.h"
#include "platform/services/audio.h"
#include "platform/ui/ui.h"
#include "platform/window/audio_output.h"
#include "platform/window/canvas.h"
#include "platform/window/window.h"

namespace {

struct Options {
  bool headless = false;
  long frames = -1;  // -1: until quit
  std::string dataDir;
  std::string screenshot;
  int width = 1280;
  int height = 720;
};

void PrintHelp() {
  std::puts(
      "usage: zunt [options]\n"
      "  --headless          run the frame loop without a window\n"
      "  --frames N          stop after N frames\n"
      "  --screenshot FILE   after the last frame (see --frames) write a PNG of the screen to FILE\n"
      "  --size WxH          the window's size in pixels (default 1280x720)\n"
      "  --data-dir DIR      keep the player's data in DIR (default: $XDG_DATA_HOME/zunt)\n"
      "  --help              show this text\n"
      "A window opens when $DISPLAY or $WAYLAND_DISPLAY names a display; otherwise zunt runs headless.");
}

bool ParseSize(std::string_view text, int& w, int& h) {
  const auto x = text.find('x');
  if (x == std::string_view::npos) return false;
  const std::string a(text.substr(0, x)), b(text.substr(x + 1));
  char* end = nullptr;
  const long lw = std::strtol(a.c_str(), &end, 10);
  if (a.empty() || *end != '\0') return false;
  const long lh = std::strtol(b.c_str(), &end, 10);
  if (b.empty() || *end != '\0') return false;
  if (lw < 16 || lh < 16 || lw > 8192 || lh > 8192) return false;
  w = static_cast<int>(lw);
  h = static_cast<int>(lh);
  return true;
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
      if (*v == '\0' || *end != '\0' || out.frames < 0) {
        std::fprintf(stderr, "zunt: --frames takes a whole number, not '%s'\n", v);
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
  if (!out.screenshot.empty() && out.frames < 0) {
    std::fputs("zunt: --screenshot needs --frames N (the picture is taken after the last frame)\n", stderr);
    return false;
  }
  return true;
}

// The first scene of the build list: a placeholder splash until the start-up road exists. It
// shows the game's name so a window (or a screenshot) is never an empty field.
class SplashPlaceholder : public engine::Component {
 public:
  void Start() override { engine::Log::Info("Splash"); }
};

void BuildSplash(engine::Scene&) {
  auto& root = engine::GameObject::Create("UI Root");
  auto& r = root.AddComponent<ui::Root>();
  r.scalingStyle = ui::Root::Scaling::Constrained;
  r.manualHeight = 720;
  root.AddComponent<ui::Camera>();
  root.AddComponent<ui::Panel>();
  root.AddComponent<SplashPlaceholder>();

  auto& bg = ui::Tools::AddWidget<ui::Sprite>(root, "Background", 4000, 720);
  bg.SetSpriteName("bg_splash");
  auto& title = ui::Tools::AddWidget<ui::Label>(root, "Title", 800, 140);
  title.fontSize = 96;
  title.SetText("[b]zunt[/b]");
  title.transform().localPosition = {0, 60, 0};
  auto& line = ui::Tools::AddWidget<ui::Label>(root, "Subtitle", 800, 40);
  line.fontSize = 28;
  line.SetColor({0.75f, 0.78f, 0.85f, 1.f});
  line.SetText("Starting...");
  line.transform().localPosition = {0, -40, 0};
}

void RegisterScenes() {
  engine::SceneManager::RegisterScene("Splash", BuildSplash);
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
  settings.realTime = true;
  settings.dataPath = options.dataDir;
  engine::World world(settings);
  {
    engine::World::Scope scope(world);
    engine::Screen::SetSize(options.width, options.height);
    ui::Screen::SetSize(options.width, options.height);
  }
  // Declared after the world, so it goes first: it is tied to the world's draw event.
  std::unique_ptr<window::Window> window = std::move(win);
  if (window) window->Attach(world);
  {
    engine::World::Scope scope(world);
    if (window) services::Audio::SetOutput(std::make_shared<window::SdlAudioOutput>());
    RegisterScenes();
    engine::Application::SetTargetFrameRate(60);
    engine::SceneManager::LoadScene(0);
    engine::SceneManager::sceneLoaded().Add(
        [](engine::Scene& s) { engine::Log::Info("Scene loaded: " + s.name()); });
  }

  using Clock = std::chrono::steady_clock;
  auto next = Clock::now();
  for (long frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
    if (window) window->PumpEvents();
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

  int status = 0;
  if (!options.screenshot.empty()) {
    engine::World::Scope scope(world);
    bool saved = false;
    if (window) {
      saved = window->SaveScreenshot(options.screenshot);
    } else {
      // Headless, the same picture is drawn into memory.
      window::ShapeTable shapes;
      shapes.LoadFile(window::DefaultShapesFile());
      window::OffscreenCanvas canvas(ui::Screen::width(), ui::Screen::height(), shapes);
      canvas.DrawWorld();
      saved = canvas.ok() && window::SavePng(canvas.ReadPixels(), options.screenshot);
    }
    if (saved)
      std::fprintf(stderr, "zunt: screenshot written to %s\n", options.screenshot.c_str());
    else
      status = 1;
  }
  {
    engine::World::Scope scope(world);
    services::Audio::SetOutput(nullptr);
  }
  if (window) window->Detach();
  return status;
}
