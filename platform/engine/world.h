#pragma once
// The world: one complete client. Everything that a game keeps in process-wide statics lives in
// a world instead: objects and scenes, time, templates, input, preferences, the log's sinks,
// random numbers and the per-world statics of game code. The current world is thread-local;
// several worlds can run in one thread, each stepped in turn.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/engine/event.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene.h"

namespace engine {

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer, WindowsPlayer, OSXPlayer, Editor };

// Whether the device reaches the internet and through what. It says nothing of a particular
// service: a device on a network can still fail to reach the relay.
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// Where real time comes from. Tests and simulations use a VirtualClock and never sleep.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double Now() const = 0;  // seconds
};

class VirtualClock final : public Clock {
 public:
  double Now() const override { return m_now; }
  void Advance(double seconds) { m_now += seconds; }

 private:
  double m_now = 0;
};

class RealClock final : public Clock {
 public:
  double Now() const override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
  }

 private:
  std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

struct WorldSettings {
  std::string name = "world";
  std::string dataPath;       // persistent data folder; empty: $XDG_DATA_HOME/zunt (or ~/.local/share/zunt)
  std::uint64_t seed = 0;     // random seed; 0: time-based
  bool realTime = false;      // false: a virtual clock advanced by Step(dt)
  bool echoLog = true;        // copy log lines to standard error
  std::string deviceUniqueIdentifier;  // empty: derived from the machine and the data folder
  std::string operatingSystem;         // empty: the kernel's name and release
  std::string systemLanguage;          // empty: from $LANG
  std::string deviceModel = "Linux PC";
  RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
  // What the device reports at start; Application::SetInternetReachability changes it later.
  NetworkReachability internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  std::string version = "1.0";
  float maximumDeltaTime = 1.f / 3.f;  // a long stall counts as at most this much game time
  // After every frame the engine checks its own books (object and component slots, scene trees,
  // per-frame lists, routines, the start queue) and logs what it finds broken. On in debug and
  // test builds; release builds, benchmarks among them, skip the cost.
#ifdef NDEBUG
  bool checkInvariants = false;
#else
  bool checkInvariants = true;
#endif
};

class World {
 public:
  explicit World(WorldSettings settings = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The current world of this thread. Current() logs to standard error and aborts when there
  // is none: engine calls outside a world are a programming error.
  static World& Current();
  static World* CurrentOrNull();

  // Makes a world current for a scope; scopes nest.
  class Scope {
   public:
    explicit Scope(World& world);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    World* m_previous;
  };

  const WorldSettings& settings() const { return m_settings; }

  // ---- frames
  // Runs one frame. With a virtual clock, `dt` seconds of real time pass first.
  void Step(double dt = 1.0 / 60.0);
  void StepFrames(int frames, double dt = 1.0 / 60.0);
  // Steps until `done` holds or `maxFrames` ran; returns whether it held.
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 10000, double dt = 1.0 / 60.0);
  VirtualClock* virtualClock() { return m_virtualClock; }
  // Runs `fn` on this world's frame loop at the start of the next frame. Thread-safe: this is how
  // work finished on another thread reaches the main thread.
  void Post(std::function<void()> fn);
  // Drawing runs last in every frame.
  Event<> onDraw;
  // Every log line written while this world is current. A line logged by a listener reaches
  // the sinks but not the listeners again.
  Event<LogLevel, std::string_view> onLog;
  bool quitRequested() const { return m_quitRequested; }

  // The per-frame hook under way: the component whose Update or LateUpdate the engine's pass is
  // calling now (null outside such a call), and that call's number. Numbers go up by one from one
  // call to the next within a pass and by more across passes, so a hook can tell that the call
  // just before its own was one it knows and that nothing else ran in between: how widgets keep
  // what they worked out for the next widget's update.
  const Component* perFrameCallee() const { return m_perFrameCallee; }
  std::uint64_t perFrameCall() const { return m_perFrameCall; }

  // ---- application
  void SetApplicationPaused(bool paused);
  void SetApplicationFocused(bool focused);

  // ---- per-world statics
  template <class T, class Tag = T>
  T& Static();

  // ---- internals used by the engine's own types
  struct Internals;
  Internals& internals() { return *m_internals; }

 private:
  friend class Scope;
  WorldSettings m_settings;
  std::unique_ptr<Clock> m_ownedClock;
  VirtualClock* m_virtualClock = nullptr;
  std::unique_ptr<Internals> m_internals;
  bool m_quitRequested = false;
  const Component* m_perFrameCallee = nullptr;
  std::uint64_t m_perFrameCall = 0;

  struct StaticBase {
    virtual ~StaticBase() = default;
  };
  template <class T>
  struct StaticBox final : StaticBase {
    T value{};
  };
  std::vector<std::unique_ptr<StaticBase>> m_statics;  // by index, see StaticIndex
  std::vector<std::size_t> m_staticOrder;              // creation order, for teardown

  static std::size_t NextStaticIndex();
  template <class T, class Tag>
  static std::size_t StaticIndex() {
    static const std::size_t index = NextStaticIndex();
    return index;
  }
  friend class Application;
};

template <class T, class Tag>
T& World::Static() {
  const std::size_t index = StaticIndex<T, Tag>();
  if (index >= m_statics.size()) m_statics.resize(index + 1);
  if (!m_statics[index]) {
    m_statics[index] = std::make_unique<StaticBox<T>>();
    m_staticOrder.push_back(index);
  }
  return static_cast<StaticBox<T>*>(m_statics[index].get())->value;
}

// A per-world static, read like a static: `WorldStatic<Handle<Modals>>::Get()`. Distinct Tags
// give distinct statics of the same type.
template <class T, class Tag = T>
struct WorldStatic {
  static T& Get() { return World::Current().Static<T, Tag>(); }
};

// ---- engine facades, in the shape the game code reads them --------------------------------

class Time {
 public:
  static float deltaTime();
  static float unscaledDeltaTime();
  static float time();
  static float unscaledTime();
  static double timeAsDouble();
  static float realtimeSinceStartup();
  static float timeScale();
  static void SetTimeScale(float scale);
  static int frameCount();
};

class SceneManager {
 public:
  static void RegisterScene(std::string name, SceneBuilder builder);
  // Adds a step to every later load of the named scene, after its builder and after the steps
  // added before it. The scene need not be registered yet.
  static void AddSceneExtension(std::string name, SceneExtension step);
  static bool IsRegistered(std::string_view name);
  static void SetBuildList(std::vector<std::string> names);
  static int sceneCountInBuildSettings();
  // Name of the scene at that build position, or empty.
  static std::string SceneNameByBuildIndex(int index);
  // The load happens at the start of the next frame; an unknown scene logs an error.
  static void LoadScene(std::string_view name);
  static void LoadScene(int buildIndex);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  static Scene& GetActiveScene();
  // The scene that keeps objects across scene changes.
  static Scene& PersistentScene();
  // Raised after a scene was loaded and its objects created and enabled.
  static Event<Scene&>& sceneLoaded();
};

class Resources {
 public:
  using Builder = std::function<void(GameObject& root)>;
  // Registers a template under a resource path ("Heroes/Hero18"); it is built on first Load.
  static void Register(std::string path, Builder builder);
  static bool Exists(std::string_view path);
  // The loaded template (the same object every time; changes to it persist), or null with a
  // logged error for an unknown path.
  static GameObject* Load(std::string_view path);
  template <class T>
  static T* Load(std::string_view path) {
    auto* go = Load(path);
    return go ? go->GetComponent<T>() : nullptr;
  }
  // Every template directly or indirectly under "folder/", in path order.
  static std::vector<GameObject*> LoadAll(std::string_view folder);
  template <class T>
  static std::vector<T*> LoadAll(std::string_view folder) {
    std::vector<T*> out;
    for (auto* go : LoadAll(folder))
      if (auto* t = go->GetComponent<T>()) out.push_back(t);
    return out;
  }
  // Frees loaded templates no scene references (they are rebuilt on the next Load).
  static void UnloadUnusedAssets();
};

class Object {
 public:
  // Copies an object (a template or a live one) with its components' current values into the
  // active scene, or under `parent`. Handles inside the copied tree point into the copy.
  static GameObject& Instantiate(GameObject& original, Transform* parent = nullptr);
  template <class T>
    requires std::is_base_of_v<Component, T>
  static T& Instantiate(T& original, Transform* parent = nullptr) {
    auto& go = Instantiate(original.gameObject(), parent);
    return *CorrespondingComponent(original, go);
  }
  // Deferred to the end of the frame; repeating it is harmless.
  static void Destroy(GameObject* object, float delay = 0);
  static void Destroy(Component* component, float delay = 0);
  static void DestroyImmediate(GameObject* object);
  static void DontDestroyOnLoad(GameObject& object);
  // Active components of type T in the loaded scenes, oldest first.
  template <class T>
  static std::vector<T*> FindObjectsOfType() {
    std::vector<T*> out;
    for (Component* c : FindComponents([](const Component& c) { return ComponentCast<T>(&c) != nullptr; }))
      out.push_back(ComponentCast<T>(c));
    return out;
  }
  template <class T>
  static T* FindObjectOfType() {
    auto all = FindObjectsOfType<T>();
    return all.empty() ? nullptr : all.front();
  }
  // Active components that match, oldest first.
  static std::vector<Component*> FindComponents(const std::function<bool(const Component&)>& match);

 private:
  template <class T>
  static T* CorrespondingComponent(T& original, GameObject& copy);
  static Component* Corresponding(const Component& original, GameObject& copy);
};

template <class T>
T* Object::CorrespondingComponent(T& original, GameObject& copy) {
  return static_cast<T*>(Corresponding(original, copy));
}

class Application {
 public:
  static std::string persistentDataPath();
  static RuntimePlatform platform();
  static bool isMobilePlatform();
  // Whether the game runs inside the engine's editor: never in the builds made here.
  static bool isEditor();
  static NetworkReachability internetReachability();
  // The device's network changed (a test or a simulation pulls the cable).
  static void SetInternetReachability(NetworkReachability reachability);
  static std::string version();
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
  static void Quit();
  // Every link asked for is recorded (tests read the record); it is then handed to the world's
  // link opener, when one is set. Only the game's window sets one, so tests and headless runs
  // open nothing outside the process.
  static void OpenURL(std::string url);
  static const std::vector<std::string>& openedURLs();
  using URLOpener = std::function<void(const std::string& url)>;
  // Replaces the world's link opener; an empty one opens nothing.
  static void SetURLOpener(URLOpener opener);
  static bool isPaused();
  static bool isFocused();
};

// The folder of the game's content files: $ZUNT_CONTENT_DIR when set, else the folder this build
// was made from. Needs no world: the backend service reads it too.
std::string ContentFolder();

class SystemInfo {
 public:
  static std::string deviceUniqueIdentifier();
  static std::string operatingSystem();
  static std::string systemLanguage();
  static std::string deviceModel();
};

class Random {
 public:
  static void InitState(std::uint64_t seed);
  // A whole number from min up to but excluding max (min when max <= min).
  static int Range(int min, int maxExclusive);
  // A float from min to max, both included.
  static float Range(float min, float maxInclusive);
  static float value();
  static std::mt19937_64& generator();
};

// Key-value preferences, kept in the data folder ("prefs.txt") and written at every change.
class PlayerPrefs {
 public:
  static bool HasKey(std::string_view key);
  static int GetInt(std::string_view key, int fallback = 0);
  static float GetFloat(std::string_view key, float fallback = 0);
  static std::string GetString(std::string_view key, std::string_view fallback = "");
  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  static void Save();
};

}  // namespace engine
