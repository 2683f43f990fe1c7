/*
 * Runs a world: it keeps the frame loop and delivers hooks while objects, components and scenes
 * are created, moved, copied and destroyed. Step fixes the order of a frame: posted callbacks,
 * scene loads, input, Start, Update, delayed calls, routines, LateUpdate, end-of-frame routines,
 * then destruction. RefreshActivity and DeliverHooks turn changes of activity into Awake, OnEnable
 * and OnDisable, and hookSuspension holds these back while a scene or a copy is being built. Since
 * a hook may destroy or create objects, activity changes and destruction work on lists of handles
 * and look the target up again before use.
 */
#include "platform/engine/world.h"

#include <sys/utsname.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>

#include "platform/engine/world_internals.h"

namespace engine {

namespace {
// Set by Scope and put back when the scope ends, so calls into different worlds may nest on one
// thread.
thread_local World* t_current = nullptr;

std::string DefaultDataPath() {
  // A variable that is set but empty counts as missing. With HOME=/home/u and no XDG_DATA_HOME the
  // result is /home/u/.local/share/zunt; with neither, the path is relative to the working
  // directory.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/zunt";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/zunt";
  return "./zunt-data";
}

std::string HexDigest(std::string_view text) {
  // FNV-1a, twice with different offsets, for a stable 32-digit identifier.
  auto fnv = [&](std::uint64_t h) {
    // The unsigned char keeps bytes above 127 from being sign-extended into the upper bits of the
    // hash, and the unsigned product wraps on overflow, as FNV expects.
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return h;
  };
  // Two numbers of 16 hexadecimal digits and the closing zero.
  char buf[33];
  std::snprintf(buf, sizeof buf, "%016llx%016llx",
                static_cast<unsigned long long>(fnv(1469598103934665603ull)),
                static_cast<unsigned long long>(fnv(7809847782465536322ull)));
  return buf;
}
}  // namespace

// ---- exceptions at the engine's boundaries ------------------------------------------------------

std::string CurrentExceptionText() {
  // Rethrows the exception being handled to learn its type. Call this from inside a catch block
  // only: a bare throw with nothing in flight ends the program.
  try {
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

void LogCaughtException(std::string_view where) {
  Log::Exception("Exception in " + std::string(where) + ": " + CurrentExceptionText());
}

// ---- world -------------------------------------------------------------------------------------

World::World(WorldSettings settings) : m_settings(std::move(settings)), m_internals(new Internals) {
  auto& in = *m_internals;
  in.world = this;
  if (m_settings.realTime) {
    m_ownedClock = std::make_unique<RealClock>();
  } else {
    auto clock = std::make_unique<VirtualClock>();
    m_virtualClock = clock.get();
    m_ownedClock = std::move(clock);
  }
  in.clock = m_ownedClock.get();
  // Both marks take the same reading, so the first Step measures its delta from the construction
  // of the world and realtime counts from zero.
  in.startReal = in.lastReal = in.clock->Now();

  in.dataPath = m_settings.dataPath.empty() ? DefaultDataPath() : m_settings.dataPath;
  // The overload with an error code does not throw, so the world is still constructed when the
  // directory cannot be made.
  std::error_code ec;
  std::filesystem::create_directories(in.dataPath, ec);
  in.deviceId = m_settings.deviceUniqueIdentifier;
  in.reachability = m_settings.internetReachability;
  if (in.deviceId.empty()) {
    std::string machine;
    if (FILE* f = std::fopen("/etc/machine-id", "r")) {
      char buf[128] = {};
      if (std::fgets(buf, sizeof buf, f)) machine = buf;
      std::fclose(f);
    }
    // The identifier stays the same from run to run while the machine's file and the data path do.
    // Two data paths on one machine give different identifiers; when the file cannot be read, the
    // path alone decides.
    in.deviceId = HexDigest(machine + "|" + in.dataPath);
  }
  if (m_settings.operatingSystem.empty()) {
    utsname u{};
    m_settings.operatingSystem = uname(&u) == 0 ? std::string(u.sysname) + " " + u.release : "Linux";
  }
  if (m_settings.systemLanguage.empty()) {
    const char* lang = std::getenv("LANG");
    std::string l = lang ? lang : "";
    // Compares the start of LANG, so pt_BR.UTF-8 and pt_PT both give Portuguese. An unset variable
    // or a language outside this list gives English.
    if (l.rfind("pt", 0) == 0) m_settings.systemLanguage = "Portuguese";
    else if (l.rfind("es", 0) == 0) m_settings.systemLanguage = "Spanish";
    else if (l.rfind("ru", 0) == 0) m_settings.systemLanguage = "Russian";
    else if (l.rfind("de", 0) == 0) m_settings.systemLanguage = "German";
    else m_settings.systemLanguage = "English";
  }
  // Zero means no chosen seed and takes one from the clock; set another value to have the same
  // random sequence in every run.
  const std::uint64_t seed =
      m_settings.seed ? m_settings.seed
                      : static_cast<std::uint64_t>(
                            std::chrono::high_resolution_clock::now().time_since_epoch().count());
  in.random.seed(seed);

  in.activeScene = std::make_unique<Scene>();
  in.activeScene->m_name = "Untitled";
  in.activeScene->m_loaded = true;
  in.persistentScene.m_name = "DontDestroyOnLoad";
  in.persistentScene.m_loaded = true;
  in.templateScene.m_name = "Templates";
  // IsLive is false for objects of this scene, so RefreshActivity keeps them inactive and their
  // components get no Awake.
  in.templateScene.m_live = false;
}

World::~World() {
  // Hooks and the destructors of statics may ask for World::Current, so this world must be the
  // current one until the end.
  Scope scope(*this);
  auto& in = *m_internals;
  in.shuttingDown = true;
  // Objects go first, with their hooks, while statics are still there for OnDestroy to read.
  // A hook may create objects while the world winds down; a few passes catch those.
  for (int pass = 0; pass < 4; ++pass) {
    std::vector<Handle<GameObject>> roots;
    for (Scene* s : {in.activeScene.get(), &in.persistentScene, &in.templateScene})
      for (auto* go : s->m_roots) roots.emplace_back(go);
    if (roots.empty()) break;
    // Destroying one root may take another with it; the handle of one already gone comes back
    // empty.
    for (auto& h : roots)
      if (auto* go = h.Get()) in.DestroyObjectNow(*go);
  }
  for (auto& slot : in.routines)
    if (slot.used && slot.coroutine) slot.coroutine.destroy();
  in.routines.clear();
  // Walks m_staticOrder backwards and resets the entries singly, so that a later static can still
  // reach an earlier one from its destructor.
  for (auto it = m_staticOrder.rbegin(); it != m_staticOrder.rend(); ++it) m_statics[*it].reset();
  m_statics.clear();
  // A capture may outlive the world; without this it would keep a pointer to freed memory.
  for (LogCapture* c : in.captures) c->m_world = nullptr;
}

World& World::Current() {
  if (!t_current) {
    std::fputs("engine: no current world on this thread\n", stderr);
    std::abort();
  }
  return *t_current;
}
World* World::CurrentOrNull() { return t_current; }

World::Scope::Scope(World& world) : m_previous(t_current) { t_current = &world; }
World::Scope::~Scope() { t_current = m_previous; }

// The counter is shared by the whole process and is atomic, so worlds on different threads get
// distinct indices for distinct statics.
std::size_t World::NextStaticIndex() {
  static std::atomic<std::size_t> next{0};
  return next++;
}

// The function waits in the list until the next Step takes it, and runs on the thread that steps
// the world, not on the caller's.
void World::Post(std::function<void()> fn) {
  std::lock_guard lock(m_internals->postedMutex);
  m_internals->posted.push_back(std::move(fn));
}

// The awake bytes let the loop skip sleeping components without reading their memory. They are a
// shortcut: an entry beyond their end, or one marked awake, is still checked against the
// component's own state. A null entry is a component that Unregister took out.
template <class Call>
void World::Internals::RunPerFrameHooks(const std::vector<Component*>& list, const std::vector<std::uint8_t>& awake,
                                        const char* hook, Call call) {
  // Components added during the pass wait for the next frame. The try block wraps the whole pass
  // instead of each call, so the pass costs what a plain loop does; after a throw it resumes
  // with the next entry.
  const std::size_t count = list.size();
  std::size_t i = 0;
  const Component* current = nullptr;
  // Kept apart from the component, because the record outlives it: the log can still name the type
  // when a hook destroyed its own component and then threw.
  const TypeInfo* type = nullptr;
  // A pass's first call is never taken for the one right after the previous pass's last: what
  // ran between the passes (routines, starts, input) is not a per-frame call.
  world->m_perFrameCall += 2;
  while (i < count) {
    try {
      for (; i < count; ++i) {
        if (i < awake.size() && !awake[i]) continue;
        Component* c = list[i];  // not an iterator: a hook may grow the list
        if (!c || !c->m_enabledState || !c->m_started) continue;
        current = c;
        type = c->m_type;
        world->m_perFrameCallee = c;
        ++world->m_perFrameCall;
        call(*c);
      }
    } catch (...) {
      LogCaughtException(DescribeCall(current, *type, hook));
      // Steps past the entry that threw, which would otherwise be called again without end. If
      // entry 2 of 5 throws, the outer loop enters a new try block and goes on with entries 3 and
      // 4.
      ++i;
    }
  }
  world->m_perFrameCallee = nullptr;
}

void World::Step(double dt) {
  Scope scope(*this);
  auto& in = *m_internals;
  // Under the real clock dt has no effect; the time between two steps is then whatever the clock
  // measures.
  if (m_virtualClock) m_virtualClock->Advance(dt);

  const double now = in.clock->Now();
  // A clock that went backwards counts as no time passed.
  const double realDelta = std::max(0.0, now - in.lastReal);
  in.lastReal = now;
  // Caps a long stall. With a maximum of 0.25 and a time scale of 0.5, a gap of 2 seconds gives an
  // unscaled delta of 0.25 and a scaled one of 0.125, while realtime moves on by the full 2
  // seconds.
  const double gameDelta = std::min(realDelta, static_cast<double>(m_settings.maximumDeltaTime));
  in.unscaledDeltaTime = static_cast<float>(gameDelta);
  in.deltaTime = static_cast<float>(gameDelta * in.timeScale);
  in.time += gameDelta * in.timeScale;
  in.unscaledTime += gameDelta;
  in.realtime = now - in.startReal;
  ++in.frameCount;

  // Taken out under the lock but run after it is released, so a callback may itself call Post;
  // what it adds waits for the next frame.
  std::vector<std::function<void()>> posted;
  {
    std::lock_guard lock(in.postedMutex);
    posted.swap(in.posted);
  }
  for (auto& fn : posted) CatchAtBoundary([] { return "a posted callback"; }, fn);

  // Comes before the starts, so the components of a scene loaded here get Start and their first
  // Update in this same frame.
  in.ProcessSceneLoads();
  in.ApplyInput();

  // The queue is emptied first: a component enabled by some Start below joins the new queue and
  // starts in the next frame.
  auto starting = std::move(in.startQueue);
  in.startQueue.clear();
  for (auto& h : starting) {
    Component* c = h.Get();
    if (!c) continue;
    // Cleared before the checks below. If it stayed set on a disabled component, DeliverHooks
    // would not queue that one again at its next enable.
    c->m_startQueued = false;
    if (c->m_started) continue;
    if (!c->m_enabledState) continue;  // queued again at its next enable
    // Set before the hook runs, so Start is called once even if it throws; SyncAwake then lets the
    // Update pass below see the component.
    c->m_started = true;
    in.SyncAwake(*c);
    in.CallHook(*c, "Start", [c] { c->Start(); });
  }

  in.RunPerFrameHooks(in.updaters, in.updatersAwake, "Update", [](Component& c) { c.Update(); });

  in.RunDelayedCalls();
  in.RunDueRoutines();

  in.RunPerFrameHooks(in.lateUpdaters, in.lateUpdatersAwake, "LateUpdate", [](Component& c) { c.LateUpdate(); });

  in.RunEndOfFrameRoutines();
  in.ProcessDestroys();

  // Slots emptied by Unregister are squeezed out here, when no pass is walking the lists. The
  // remaining components move, so their slot numbers and awake bytes are worked out anew: in a
  // list of A, null, C, the slot of C goes from 2 to 1.
  if (in.dispatchDirty) {
    std::erase(in.updaters, nullptr);
    std::erase(in.lateUpdaters, nullptr);
    in.updatersAwake.resize(in.updaters.size());
    in.lateUpdatersAwake.resize(in.lateUpdaters.size());
    for (std::size_t i = 0; i < in.updaters.size(); ++i) {
      Component* c = in.updaters[i];
      c->m_updateSlot = i;
      in.updatersAwake[i] = c->m_enabledState && c->m_started;
    }
    for (std::size_t i = 0; i < in.lateUpdaters.size(); ++i) {
      Component* c = in.lateUpdaters[i];
      c->m_lateSlot = i;
      in.lateUpdatersAwake[i] = c->m_enabledState && c->m_started;
    }
    in.dispatchDirty = false;
  }

  onDraw.RaiseCatching([] { LogCaughtException("an onDraw listener"); });
  if (m_settings.checkInvariants) in.CheckInvariants();
}

void World::StepFrames(int frames, double dt) {
  for (int i = 0; i < frames; ++i) Step(dt);
}

// Tests the condition before each step and once more after the last. With maxFrames 3 there are up
// to three steps and four tests; with 0 it tests once and does not step. The scope lets the
// condition use the current world.
bool World::StepUntil(const std::function<bool()>& done, int maxFrames, double dt) {
  for (int i = 0; i < maxFrames; ++i) {
    {
      Scope scope(*this);
      if (done()) return true;
    }
    Step(dt);
  }
  Scope scope(*this);
  return done();
}

void World::SetApplicationPaused(bool paused) {
  Scope scope(*this);
  // Stored before the hooks run, so the world already holds the new state while components react
  // to it.
  m_internals->paused = paused;
  for (Component* c : Object::FindComponents([](const Component& c) { return c.isActiveAndEnabled(); }))
    m_internals->CallHook(*c, "OnApplicationPause", [c, paused] { c->OnApplicationPause(paused); });
}

void World::SetApplicationFocused(bool focused) {
  Scope scope(*this);
  m_internals->focused = focused;
  for (Component* c : Object::FindComponents([](const Component& c) { return c.isActiveAndEnabled(); }))
    m_internals->CallHook(*c, "OnApplicationFocus", [c, focused] { c->OnApplicationFocus(focused); });
}

// ---- objects -----------------------------------------------------------------------------------

std::string World::Internals::DescribeCall(const Component* c, const TypeInfo& type, std::string_view what) const {
  // The component may be gone by now, so its pointer is merely compared with the table's entries,
  // and its name is read after a match. The type comes in separately for the same reason.
  std::string text = type.fullName + "." + std::string(what);
  // A search, not a handle made before the call: this runs only when something threw.
  const bool live = std::any_of(components.entries.begin(), components.entries.end(),
                                [c](const SlotTable::Entry& e) { return e.used && e.ptr == c; });
  text += live ? " on '" + c->name() + "'" : std::string(" on a destroyed object");
  return text;
}

GameObject* World::Internals::CreateObject(std::string name, Scene* scene, GameObject* parent) {
  auto go = std::unique_ptr<GameObject>(new GameObject());
  GameObject* raw = go.get();
  raw->m_world = world;
  raw->m_name = std::move(name);
  raw->m_transform.m_owner = raw;
  raw->m_index = objects.Allocate(raw, raw->m_generation);
  // The store runs parallel to the slot table: the object's index finds its owner. Growing it
  // moves the owning pointers, not the objects, so raw pointers to them stay valid.
  if (objectStore.size() <= raw->m_index) objectStore.resize(raw->m_index + 1);
  objectStore[raw->m_index] = std::move(go);
  if (parent) {
    // A parent decides the scene, and the scene argument is then not looked at. A whole tree thus
    // stays in one scene, and roots alone are listed there.
    raw->m_scene = parent->m_scene;
    raw->m_parent = parent;
    parent->m_children.push_back(raw);
  } else {
    raw->m_scene = scene ? scene : activeScene.get();
    raw->m_scene->m_roots.push_back(raw);
  }
  // No component is attached yet, so no hook can run here; this sets the activity flag that
  // AttachComponent reads.
  RefreshActivity(*raw);
  return raw;
}

bool World::Internals::IsLive(const GameObject& go) const {
  // The suspension is a count, not a flag: an Instantiate inside a scene builder takes it from 1
  // to 2 and back to 1, and hooks stay held until the builder's own level ends.
  return go.m_scene && go.m_scene->m_live && hookSuspension == 0;
}

void World::Internals::AttachComponent(GameObject& go, std::unique_ptr<Component> component,
                                       const TypeInfo& type,
                                       std::optional<std::pair<std::uint32_t, std::uint32_t>> reserved) {
  Component* c = component.get();
  c->m_gameObject = &go;
  c->m_type = &type;
  // Type records count from 1, so 0 means no key. It is used when the record is not that of the
  // component's exact class, where remembered cast answers would belong to a different type.
  c->m_castKey = typeid(*c) == type.id ? type.index : 0;
  c->m_sequence = ++componentSequence;
  // Instantiate reserves the slot before the copy exists, so that handles can already name it.
  // Here the pointer is filled in, and the generation must stay the reserved one.
  if (reserved) {
    c->m_index = reserved->first;
    c->m_generation = reserved->second;
    components.entries[c->m_index].ptr = c;
  } else {
    c->m_index = components.Allocate(c, c->m_generation);
  }
  go.m_components.push_back(std::move(component));
  if (type.hasUpdate) {
    // The byte added for the new entry is zero, so the component sleeps until SyncAwake finds it
    // both enabled and started.
    c->m_updateSlot = updaters.size();
    updaters.push_back(c);
    updatersAwake.resize(updaters.size());
  }
  if (type.hasLateUpdate) {
    c->m_lateSlot = lateUpdaters.size();
    lateUpdaters.push_back(c);
    lateUpdatersAwake.resize(lateUpdaters.size());
  }
  if (go.m_activeInHierarchy) DeliverHooks(*c);
}

// Compares the wanted state with the one last delivered, so a call with nothing changed runs no
// hook. Awake comes once, when the object is first active, even for a component that is switched
// off.
void World::Internals::DeliverHooks(Component& c) {
  GameObject& go = *c.m_gameObject;
  if (go.m_activeInHierarchy && !c.m_awoken) {
    c.m_awoken = true;
    CallHook(c, "Awake", [&c] { c.Awake(); });
  }
  // Worked out after Awake, which may have switched the component or its object off.
  const bool want = c.m_enabled && go.m_activeInHierarchy;
  if (want && !c.m_enabledState) {
    // Written before OnEnable, so a nested call made from that hook does not deliver it twice.
    c.m_enabledState = true;
    SyncAwake(c);
    CallHook(c, "OnEnable", [&c] { c.OnEnable(); });
    // OnEnable may have switched the component off again, hence the last test. The queued flag
    // keeps a component toggled several times in one frame from entering the queue twice.
    if (!c.m_started && !c.m_startQueued && c.m_enabledState) {
      c.m_startQueued = true;
      startQueue.emplace_back(&c);
    }
  } else if (!want && c.m_enabledState) {
    c.m_enabledState = false;
    SyncAwake(c);
    CallHook(c, "OnDisable", [&c] { c.OnDisable(); });
  }
}

void World::Internals::RefreshActivity(GameObject& go) {
  const bool parentActive = go.m_parent ? go.m_parent->m_activeInHierarchy : true;
  // Three things must hold: the object's own switch, an active parent and a live scene with no
  // suspension. While something is being built the result is false, and a later call after the
  // suspension delivers what was held back.
  const bool active = go.m_activeSelf && parentActive && IsLive(go);
  const bool changed = active != go.m_activeInHierarchy;
  go.m_activeInHierarchy = active;
  Handle<GameObject> self(&go);
  if (changed) {
    // Copy: a hook may add components or children.
    std::vector<Handle<Component>> comps;
    comps.reserve(go.m_components.size());
    for (auto& c : go.m_components) comps.emplace_back(c.get());
    for (auto& h : comps) {
      Component* c = h.Get();
      if (!c || !self) continue;
      // Deactivating the object stops its routines before OnDisable runs. DeliverHooks by itself
      // does not stop them.
      if (!active) StopRoutinesOf(*c);
      DeliverHooks(*c);
    }
  }
  // A hook above may have destroyed this object, whose child list must then not be read.
  if (!self) return;
  // Children are visited even if this object did not change; a child runs hooks only when its own
  // result differs. The list is copied because hooks may add, move or destroy children.
  std::vector<Handle<GameObject>> children(go.m_children.begin(), go.m_children.end());
  for (auto& h : children)
    if (auto* child = h.Get()) RefreshActivity(*child);
}

// Call this after a change of m_enabledState or m_started, or the per-frame pass goes on skipping
// a component that has woken. The slot must still hold this very component, since Unregister may
// have emptied it.
void World::Internals::SyncAwake(Component& c) {
  const std::uint8_t awake = c.m_enabledState && c.m_started;
  if (c.m_type && c.m_type->hasUpdate && c.m_updateSlot < updaters.size() && updaters[c.m_updateSlot] == &c &&
      c.m_updateSlot < updatersAwake.size())
    updatersAwake[c.m_updateSlot] = awake;
  if (c.m_type && c.m_type->hasLateUpdate && c.m_lateSlot < lateUpdaters.size() &&
      lateUpdaters[c.m_lateSlot] == &c && c.m_lateSlot < lateUpdatersAwake.size())
    lateUpdatersAwake[c.m_lateSlot] = awake;
}

// Empties the slot instead of erasing it, because a pass may be walking the list and the slots of
// later components would shift; dispatchDirty asks Step to close the gaps. A second call is
// harmless, as the slot no longer matches.
void World::Internals::Unregister(Component& c) {
  if (c.m_type && c.m_type->hasUpdate && c.m_updateSlot < updaters.size() &&
      updaters[c.m_updateSlot] == &c) {
    updaters[c.m_updateSlot] = nullptr;
    dispatchDirty = true;
  }
  if (c.m_type && c.m_type->hasLateUpdate && c.m_lateSlot < lateUpdaters.size() &&
      lateUpdaters[c.m_lateSlot] == &c) {
    lateUpdaters[c.m_lateSlot] = nullptr;
    dispatchDirty = true;
  }
  StopRoutinesOf(c);
  // A routine that destroyed its own component is still running (it is finished at its next
  // wait): it must not reach the component's memory afterwards.
  for (auto i : c.m_routines) routines[i].owner = nullptr;
  c.m_routines.clear();
  // Finds the calls through their handles, so Unregister must run before the component's table
  // slot is released.
  std::erase_if(delayedCalls, [&](const DelayedCall& d) { return d.target.Get() == &c; });
}

// Works from the leaves up: children go first, then this object gets its hooks, then it leaves the
// tables and its memory is freed. The reference is dead once this returns.
void World::Internals::DestroyObjectNow(GameObject& go) {
  Handle<GameObject> self(&go);
  go.m_destroyRequested = true;
  std::vector<Handle<GameObject>> children(go.m_children.begin(), go.m_children.end());
  for (auto& h : children)
    if (auto* child = h.Get()) DestroyObjectNow(*child);
  if (!self) return;
  std::vector<Handle<Component>> comps;
  for (auto& c : go.m_components) comps.emplace_back(c.get());
  // OnDisable goes round the components before the first OnDestroy, so these hooks still find
  // their neighbours undestroyed.
  for (auto& h : comps)
    if (Component* c = h.Get(); c && c->m_enabledState) {
      c->m_enabledState = false;
      SyncAwake(*c);
      CallHook(*c, "OnDisable", [c] { c->OnDisable(); });
    }
  for (auto& h : comps)
    if (Component* c = h.Get()) {
      Unregister(*c);
      // A component that was never awake gets no OnDestroy. The flag is cleared before the hook,
      // so a nested destruction does not call it again.
      if (c->m_awoken) {
        c->m_awoken = false;
        CallHook(*c, "OnDestroy", [c] { c->OnDestroy(); });
      }
    }
  if (!self) return;
  // Components created by the hooks above go too.
  for (auto& c : go.m_components) {
    // For the older components this is a second pass, which catches routines and delayed calls
    // begun by their OnDestroy.
    Unregister(*c);
    components.Release(c->m_index);
  }
  if (go.m_parent) {
    std::erase(go.m_parent->m_children, &go);
  } else if (go.m_scene) {
    std::erase(go.m_scene->m_roots, &go);
  }
  for (auto* child : go.m_children) child->m_parent = nullptr;  // only late additions remain
  for (auto* child : std::vector<GameObject*>(go.m_children)) DestroyObjectNow(*child);
  // Copied out because the reset below frees the object. The slot is released first, so that
  // handles no longer lead to the object while its destructor runs.
  const std::uint32_t index = go.m_index;
  objects.Release(index);
  objectStore[index].reset();
}

void World::Internals::DestroyComponentNow(Component& c) {
  Handle<Component> self(&c);
  if (c.m_enabledState) {
    c.m_enabledState = false;
    SyncAwake(c);
    CallHook(c, "OnDisable", [&c] { c.OnDisable(); });
  }
  if (!self) return;
  Unregister(c);
  if (c.m_awoken) {
    c.m_awoken = false;
    CallHook(c, "OnDestroy", [&c] { c.OnDestroy(); });
  }
  if (!self) return;
  GameObject& go = *c.m_gameObject;
  // Repeated because OnDestroy may have started routines or delayed calls since the first time.
  Unregister(c);
  components.Release(c.m_index);
  auto it = std::find_if(go.m_components.begin(), go.m_components.end(),
                         [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
  // Erasing the owner frees the component, so this comes last and nothing after it may use the
  // reference.
  if (it != go.m_components.end()) go.m_components.erase(it);
}

void World::Internals::SetParent(GameObject& go, GameObject* parent, bool worldPositionStays) {
  if (parent == go.m_parent) return;
  // Walks up from the new parent. With A above B above C, putting A under C visits C, B and then
  // A, and is refused: a loop would make the recursive walks over children endless.
  for (GameObject* p = parent; p; p = p->m_parent)
    if (p == &go) {
      Log::Error("Cannot make an object a child of itself or of one of its children: " + go.m_name);
      return;
    }
  // Read before the links change; afterwards the same local values would be taken relative to the
  // new parent.
  const Vector3 worldPos = go.m_transform.position();
  if (go.m_parent)
    std::erase(go.m_parent->m_children, &go);
  else if (go.m_scene)
    std::erase(go.m_scene->m_roots, &go);
  go.m_parent = parent;
  if (parent) {
    parent->m_children.push_back(&go);
    // The whole subtree must change scene together, since children inherit theirs and are not
    // listed among the scene's roots.
    if (go.m_scene != parent->m_scene) {
      std::function<void(GameObject&)> setScene = [&](GameObject& o) {
        o.m_scene = parent->m_scene;
        for (auto* ch : o.m_children) setScene(*ch);
      };
      setScene(go);
    }
  } else {
    go.m_scene->m_roots.push_back(&go);
  }
  // Set before the activity is refreshed, so hooks run by the move see the final place. The local
  // scale and angles are left as they are.
  if (worldPositionStays) go.m_transform.SetPosition(worldPos);
  RefreshActivity(go);
}

// Expects a root: it moves the object from one list of roots to the other and does not touch a
// parent link. Activity is refreshed because one scene may be live and the other not.
void World::Internals::MoveToScene(GameObject& root, Scene& scene) {
  if (root.m_scene == &scene) return;
  std::erase(root.m_scene->m_roots, &root);
  std::function<void(GameObject&)> setScene = [&](GameObject& o) {
    o.m_scene = &scene;
    for (auto* ch : o.m_children) setScene(*ch);
  };
  setScene(root);
  scene.m_roots.push_back(&root);
  RefreshActivity(root);
}

// ---- scenes ------------------------------------------------------------------------------------

void World::Internals::LoadSceneNow(const std::string& name) {
  // Looked up before anything is unloaded, so an unknown name leaves the current scene as it was.
  auto it = sceneBuilders.find(name);
  if (it == sceneBuilders.end()) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered");
    return;
  }
  UnloadActiveScene();
  auto scene = std::make_unique<Scene>();
  scene->m_name = name;
  auto pos = std::find(buildList.begin(), buildList.end(), name);
  scene->m_buildIndex = pos == buildList.end() ? -1 : static_cast<int>(pos - buildList.begin());
  activeScene->m_loaded = false;
  // Objects that outlived the unloading would be left in no scene: they join the new one.
  for (auto* go : std::vector<GameObject*>(activeScene->m_roots)) MoveToScene(*go, *scene);
  // The assignment frees the old Scene, which is why survivors had to be moved out before it.
  activeScene = std::move(scene);
  Scene& s = *activeScene;

  // Held until the builder and the extensions are through, so that the first Awake already finds
  // the whole scene in place.
  ++hookSuspension;
  SceneBuilder builder = it->second;  // the builder may register scenes
  // A builder that throws leaves the scene with what it built so far; the load goes on, and so
  // do the steps that extend the scene.
  CatchAtBoundary([&] { return "the builder of scene '" + name + "'"; }, [&] { builder(s); });
  if (auto ext = sceneExtensions.find(name); ext != sceneExtensions.end()) {
    const auto steps = ext->second;  // a step may add further steps for later loads
    for (std::size_t i = 0; i < steps.size(); ++i)
      CatchAtBoundary([&] { return "extension " + std::to_string(i + 1) + " of scene '" + name + "'"; },
                      [&] { steps[i](s); });
  }
  --hookSuspension;
  std::vector<Handle<GameObject>> built(s.m_roots.begin(), s.m_roots.end());
  for (auto& h : built)
    if (auto* go = h.Get()) RefreshActivity(*go);
  // Set after the new objects had Awake and OnEnable but before the listeners run; during those
  // hooks isLoaded still answers false.
  s.m_loaded = true;
  sceneLoaded.RaiseCatching([] { LogCaughtException("a sceneLoaded listener"); }, s);
}

void World::Internals::UnloadActiveScene() {
  // Every object of the old scene goes, with its hooks, before the new one is built. A hook may
  // create objects in the scene that is going; a few passes catch those.
  for (int pass = 0; pass < 4 && !activeScene->m_roots.empty(); ++pass) {
    std::vector<Handle<GameObject>> roots(activeScene->m_roots.begin(), activeScene->m_roots.end());
    for (auto& h : roots)
      if (auto* go = h.Get()) DestroyObjectNow(*go);
  }
  if (!activeScene->m_roots.empty())
    Log::Error("Scene '" + activeScene->m_name + "' kept creating objects while it unloaded; " +
               std::to_string(activeScene->m_roots.size()) + " move to the next scene");
}

void World::Internals::ProcessSceneLoads() {
  if (pendingLoad) {
    // The request is taken out before the load, so one made by a hook during the load is kept for
    // the next frame.
    std::string name = std::move(*pendingLoad);
    pendingLoad.reset();
    LoadSceneNow(name);
  }
  if (asyncLoads.empty()) return;
  // One operation moves at a time, in the order of the queue. Its first frame here sets progress
  // to 0.9; the next one activates the scene if that is allowed, and otherwise the later loads
  // wait behind it.
  AsyncLoad& load = asyncLoads.front();
  ++load.frames;
  // Loading takes a frame; then the operation waits at 0.9 until activation is allowed.
  if (load.operation->progress < 0.9f) {
    load.operation->progress = 0.9f;
    return;
  }
  if (!load.operation->allowSceneActivation) return;
  // The operation and the name are copied because pop_front ends the entry that load refers to. It
  // is removed before loading, since hooks may queue further loads.
  auto op = load.operation;
  std::string name = load.scene;
  asyncLoads.pop_front();
  LoadSceneNow(name);
  op->progress = 1.0f;
  op->isDone = true;
  op->completed.RaiseCatching(
      [&] { LogCaughtException("a completed listener of the load of scene '" + name + "'"); }, *op);
}

void World::Internals::ProcessDestroys() {
  if (!delayedDestroys.empty()) {
    std::vector<DelayedDestroy> due;
    // Due times are compared with scaled time, so a delayed destruction stands still while the
    // time scale is 0. Due entries are copied out first, and the list is not walked while Destroy
    // is called.
    std::erase_if(delayedDestroys, [&](const DelayedDestroy& d) {
      if (d.due > time) return false;
      due.push_back(d);
      return true;
    });
    for (auto& d : due) {
      if (auto* go = d.object.Get()) Object::Destroy(go);
      if (auto* c = d.component.Get()) Object::Destroy(c);
    }
  }
  // A hook run here may destroy more; keep going until nothing is left.
  for (int guard = 0; guard < 64 && (!pendingObjectDestroys.empty() || !pendingComponentDestroys.empty());
       ++guard) {
    // Each round takes the lists away and lets hooks fill new ones for the next round. What is
    // left after 64 rounds stays queued for the next frame.
    auto comps = std::move(pendingComponentDestroys);
    pendingComponentDestroys.clear();
    for (auto& h : comps)
      if (Component* c = h.Get()) DestroyComponentNow(*c);
    auto objs = std::move(pendingObjectDestroys);
    pendingObjectDestroys.clear();
    for (auto& h : objs)
      if (GameObject* go = h.Get()) DestroyObjectNow(*go);
  }
}

// ---- instantiation and templates ---------------------------------------------------------------

namespace {
// Says where the parts of a tree being copied went: old slot to new slot and generation. The old
// generations are kept too, to tell a handle to the copied thing from a stale one with the same
// index.
struct CloneRemap {
  World* world;
  std::map<std::uint32_t, std::pair<std::uint32_t, std::uint32_t>> objects;     // old index -> new
  std::map<std::uint32_t, std::pair<std::uint32_t, std::uint32_t>> components;  // old index -> new
  std::map<std::uint32_t, std::uint32_t> objectGenerations;                     // old index -> old gen
  std::map<std::uint32_t, std::uint32_t> componentGenerations;
};
}  // namespace

namespace detail {
thread_local void* g_activeRemap = nullptr;

// Needs g_activeRemap to be set. A handle into the copied tree is turned to the copy, and one
// pointing elsewhere stays. If slot 7 of generation 2 was copied to slot 12 of generation 1, the
// handle 7/2 becomes 12/1, while a stale 7/1 is left alone.
void RemapHandle(World*& world, std::uint32_t& index, std::uint32_t& generation, bool component) {
  auto* remap = static_cast<CloneRemap*>(g_activeRemap);
  if (world != remap->world) return;
  auto& table = component ? remap->components : remap->objects;
  auto& gens = component ? remap->componentGenerations : remap->objectGenerations;
  auto it = table.find(index);
  if (it == table.end() || gens[index] != generation) return;
  index = it->second.first;
  generation = it->second.second;
}
}  // namespace detail

// Copies in two passes. The first makes the objects and reserves a slot for each component; the
// second copies the components. A component may hold a handle to one that is copied later, so the
// map must be complete before the first copy is made.
GameObject& World::Internals::Instantiate(GameObject& original, GameObject* parent) {
  CloneRemap remap{world, {}, {}, {}, {}};
  struct Pending {
    const Component* source;
    GameObject* target;
    std::uint32_t index, generation;
  };
  std::vector<Pending> pending;

  ++hookSuspension;
  std::function<GameObject*(GameObject&, GameObject*, bool)> copyTree =
      [&](GameObject& src, GameObject* dstParent, bool isRoot) {
        GameObject* dst = CreateObject(isRoot ? src.m_name + "(Clone)" : src.m_name,
                                       activeScene.get(), dstParent);
        dst->tag = src.tag;
        dst->layer = src.layer;
        dst->m_activeSelf = src.m_activeSelf;
        dst->m_transform.localPosition = src.m_transform.localPosition;
        dst->m_transform.localScale = src.m_transform.localScale;
        dst->m_transform.localEulerAngles = src.m_transform.localEulerAngles;
        remap.objects[src.m_index] = {dst->m_index, dst->m_generation};
        remap.objectGenerations[src.m_index] = src.m_generation;
        for (auto& c : src.m_components) {
          // A component already marked for destruction is left out, and handles to it are not
          // redirected.
          if (c->m_destroyRequested) continue;
          std::uint32_t gen = 0;
          const std::uint32_t index = components.Allocate(nullptr, gen);
          remap.components[c->m_index] = {index, gen};
          remap.componentGenerations[c->m_index] = c->m_generation;
          pending.push_back({c.get(), dst, index, gen});
        }
        for (auto* child : std::vector<GameObject*>(src.m_children)) copyTree(*child, dst, false);
        return dst;
      };
  GameObject* root = copyTree(original, parent, true);

  detail::g_activeRemap = &remap;
  for (auto& p : pending) {
    const TypeInfo& type = *p.source->m_type;
    if (!type.clone) {
      Log::Error("Cannot copy a component of type " + type.fullName + " on " + original.m_name);
      // Gives the reserved slot back; handles already turned to it then come out empty.
      components.Release(p.index);
      continue;
    }
    std::unique_ptr<Component> copy;
    // A copy constructor that throws leaves that component out of the copy, as one that cannot
    // be copied would be.
    CatchAtBoundary([&] { return "copying " + type.fullName + " on '" + original.m_name + "'"; },
                    [&] { copy.reset(type.clone(*p.source)); });
    if (!copy) {
      components.Release(p.index);
      continue;
    }
    AttachComponent(*p.target, std::move(copy), type, std::make_pair(p.index, p.generation));
  }
  // Cleared before the hooks run, because the map is a local of this call and copies made by game
  // code must not be redirected through it.
  detail::g_activeRemap = nullptr;
  --hookSuspension;

  Handle<GameObject> h(root);
  RefreshActivity(*root);
  return *h.Get();
}

GameObject* World::Internals::LoadTemplate(std::string_view path) {
  // Held by handle, so a template that was destroyed in the meantime is built again instead of
  // being returned.
  if (auto it = loadedTemplates.find(path); it != loadedTemplates.end())
    if (auto* go = it->second.Get()) return go;
  auto it = templateBuilders.find(path);
  if (it == templateBuilders.end()) return nullptr;
  std::string p(path);
  // The object is named after the last part of the path: panels/Button gives Button.
  const auto slash = p.rfind('/');
  GameObject* root = CreateObject(slash == std::string::npos ? p : p.substr(slash + 1), &templateScene, nullptr);
  Handle<GameObject> h(root);
  Resources::Builder builder = it->second;
  // A builder that throws leaves no half-built template behind: the next Load builds it anew.
  const bool built = CatchAtBoundary([&] { return "the builder of template '" + p + "'"; },
                                     [&] { builder(*root); });
  if (!built) {
    if (auto* partial = h.Get()) DestroyObjectNow(*partial);
    return nullptr;
  }
  if (!h) {
    Log::Error("The builder of template '" + p + "' destroyed the template");
    return nullptr;
  }
  // Recorded after the builder has succeeded, so a failed build leaves no entry here.
  loadedTemplates[p] = h;
  return root;
}

}  // namespace engine
