#pragma once
// The hero and card templates built from the content files: "Heroes/Hero{id}" from
// heroes/hero_{id}.json and "Cards/Card{id}" from cards/card_{id}.json. Each file is read and
// checked when it is registered; a file that cannot be read, is not JSON, names another id than
// its file name, or lacks a definition value is logged and skipped, and the others still load.

#include <string>
#include <vector>

struct DefinitionTemplatesReport {
  std::vector<int> heroes;  // ids registered, in file-name order
  std::vector<int> cards;
  std::vector<std::string> skipped;  // one line per file left out, as logged
};

// Registers the templates of `contentFolder`/heroes and `contentFolder`/cards in the current
// world. Files whose names begin with "_" (the schemas) are not definitions.
DefinitionTemplatesReport RegisterDefinitionTemplates(const std::string& contentFolder);

// The content folder: $ZUNT_CONTENT_DIR when set, else the folder this build was made from.
std::string DefinitionContentFolder();

// What the game does once at start: registers the templates of `contentFolder` and makes the
// catalogue over them the models' definition lookup.
DefinitionTemplatesReport InstallDefinitions(const std::string& contentFolder = DefinitionContentFolder());
