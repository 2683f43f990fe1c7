#pragma once
// Per-world services and hook bundles that the game's composition root puts in place.
//
// A lower part of the game that must reach a higher one (or a service that several parts
// share) reads a small struct of callbacks or settings through Service<T>. The composition root
// emplaces each one once when it wires a world; reading one that was never emplaced logs an
// error (once per world) and goes on with a default-made one, so a missed wiring step is loud
// instead of silently doing nothing.
//
//   struct ConnectionHooks {
//     static constexpr const char* kServiceName = "ConnectionHooks";
//     std::function<void()> requestMainScreenIntro;
//     HookList Hooks() const { return {{"requestMainScreenIntro", bool(requestMainScreenIntro)}}; }
//   };
//   engine::Service<ConnectionHooks>::Emplace();          // the composition root
//   if (auto& f = engine::Service<ConnectionHooks>::Get().requestMainScreenIntro) f();
//
// A bundle of hooks lists them with their state, so the root can name every hook it left empty.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace engine {

struct HookState {
  std::string name;
  bool set = false;
};
using HookList = std::vector<HookState>;

template <class T>
class Service {
  static_assert(requires { T::kServiceName; }, "a service names itself with kServiceName");

 public:
  // Puts a fresh one in place in the current world, replacing any earlier one.
  static T& Emplace() {
    auto& box = Box();
    box.value = std::make_unique<T>();
    return *box.value;
  }
  static bool IsEmplaced() { return Box().value != nullptr; }
  // The current world's one; see the header comment for one that was never emplaced.
  static T& Get() {
    auto& box = Box();
    if (!box.value) {
      Log::Error(std::string(T::kServiceName) + " was read before the game put it in place");
      box.value = std::make_unique<T>();
    }
    return *box.value;
  }
  // The current world's one, or null; never logs.
  static T* Find() { return Box().value.get(); }

 private:
  struct Holder {
    std::unique_ptr<T> value;
  };
  static Holder& Box() { return World::Current().Static<Holder, Service>(); }
};

}  // namespace engine
