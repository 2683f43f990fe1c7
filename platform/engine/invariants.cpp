// The engine's self-check. After every frame of a debug or test build the world walks its own
// books and logs, as an error, each invariant it finds broken, so a broken lifetime is reported
// in the frame that broke it instead of as a crash frames later. The walk is linear in objects,
// components and routines; it never follows a pointer it has not first found among the live ones,
// so a dangling pointer is reported, not read.

#include <algorithm>
#include <array>
#include <unordered_map>
#include <unordered_set>

#include "platform/engine/world_internals.h"

namespace engine {

namespace {

enum class Broken {
  ObjectSlot,
  ComponentSlot,
  ComponentOwner,
  DestroyedInTree,
  TreeLink,
  TreeRepeat,
  SceneMismatch,
  Orphan,
  UpdateList,
  UpdateMissing,
  LateUpdateList,
  LateUpdateMissing,
  AwakeMismatch,
  RoutineSlot,
  RoutineOwner,
  FreeRoutines,
  StartQueue,
  StartLost,
  Count
};

const char* Text(Broken kind) {
  switch (kind) {
    case Broken::ObjectSlot: return "an object slot does not resolve to its object";
    case Broken::ComponentSlot: return "a component slot does not resolve to its component";
    case Broken::ComponentOwner: return "a live component does not belong to a live object";
    case Broken::DestroyedInTree: return "a destroyed object is still in a scene's tree";
    case Broken::TreeLink: return "an object's parent does not hold it as a child";
    case Broken::TreeRepeat: return "an object is held twice in the scene trees";
    case Broken::SceneMismatch: return "an object's scene is not the scene whose tree holds it";
    case Broken::Orphan: return "a live object is in no scene's tree";
    case Broken::UpdateList: return "the update list holds an entry it should not";
    case Broken::UpdateMissing: return "a component with Update is missing from the update list";
    case Broken::LateUpdateList: return "the late update list holds an entry it should not";
    case Broken::LateUpdateMissing: return "a component with LateUpdate is missing from the late update list";
    case Broken::AwakeMismatch:
      return "a per-frame list marks a component awake or asleep against its enabled and started state";
    case Broken::RoutineSlot: return "a stopped or finished routine still holds its slot";
    case Broken::RoutineOwner: return "a running routine's owner is gone, inactive or does not list it";
    case Broken::FreeRoutines: return "the free routine list does not match the free routine slots";
    case Broken::StartQueue: return "the start queue holds a component that has started or is listed twice";
    case Broken::StartLost: return "a component waits for Start but is not in the start queue";
    case Broken::Count: break;
  }
  return "unknown invariant";
}

// Logs the first breach of each kind; later ones of the same kind in this check add nothing a
// reader needs and would flood the log every frame.
class Report {
 public:
  void Fail(Broken kind, const std::string& subject) {
    auto& seen = m_seen[static_cast<std::size_t>(kind)];
    if (seen) return;
    seen = true;
    ++m_kinds;
    Log::Error(std::string("engine invariant broken: ") + Text(kind) + ": " + subject);
  }
  int kinds() const { return m_kinds; }

 private:
  std::array<bool, static_cast<std::size_t>(Broken::Count)> m_seen{};
  int m_kinds = 0;
};

std::string Quoted(const GameObject& go) { return "'" + go.name() + "'"; }

}  // namespace

int World::Internals::CheckInvariants() {
  Report report;
  auto describe = [](const Component& c) { return c.GetType().fullName + " on '" + c.name() + "'"; };

  // ---- objects: every used slot holds its own object, and a free one holds nothing
  // Maps to find the live ones by pointer, lists in slot order so that what is reported first
  // does not depend on hashing.
  std::unordered_map<const GameObject*, bool> liveObjects;  // object -> reached from a scene root
  std::vector<const GameObject*> objectOrder;
  liveObjects.reserve(objects.entries.size());
  for (std::uint32_t i = 0; i < objects.entries.size(); ++i) {
    const auto& e = objects.entries[i];
    const GameObject* stored = i < objectStore.size() ? objectStore[i].get() : nullptr;
    if (!e.used) {
      if (e.ptr || stored) report.Fail(Broken::ObjectSlot, "free slot " + std::to_string(i));
      continue;
    }
    const auto* go = static_cast<const GameObject*>(e.ptr);
    if (!go || go != stored) {
      report.Fail(Broken::ObjectSlot, "slot " + std::to_string(i));
      continue;
    }
    if (go->m_index != i || go->m_generation != e.generation || go->m_world != world) {
      report.Fail(Broken::ObjectSlot, Quoted(*go));
      continue;
    }
    liveObjects.emplace(go, false);
    objectOrder.push_back(go);
  }

  // ---- the scene trees: live objects only, each once, linked both ways, all of one scene
  struct Visit {
    const GameObject* object;
    const GameObject* parent;
  };
  std::vector<Visit> stack;
  for (const Scene* scene : {activeScene.get(), &persistentScene, &templateScene}) {
    for (auto it = scene->m_roots.rbegin(); it != scene->m_roots.rend(); ++it) stack.push_back({*it, nullptr});
    while (!stack.empty()) {
      const Visit v = stack.back();
      stack.pop_back();
      auto live = liveObjects.find(v.object);
      if (live == liveObjects.end()) {
        report.Fail(Broken::DestroyedInTree, v.parent ? "a child of " + Quoted(*v.parent)
                                                      : "a root of scene '" + scene->m_name + "'");
        continue;
      }
      const GameObject& go = *v.object;
      if (live->second) {
        report.Fail(Broken::TreeRepeat, Quoted(go));
        continue;  // its subtree was walked already
      }
      live->second = true;
      if (go.m_parent != v.parent) report.Fail(Broken::TreeLink, Quoted(go));
      if (go.m_scene != scene) report.Fail(Broken::SceneMismatch, Quoted(go) + " in scene '" + scene->m_name + "'");
      for (auto it = go.m_children.rbegin(); it != go.m_children.rend(); ++it) stack.push_back({*it, &go});
    }
  }
  for (const GameObject* go : objectOrder)
    if (!liveObjects[go]) report.Fail(Broken::Orphan, Quoted(*go));

  // ---- components: every used slot holds its own component, on a live object that lists it
  std::unordered_map<const Component*, bool> liveComponents;  // component -> listed by its object
  std::vector<const Component*> componentOrder;
  liveComponents.reserve(components.entries.size());
  for (std::uint32_t i = 0; i < components.entries.size(); ++i) {
    const auto& e = components.entries[i];
    if (!e.used) {
      if (e.ptr) report.Fail(Broken::ComponentSlot, "free slot " + std::to_string(i));
      continue;
    }
    const auto* c = static_cast<const Component*>(e.ptr);
    if (!c) {
      report.Fail(Broken::ComponentSlot, "slot " + std::to_string(i) + " is reserved but empty");
      continue;
    }
    if (!liveObjects.contains(c->m_gameObject)) {
      report.Fail(Broken::ComponentOwner, "slot " + std::to_string(i));
      continue;
    }
    if (c->m_index != i || c->m_generation != e.generation) {
      report.Fail(Broken::ComponentSlot, describe(*c));
      continue;
    }
    liveComponents.emplace(c, false);
    componentOrder.push_back(c);
  }
  for (const GameObject* go : objectOrder)
    for (auto& owned : go->m_components) {
      auto live = liveComponents.find(owned.get());
      if (live == liveComponents.end() || live->second || owned->m_gameObject != go) {
        report.Fail(Broken::ComponentSlot, "a component of " + Quoted(*go));
        continue;
      }
      live->second = true;
    }
  for (const Component* c : componentOrder)
    if (!liveComponents[c]) report.Fail(Broken::ComponentOwner, describe(*c));

  // ---- per-frame lists: live components of the right kind, each at its stored position
  auto checkList = [&](const std::vector<Component*>& list, const std::vector<std::uint8_t>& awake,
                       std::size_t Component::*slot, bool TypeInfo::*has, Broken wrong, Broken missing) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      const Component* c = list[i];
      if (!c) {
        // Holes are only closed at the end of a frame's dispatch: one left while none is due
        // means a removal forgot to ask for the compaction.
        if (!dispatchDirty) report.Fail(wrong, "an empty entry at " + std::to_string(i));
        continue;
      }
      if (!liveComponents.contains(c)) {
        report.Fail(wrong, "a destroyed component at " + std::to_string(i));
        continue;
      }
      if (!(c->m_type->*has) || c->*slot != i) report.Fail(wrong, describe(*c));
      if (i < awake.size() && (awake[i] != 0) != (c->m_enabledState && c->m_started))
        report.Fail(Broken::AwakeMismatch, describe(*c));
    }
    for (const Component* c : componentOrder)
      if (c->m_type->*has && (c->*slot >= list.size() || list[c->*slot] != c)) report.Fail(missing, describe(*c));
  };
  checkList(updaters, updatersAwake, &Component::m_updateSlot, &TypeInfo::hasUpdate, Broken::UpdateList,
            Broken::UpdateMissing);
  checkList(lateUpdaters, lateUpdatersAwake, &Component::m_lateSlot, &TypeInfo::hasLateUpdate,
            Broken::LateUpdateList, Broken::LateUpdateMissing);

  // ---- routines: a used slot is a suspended, running routine of a live, active owner; the rest
  // are free and listed as free exactly once
  std::size_t freeSlots = 0;
  for (std::uint32_t i = 0; i < routines.size(); ++i) {
    const RoutineSlot& s = routines[i];
    const std::string subject = "routine slot " + std::to_string(i) + (s.name.empty() ? "" : " '" + s.name + "'");
    if (!s.used) {
      ++freeSlots;
      if (s.coroutine) report.Fail(Broken::RoutineSlot, subject + " is free but holds its coroutine");
      continue;
    }
    if (s.stopped || s.finished || s.executing || !s.coroutine || s.coroutine.done()) {
      report.Fail(Broken::RoutineSlot, subject);
      continue;
    }
    if (!s.owner || !liveComponents.contains(s.owner)) {
      report.Fail(Broken::RoutineOwner, subject);
      continue;
    }
    const auto& listed = s.owner->m_routines;
    if (!s.owner->m_gameObject->m_activeInHierarchy || std::find(listed.begin(), listed.end(), i) == listed.end())
      report.Fail(Broken::RoutineOwner, subject + " of " + describe(*s.owner));
  }
  {
    std::vector<char> seen(routines.size(), 0);
    bool ok = freeRoutines.size() == freeSlots;
    for (std::uint32_t i : freeRoutines) {
      if (i >= routines.size() || routines[i].used || seen[i]) {
        ok = false;
        break;
      }
      seen[i] = 1;
    }
    if (!ok) report.Fail(Broken::FreeRoutines, std::to_string(freeRoutines.size()) + " listed, " +
                                                   std::to_string(freeSlots) + " free");
  }
  for (const Component* c : componentOrder)
    for (std::uint32_t i : c->m_routines)
      if (i >= routines.size() || !routines[i].used || routines[i].owner != c)
        report.Fail(Broken::RoutineOwner, describe(*c) + " lists routine slot " + std::to_string(i));

  // ---- the start queue: components still to start, each once, and every one that waits is in it
  std::unordered_set<const Component*> queued;
  for (const Handle<Component>& h : startQueue) {
    const Component* c = h.Get();
    if (!c) continue;  // destroyed while queued: skipped when the queue runs
    if (!liveComponents.contains(c)) continue;  // reported above
    if (c->m_started || !c->m_startQueued || !queued.insert(c).second) report.Fail(Broken::StartQueue, describe(*c));
  }
  for (const Component* c : componentOrder)
    if (c->m_startQueued && !queued.contains(c)) report.Fail(Broken::StartLost, describe(*c));

  return report.kinds();
}

}  // namespace engine
