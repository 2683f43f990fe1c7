#include "data/serializer/backend_data_serializer.h"

#include <charconv>
#include <cstdlib>

#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace Game::Backend {
namespace {

// The convertible types of the current world: a registry from names to constructors and
// fields, filled by Register.
struct Registry {
  // Owns the entries; the two maps hold plain pointers to them. The unique_ptr keeps those
  // pointers valid when the vector grows.
  std::vector<std::unique_ptr<BackendDataSerializer::TypeEntry>> entries;
  std::map<std::type_index, BackendDataSerializer::TypeEntry*> byType;
  std::map<std::string, BackendDataSerializer::TypeEntry*, std::less<>> byFullName;
};

Registry& TheRegistry() { return engine::WorldStatic<Registry>::Get(); }

// "A.B.Hero" gives "Hero"; a name without a dot comes back whole. The result is a view into the
// argument, which must outlive it.
std::string_view ShortName(std::string_view fullName) {
  const auto dot = fullName.rfind('.');
  return dot == std::string_view::npos ? fullName : fullName.substr(dot + 1);
}

}  // namespace

namespace serializer_detail {

void ReportUnfit(std::string_view typeName, std::string_view field, std::string_view expected) {
  engine::Log::Error("BackendDataSerializer: " + std::string(typeName) + "." + std::string(field) + " is not " +
                     std::string(expected) + "; the field keeps its value");
}

// The conversion has to come before the UTC mark: marking first would label a local clock time as
// UTC and shift the instant.
std::string DateText(const savefile::DateTime& t) { return t.ToUniversalTime().SpecifyKind(savefile::DateTimeKind::Utc).ToString(); }

std::optional<savefile::DateTime> DateFromText(std::string_view text) {
  auto t = savefile::DateTime::Parse(text);
  if (!t) return std::nullopt;
  return t->ToUniversalTime();
}

double FloatAsDecimal(float value) {
  // The float's own shortest decimal text, read as a double: 0.1f becomes 0.1, not 0.100000001.
  if (!std::isfinite(value)) return 0.0;
  char buffer[64];
  auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
  double out = 0;
  std::from_chars(buffer, r.ptr, out);
  return out;
}

}  // namespace serializer_detail

BackendDataSerializer::TypeEntry& BackendDataSerializer::Add(std::string fullName, std::type_index type,
                                                             std::function<std::shared_ptr<void>()> create) {
  auto& r = TheRegistry();
  // Registering a type or a name again replaces the earlier entry.
  std::erase_if(r.entries, [&](const std::unique_ptr<TypeEntry>& e) {
    // An entry goes when either its type or its name matches, so one call can remove two: with A
    // as "x" and B as "y", adding A as "y" drops both. The maps are cleared while the entry they
    // point to still exists.
    if (e->type != type && e->fullName != fullName) return false;
    r.byType.erase(e->type);
    r.byFullName.erase(e->fullName);
    return true;
  });
  auto entry = std::make_unique<TypeEntry>();
  entry->fullName = std::move(fullName);
  entry->type = type;
  entry->create = std::move(create);
  TypeEntry* raw = entry.get();
  r.entries.push_back(std::move(entry));
  r.byType[type] = raw;
  r.byFullName[raw->fullName] = raw;
  return *raw;
}

BackendDataSerializer::TypeEntry* BackendDataSerializer::Find(std::type_index type) {
  auto& r = TheRegistry();
  auto it = r.byType.find(type);
  return it == r.byType.end() ? nullptr : it->second;
}

backend::Document BackendDataSerializer::ToDocument(std::type_index type, const void* object) {
  backend::Document out;
  const TypeEntry* entry = Find(type);
  if (!entry) {
    engine::Log::Error(std::string("BackendDataSerializer: no convertible type is registered for ") + type.name());
    return out;
  }
  out.Set("type", entry->fullName);
  for (const auto& f : entry->fields) {
    if (!f.serialized) continue;
    backend::Json value;
    if (f.write(object, value)) out.Set(f.name, std::move(value));
  }
  return out;
}

// `object` must point to an instance of the type given, since the fields are reached through an
// untyped pointer. True means only that the type is registered: an absent field keeps its value,
// and how `read` fared is not looked at.
bool BackendDataSerializer::FromDocument(std::type_index type, const backend::Document& document, void* object) {
  const TypeEntry* entry = Find(type);
  if (!entry) {
    engine::Log::Error(std::string("BackendDataSerializer: no convertible type is registered for ") + type.name());
    return false;
  }
  const auto& json = document.json();
  for (const auto& f : entry->fields) {
    if (!f.serialized) continue;
    auto it = json.find(f.name);
    if (it == json.end()) continue;
    f.read(*it, object, entry->fullName);
  }
  return true;
}

std::optional<BackendDataSerializer::Object> BackendDataSerializer::BackendDataToObject(const backend::Document& document) {
  // Tested for text first, because GetText would also turn a number into text and so into a type
  // name.
  auto name = document.IsText("type") ? document.GetText("type") : std::nullopt;
  if (!name) {
    engine::Log::Error("BackendDataSerializer: the document names no type");
    return std::nullopt;
  }
  auto& r = TheRegistry();
  TypeEntry* entry = nullptr;
  if (auto it = r.byFullName.find(*name); it != r.byFullName.end()) entry = it->second;
  if (!entry) {
    // Then by the name alone: a document written elsewhere may carry only the short name.
    const std::string_view wanted = ShortName(*name);
    // Entries are tried in order of registration and the first with the same short name wins, so
    // "X.Hero" also finds "A.Hero".
    for (const auto& e : r.entries)
      if (ShortName(e->fullName) == wanted) {
        entry = e.get();
        break;
      }
  }
  if (!entry) {
    engine::Log::Error("BackendDataSerializer: no convertible type is named \"" + *name + "\"");
    return std::nullopt;
  }
  Object out;
  out.type = entry->type;
  out.typeName = entry->fullName;
  out.value = entry->create();
  FromDocument(entry->type, document, out.value.get());
  return out;
}

}  // namespace Game::Backend
