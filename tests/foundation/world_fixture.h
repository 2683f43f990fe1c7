#pragma once
// A client on virtual time whose data folder is a fresh temporary folder, current for the test.

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "tests/support/temp_folder.h"

class WorldTest : public ::testing::Test {
 protected:
  std::string DataFile(const std::string& name) const { return folder.File(name); }

  testing_support::TempFolder folder;
  engine::World world{engine::WorldSettings{.dataPath = folder.path(), .seed = 1234, .echoLog = false}};
  engine::World::Scope scope{world};
  engine::LogCapture log;
};
