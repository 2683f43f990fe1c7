// The game in a real window on a virtual X server. Each test starts its own server and skips,
// saying why, when none can be started.

#include <gtest/gtest.h>

#include "platform/ui/ui.h"
#include "platform/window/window.h"
#include "tests/support/world_fixture.h"
#include "tests/window/process.h"
#include "tests/window/xvfb.h"

namespace windowtest {
namespace {

using engine::GameObject;
using window::Image;
using window::Pixel;

struct Clicks {
  std::vector<std::string> names;
};
std::vector<std::string>& Heard() { return engine::WorldStatic<Clicks>::Get().names; }

// Moves a loading bar on by a step every frame, as a scene load's progress would.
class Climb : public engine::Component {
 public:
  engine::Handle<ui::ProgressBar> bar;
  void Update() override {
    if (bar) bar->SetValue(bar->value() + 0.05f);
  }
};

GameObject& MakeRoot() {
  auto& root = GameObject::Create("UI Root");
  root.AddComponent<ui::Root>();
  root.AddComponent<ui::Camera>();
  root.AddComponent<ui::Panel>();
  auto& bg = ui::Tools::AddWidget<ui::Sprite>(root, "Background", 4000, 4000);
  bg.SetSpriteName("bg_screen");
  return root;
}

ui::Sprite& MakeSprite(GameObject& parent, std::string name, std::string image, float x, float y, int w, int h) {
  auto& s = ui::Tools::AddWidget<ui::Sprite>(parent, std::move(name), w, h);
  s.SetSpriteName(std::move(image));
  s.transform().localPosition = {x, y, 0};
  return s;
}

// A loading screen: a bar 600 pixels wide, 100 pixels below the centre, starting empty.
void BuildLoading(engine::Scene&) {
  auto& root = MakeRoot();
  auto& back = MakeSprite(root, "Bar", "bar_back", 0, -100, 600, 30);
  auto& fill = MakeSprite(root, "Fill", "bar_fill", 0, -100, 600, 30);
  auto& bar = back.gameObject().AddComponent<ui::ProgressBar>();
  bar.foregroundWidget = &fill;
  bar.backgroundWidget = &back;
  bar.SetValue(0);
  root.AddComponent<Climb>().bar = &bar;
  auto& title = ui::Tools::AddWidget<ui::Label>(root, "Loading", 400, 40);
  title.SetText("Loading...");
}

// A main screen with two buttons, one above the other.
void BuildMain(engine::Scene&) {
  auto& root = MakeRoot();
  for (auto [name, y] : {std::pair{"Play", 60.f}, std::pair{"Quit", -60.f}}) {
    auto& s = MakeSprite(root, name, std::string("btn_") + name, 0, y, 240, 70);
    s.gameObject().AddComponent<ui::BoxCollider>();
    auto& b = s.gameObject().AddComponent<ui::Button>();
    ui::EventDelegate::Add(b.onClick, ui::EventDelegate([] { Heard().push_back(ui::Button::current()->name()); }));
    auto& label = ui::Tools::AddWidget<ui::Label>(s.gameObject(), std::string(name) + " Label", 220, 50);
    label.fontSize = 32;
    label.SetText(std::string("[b]") + name + "[/b]");
  }
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!xvfb_.Start(&why)) GTEST_SKIP() << "No X server for the window tests: " << why;
    world_ = std::make_unique<engine::World>(testsupport::TestSettings(dir_.path()));
    win_ = OpenTestWindow(*world_, &why);
    ASSERT_TRUE(win_) << why;
    engine::World::Scope scope(*world_);
    engine::SceneManager::RegisterScene("Loading", BuildLoading);
    engine::SceneManager::RegisterScene("MainScreen", BuildMain);
  }
  void TearDown() override {
    win_.reset();
    world_.reset();
    xvfb_.Stop();
  }

  // One frame as the game runs it: the window's events, then the frame, which ends drawn.
  void Frame(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      win_->PumpEvents();
      world_->Step();
    }
  }
  void Load(const char* scene) {
    {
      engine::World::Scope scope(*world_);
      engine::SceneManager::LoadScene(scene);
    }
    Frame();
  }
  Image Capture() { return win_->Capture(); }
  // The pixel under a toolkit screen point.
  static Pixel At(const Image& img, float x, float y) {
    return img.At(static_cast<int>(x), img.height - 1 - static_cast<int>(y));
  }
  static bool Like(Pixel p, int r, int g, int b) {
    return std::abs(p.r - r) <= 3 && std::abs(p.g - g) <= 3 && std::abs(p.b - b) <= 3;
  }
  void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  // A click as the window system delivers it, at a screen point.
  void ClickAt(engine::Vector2 screen) { ASSERT_TRUE(PushClick(*win_, screen)) << SDL_GetError(); }
  engine::Vector2 CentreOf(const char* name) {
    engine::World::Scope scope(*world_);
    GameObject* go = GameObject::Find(name);
    EXPECT_NE(go, nullptr) << name;
    return go ? ui::Camera::ScreenCenterOf(*go) : engine::Vector2{};
  }

  Xvfb xvfb_;
  testsupport::TempDir dir_;
  std::unique_ptr<engine::World> world_;
  std::unique_ptr<window::Window> win_;
};

TEST_F(WindowTest, TheGameStartsInAWindowAndItsScreenshotShowsIt) {
  const std::string shot = dir_.path() + "/zunt.png";
  const auto r = RunProcess({ZUNT_BINARY, "--data-dir", dir_.path() + "/data", "--size", "480x270", "--frames", "4",
                             "--screenshot", shot},
                            {{"SDL_RENDER_DRIVER", "software"}, {"SDL_FRAMEBUFFER_ACCELERATION", "0"},
                             {"SDL_AUDIODRIVER", "dummy"}},
                            dir_.path() + "/zunt.txt");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("headless"), std::string::npos) << r.output;
  const Image img = window::LoadPng(shot);
  ASSERT_EQ(img.width, 480);
  ASSERT_EQ(img.height, 270);
  EXPECT_GT(img.CountDifferent(img.At(0, 0)), 200) << "the window shows more than its background";
}

TEST_F(WindowTest, TheWindowsSizeIsTheScreensAndFollowsAResize) {
  {
    engine::World::Scope scope(*world_);
    EXPECT_EQ(ui::Screen::width(), 640);
    EXPECT_EQ(ui::Screen::height(), 360);
    EXPECT_EQ(engine::Screen::width(), 640);
  }
  SDL_Window* sdl = SDL_GetWindowFromID(win_->id());
  ASSERT_NE(sdl, nullptr);
  SDL_SetWindowSize(sdl, 500, 300);
  // The X server answers the resize with an event; wait for it a bounded number of times.
  for (int i = 0; i < 100 && win_->width() != 500; ++i) {
    SDL_WaitEventTimeout(nullptr, 50);
    Frame();
  }
  engine::World::Scope scope(*world_);
  EXPECT_EQ(ui::Screen::width(), 500);
  EXPECT_EQ(ui::Screen::height(), 300);
  EXPECT_EQ(engine::Screen::height(), 300);
}

TEST_F(WindowTest, TheLoadingSceneDrawsItsProgressBar) {
  Load("Loading");
  Frame(2);  // the bar climbed to about 0.15: it reaches x = 20 + 0.15 * 600 = 110
  const Image early = Capture();
  ASSERT_EQ(early.width, 640);
  const float y = 180 - 100;  // the bar's row on the screen
  EXPECT_TRUE(Like(At(early, 40, y), 0x5D, 0xBB, 0x63)) << "the filled part";
  EXPECT_TRUE(Like(At(early, 320, y), 0x3B, 0x41, 0x50)) << "the empty part";
  Frame(10);
  const Image later = Capture();
  EXPECT_TRUE(Like(At(later, 320, y), 0x5D, 0xBB, 0x63)) << "the bar has grown";
  EXPECT_TRUE(Like(At(later, 600, y), 0x3B, 0x41, 0x50));
}

TEST_F(WindowTest, AfterTheSceneChangeTheScreenIsNotBlankAndNotTheLoadingOne) {
  Load("Loading");
  Frame(3);
  const Image loading = Capture();
  Load("MainScreen");
  Frame(2);
  const Image main = Capture();
  ASSERT_EQ(main.width, loading.width);
  ASSERT_EQ(main.height, loading.height);
  EXPECT_GT(main.CountDifferent(main.At(0, 0)), 5000) << "the main screen shows its buttons";
  EXPECT_GT(DifferingPixels(main, loading), 5000);
}

TEST_F(WindowTest, AClickAtAButtonsPositionReachesThatButton) {
  Load("MainScreen");
  Frame();
  ClickAt(CentreOf("Play"));
  Frame(2);  // pressed in one frame, released in the next
  {
    engine::World::Scope scope(*world_);
    EXPECT_EQ(Heard(), std::vector<std::string>{"Play"});
  }
  ClickAt(CentreOf("Quit"));
  Frame(2);
  ClickAt({20, 20});  // nothing there but the background
  Frame(2);
  engine::World::Scope scope(*world_);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"Play", "Quit"}));
}

TEST_F(WindowTest, EscapeFromTheWindowIsTheBackKey) {
  Load("MainScreen");
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.windowID = win_->id();
  e.key.keysym.sym = SDLK_ESCAPE;
  Push(e);
  Frame();
  engine::World::Scope scope(*world_);
  EXPECT_TRUE(engine::Input::GetKeyDown(engine::KeyCode::Escape));
}

TEST_F(WindowTest, ClosingTheWindowAsksTheGameToQuit) {
  SDL_Event e{};
  e.type = SDL_QUIT;
  Push(e);
  EXPECT_FALSE(win_->PumpEvents());
  EXPECT_TRUE(world_->quitRequested());
}

}  // namespace
}  // namespace windowtest
