#pragma once
// A general converter between game objects and the backend's nested documents, driven by each
// type's public fields. C++ has no reflection, so a convertible type registers its name and the
// fields it converts (in the current world); a field left out, or registered as not serialised,
// is never written or read.
//
//   BackendDataSerializer::Register<Reward>("Game.Rewards.Reward")
//       .Field("gold", &Reward::gold)
//       .Field("label", &Reward::label)            // std::optional<std::string>: may be null
//       .NotSerialized("cache", &Reward::cache);
//   backend::Document d = BackendDataSerializer::ObjectToBackendData(reward);
//   auto copy = BackendDataSerializer::BackendDataToObject<Reward>(d);
//
// Field types: text, bool, 32-bit int, float, double, date-time, lists of texts, ints and
// floats, a registered class (nested document) and a list of a registered class (list of
// documents); std::optional of any of them stands for a value that may be null, and a null one is
// not written.

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/backend/document.h"
#include "platform/savefile/date_time.h"

namespace Game::Backend {

class BackendDataSerializer {
 public:
  // An object created from a document: its type and the object itself.
  struct Object {
    std::type_index type = typeid(void);
    std::string typeName;
    std::shared_ptr<void> value;
    template <class T>
    std::shared_ptr<T> As() const {
      return type == typeid(T) ? std::static_pointer_cast<T>(value) : nullptr;
    }
  };

  template <class T>
  class TypeBuilder;

  // Registers (or registers again, replacing) a convertible type under its full name, such as
  // "Game.Backend.DataModels.Mission"; it is also found by the part after the last '.'.
  template <class T>
  static TypeBuilder<T> Register(std::string fullName);

  // "type" = the full type name, then one entry per registered field that has a value. An
  // unregistered type gives a document with no entries and a logged error.
  template <class T>
  static backend::Document ObjectToBackendData(const T& object) {
    return ToDocument(typeid(T), &object);
  }

  // A new object of the type the document names (looked up by full name, then by the name
  // alone), made by its parameterless constructor; each registered field the document holds is
  // read, the others keep their constructed values. Nothing, with a logged error, for a document
  // without a known type.
  static std::optional<Object> BackendDataToObject(const backend::Document& document);
  template <class T>
  static std::shared_ptr<T> BackendDataToObject(const backend::Document& document) {
    auto object = BackendDataToObject(document);
    return object ? object->As<T>() : nullptr;
  }

  // ---- the registry behind the operations
  struct FieldEntry {
    std::string name;
    bool serialized = true;
    // Writes the field's value into `out`; false when it has none (null) or cannot be written.
    std::function<bool(const void* object, backend::Json& out)> write;
    std::function<void(const backend::Json& in, void* object, std::string_view typeName)> read;
  };
  struct TypeEntry {
    std::string fullName;
    std::type_index type = typeid(void);
    std::function<std::shared_ptr<void>()> create;
    std::vector<FieldEntry> fields;
  };
  static backend::Document ToDocument(std::type_index type, const void* object);
  static bool FromDocument(std::type_index type, const backend::Document& document, void* object);
  static TypeEntry* Find(std::type_index type);

 private:
  static TypeEntry& Add(std::string fullName, std::type_index type, std::function<std::shared_ptr<void>()> create);
};

namespace serializer_detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

void ReportUnfit(std::string_view typeName, std::string_view field, std::string_view expected);
std::string DateText(const savefile::DateTime& t);
std::optional<savefile::DateTime> DateFromText(std::string_view text);
double FloatAsDecimal(float value);

// How one field type is written and read. `Write` answers false for a value that is not written.
template <class M>
struct Codec {
  static bool Write(const M& value, backend::Json& out) {
    if constexpr (std::is_same_v<M, std::string>) {
      out = value;
    } else if constexpr (std::is_same_v<M, bool>) {
      out = value;
    } else if constexpr (std::is_same_v<M, std::int32_t>) {
      out = value;
    } else if constexpr (std::is_same_v<M, float>) {
      out = FloatAsDecimal(value);
    } else if constexpr (std::is_same_v<M, double>) {
      if (!std::isfinite(value)) return false;
      out = value;
    } else if constexpr (std::is_same_v<M, savefile::DateTime>) {
      out = DateText(value);
    } else if constexpr (IsOptional<M>::value) {
      if (!value) return false;
      return Codec<typename M::value_type>::Write(*value, out);
    } else if constexpr (IsVector<M>::value) {
      using E = typename M::value_type;
      out = backend::Json::array();
      for (const auto& e : value) {
        backend::Json item;
        if (Codec<E>::Write(e, item)) out.push_back(std::move(item));
      }
    } else if constexpr (std::is_class_v<M>) {
      if (!BackendDataSerializer::Find(typeid(M))) return false;
      out = BackendDataSerializer::ToDocument(typeid(M), &value).json();
    } else {
      static_assert(!sizeof(M*), "this field type is not convertible");
    }
    return true;
  }

  // Reads into `value`; false (with the reason logged) leaves it as it was.
  static bool Read(const backend::Json& in, M& value, std::string_view typeName, std::string_view field) {
    if constexpr (std::is_same_v<M, std::string>) {
      if (!in.is_string()) return ReportUnfit(typeName, field, "a text"), false;
      value = in.get<std::string>();
    } else if constexpr (std::is_same_v<M, bool>) {
      if (!in.is_boolean()) return ReportUnfit(typeName, field, "a boolean"), false;
      value = in.get<bool>();
    } else if constexpr (std::is_same_v<M, std::int32_t>) {
      if (!in.is_number()) return ReportUnfit(typeName, field, "a number"), false;
      // Cut to 32 bits, as a conversion from the backend's 64-bit numbers does.
      if (in.is_number_integer())
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(in.get<std::int64_t>()));
      else if (std::isfinite(in.get<double>()) && std::fabs(in.get<double>()) < 9.2e18)
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(in.get<double>())));
      else
        return ReportUnfit(typeName, field, "a number within range"), false;
    } else if constexpr (std::is_same_v<M, float> || std::is_same_v<M, double>) {
      if (!in.is_number()) return ReportUnfit(typeName, field, "a number"), false;
      value = static_cast<M>(in.get<double>());
    } else if constexpr (std::is_same_v<M, savefile::DateTime>) {
      auto t = in.is_string() ? DateFromText(in.get<std::string>()) : std::nullopt;
      if (!t) return ReportUnfit(typeName, field, "a date text"), false;
      value = *t;
    } else if constexpr (IsOptional<M>::value) {
      if (in.is_null()) {
        value.reset();
        return true;
      }
      typename M::value_type inner{};
      if (value) inner = *value;
      if (!Codec<typename M::value_type>::Read(in, inner, typeName, field)) return false;
      value = std::move(inner);
    } else if constexpr (IsVector<M>::value) {
      using E = typename M::value_type;
      if (!in.is_array()) return ReportUnfit(typeName, field, "a list"), false;
      M list;
      for (const auto& item : in) {
        E e{};
        if (!Codec<E>::Read(item, e, typeName, field)) return false;
        list.push_back(std::move(e));
      }
      value = std::move(list);
    } else if constexpr (std::is_class_v<M>) {
      if (!in.is_object()) return ReportUnfit(typeName, field, "a document"), false;
      M nested{};
      if (!BackendDataSerializer::FromDocument(typeid(M), backend::Document(in), &nested)) return false;
      value = std::move(nested);
    } else {
      static_assert(!sizeof(M*), "this field type is not convertible");
    }
    return true;
  }
};

}  // namespace serializer_detail

template <class T>
class BackendDataSerializer::TypeBuilder {
 public:
  explicit TypeBuilder(TypeEntry& entry) : m_entry(&entry) {}

  template <class M>
  TypeBuilder& Field(std::string name, M T::*member) {
    FieldEntry f;
    f.name = std::move(name);
    f.write = [member](const void* object, backend::Json& out) {
      return serializer_detail::Codec<M>::Write(static_cast<const T*>(object)->*member, out);
    };
    f.read = [member, field = f.name](const backend::Json& in, void* object, std::string_view typeName) {
      serializer_detail::Codec<M>::Read(in, static_cast<T*>(object)->*member, typeName, field);
    };
    m_entry->fields.push_back(std::move(f));
    return *this;
  }
  // A public field that is never written or read.
  template <class M>
  TypeBuilder& NotSerialized(std::string name, M T::*) {
    FieldEntry f;
    f.name = std::move(name);
    f.serialized = false;
    m_entry->fields.push_back(std::move(f));
    return *this;
  }

 private:
  TypeEntry* m_entry;
};

template <class T>
BackendDataSerializer::TypeBuilder<T> BackendDataSerializer::Register(std::string fullName) {
  static_assert(std::is_default_constructible_v<T>, "a convertible type needs a parameterless constructor");
  return TypeBuilder<T>(Add(std::move(fullName), typeid(T), [] { return std::static_pointer_cast<void>(std::make_shared<T>()); }));
}

}  // namespace Game::Backend
