/*
 * Checks how SpriteSheet::Build turns a grid of cells into an animation clip that moves a
 * material's texture offset. The fixture puts a renderer, an Animation and a SpriteSheet on one
 * object, and the tests read the outcome back from the shared material and from the Animation's
 * clip. Key times are converted to frame numbers with the sheet's fps, so expectations are written
 * in whole frames. One test also plays the clip on virtual time and samples the offset after each
 * step.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/kit/sprite_sheet.h"
#include "platform/engine/engine.h"
#include "platform/engine/legacy_animation.h"
#include "platform/engine/renderer.h"
#include "tests/support/param_names.h"
#include "tests/support/world_fixture.h"

namespace kittest {
namespace {

using com::qor::standards::SpriteSheet;
using engine::AnimatedType;
using engine::CurveBinding;

// Equality compares the float value exactly, so expected values have to come from the same
// arithmetic as the built ones. PrintTo lets a failed comparison show frames and values.
struct Key {
  int frame;
  float value;
  friend bool operator==(const Key&, const Key&) = default;
  friend void PrintTo(const Key& k, std::ostream* os) { *os << "(" << k.frame << ", " << k.value << ")"; }
};

class SpriteSheetBuild : public testsupport::WorldTest {
 protected:
  // Rows and columns keep their defaults here, and the first test relies on those giving a three
  // by three sheet.
  SpriteSheetBuild() : object_(engine::GameObject::Create("Explosion")) {
    material_ = std::make_shared<engine::Material>("Explosion");
    object_.AddComponent<engine::MeshRenderer>().SetSharedMaterial(material_);
    animation_ = &object_.AddComponent<engine::Animation>();
    sheet_ = &object_.AddComponent<SpriteSheet>();
    sheet_->fps = 10;
  }

  // The keys of a curve of the built clip, as frame numbers and values.
  std::vector<Key> Keys(const char* property) const {
    std::vector<Key> keys;
    for (const CurveBinding& b : animation_->clip->curves())
      if (b.propertyName == property) {
        EXPECT_EQ(b.type, AnimatedType::Material);
        EXPECT_EQ(b.path, "");
        for (const auto& k : b.curve.keys()) {
          // A stepped key holds its value until the next one; interpolated keys would slide the
          // texture across the cells in between.
          EXPECT_EQ(k.inTangent, engine::AnimationCurve::kStepped);
          EXPECT_EQ(k.outTangent, 0);
          // Rounding absorbs float error: a key at 0.3 s times 10 may come out just below 3, and
          // truncation would report frame 2.
          keys.push_back({engine::Mathf::RoundToInt(k.time * sheet_->fps), k.value});
        }
      }
    return keys;
  }

  engine::GameObject& object_;
  std::shared_ptr<engine::Material> material_;
  engine::Animation* animation_ = nullptr;
  SpriteSheet* sheet_ = nullptr;
};

constexpr float kThird = 1 / 3.f;

// The x offset restarts with each row: frames 0, 1, 2 give 0, 1/3, 2/3, and frame 3 is back at 0.
std::vector<Key> ThreeFullRowsOfX() {
  std::vector<Key> keys;
  for (int f = 0; f < 9; ++f) keys.push_back({f, kThird * static_cast<float>(f % 3)});
  return keys;
}

TEST_F(SpriteSheetBuild, AThreeByThreeSheetStepsThroughTheRowsFromTheTopLeft) {
  sheet_->Build();
  EXPECT_EQ(material_->mainTextureScale, (engine::Vector2{kThird, kThird}));
  EXPECT_EQ(material_->mainTextureOffset, (engine::Vector2{0, 1 - kThird}));
  // The y curve has a key only where a row begins, at frames 0, 3 and 6, and falls from the top
  // row's offset to 0.
  EXPECT_EQ(Keys("_MainTex.offset.y"), (std::vector<Key>{{0, 1 - kThird}, {3, 1 - 2 * kThird}, {6, 0}}));
  EXPECT_EQ(Keys("_MainTex.offset.x"), ThreeFullRowsOfX());
}

struct MissingCase {
  int missingFrames;
  int lastXFrame;
  friend void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.missingFrames << " missing"; }
};

class SpriteSheetMissingFrames : public SpriteSheetBuild, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(SpriteSheetMissingFrames, TheLastRowEndsWhereTheFramesRunOut) {
  sheet_->missingFrames = GetParam().missingFrames;
  sheet_->Build();
  std::vector<Key> expected = ThreeFullRowsOfX();
  // The frame is an index, so the key count is one more: with two missing frames the last x key is
  // frame 7, which leaves eight keys.
  expected.resize(GetParam().lastXFrame + 1);
  EXPECT_EQ(Keys("_MainTex.offset.x"), expected);
  // Even the shortest case ends at frame 7, after the third row began at 6, so all three row keys
  // remain.
  EXPECT_EQ(Keys("_MainTex.offset.y").size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(SpriteSheetBuild, SpriteSheetMissingFrames,
                         ::testing::Values(MissingCase{0, 8}, MissingCase{1, 8}, MissingCase{2, 7}),
                         testsupport::PrintedName());

TEST_F(SpriteSheetBuild, TheClipIsTheDefaultAnimationLoopingAndReplacesAnEarlierOne) {
  sheet_->Build();
  auto first = animation_->clip;
  sheet_->rows = 2;
  sheet_->Build();
  EXPECT_NE(animation_->clip, first);
  EXPECT_EQ(animation_->clip->name, "Animation");
  // Both builds use the same clip name, so a count of one shows that the second clip took the
  // first one's place instead of joining it.
  EXPECT_EQ(animation_->GetClipCount(), 1);
  EXPECT_EQ(animation_->GetState("Animation")->clip(), animation_->clip);
  EXPECT_EQ(animation_->wrapMode, engine::WrapMode::Loop);
  EXPECT_EQ(animation_->clip->wrapMode, engine::WrapMode::Loop);
}

TEST_F(SpriteSheetBuild, PlayingTheClipFlipsTheMaterialFromCellToCell) {
  sheet_->Build();
  animation_->Play();
  // Frame f shows from f / fps; a 0.1 s step lands on each in turn.
  std::vector<engine::Vector2> shown;
  // Step i ends at (i + 1) / 10 s, so shown[i] is frame i + 1: shown[3] is frame 4, the second
  // cell of the second row.
  for (int i = 0; i < 10; ++i) {
    Step(1, 0.1);
    shown.push_back(material_->mainTextureOffset);
  }
  EXPECT_EQ(shown[0], (engine::Vector2{kThird, 1 - kThird}));
  EXPECT_EQ(shown[3], (engine::Vector2{kThird, 1 - 2 * kThird}));
  EXPECT_EQ(shown[6], (engine::Vector2{kThird, 0}));
  // The clip ends at its last key, where a loop starts over: the last cell's key marks the end.
  EXPECT_EQ(shown[7], (engine::Vector2{0, 1 - kThird}));
  EXPECT_TRUE(animation_->isPlaying());
}

TEST_F(SpriteSheetBuild, WithoutARendererOrWithNoCellsItSaysSoAndChangesNothing) {
  engine::LogCapture log;
  // Zero columns account for the first of the two errors counted at the end; the bare object
  // without a renderer accounts for the second.
  sheet_->columns = 0;
  sheet_->Build();
  EXPECT_EQ(animation_->GetClipCount(), 0);
  EXPECT_EQ(material_->mainTextureScale, (engine::Vector2{1, 1}));

  auto& bare = engine::GameObject::Create("Bare").AddComponent<SpriteSheet>();
  bare.Build();
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
}

}  // namespace
}  // namespace kittest
