/*
 * Implements the static calls that game code uses for time, scenes, templates, objects, device
 * facts and random numbers. The functions keep no state here: they read and write the internals of
 * a world, usually the current one, though destroying or moving an object goes to the world that
 * object belongs to. Scene loads and ordinary destroys are only queued here, while registering,
 * unloading and DestroyImmediate act before they return. Builders must be registered before a
 * scene or template can be loaded by name.
 */
#include <algorithm>
#include <cstdlib>

#include "platform/engine/display.h"
#include "platform/engine/world_internals.h"

namespace engine {

namespace {
// Looked up afresh on each call, so the same facade serves whichever world is current at that
// moment.
World::Internals& In() { return World::Current().internals(); }
}  // namespace

// ---- time --------------------------------------------------------------------------------------

float Time::deltaTime() { return In().deltaTime; }
float Time::unscaledDeltaTime() { return In().unscaledDeltaTime; }
// The clock is kept as a double and narrowed here. Near 100000 seconds a float moves in steps of
// about 0.008, so long-running timing should use timeAsDouble.
float Time::time() { return static_cast<float>(In().time); }
float Time::unscaledTime() { return static_cast<float>(In().unscaledTime); }
double Time::timeAsDouble() { return In().time; }
// Asks the clock at the moment of the call, unlike the neighbours that return stored values.
float Time::realtimeSinceStartup() { return static_cast<float>(In().clock->Now() - In().startReal); }
float Time::timeScale() { return In().timeScale; }
// A negative scale becomes 0, so scaled time can stop but not be asked to run backwards.
void Time::SetTimeScale(float scale) { In().timeScale = std::max(0.f, scale); }
int Time::frameCount() { return In().frameCount; }

// ---- scenes ------------------------------------------------------------------------------------

void SceneManager::RegisterScene(std::string name, SceneBuilder builder) {
  // Registering a name again replaces its builder, whereas extensions for one name accumulate in
  // the order they were added.
  In().sceneBuilders[std::move(name)] = std::move(builder);
}

void SceneManager::AddSceneExtension(std::string name, SceneExtension step) {
  In().sceneExtensions[std::move(name)].push_back(std::move(step));
}

bool SceneManager::IsRegistered(std::string_view name) {
  return In().sceneBuilders.contains(name);
}

void SceneManager::SetBuildList(std::vector<std::string> names) { In().buildList = std::move(names); }

int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(In().buildList.size()); }

std::string SceneManager::SceneNameByBuildIndex(int index) {
  auto& list = In().buildList;
  // An index outside the list gives an empty name, which both index-based loaders treat as a
  // failed load.
  return index >= 0 && index < static_cast<int>(list.size()) ? list[index] : std::string();
}

void SceneManager::LoadScene(std::string_view name) {
  if (!IsRegistered(name)) {
    Log::Error("Scene '" + std::string(name) +
               "' couldn't be loaded because it has not been registered");
    return;
  }
  // Only one load can be pending: a second call before it is taken up replaces the first. The
  // running code carries on in the present scene.
  In().pendingLoad = std::string(name);
}

void SceneManager::LoadScene(int buildIndex) {
  const std::string name = SceneNameByBuildIndex(buildIndex);
  if (name.empty()) {
    Log::Error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded");
    return;
  }
  LoadScene(name);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  auto op = std::make_shared<AsyncOperation>();
  if (!IsRegistered(name)) {
    Log::Error("Scene '" + std::string(name) +
               "' couldn't be loaded because it has not been registered");
    // A failed request still returns an operation, already done, so a caller waiting on it neither
    // meets null nor waits forever.
    op->isDone = true;
    return op;
  }
  // The queue and the caller share the operation, which is how progress made later becomes visible
  // to the caller. Unlike LoadScene, requests line up here instead of replacing each other.
  In().asyncLoads.push_back({std::string(name), op, 0});
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  const std::string name = SceneNameByBuildIndex(buildIndex);
  if (name.empty()) {
    Log::Error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded");
    auto op = std::make_shared<AsyncOperation>();
    op->isDone = true;
    return op;
  }
  return LoadSceneAsync(name);
}

// Exposing a second object under the same name replaces the first. The handle is weak, so Exposed
// answers null for a destroyed object just as it does for an unknown name.
void Scene::Expose(std::string name, GameObject& object) { m_exposed[std::move(name)] = Handle<GameObject>(&object); }

GameObject* Scene::Exposed(std::string_view name) const {
  auto it = m_exposed.find(name);
  return it == m_exposed.end() ? nullptr : it->second.Get();
}

Scene& SceneManager::GetActiveScene() { return *In().activeScene; }
Scene& SceneManager::PersistentScene() { return In().persistentScene; }
Event<Scene&>& SceneManager::sceneLoaded() { return In().sceneLoaded; }

// ---- templates ---------------------------------------------------------------------------------

void Resources::Register(std::string path, Builder builder) {
  auto& in = In();
  // A template already built by the old builder is destroyed, even if held, so the next Load uses
  // the new one. The lookup has to come before `path` is moved from below.
  if (auto it = in.loadedTemplates.find(path); it != in.loadedTemplates.end()) {
    if (auto* go = it->second.Get()) in.DestroyObjectNow(*go);
    in.loadedTemplates.erase(it);
  }
  in.templateBuilders[std::move(path)] = std::move(builder);
}

bool Resources::Exists(std::string_view path) { return In().templateBuilders.contains(path); }

GameObject* Resources::Load(std::string_view path) {
  GameObject* go = In().LoadTemplate(path);
  // A registered template that failed to build has already logged why.
  if (!go && !Exists(path)) Log::Error("Resource not found: " + std::string(path));
  return go;
}

std::vector<GameObject*> Resources::LoadAll(std::string_view folder) {
  std::string prefix(folder);
  // The slash keeps the match to whole folder names: "ui" becomes "ui/", which matches "ui/menu"
  // but not "uikit/menu". An empty folder matches every registered path.
  if (!prefix.empty() && prefix.back() != '/') prefix.push_back('/');
  // Paths are gathered before anything is loaded, so a builder that registers more templates
  // cannot disturb the walk over the map. Templates that fail to build are left out of the result.
  std::vector<std::string> paths;
  for (auto& [path, builder] : In().templateBuilders)
    if (path.rfind(prefix, 0) == 0) paths.push_back(path);
  std::vector<GameObject*> out;
  for (auto& p : paths)
    if (auto* go = In().LoadTemplate(p)) out.push_back(go);
  return out;
}

void Resources::UnloadUnusedAssets() {
  // Templates are the only assets. Live objects never reference a template's memory, only
  // copies of its values, so what nothing holds through an AssetRef goes and is rebuilt on its
  // next Load; a held template stays loaded, with the run-time changes made to it.
  auto& in = In();
  for (auto it = in.loadedTemplates.begin(); it != in.loadedTemplates.end();) {
    GameObject* go = it->second.Get();
    if (go && go->m_holds > 0) {
      ++it;
      continue;
    }
    if (go) in.DestroyObjectNow(*go);
    // Erasing returns the next position, so the loop steps forward itself only for templates it
    // keeps. Entries whose object is already gone are dropped too.
    it = in.loadedTemplates.erase(it);
  }
}

namespace detail {
void AdjustHolds(GameObject* object, int delta) {
  if (!object) return;
  // Holds are counted on the root, so holding a component deep in a template keeps its whole tree
  // loaded.
  GameObject& root = object->root();
  root.m_holds += delta;
  if (root.m_holds < 0) root.m_holds = 0;
}
}  // namespace detail

// ---- objects -----------------------------------------------------------------------------------

GameObject& Object::Instantiate(GameObject& original, Transform* parent) {
  // Without a parent the null is passed on, and the world's internals do the copying.
  return In().Instantiate(original, parent ? &parent->gameObject() : nullptr);
}

Component* Object::Corresponding(const Component& original, GameObject& copy) {
  // The copy's root mirrors the original's object: take the component at the same index.
  const GameObject* at = &original.gameObject();
  // Counts only live components ahead of the original, which fits a copy made without the
  // destroyed ones. With A, a destroyed B and then C, looking up C gives index 1, the second
  // component of the copy.
  std::size_t componentIndex = 0;
  for (auto& c : at->components()) {
    if (c.get() == &original) break;
    if (!c->IsDestroyed()) ++componentIndex;
  }
  GameObject* target = &copy;
  if (componentIndex < target->components().size()) return target->components()[componentIndex].get();
  return nullptr;
}

void Object::Destroy(GameObject* object, float delay) {
  if (!object) return;
  // Uses the object's own world, so destroying works even when another world is current.
  auto& in = object->world().internals();
  if (delay > 0) {
    // The due time is on the scaled clock, so a time scale of 0 holds the destroy back. The
    // request flag stays clear, which lets an undelayed Destroy still take the object sooner; the
    // weak handle then reads as empty.
    in.delayedDestroys.push_back({Handle<GameObject>(object), {}, in.time + delay});
    return;
  }
  // The flag makes repeated requests harmless: an object enters the pending list once.
  if (object->m_destroyRequested) return;
  object->m_destroyRequested = true;
  in.pendingObjectDestroys.emplace_back(object);
}

void Object::Destroy(Component* component, float delay) {
  if (!component) return;
  auto& in = component->world().internals();
  if (delay > 0) {
    in.delayedDestroys.push_back({{}, Handle<Component>(component), in.time + delay});
    return;
  }
  // Follows the same rules as for whole objects, but the component's flag is separate from its
  // object's, so both may be pending together.
  if (component->m_destroyRequested) return;
  component->m_destroyRequested = true;
  in.pendingComponentDestroys.emplace_back(component);
}

void Object::DestroyImmediate(GameObject* object) {
  if (!object) return;
  // Skips the pending list, so the object must not be used after this call. Prefer Destroy while
  // code of that object may still be running.
  object->world().internals().DestroyObjectNow(*object);
}

void Object::DontDestroyOnLoad(GameObject& object) {
  auto& in = object.world().internals();
  GameObject& root = object.root();
  if (&root != &object) Log::Warning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
  // Templates stay in their own scene, so they never turn into live persistent objects. For a
  // child the warning is logged and its whole root is moved all the same.
  if (root.scene() == &in.templateScene) return;
  in.MoveToScene(root, in.persistentScene);
}

std::vector<Component*> Object::FindComponents(const std::function<bool(const Component&)>& match) {
  auto& in = In();
  std::vector<Component*> out;
  for (auto& e : in.components.entries) {
    // Slots can be unused or empty, so both are checked before the cast.
    if (!e.used || !e.ptr) continue;
    auto* c = static_cast<Component*>(e.ptr);
    // The match first: it mostly turns a component down from its own record, where the activity
    // would be read from its object, one more reach into memory for each of them.
    if (match(*c) && c->gameObject().activeInHierarchy()) out.push_back(c);
  }
  // Sorting by sequence number makes the order independent of slot positions. Callers that take
  // the first match, such as Camera::main, depend on it for a repeatable answer.
  std::sort(out.begin(), out.end(),
            [](const Component* a, const Component* b) { return a->m_sequence < b->m_sequence; });
  return out;
}

// ---- application and device --------------------------------------------------------------------

std::string Application::persistentDataPath() { return In().dataPath; }
RuntimePlatform Application::platform() { return World::Current().settings().platform; }
bool Application::isMobilePlatform() {
  auto p = platform();
  return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}
bool Application::isEditor() { return platform() == RuntimePlatform::Editor; }
NetworkReachability Application::internetReachability() { return In().reachability; }
void Application::SetInternetReachability(NetworkReachability reachability) { In().reachability = reachability; }
std::string Application::version() { return World::Current().settings().version; }
int Application::targetFrameRate() { return In().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { In().targetFrameRate = fps; }
// Only raises a flag on the world; the calling code continues after this line.
void Application::Quit() { World::Current().m_quitRequested = true; }
void Application::OpenURL(std::string url) {
  Log::Info("Opening URL: " + url);
  auto& in = In();
  // Recorded whether or not an opener is set, so openedURLs also shows requests that nothing
  // handled.
  in.openedURLs.push_back(url);
  // A copy: the opener may replace itself while it runs.
  if (URLOpener opener = in.urlOpener) opener(url);
}
void Application::SetURLOpener(URLOpener opener) { In().urlOpener = std::move(opener); }
const std::vector<std::string>& Application::openedURLs() { return In().openedURLs; }
bool Application::isPaused() { return In().paused; }
bool Application::isFocused() { return In().focused; }

std::string ContentFolder() {
  // The environment variable overrides the folder built into the program; an empty value counts as
  // unset.
  if (const char* env = std::getenv("ZUNT_CONTENT_DIR"); env && *env) return env;
  return ZUNT_CONTENT_DIR;
}

std::string SystemInfo::deviceUniqueIdentifier() { return In().deviceId; }
std::string SystemInfo::operatingSystem() { return World::Current().settings().operatingSystem; }
std::string SystemInfo::systemLanguage() { return World::Current().settings().systemLanguage; }
std::string SystemInfo::deviceModel() { return World::Current().settings().deviceModel; }

int Screen::width() { return In().screenWidth; }
int Screen::height() { return In().screenHeight; }
void Screen::SetSize(int width, int height) {
  // At least one pixel each way, so sizes set here give cameras a usable aspect ratio.
  In().screenWidth = std::max(1, width);
  In().screenHeight = std::max(1, height);
}
int Screen::sleepTimeout() { return In().sleepTimeout; }
void Screen::SetSleepTimeout(int seconds) { In().sleepTimeout = seconds; }

// ---- random ------------------------------------------------------------------------------------

void Random::InitState(std::uint64_t seed) { In().random.seed(seed); }

int Random::Range(int min, int maxExclusive) {
  // An empty or reversed range returns `min` without drawing, which leaves the generator's
  // sequence where it was.
  if (maxExclusive <= min) return min;
  // The distribution includes both ends, hence the minus one: Range(0, 3) gives 0, 1 or 2.
  std::uniform_int_distribution<int> d(min, maxExclusive - 1);
  return d(In().random);
}

float Random::Range(float min, float maxInclusive) {
  if (maxInclusive <= min) return min;
  // Inclusive of both ends: draw on a fine integer grid over [0, 1].
  constexpr std::uint32_t kSteps = 1u << 24;
  // A float holds every whole number up to this step count exactly, so 0 and 1 can both come out.
  // For Range(2, 4), a draw of half the steps gives 3.
  std::uniform_int_distribution<std::uint32_t> d(0, kSteps);
  const float t = static_cast<float>(d(In().random)) / static_cast<float>(kSteps);
  return min + (maxInclusive - min) * t;
}

float Random::value() { return Range(0.f, 1.f); }

// This is the generator itself, not a copy: drawing from it advances the sequence that Range and
// value use, and so changes their later results.
std::mt19937_64& Random::generator() { return In().random; }

}  // namespace engine
