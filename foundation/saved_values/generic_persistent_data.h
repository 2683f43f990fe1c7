#pragma once
// One typed value kept on the device under a tag inside a named save file. The object holds no
// copy of the value: every read of PersistentData goes to the file and every write goes to the
// file at once, so two objects built for the same file and tag share one value.

#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/savefile/save_file.h"

template <class T>
class GenericPersistentData {
 public:
  // An object without names; it only logs when used (the typed forms' misuse guard).
  GenericPersistentData() = default;
  // Nothing is read or written here; the path is fixed from the current world's data folder.
  GenericPersistentData(std::string_view fileName, std::string_view tagName)
      : fileName(fileName),
        tagName(tagName),
        savePath(engine::Application::persistentDataPath() + "/" + this->fileName),
        saveSettings{savePath, this->tagName} {}
  virtual ~GenericPersistentData() = default;

  // The stored value, or the typed form's absent value when the tag was never written.
  virtual T PersistentData() const = 0;
  // Stores the value under the tag, replacing what was there.
  virtual void SetPersistentData(const T& value) = 0;

  const std::string& FileName() const { return fileName; }
  const std::string& TagName() const { return tagName; }
  const std::string& SavePath() const { return savePath; }

 protected:
  static constexpr std::string_view kTagNameMessage =
      "You should call the constructor and specify the tagName before using the data";
  static constexpr std::string_view kKeyNameMessage =
      "You should call the constructor and specify the keyName before using the data";

  // The read of every typed form: the misuse guard, then the file.
  template <savefile::Storable V>
  std::optional<V> Read() const {
    if (!HasNames()) {
      engine::Log::Error(kTagNameMessage);
      return std::nullopt;
    }
    if (!savefile::SaveFile::Exists(saveSettings)) return std::nullopt;
    return savefile::SaveFile::Load<V>(saveSettings);
  }

  // The write of every typed form. A failed write is logged by the library; the caller goes on
  // as after any write, since the Parts give it nothing to do about one.
  template <savefile::Storable V>
  void Write(const V& value, std::string_view misuseMessage = kTagNameMessage) const {
    if (!HasNames()) {
      engine::Log::Error(misuseMessage);
      return;
    }
    savefile::SaveFile::Save(saveSettings, value);
  }

  // A list form's "no list": the tag goes, so the next read answers no list again.
  void Erase() const {
    if (!HasNames()) {
      engine::Log::Error(kTagNameMessage);
      return;
    }
    savefile::SaveFile::Delete(saveSettings);
  }

  bool HasNames() const { return !fileName.empty() && !tagName.empty(); }

  std::string fileName;
  std::string tagName;
  std::string savePath;
  savefile::SaveSettings saveSettings;
};
