#pragma once
// The localisation table: texts by key, one column per language, loaded from comma-separated
// text. The first row is "KEY" followed by the language names; every other row is a key followed
// by its texts in those languages. A field in double quotes may hold commas, line breaks and
// doubled quotes (""). Lookups use the current language; a key the table lacks (or lacks for
// that language) returns the key itself.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace ui {

class Label;

class Localization {
 public:
  // Replaces the table. Bad text (no "KEY" header, no language, an unclosed quote) logs an error
  // and keeps the table that was loaded. The current language stays when the new table has it,
  // else it becomes the table's first language. Raises onLocalize.
  static bool LoadCSV(std::string_view text);
  static const std::vector<std::string>& knownLanguages();
  // Empty until a table is loaded.
  static const std::string& language();
  // Unknown names log a warning and change nothing. Raises onLocalize when the language changes.
  static bool SetLanguage(std::string_view name);
  static bool Exists(std::string_view key);
  // The text in the current language; the key itself when missing (warned about unless
  // `warnIfMissing` is off). An empty text is returned as it is.
  static std::string Get(std::string_view key, bool warnIfMissing = true);
  // The text of `key` in the language at that position of knownLanguages(), whatever the
  // current language; none when the table lacks it.
  static std::optional<std::string> TextInColumn(std::string_view key, std::size_t column);
  // Adds or replaces one text in the current language (for content made at run time).
  static void Set(std::string_view key, std::string_view value);
  static std::size_t count();
  // Raised after a load and after a change of language, so shown texts can refresh.
  static engine::Event<>& onLocalize();
};

// Keeps a label showing the text of `key` in the current language.
class Localize : public engine::Component {
 public:
  std::string key;
  engine::Handle<Label> label;  // this object's label when empty

  void SetKey(std::string k);
  void OnLocalize();

  void OnEnable() override;
  void OnDisable() override;
  void Start() override { OnLocalize(); }
};

}  // namespace ui
