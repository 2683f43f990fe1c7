/*
 * Tests what the world reports about the per-frame call under way, and whether
 * engine::TransformMemo agrees with the transforms it reads. Watcher components ask the world for
 * the current callee and call number from inside Update and LateUpdate and append the answers to
 * one shared list, which the tests read after Step. The memo tests compare its answers with the
 * transform's own, then move a parent to show that a kept answer stays until Clear.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/engine/transform_memo.h"
#include "tests/support/world_fixture.h"

namespace enginetest {
namespace {

using engine::GameObject;
using engine::Vector3;

// ---- the per-frame call under way --------------------------------------------------------------

struct Seen {
  const engine::Component* self;
  const engine::Component* callee;
  std::uint64_t call;
  bool late;
};
struct SeenCalls {
  std::vector<Seen> calls;
};
// Every watcher appends to this one list, so the order of its entries is the order of the calls
// across objects.
std::vector<Seen>& Calls() { return engine::WorldStatic<SeenCalls>::Get().calls; }

class Watcher : public engine::Component {
 public:
  void Start() override { startCallee = world().perFrameCallee(); }
  void Update() override { Calls().push_back({this, world().perFrameCallee(), world().perFrameCall(), false}); }
  void LateUpdate() override {
    Calls().push_back({this, world().perFrameCallee(), world().perFrameCall(), true});
  }
  // Starts as `this`, so a later null proves that Start ran and found no callee; a null default
  // would pass even if Start never ran.
  const engine::Component* startCallee = this;
};

// Inherits its base's Update and declares none of its own.
class QuietWatcher final : public Watcher {};
class LoudWatcher final : public Watcher {
 public:
  // Does the same work as the inherited Update, but declaring it is enough to make this class the
  // owner in its type record.
  void Update() override { Watcher::Update(); }
};

using PerFrameCall = testsupport::WorldTest;

TEST_F(PerFrameCall, NamesTheComponentCalledAndNumbersBackToBackCallsOneApart) {
  auto& a = GameObject::Create("a").AddComponent<Watcher>();
  auto& asleep = GameObject::Create("asleep").AddComponent<Watcher>();
  auto& b = GameObject::Create("b").AddComponent<Watcher>();
  asleep.SetEnabled(false);
  Step();
  ASSERT_EQ(Calls().size(), 4u);  // a and b, in Update then in LateUpdate
  for (const Seen& s : Calls()) EXPECT_EQ(s.callee, s.self);
  // With two watchers awake the entries are a.Update, b.Update, a.LateUpdate, b.LateUpdate, so
  // indexes 0, 1 and 2 are these three.
  const Seen &aUpdate = Calls()[0], &bUpdate = Calls()[1], &aLate = Calls()[2];
  EXPECT_EQ(aUpdate.self, &a);
  EXPECT_EQ(bUpdate.self, &b);
  EXPECT_EQ(bUpdate.call, aUpdate.call + 1) << "a sleeping component between them runs nothing";
  EXPECT_GT(aLate.call, bUpdate.call + 1) << "another pass is never back to back with the one before";
  EXPECT_EQ(a.startCallee, nullptr) << "a start is not a per-frame call";
  EXPECT_EQ(world().perFrameCallee(), nullptr);

  // Taken before the list is cleared, as the next frame's first number is compared with it. The
  // gap must be more than one, or the two calls would look back to back.
  const std::uint64_t lastOfFrame = Calls().back().call;
  Calls().clear();
  Step();
  ASSERT_FALSE(Calls().empty());
  EXPECT_GT(Calls().front().call, lastOfFrame + 1) << "nor is the next frame's first call";
}

TEST_F(PerFrameCall, TypeRecordsNameTheClassWhoseUpdateTheyRun) {
  EXPECT_EQ(engine::TypeOf<Watcher>().updateOwner, &typeid(Watcher));
  EXPECT_EQ(engine::TypeOf<QuietWatcher>().updateOwner, &typeid(Watcher));
  EXPECT_EQ(engine::TypeOf<LoudWatcher>().updateOwner, &typeid(LoudWatcher));
  class Idle final : public engine::Component {};
  EXPECT_EQ(engine::TypeOf<Idle>().updateOwner, nullptr);
}

// ---- transform memo ----------------------------------------------------------------------------

bool SameBits(Vector3 a, Vector3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A deep and wide tree with values that do not compose exactly, so that any other order of the
// sums and products would show in the low bits.
std::vector<GameObject*> BuildForest(int roots, int depth, int width) {
  // Levels are capped at 8 objects. With depth 9 and width 3 a root gives 1 + 3 + 8 and then six
  // more levels of 8, 60 in all, so 12 roots make 720. Parents precede their children in the
  // result.
  std::vector<GameObject*> all;
  for (int r = 0; r < roots; ++r) {
    std::vector<GameObject*> level{&GameObject::Create("root")};
    level.front()->transform().localPosition = {0.1f * r, -0.3f, 0.7f};
    level.front()->transform().localScale = {1.0f / 3, 0.0027777f, 1};
    all.push_back(level.front());
    for (int d = 1; d < depth; ++d) {
      std::vector<GameObject*> next;
      for (GameObject* p : level)
        for (int w = 0; w < width && next.size() < 8; ++w) {
          auto& c = GameObject::Create("c", p);
          c.transform().localPosition = {13.37f * (w + 1), -7.1f * d, 0.01f};
          c.transform().localScale = {1.1f + 0.01f * w, 0.9f, 1.3f};
          next.push_back(&c);
          all.push_back(&c);
        }
      level = next;
    }
  }
  return all;
}

TEST_F(PerFrameCall, TransformMemoGivesTheTransformsOwnValuesToTheBit) {
  // Enough objects to make the memo grow several times.
  const auto all = BuildForest(12, 9, 3);
  ASSERT_GT(all.size(), 500u);
  engine::TransformMemo memo;
  for (int pass = 0; pass < 2; ++pass)  // filling it, then reading what it kept
    for (GameObject* go : all) {
      Vector3 p, s, memoP, memoS;
      go->transform().GetPositionAndScale(p, s);
      memo.GetPositionAndScale(*go, memoP, memoS);
      // Compares bytes instead of using a tolerance, so a memo that multiplied or added in another
      // order would fail here even if it were off by one low bit.
      ASSERT_TRUE(SameBits(p, memoP) && SameBits(s, memoS)) << "pass " << pass;
    }
}

TEST_F(PerFrameCall, TransformMemoKeepsWhatItWorkedOutUntilCleared) {
  auto& parent = GameObject::Create("parent");
  auto& child = GameObject::Create("child", &parent);
  child.transform().localPosition = {1, 2, 0};
  engine::TransformMemo memo;
  Vector3 p, s;
  memo.GetPositionAndScale(child, p, s);
  EXPECT_EQ(p, (Vector3{1, 2, 0}));
  // Moves the parent, not the child, so the kept answer is outdated through an ancestor. The child
  // stays at {1, 2, 0} until Clear, then reads {1 + 10, 2, 0}.
  parent.transform().localPosition = {10, 0, 0};
  memo.GetPositionAndScale(child, p, s);
  EXPECT_EQ(p, (Vector3{1, 2, 0})) << "it cannot see writes: its holder clears it";
  memo.Clear();
  memo.GetPositionAndScale(child, p, s);
  EXPECT_EQ(p, (Vector3{11, 2, 0}));
}

}  // namespace
}  // namespace enginetest
