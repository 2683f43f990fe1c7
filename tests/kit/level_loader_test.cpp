// The kit's level loader placed as a scene places it: its overlay through an asynchronous load on
// virtual time, a kept overlay, a custom loader, and its fitting into the interface root.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "foundation/kit/level_loader.h"
#include "platform/engine/engine.h"
#include "platform/ui/ui.h"
#include "tests/kit/kit_fixture.h"
#include "tests/support/param_names.h"

namespace {

using com::qor::standards::ICustomLoader;
using com::qor::standards::LevelLoader;

// Tests the level loader through its static calls, with this class as a custom loader that only
// counts how often it is told to show and hide. The fixture registers two levels and places a
// loader with a hidden child as its overlay. The tests then start loads or show the overlay
// directly, step virtual frames and read the overlay's own active flag. The loader has to outlive
// the scenes it loads, and for that reason several tests compare the instance with the pointer
// kept at the start before they use it again.
class CountingLoader : public engine::Component, public ICustomLoader {
 public:
  int shown = 0;
  int hidden = 0;
  void ActivateOverlay() override { ++shown; }
  void DeactivateOverlay() override { ++hidden; }
};

class LevelLoaderTest : public kittest::KitTest {
 protected:
  // Registers the levels first, so that they can be loaded by name or by their place in the build
  // list, then places the loader.
  LevelLoaderTest() {
    // Each level has its own interface root, placed away from the origin, as a level's would be.
    for (const char* name : {"LevelA", "LevelB"})
      engine::SceneManager::RegisterScene(name, [](engine::Scene&) {
        auto& root = engine::GameObject::Create("UI Root");
        root.transform().localPosition = {3, 4, 0};
        root.AddComponent<ui::Root>();
      });
    // The place in this list is the build index: Splash is 0, Loading 1, LevelA 2 and LevelB 3.
    // That makes index 2 and the name LevelA the same load, and leaves 99 outside the list.
    engine::SceneManager::SetBuildList({"Splash", "Loading", "LevelA", "LevelB"});
    auto& go = engine::GameObject::Create("LevelLoader");
    // The child is made and hidden before the component is added, so it is already there when the
    // loader looks for it at its creation.
    auto& overlay = engine::GameObject::Create("Overlay", &go);
    overlay.SetActive(false);
    loader_ = &go.AddComponent<LevelLoader>();
    Step();
  }

  engine::GameObject* Overlay() { return loader_->overlay.Get(); }
  // An overlay that was cleared counts as not shown, and testing for it first keeps a null pointer
  // from being followed.
  bool OverlayShown() { return Overlay() && Overlay()->activeSelf(); }

  LevelLoader* loader_ = nullptr;
};

TEST_F(LevelLoaderTest, TakesItsChildNamedOverlayAtCreation) {
  ASSERT_NE(Overlay(), nullptr);
  EXPECT_EQ(Overlay()->name(), "Overlay");
  EXPECT_EQ(LevelLoader::Instance(), loader_);
}

struct LoadCase {
  std::string name;
  // Picks the overload: true loads build index 2, false loads by the name LevelA.
  bool byIndex;
  // Passed for this one load; the loader's own setting is expected to be true again afterwards.
  bool autoHide;
  friend void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }
};

class LevelLoaderLoad : public LevelLoaderTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LevelLoaderLoad, ShowsTheOverlayWhileTheLoadRunsAndHidesItAfterUnlessKept) {
  const LoadCase& c = GetParam();
  auto op = c.byIndex ? LevelLoader::LoadLevel(2, c.autoHide) : LevelLoader::LoadLevel("LevelA", c.autoHide);
  ASSERT_NE(op, nullptr);
  // The comparison itself is compared with the case: by name the kept operation must be this one,
  // by index it must not be.
  EXPECT_EQ(loader_->loadingOp == op, !c.byIndex) << "only a load by name is kept";

  // Frame by frame: shown at once and while loading; the second frame activates the new scene.
  std::vector<float> progress;
  // Both lists are filled before the frame is stepped. Entry 0 is therefore the state right after
  // the call, with progress 0, and entry 1 the state one frame later, with progress 0.9. The
  // second step then ends the load.
  std::vector<bool> shown;
  for (int frame = 0; frame < 2; ++frame) {
    progress.push_back(op->progress);
    shown.push_back(OverlayShown());
    Step();
  }
  EXPECT_EQ(progress, (std::vector<float>{0.f, 0.9f}));
  EXPECT_EQ(shown, (std::vector<bool>{true, true}));
  EXPECT_TRUE(op->isDone);
  EXPECT_FLOAT_EQ(op->progress, 1.f);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "LevelA");
  // This one is an ASSERT because the lines below follow the kept pointer, which would dangle had
  // the loader gone with the old scene.
  ASSERT_EQ(LevelLoader::Instance(), loader_) << "the loader survives the load";
  EXPECT_EQ(OverlayShown(), !c.autoHide);
  EXPECT_TRUE(loader_->autoHide) << "a kept overlay stays for one load only";
}

INSTANTIATE_TEST_SUITE_P(Loads, LevelLoaderLoad,
                         ::testing::Values(LoadCase{"by name hidden after", false, true},
                                           LoadCase{"by name kept", false, false},
                                           LoadCase{"by index hidden after", true, true},
                                           LoadCase{"by index kept", true, false}),
                         testsupport::PrintedName{});

TEST_F(LevelLoaderTest, ALoadOfASceneThatIsNotThereLeavesNoOverlayOverTheScreen) {
  engine::LogCapture log;
  // Both loads are started while the list is built, before the first pass of the loop. They ask
  // for a kept overlay, the harder case, since nothing would hide it later if a refused load had
  // shown it.
  for (auto op : {LevelLoader::LoadLevel("Nowhere", false), LevelLoader::LoadLevel(99, false)}) {
    ASSERT_NE(op, nullptr);
    EXPECT_TRUE(op->isDone);
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
  EXPECT_FALSE(OverlayShown());
  EXPECT_TRUE(loader_->autoHide) << "the refused loads keep nothing of theirs";
  // A few more frames, so that an effect that comes late would be seen too.
  Step(3);
  EXPECT_EQ(LevelLoader::Instance(), loader_);
  EXPECT_FALSE(OverlayShown());
}

TEST_F(LevelLoaderTest, AKeptOverlayGoesWithTheNextLoad) {
  // Two frames finish a load, as the frame-by-frame test shows; the third leaves room for the
  // overlay to be hidden, which must not happen here.
  LevelLoader::LoadLevel("LevelA", false);
  Step(3);
  ASSERT_TRUE(OverlayShown());
  // Any load counts as the next one, also one the loader did not start.
  engine::SceneManager::LoadScene("LevelB");
  Step(2);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "LevelB");
  EXPECT_FALSE(OverlayShown());
}

TEST_F(LevelLoaderTest, FitsIntoTheLastRootAndKeepsTheOverlayUnderIt) {
  LevelLoader::LoadLevel("LevelA", true);
  Step(3);
  auto roots = ui::Root::list();
  ASSERT_FALSE(roots.empty());
  const engine::Transform& root = roots.back()->transform();
  // Makes sure that the root compared with is the level's own, the one placed at (3, 4, 0), and
  // not the fixture's.
  EXPECT_EQ(roots.back()->gameObject().scene()->name(), "LevelA");
  // The loader takes over the root's position and scale but has no parent, so it does not go when
  // the root's scene is unloaded.
  EXPECT_EQ(loader_->transform().parent(), nullptr);
  EXPECT_EQ(loader_->transform().position(), root.position());
  EXPECT_EQ(loader_->transform().lossyScale(), root.lossyScale());
  EXPECT_EQ(Overlay()->transform().parent(), &loader_->transform());
  EXPECT_EQ(loader_->gameObject().scene(), &engine::SceneManager::PersistentScene());

  // Borrowing a root of the scene must not tie the loader to that scene.
  LevelLoader::LoadLevel("LevelB", true);
  Step(3);
  EXPECT_EQ(LevelLoader::Instance(), loader_);
  EXPECT_NE(Overlay(), nullptr);
}

TEST_F(LevelLoaderTest, ARootInsideItsOwnOverlayIsPassedOver) {
  Overlay()->SetActive(true);
  Overlay()->AddComponent<ui::Root>();
  // Checks the setup: the overlay's own root is now last in the list, which is the place a root is
  // normally taken from.
  ASSERT_EQ(ui::Root::list().back()->gameObject().name(), "Overlay");
  LevelLoader::ShowLoading(Overlay(), nullptr);
  EXPECT_EQ(loader_->transform().parent(), nullptr);
  // The scale must come from the fixture's root. A root inside the overlay moves with the loader,
  // so fitting the loader to it would be measuring it against itself.
  EXPECT_EQ(loader_->transform().lossyScale(), root().transform().lossyScale());
  EXPECT_EQ(Overlay()->transform().parent(), &loader_->transform());
}

TEST_F(LevelLoaderTest, ACustomLoaderShowsAndHidesAndTheOverlayIsOnlyReparented) {
  auto& custom = engine::GameObject::Create("Spinner").AddComponent<CountingLoader>();
  auto& elsewhere = engine::GameObject::Create("Curtain");
  elsewhere.SetActive(false);
  LevelLoader::ShowLoading(&elsewhere, &custom);
  EXPECT_EQ(custom.shown, 1);
  EXPECT_EQ(elsewhere.transform().parent(), &loader_->transform());
  EXPECT_FALSE(elsewhere.activeSelf());

  LevelLoader::HideLoading();
  EXPECT_EQ(custom.hidden, 1);
  // Shown by hand, so that the second hide has something it could wrongly switch off.
  elsewhere.SetActive(true);
  LevelLoader::HideLoading();
  EXPECT_TRUE(elsewhere.activeSelf()) << "never deactivated while a custom loader is set";
}

TEST_F(LevelLoaderTest, ShowingWithNoOverlayClearsItAndKeepsTheCustomLoader) {
  auto& custom = engine::GameObject::Create("Spinner").AddComponent<CountingLoader>();
  LevelLoader::ShowLoading(Overlay(), &custom);
  // The two nulls are treated differently: a null overlay replaces the old one, a null custom
  // loader leaves the old one in place. That loader is therefore called a second time, which makes
  // the count 2.
  LevelLoader::ShowLoading(nullptr, nullptr);
  EXPECT_EQ(Overlay(), nullptr);
  EXPECT_EQ(loader_->customLoader(), &custom);
  EXPECT_EQ(custom.shown, 2);
}

TEST_F(LevelLoaderTest, ACustomLoaderThatIsGoneIsNoLongerCalled) {
  auto& custom = engine::GameObject::Create("Spinner").AddComponent<CountingLoader>();
  loader_->SetCustomLoader(&custom);
  engine::Object::Destroy(&custom.gameObject());
  // The destroyed object is gone only after a frame, so the step has to come before the loader is
  // asked.
  Step();
  EXPECT_EQ(loader_->customLoader(), nullptr);
  LevelLoader::ShowLoading(Overlay(), nullptr);
  EXPECT_TRUE(OverlayShown()) << "the overlay takes over again";
}

TEST_F(LevelLoaderTest, WithNoInterfaceRootTheOverlayStillShowsAndTheMissIsLogged) {
  engine::LogCapture log;
  // An inactive root is not found, and the fixture has made no other.
  root().SetActive(false);
  LevelLoader::ShowLoading(Overlay(), nullptr);
  EXPECT_TRUE(OverlayShown());
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "LevelLoader: no interface root in the loaded scenes to fit the overlay in"));
}

}  // namespace
