// Bounded, seeded fuzzing of what crosses the relay's boundaries: frames from clients, frames
// from a relay into a client, and datagrams at the networked relay's port. Nothing crashes,
// nothing malformed comes out, and honest players still meet and talk afterwards. The long runs
// are the fuzz_relay target, beside the benchmarks.

#include <gtest/gtest.h>

#include "tests/support/relay_fuzz.h"
#include "tests/support/world_fixture.h"

namespace {

constexpr std::uint64_t kSeed = 20240607;

TEST(RelayFuzz, FramesFromClientsNeverHarmTheRelayOrAnHonestPair) {
  relayfuzz::ClientFrames fuzz(kSeed);
  fuzz.Run(6000);
  EXPECT_EQ(fuzz.inputsFed, 6000u);
  EXPECT_GT(fuzz.framesOut, 0u) << "the fuzzing reached the rooms";
  EXPECT_EQ(fuzz.badFramesOut, 0u) << "the relay sends only well-formed relay frames";
  EXPECT_TRUE(fuzz.HonestPairStillTalks());
  const auto s = fuzz.stats();
  EXPECT_GT(s.capRefusals, 0u) << "the fuzzing reached the caps";
  EXPECT_LE(s.objects, 6u * s.rooms) << "the caps hold";
  EXPECT_LE(s.bufferedCalls, 12u * s.rooms);
  EXPECT_EQ(s.queuedBytes, 0u);
}

// The fixture fails the test on any exception the engine caught or invariant it found broken.
class RelayFuzzOnAClient : public testsupport::WorldTest {};

TEST_F(RelayFuzzOnAClient, FramesFromARelayNeverHarmTheClient) {
  engine::LogCapture log;
  relayfuzz::RelayFrames fuzz(kSeed);
  fuzz.Run(4000);
  EXPECT_EQ(fuzz.inputsFed, 4000u);
  EXPECT_GT(fuzz.framesInARoom, 400u) << "the fuzzing reached the room's code";
  EXPECT_GT(fuzz.objectsSeen, 1u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "realtime: dropped a bad frame from the relay"));
  EXPECT_EQ(log.Count(engine::LogLevel::Exception), 0);
}

TEST(RelayFuzz, DatagramsAtTheRelaysPortNeverHarmItOrAnHonestPair) {
  relayfuzz::Datagrams fuzz(kSeed);
  ASSERT_TRUE(fuzz.started());
  fuzz.Run(4000);
  EXPECT_EQ(fuzz.inputsFed, 4000u);
  EXPECT_GT(fuzz.stats().core.droppedFrames, 0u) << "frames got through ENet to the relay's rules";
  EXPECT_GT(fuzz.stats().helloTimeouts, 0u) << "and connection requests to its slots";
  EXPECT_TRUE(fuzz.HonestPairStillTalks());
}

}  // namespace
