/*
 * Gives each typed form its absent value on top of the base class's Read, Write and Erase. The
 * scalar, string and date-time forms replace a missing value with a fixed default, while the list
 * forms pass nullopt through. A caller cannot tell a default from the same value really stored: a
 * saved -1 reads just like a number never set.
 */
#include "foundation/saved_values/persistent_data.h"

bool BoolPersistentData::PersistentData() const { return Read<bool>().value_or(false); }
void BoolPersistentData::SetPersistentData(const bool& value) { Write(value); }

std::int32_t IntPersistentData::PersistentData() const { return Read<std::int32_t>().value_or(-1); }
void IntPersistentData::SetPersistentData(const std::int32_t& value) { Write(value); }

std::int64_t LongPersistentData::PersistentData() const { return Read<std::int64_t>().value_or(-1); }
void LongPersistentData::SetPersistentData(const std::int64_t& value) { Write(value); }

float FloatPersistentData::PersistentData() const { return Read<float>().value_or(-1.0f); }
void FloatPersistentData::SetPersistentData(const float& value) { Write(value); }

std::string StringPersistentData::PersistentData() const { return Read<std::string>().value_or(std::string()); }
// Passes its own message because Write's default one speaks of the tagName.
void StringPersistentData::SetPersistentData(const std::string& value) { Write(value, kKeyNameMessage); }

savefile::DateTime DateTimePersistentData::PersistentData() const {
  return Read<savefile::DateTime>().value_or(savefile::DateTime::MinValue());
}
void DateTimePersistentData::SetPersistentData(const savefile::DateTime& value) { Write(value); }

std::optional<std::vector<std::int32_t>> IntListPersistentData::PersistentData() const { return Read<std::vector<std::int32_t>>(); }
void IntListPersistentData::SetPersistentData(const std::optional<std::vector<std::int32_t>>& value) {
  // An empty list is still a value: it is written and keeps its tag. Only nullopt erases.
  if (value) Write(*value);
  else Erase();
}

// Reads and writes the same stored type as the integer-list form, so both kinds of object can
// share one tag.
std::optional<std::vector<std::int32_t>> IntArrayPersistentData::PersistentData() const { return Read<std::vector<std::int32_t>>(); }
void IntArrayPersistentData::SetPersistentData(const std::optional<std::vector<std::int32_t>>& value) {
  if (value) Write(*value);
  else Erase();
}

std::optional<std::vector<std::string>> StringListPersistentData::PersistentData() const { return Read<std::vector<std::string>>(); }
void StringListPersistentData::SetPersistentData(const std::optional<std::vector<std::string>>& value) {
  if (value) Write(*value);
  else Erase();
}
