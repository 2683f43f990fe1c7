// The cost of the engine's per-frame dispatch: a frame of 10,000 components with a per-frame hook
// and a frame of 10,000 routines each waiting a frame, beside a plain loop of virtual calls over
// the same components (so memory layout is the same on both sides, and what differs is the
// dispatch). Items per second count hook calls or routine resumes.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/engine/engine.h"

namespace {

constexpr int kCount = 10'000;

engine::WorldSettings BenchSettings() {
  engine::WorldSettings s;
  s.name = "bench";
  s.dataPath = (std::filesystem::temp_directory_path() / "zunt-bench-engine").string();
  s.seed = 1;
  s.echoLog = false;
  return s;
}

class Ticker : public engine::Component {
 public:
  void Update() override { ++ticks; }
  long ticks = 0;
};

class Looper : public engine::Component {
 public:
  engine::Routine Loop() {
    while (true) {
      co_await engine::NextFrame{};
      ++resumes;
    }
  }
  long resumes = 0;
};

void BM_PlainVirtualLoop(benchmark::State& state) {
  engine::World world(BenchSettings());
  engine::World::Scope scope(world);
  std::vector<engine::Component*> objects;
  for (int i = 0; i < kCount; ++i)
    objects.push_back(&engine::GameObject::Create("t").AddComponent<Ticker>());
  for (auto _ : state) {
    for (auto* o : objects) o->Update();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_PlainVirtualLoop);

void BM_EngineFrameOfUpdates(benchmark::State& state) {
  engine::World world(BenchSettings());
  {
    engine::World::Scope scope(world);
    for (int i = 0; i < kCount; ++i) engine::GameObject::Create("t").AddComponent<Ticker>();
  }
  world.Step();  // Start hooks
  for (auto _ : state) {
    world.Step();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_EngineFrameOfUpdates);

void BM_EngineFrameOfRoutines(benchmark::State& state) {
  engine::World world(BenchSettings());
  {
    engine::World::Scope scope(world);
    for (int i = 0; i < kCount; ++i) {
      auto& l = engine::GameObject::Create("l").AddComponent<Looper>();
      l.StartCoroutine(l.Loop());
    }
  }
  world.Step();
  for (auto _ : state) {
    world.Step();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_EngineFrameOfRoutines);

void BM_EmptyFrame(benchmark::State& state) {
  engine::World world(BenchSettings());
  for (auto _ : state) world.Step();
}
BENCHMARK(BM_EmptyFrame);

}  // namespace

BENCHMARK_MAIN();
