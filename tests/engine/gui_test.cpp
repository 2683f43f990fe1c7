// The immediate-mode interface: its matrix (construction and composition) and the pass that
// draws through it.

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/gui.h"
#include "tests/support/world_fixture.h"

namespace {

using engine::Matrix4x4;
using engine::Vector3;

// The quarter turn goes through sine and cosine, so results are compared with a tolerance.
void ExpectNear(Vector3 actual, Vector3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST(Matrix4x4, TRSScalesThenRotatesThenTranslates) {
  const Matrix4x4 m = Matrix4x4::TRS({10, 20, 0}, {0, 0, 90}, {2, 3, 1});
  // (1, 1) scaled to (2, 3), turned a quarter about z to (-3, 2), moved to (7, 22).
  ExpectNear(m.MultiplyPoint({1, 1, 0}), {7, 22, 0});
  // No move, no turn and a scale of 1 must give the identity exactly, as this comparison has no
  // tolerance.
  EXPECT_EQ(Matrix4x4::TRS({}, {}, {1, 1, 1}), Matrix4x4::Identity());
}

TEST(Matrix4x4, AProductAppliesTheRightFactorFirst) {
  const Matrix4x4 move = Matrix4x4::Translate({5, 0, 0});
  const Matrix4x4 grow = Matrix4x4::Scale({2, 2, 2});
  // Grown first to (2, 2, 2), then moved to (7, 2, 2). In the other order the move is grown as
  // well: (6, 1, 1) becomes (12, 2, 2).
  ExpectNear((move * grow).MultiplyPoint({1, 1, 1}), {7, 2, 2});
  ExpectNear((grow * move).MultiplyPoint({1, 1, 1}), {12, 2, 2});
  EXPECT_EQ(move * Matrix4x4::Identity(), move);
}

// Notes the matrix it finds, sets its own and draws one box, so a test can see both what reached
// the behaviour and what its matrix did to the drawing.
class Overlay : public engine::GUIBehaviour {
 public:
  Matrix4x4 matrix = Matrix4x4::Identity();
  Matrix4x4 seenAtStart;
  void OnGUI() override {
    // Has to be read before SetMatrix, or it would show the behaviour's own matrix and not what
    // the pass handed over.
    seenAtStart = engine::GUI::matrix();
    engine::GUI::SetMatrix(matrix);
    engine::GUI::Box({10, 10, 100, 50}, "box");
  }
};

class ImmediatePassTest : public testsupport::WorldTest {};

TEST_F(ImmediatePassTest, EachBehaviourDrawsThroughItsOwnMatrixFromTheIdentity) {
  auto& first = engine::GameObject::Create("First").AddComponent<Overlay>();
  // Doubles and then moves by 100: the box at (10, 10) lands at (120, 20), and its size of 100 by
  // 50 becomes 200 by 100.
  first.matrix = Matrix4x4::TRS({100, 0, 0}, {}, {2, 2, 1});
  auto& second = engine::GameObject::Create("Second").AddComponent<Overlay>();
  auto& hidden = engine::GameObject::Create("Hidden").AddComponent<Overlay>();
  hidden.gameObject().SetActive(false);

  const auto commands = engine::GUI::RunPass();
  // An assertion that ends the test, because the commands are read by index below.
  ASSERT_EQ(commands.size(), 2u) << "an inactive behaviour draws nothing";
  EXPECT_EQ(commands[0].rect, (engine::Rect{120, 20, 200, 100}));
  EXPECT_FLOAT_EQ(commands[0].textScale, 2.f);
  EXPECT_EQ(second.seenAtStart, Matrix4x4::Identity()) << "the first one's matrix does not reach the second";
  EXPECT_EQ(commands[1].rect, (engine::Rect{10, 10, 100, 50}));
  EXPECT_EQ(commands[1].text, "box");
}

TEST_F(ImmediatePassTest, DrawingOutsideThePassIsLoggedAndIgnored) {
  engine::LogCapture log;
  engine::GUI::Box({0, 0, 10, 10});
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "GUI: drawing is only possible inside OnGUI"));
  // A pass without behaviours is empty, so the refused box was not kept for later either.
  EXPECT_TRUE(engine::GUI::RunPass().empty());
}

}  // namespace

namespace {

class PictureOverlay : public engine::GUIBehaviour {
 public:
  void OnGUI() override {
    engine::GUI::SetMatrix(Matrix4x4::Scale({2, 2, 1}));
    engine::GUI::SetColor({1, 0, 0, 1});
    // Load gives null for a name that is not registered, so the pointer is tested before it is
    // used.
    if (const engine::Texture* t = engine::Texture::Load("Touch/Dot")) engine::GUI::DrawTexture({5, 5, 10, 10}, *t);
  }
};

TEST_F(ImmediatePassTest, APictureIsDrawnByItsImageThroughTheMatrixAndAnUnknownOneIsLogged) {
  // Registers the image "dot" under a path. The command must carry the image's name, not the path
  // it was loaded by.
  engine::Texture::Register("Touch/Dot", {"dot", 32, 16});
  ASSERT_NE(engine::Texture::Load("Touch/Dot"), nullptr);
  EXPECT_EQ(engine::Texture::Load("Touch/Dot")->width, 32);
  engine::GameObject::Create("Pictures").AddComponent<PictureOverlay>();
  const auto commands = engine::GUI::RunPass();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].kind, engine::GUI::Command::Kind::Texture);
  EXPECT_EQ(commands[0].image, "dot");
  // The size comes from the rectangle passed in, not from the picture's 32 by 16: 5 and 10 are
  // doubled to 10 and 20.
  EXPECT_EQ(commands[0].rect, (engine::Rect{10, 10, 20, 20}));
  EXPECT_EQ(commands[0].color, (engine::Color{1, 0, 0, 1}));

  engine::LogCapture log;
  EXPECT_EQ(engine::Texture::Load("Touch/Missing"), nullptr);
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "Resource not found: Touch/Missing"));
}

}  // namespace
