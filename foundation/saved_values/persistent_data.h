#pragma once
// The nine typed forms of a saved value. Each reads its absent value while the tag was never
// written (or the object has no names): false, -1, -1.0, the empty string, the smallest
// date-time, or no list. Those values double as "never set" for their callers.
//
// The local save builds the boolean, integer, float, string, date-time and integer-list forms;
// the long-integer, integer-array and string-list forms complete the family.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/saved_values/generic_persistent_data.h"
#include "platform/savefile/date_time.h"

class BoolPersistentData final : public GenericPersistentData<bool> {
 public:
  using GenericPersistentData::GenericPersistentData;
  bool PersistentData() const override;
  void SetPersistentData(const bool& value) override;
};

class IntPersistentData final : public GenericPersistentData<std::int32_t> {
 public:
  using GenericPersistentData::GenericPersistentData;
  std::int32_t PersistentData() const override;
  void SetPersistentData(const std::int32_t& value) override;
};

class LongPersistentData final : public GenericPersistentData<std::int64_t> {
 public:
  using GenericPersistentData::GenericPersistentData;
  std::int64_t PersistentData() const override;
  void SetPersistentData(const std::int64_t& value) override;
};

class FloatPersistentData final : public GenericPersistentData<float> {
 public:
  using GenericPersistentData::GenericPersistentData;
  float PersistentData() const override;
  void SetPersistentData(const float& value) override;
};

class StringPersistentData final : public GenericPersistentData<std::string> {
 public:
  using GenericPersistentData::GenericPersistentData;
  std::string PersistentData() const override;
  // Its misuse message names the "keyName", unlike every other form's.
  void SetPersistentData(const std::string& value) override;
};

class DateTimePersistentData final : public GenericPersistentData<savefile::DateTime> {
 public:
  using GenericPersistentData::GenericPersistentData;
  // The kind (local, universal) is stored with the value and comes back with it.
  savefile::DateTime PersistentData() const override;
  void SetPersistentData(const savefile::DateTime& value) override;
};

// The list forms answer no list (nullopt) while the tag was never written; writing no list
// removes the tag, so it reads as no list again.
class IntListPersistentData final : public GenericPersistentData<std::optional<std::vector<std::int32_t>>> {
 public:
  using GenericPersistentData::GenericPersistentData;
  std::optional<std::vector<std::int32_t>> PersistentData() const override;
  void SetPersistentData(const std::optional<std::vector<std::int32_t>>& value) override;
};

class IntArrayPersistentData final : public GenericPersistentData<std::optional<std::vector<std::int32_t>>> {
 public:
  using GenericPersistentData::GenericPersistentData;
  std::optional<std::vector<std::int32_t>> PersistentData() const override;
  void SetPersistentData(const std::optional<std::vector<std::int32_t>>& value) override;
};

class StringListPersistentData final : public GenericPersistentData<std::optional<std::vector<std::string>>> {
 public:
  using GenericPersistentData::GenericPersistentData;
  std::optional<std::vector<std::string>> PersistentData() const override;
  void SetPersistentData(const std::optional<std::vector<std::string>>& value) override;
};
