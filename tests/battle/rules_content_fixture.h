#pragma once
// A world on virtual time with a log capture and a content folder of its own, for the condition,
// equipment and action descriptions.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/engine.h"
#include "tests/support/temp_folder.h"
#include "tests/support/world_fixture.h"

namespace battletest {

inline std::string ShippedContent() { return std::string(ZUNT_SOURCE_DIR) + "/content"; }

class RulesContentTest : public testsupport::WorldTest {
 protected:
  // Writes `text` to `relative` under the fixture's content folder.
  void Write(const std::string& relative, const std::string& text) {
    const auto path = std::filesystem::path(folder_.path()) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  std::string Folder() const { return folder_.path(); }
  bool Logged(engine::LogLevel level, std::string_view part) const { return log_.Contains(level, part); }

  engine::LogCapture log_;
  testsupport::TempDir folder_;
};

}  // namespace battletest
