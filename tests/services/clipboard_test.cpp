#include <gtest/gtest.h>

#include "platform/engine/world.h"
#include "platform/services/clipboard.h"
#include "tests/support/world_fixture.h"

namespace servicestest {
namespace {

using services::Clipboard;

class ClipboardTest : public testsupport::WorldTest {};

TEST_F(ClipboardTest, ReadsBackTheTextLastSet) {
  EXPECT_EQ(Clipboard::Text(), "") << "empty before anything is copied";
  Clipboard::SetText("ZR12-3456");
  Clipboard::SetText("ZR98-7654");
  EXPECT_EQ(Clipboard::Text(), "ZR98-7654");
  Clipboard::SetText("");
  EXPECT_EQ(Clipboard::Text(), "");
}

TEST_F(ClipboardTest, EachWorldHasItsOwn) {
  Clipboard::SetText("first client");
  engine::World other(testsupport::TestSettings(dir_.path(), "other"));
  {
    engine::World::Scope scope(other);
    EXPECT_EQ(Clipboard::Text(), "") << "another world does not see this one's copy";
    Clipboard::SetText("second client");
  }
  EXPECT_EQ(Clipboard::Text(), "first client");
}

}  // namespace
}  // namespace servicestest
