#pragma once
// The state behind a world. Private to the engine: game code reaches it through the facades.

#include <deque>
#include <map>
#include <optional>
#include <set>

#include "platform/engine/world.h"

namespace engine {

struct SlotTable {
  struct Entry {
    void* ptr = nullptr;
    std::uint32_t generation = 1;
    bool used = false;
  };
  std::vector<Entry> entries;
  std::vector<std::uint32_t> freeList;

  std::uint32_t Allocate(void* ptr, std::uint32_t& generation) {
    std::uint32_t index;
    if (!freeList.empty()) {
      index = freeList.back();
      freeList.pop_back();
    } else {
      index = static_cast<std::uint32_t>(entries.size());
      entries.emplace_back();
    }
    entries[index].ptr = ptr;
    entries[index].used = true;
    generation = entries[index].generation;
    return index;
  }
  void Release(std::uint32_t index) {
    auto& e = entries[index];
    e.ptr = nullptr;
    e.used = false;
    if (++e.generation == 0) e.generation = 1;  // 0 is the empty handle's generation
    freeList.push_back(index);
  }
  void* Resolve(std::uint32_t index, std::uint32_t generation) const {
    if (index >= entries.size()) return nullptr;
    const auto& e = entries[index];
    return e.generation == generation ? e.ptr : nullptr;
  }
};

struct RoutineSlot {
  Routine::Handle coroutine;
  std::uint32_t generation = 1;
  bool used = false;
  Component* owner = nullptr;
  std::string name;
  std::uint64_t sequence = 0;
  WaitKind wait = WaitKind::None;
  double due = 0;
  int frame = 0;  // frame in which the current wait began
  std::function<bool()> until;
  std::shared_ptr<AsyncOperation> operation;
  std::uint32_t parent = 0;  // index + 1 of the routine that awaits this nested one
  std::uint32_t child = 0;   // index + 1 of the nested routine this one awaits
  std::vector<RoutineHandle> waiters;
  bool executing = false;
  bool stopped = false;
  bool finished = false;
};

struct WaitEntry {
  std::uint32_t index;
  std::uint32_t generation;
};

struct DelayedCall {
  Handle<Component> target;
  std::string method;
  double due = 0;
  float repeat = 0;
  std::uint64_t sequence = 0;
};

struct DelayedDestroy {
  Handle<GameObject> object;
  Handle<Component> component;
  double due = 0;
};

struct AsyncLoad {
  std::string scene;
  std::shared_ptr<AsyncOperation> operation;
  int frames = 0;
};

struct InputState {
  std::set<KeyCode> held, down, up;
  bool mouseHeld[3] = {}, mouseDown[3] = {}, mouseUp[3] = {};
  Vector2 mouse;
  Vector2 lastMouse;
  Vector3 acceleration{0, 0, -1};
  std::string typed;
  std::vector<Touch> touches;
  // Finger 0 was landed by the mouse's first button, so the mouse moves and lifts it.
  bool mouseTouch = false;
  bool multiTouch = true;
  DeviceOrientation deviceOrientation = DeviceOrientation::Unknown;
  ScreenOrientation screenOrientation = ScreenOrientation::Portrait;
  // The smoothed "Horizontal" and "Vertical" axes, advanced once per frame.
  float axes[2] = {};
  // queued by the feed, applied at the start of a frame
  struct Pending {
    enum Kind {
      KeyDown, KeyUp, Tap, MouseMove, MouseDown, MouseUp, TouchBegin, TouchMove, TouchEnd, TouchCancel,
      Accel, Orientation, Text
    } kind;
    KeyCode key = KeyCode::None;
    int button = 0;  // the mouse button, or the finger of a touch
    Vector2 position;
    Vector3 accel;
    std::string text;
    DeviceOrientation orientation = DeviceOrientation::Unknown;
  };
  std::deque<Pending> pending;
  std::vector<KeyCode> releaseNextFrame;
};

struct PrefValue {
  char type = 's';  // 'i', 'f', 's'
  std::string text;
};

// ---- exceptions at the engine's boundaries (world.cpp)
// Game code called by the engine (hooks, routines, posted and delayed calls, builders, listeners
// of the engine's events) may throw. The engine catches at each call, logs one exception entry
// "Exception in <where>: <what>" and goes on with the next call, so an exception never ends a
// frame, let alone the program.

// The text of the exception being handled: its what(), or "unknown exception" for one that is
// not a std::exception. Only inside a catch block.
std::string CurrentExceptionText();
// Logs the exception being handled; `where` names the hook or callback.
void LogCaughtException(std::string_view where);

// Runs `call`; an exception it throws is logged with the text `where()` (built only then).
// Returns whether the call ran to its end.
template <class Where, class Call>
bool CatchAtBoundary(Where&& where, Call&& call) {
  try {
    call();
    return true;
  } catch (...) {
    LogCaughtException(where());
    return false;
  }
}

struct World::Internals {
  World* world = nullptr;

  // objects and components
  SlotTable objects;
  SlotTable components;
  std::vector<std::unique_ptr<GameObject>> objectStore;  // by object slot index
  std::uint64_t componentSequence = 0;
  int hookSuspension = 0;  // > 0 while a scene is built or a tree copied: hooks wait
  bool shuttingDown = false;

  // per-frame dispatch; null entries are compacted after the pass
  std::vector<Component*> updaters;
  std::vector<Component*> lateUpdaters;
  // Beside each list, whether its entry is enabled and started. The per-frame pass reads these
  // bytes in a row instead of reaching into every listed component, most of which sleep on
  // inactive objects; an entry without a byte is checked on the component itself.
  std::vector<std::uint8_t> updatersAwake;
  std::vector<std::uint8_t> lateUpdatersAwake;
  std::vector<Handle<Component>> startQueue;
  bool dispatchDirty = false;

  // scenes
  std::unique_ptr<Scene> activeScene;
  Scene persistentScene;
  Scene templateScene;
  std::map<std::string, SceneBuilder, std::less<>> sceneBuilders;
  std::map<std::string, std::vector<SceneExtension>, std::less<>> sceneExtensions;
  std::vector<std::string> buildList;
  std::optional<std::string> pendingLoad;
  std::deque<AsyncLoad> asyncLoads;
  Event<Scene&> sceneLoaded;

  // templates
  std::map<std::string, Resources::Builder, std::less<>> templateBuilders;
  std::map<std::string, Handle<GameObject>, std::less<>> loadedTemplates;

  // destruction
  std::vector<Handle<GameObject>> pendingObjectDestroys;
  std::vector<Handle<Component>> pendingComponentDestroys;
  std::vector<DelayedDestroy> delayedDestroys;

  // routines
  std::vector<RoutineSlot> routines;
  std::vector<std::uint32_t> freeRoutines;
  std::vector<WaitEntry> nextFrameWaits;
  std::vector<WaitEntry> timedWaits;
  std::vector<WaitEntry> endOfFrameWaits;
  std::uint64_t routineSequence = 0;
  std::vector<DelayedCall> delayedCalls;
  std::uint64_t delayedSequence = 0;

  // time
  Clock* clock = nullptr;
  double startReal = 0;
  double lastReal = 0;
  double time = 0;
  double unscaledTime = 0;
  double realtime = 0;
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  int frameCount = 0;
  int targetFrameRate = -1;

  // application
  int screenWidth = 1280;
  int screenHeight = 720;
  int sleepTimeout = -2;
  bool paused = false;
  bool focused = true;
  NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  std::vector<std::string> openedURLs;
  Application::URLOpener urlOpener;
  std::string dataPath;
  std::string deviceId;

  // services of the world
  InputState input;
  std::map<std::string, PrefValue, std::less<>> prefs;
  bool prefsLoaded = false;
  std::vector<LogCapture*> captures;
  std::mt19937_64 random;
  std::mutex postedMutex;
  std::vector<std::function<void()>> posted;

  // ---- operations (world.cpp)
  // Calls one hook of a component (`call` makes the call) behind the exception boundary. Runs
  // for every component every frame: nothing is prepared for the rare throw but the type record.
  template <class Call>
  void CallHook(Component& c, const char* hook, Call&& call) {
    const TypeInfo* type = c.m_type;
    CatchAtBoundary([&] { return DescribeCall(&c, *type, hook); }, call);
  }
  // Update or LateUpdate of every enabled, started component of `list`, behind the boundary.
  template <class Call>
  void RunPerFrameHooks(const std::vector<Component*>& list, const std::vector<std::uint8_t>& awake,
                        const char* hook, Call call);
  // Brings a component's bytes beside the per-frame lists in line with its enabled and started
  // state; called wherever that state changes.
  void SyncAwake(Component& c);
  // "Type.what on 'object'", for exception entries. The code that threw may have destroyed the
  // component, so `c` is only read once it is found among the live ones.
  std::string DescribeCall(const Component* c, const TypeInfo& type, std::string_view what) const;
  GameObject* CreateObject(std::string name, Scene* scene, GameObject* parent);
  void AttachComponent(GameObject& go, std::unique_ptr<Component> component, const TypeInfo& type,
                       std::optional<std::pair<std::uint32_t, std::uint32_t>> reservedSlot = {});
  bool IsLive(const GameObject& go) const;
  void RefreshActivity(GameObject& go);
  void DeliverHooks(Component& c);
  void DestroyObjectNow(GameObject& go);
  void DestroyComponentNow(Component& c);
  void Unregister(Component& c);
  void SetParent(GameObject& go, GameObject* parent, bool worldPositionStays);
  void MoveToScene(GameObject& root, Scene& scene);
  void LoadSceneNow(const std::string& name);
  void UnloadActiveScene();
  void ProcessSceneLoads();
  void ProcessDestroys();
  GameObject& Instantiate(GameObject& original, GameObject* parent);
  GameObject* LoadTemplate(std::string_view path);

  // ---- routines (routine.cpp)
  RoutineHandle StartRoutine(Component& owner, std::string name, Routine routine,
                             std::uint32_t parent = 0);
  void Resume(std::uint32_t index);
  void Finish(std::uint32_t index);
  void StopRoutine(std::uint32_t index);
  void StopRoutinesOf(Component& owner);
  bool Suspend(std::uint32_t index, detail::WaitRequest request);
  void RunDueRoutines();
  void RunEndOfFrameRoutines();
  void RunDelayedCalls();
  RoutineSlot* Slot(const RoutineHandle& h);
  // "a routine of Type on 'object'" (or "the routine 'name' of …"), for exception entries.
  std::string DescribeRoutine(std::uint32_t index) const;

  // ---- self-check (invariants.cpp)
  // Logs each broken invariant of the engine's books as an error, the first of each kind only;
  // returns the number of kinds found broken. Run after every frame when the world's settings
  // ask for it.
  int CheckInvariants();

  // ---- input (input.cpp)
  void ApplyInput();

  // ---- preferences (prefs.cpp)
  void LoadPrefs();
  void SavePrefs();
};

}  // namespace engine
