// The floating texts over heroes and the score labels: a fixed pool, the Part's texts and
// colours, the clamp of block and dialogue lines, and the timings of a text's life.

#include <gtest/gtest.h>

#include "battle/effects/battle_text_handler.h"
#include "battle/effects/damage_text_feedback.h"
#include "platform/ui/root.h"
#include "tests/battle/board_fixture.h"
#include "tests/support/param_names.h"

namespace boardtest {
namespace {

// Exercises the pooled battle texts in a real battle scene on virtual time. Build loads the scene
// and finds the handler, Hero supplies something for a text to start from, and a test then calls a
// Show method and steps the clock to see the text rise, fade and come free. Calls into the handler
// go through In, which makes the client's world current. Build has to come first, because client_
// and texts_ are null until it runs.
class BattleTexts : public BoardTest {
 protected:
  // The battle scene with a pool of `poolAmount` texts, set by a step that extends the scene as
  // later parts of the game do.
  void Build(int poolAmount = match::kDamagePoolAmount) {
    // AddClientWith runs this callback before it loads the scene, so the pool size is already set
    // when the scene comes up. Registered later, the extension would miss the load.
    client_ = &AddClientWith("texts", [poolAmount] {
      engine::SceneManager::AddSceneExtension("Gameplay", [poolAmount](engine::Scene& scene) {
        scene.Exposed("BattleTexts")->GetComponent<BattleTextHandler>()->damagePoolAmount = poolAmount;
      });
    });
    texts_ = (*client_)([] { return BattleTextHandler::Find(); });
  }
  template <class F>
  auto In(F&& fn) {
    return (*client_)(std::forward<F>(fn));
  }
  // A hero's appearance under a view standing at (x, y) board units on the board, as a hero view
  // stands on its slot.
  engine::GameObject& Hero(float x, float y = 0) {
    // In returns by plain auto, which would turn a reference into a copy, so the lambda hands out
    // a pointer.
    return *In([&] {
      auto* board = engine::SceneManager::GetActiveScene().Exposed("Board");
      auto& view = engine::GameObject::Create("HeroView", board);
      view.transform().localPosition = {x, y, 0};
      return &engine::GameObject::Create("Appearance", &view);
    });
  }
  std::vector<DamageTextFeedback*> Showing() {
    std::vector<DamageTextFeedback*> out;
    // Pool order, not the order in which texts were taken; a text counts as showing while its
    // object is active.
    for (auto& h : texts_->damagePoolList)
      if (h && h->gameObject().activeSelf()) out.push_back(h.Get());
    return out;
  }

  Client* client_ = nullptr;
  BattleTextHandler* texts_ = nullptr;
};

TEST_F(BattleTexts, APoolOfEightShowsNoNinthTextWhileTheEightShow) {
  Build(8);
  auto& hero = Hero(0);
  In([&] {
    ASSERT_EQ(texts_->damagePoolList.size(), 8u);
    for (int i = 0; i < 9; ++i) texts_->ShowDamage(hero, -10 - i, engine::Color::White());
    EXPECT_EQ(Showing().size(), 8u);
    EXPECT_EQ(texts_->GetPooledDamageText({}), nullptr) << "the pool never grows";
  });
  // 0.9 s rounds to 58 frames, and the 0.6 s plus a frame below to 39: 97 frames, or 1.516 s, just
  // past the 96 frames of 1.5 s. Had the block text found a place at 0.9 s, it would still be
  // showing then.
  StepSeconds(0.9);
  In([&] {
    texts_->ShowBlock(hero);
    EXPECT_EQ(Showing().size(), 8u);
  });
  StepSeconds(0.6 + kDt);
  In([&] {
    EXPECT_TRUE(Showing().empty()) << "every text is free again 1.5 s after it was taken";
    texts_->ShowDamage(hero, 5, engine::Color::White());
    EXPECT_EQ(Showing().size(), 1u);
  });
}

// What each kind of text says, in which colour, and where it starts.
struct TextCase {
  std::string name;
  std::function<void(BattleTextHandler&, engine::GameObject&)> show;
  float heroX;
  std::string text;
  int colour;  // index into textColors; -1 for the caller's (red here)
  float startX;
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class TextKinds : public BattleTexts, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextKinds, SayWhatTheyShowInTheirColourFromTheirPlace) {
  const auto& c = GetParam();
  Build();
  auto& hero = Hero(c.heroX, 1);
  In([&] {
    c.show(*texts_, hero);
    auto showing = Showing();
    ASSERT_EQ(showing.size(), 1u);
    auto* text = showing[0];
    EXPECT_EQ(text->TextUI()->text(), c.text);
    // The index is tested before the cast, since -1 as a size_t would read far outside textColors.
    const engine::Color want = c.colour < 0 ? engine::Color{1, 0, 0, 1} : texts_->textColors[static_cast<std::size_t>(c.colour)];
    EXPECT_EQ(text->TextUI()->color(), want);
    EXPECT_FLOAT_EQ(text->transform().localPosition.x, c.startX);
    EXPECT_FLOAT_EQ(text->transform().localPosition.y, 1.f);
  });
}

const engine::Color kRed{1, 0, 0, 1};

// Damage loses its sign, and damage and armour start at the hero even at 3 or -3, while block and
// custom lines are held within 2 units of the middle: -3 becomes -2 and 3 becomes 2.
INSTANTIATE_TEST_SUITE_P(
    BattleTextHandler, TextKinds,
    ::testing::Values(
        TextCase{"damage of minus 35", [](auto& t, auto& h) { t.ShowDamage(h, -35, kRed); }, 0, "35", -1, 0},
        TextCase{"healing of 20", [](auto& t, auto& h) { t.ShowDamage(h, 20, kRed); }, 1.75f, "20", -1, 1.75f},
        TextCase{"damage far right", [](auto& t, auto& h) { t.ShowDamage(h, 7, kRed); }, 3, "7", -1, 3},
        TextCase{"armour", [](auto& t, auto& h) { t.ShowArmorReduction(h, 3, kRed); }, -3, "(3)", -1, -3},
        TextCase{"block", [](auto& t, auto& h) { t.ShowBlock(h); }, 1, "(Blocked)", 8, 1},
        TextCase{"block far left", [](auto& t, auto& h) { t.ShowBlock(h); }, -3, "(Blocked)", 8, -2},
        TextCase{"custom line far right", [](auto& t, auto& h) { t.ShowCustomText("Hello!", h); }, 3, "Hello!", 10,
                 2}),
    testsupport::PrintedName());

TEST_F(BattleTexts, ATextRisesHalfAUnitShowsASecondFadesAndIsFreeAfterOneAndAHalf) {
  Build();
  auto& hero = Hero(0);
  DamageTextFeedback* text = In([&] {
    texts_->ShowDamage(hero, 12, engine::Color::White());
    return Showing().at(0);
  });
  // In frames of 1/64 s the four waits are 33, 29, 19 and 19, so the checks fall at 0.516, 0.969,
  // 1.266 and 1.563 s: risen, still opaque, part-way through the fade, and free.
  StepSeconds(0.5 + kDt);
  EXPECT_FLOAT_EQ(text->transform().localPosition.y, 0.5f);
  StepSeconds(0.45);
  EXPECT_EQ(text->Canvas()->finalAlpha(), 1.f);
  StepSeconds(0.3);
  EXPECT_GT(text->Canvas()->finalAlpha(), 0.f);
  EXPECT_LT(text->Canvas()->finalAlpha(), 1.f);
  StepSeconds(0.3);
  EXPECT_FALSE(text->gameObject().activeSelf());
  In([&] {
    texts_->ShowDamage(hero, 3, engine::Color::White());
    EXPECT_EQ(Showing().at(0), text) << "taken again first";
    EXPECT_EQ(text->Canvas()->finalAlpha(), 1.f) << "and fully seen again";
  });
}

TEST_F(BattleTexts, EachTextDrawsOverTheOneListedBeforeIt) {
  Build(4);
  auto& hero = Hero(0);
  In([&] {
    for (int i = 0; i < 3; ++i) texts_->ShowDamage(hero, i, engine::Color::White());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(texts_->damagePoolList[static_cast<std::size_t>(i)]->Canvas()->depth, i + 1);
  });
}

TEST_F(BattleTexts, TextsMeasureInInterfacePixelsOnTheBoard) {
  Build();
  In([&] {
    auto* text = texts_->damagePoolList.at(0).Get();
    const auto root = ui::Root::list().front()->transform().lossyScale();
    // Lossy scale multiplies the scales up the parent chain, so this holds only while the text's
    // chain under the board comes to the same size as the interface root.
    EXPECT_NEAR(text->transform().lossyScale().x, root.x, 1e-9);
    EXPECT_EQ(text->transform().parent(), &texts_->damagePoolParent->transform());
  });
}

TEST_F(BattleTexts, TwoScoresInARowShareOneLabelOnceTheFirstHasFaded) {
  Build();
  auto& hero = Hero(1, 1);
  const engine::Vector3 counter{0.5f, 0.8f, 0};
  // The label is kept to see whether the second score reuses it; unlike the damage pool, this list
  // grows when no label is free.
  ui::Label* first = In([&] {
    texts_->ShowScoreText(hero, counter, 15, kRed);
    return texts_->uiLabelPoolList.at(0).Get();
  });
  EXPECT_EQ(first->text(), "+15");
  EXPECT_EQ(first->color(), kRed);
  StepSeconds(0.5);
  EXPECT_NEAR(first->transform().position().x, counter.x, 1e-5) << "it flies to the counter in 0.5 s";
  EXPECT_NEAR(first->transform().position().y, counter.y, 1e-5);
  EXPECT_EQ(first->alpha(), 1.f);
  // 32 frames so far and 17 more make 49, or 0.766 s.
  StepSeconds(0.25 + kDt);
  EXPECT_FALSE(first->gameObject().activeSelf()) << "faded out by 0.75 s";
  In([&] {
    texts_->ShowScoreText(hero, counter, 20, kRed);
    EXPECT_EQ(texts_->uiLabelPoolList.size(), 1u);
    EXPECT_EQ(first->text(), "+20");
    EXPECT_EQ(first->alpha(), 1.f);
    texts_->ShowScoreText(hero, counter, 25, kRed);
    EXPECT_EQ(texts_->uiLabelPoolList.size(), 2u) << "a second label while the first shows";
  });
}

}  // namespace
}  // namespace boardtest
