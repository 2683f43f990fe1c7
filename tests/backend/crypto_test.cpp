// The backend's hashing, comparison and random tokens, against published known answers.

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>

#include "platform/backend/crypto.h"
#include "tests/support/failing_random_source.h"

namespace backendtest {
namespace {

// The name becomes the last part of the test's name through the lambda at the instantiation, so it
// must be unique in its suite and hold only letters, digits and underscores.
struct DigestCase {
  const char* name;
  std::string message;
  const char* hex;
};
// GoogleTest finds this overload by argument-dependent lookup, and a failure then names the case
// in place of dumping the struct's raw bytes.
void PrintTo(const DigestCase& c, std::ostream* os) { *os << c.name; }

class Sha256KnownAnswer : public ::testing::TestWithParam<DigestCase> {};

// The digest is taken by two routes, the direct hex call and the raw digest passed through ToHex,
// so a mistake in either encoding shows up against the same expected text.
TEST_P(Sha256KnownAnswer, MatchesThePublishedDigest) {
  EXPECT_EQ(backend::Sha256Hex(GetParam().message), GetParam().hex);
  EXPECT_EQ(backend::ToHex(backend::Sha256(GetParam().message)), GetParam().hex);
}

// The 56-byte message is chosen for the padding: 56 bytes, one marker byte and an eight-byte
// length make 65, one more than a 64-byte block holds, so a second block is needed. The million
// characters run the hash over many blocks.
INSTANTIATE_TEST_SUITE_P(
    Crypto, Sha256KnownAnswer,
    ::testing::Values(
        DigestCase{"Empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        DigestCase{"Abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        DigestCase{"TwoBlocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
                   "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        DigestCase{"AMillionAs", std::string(1'000'000, 'a'),
                   "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"}),
    [](const auto& info) { return std::string(info.param.name); });

struct HmacCase {
  const char* name;
  // Key lengths run from 0 through 4 and 20 to 131 bytes. The longest exceeds the 64-byte block of
  // SHA-256, so HMAC hashes it first and uses the digest as the key.
  std::string key;
  std::string message;
  const char* hex;
};
void PrintTo(const HmacCase& c, std::ostream* os) { *os << c.name; }

class HmacSha256KnownAnswer : public ::testing::TestWithParam<HmacCase> {};

TEST_P(HmacSha256KnownAnswer, MatchesThePublishedMac) {
  EXPECT_EQ(backend::HmacSha256Hex(GetParam().key, GetParam().message), GetParam().hex);
}

// The first three are RFC 4231's test cases 1, 2 and 6; the empty key is where a null key pointer
// would be read as "no key given".
INSTANTIATE_TEST_SUITE_P(
    Crypto, HmacSha256KnownAnswer,
    ::testing::Values(
        HmacCase{"Rfc4231Case1", std::string(20, '\x0b'), "Hi There",
                 "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        HmacCase{"Rfc4231Case2", "Jefe", "what do ya want for nothing?",
                 "5b9ce8e48420431b6a042426089575c75a003f089d2739839dec58b964ec3843"},
        HmacCase{"Rfc4231Case6KeyLongerThanABlock", std::string(131, '\xaa'),
                 "Test Using Larger Than Block-Size Key - Hash Key First",
                 "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        HmacCase{"EmptyKeyAndMessage", "", "", "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad"}),
    [](const auto& info) { return std::string(info.param.name); });

struct CompareCase {
  const char* name;
  std::string a;
  std::string b;
  bool equal;
};
void PrintTo(const CompareCase& c, std::ostream* os) { *os << c.name; }

class ConstantTimeEquals : public ::testing::TestWithParam<CompareCase> {};

TEST_P(ConstantTimeEquals, TellsEqualTextsFromOthers) {
  EXPECT_EQ(backend::ConstantTimeEquals(GetParam().a, GetParam().b), GetParam().equal);
  // Swapping the arguments matters for the prefix case: with "5bdcc146" first, a loop bounded by
  // the first text's length alone would meet no difference and answer true.
  EXPECT_EQ(backend::ConstantTimeEquals(GetParam().b, GetParam().a), GetParam().equal) << "either order";
}

// The texts with a NUL byte are built with an explicit length of 4. Built from the bare literals,
// both would end at the NUL as "ab" and compare equal, so the case would prove nothing.
INSTANTIATE_TEST_SUITE_P(
    Crypto, ConstantTimeEquals,
    ::testing::Values(CompareCase{"Equal", "5b9ce8e48420431b", "5b9ce8e48420431b", true},
                      CompareCase{"DifferInTheLastByte", "5b9ce8e48420431b", "5bdcc146bf60754f", false},
                      CompareCase{"DifferInTheFirstByte", "5b9ce8e48420431b", "6bdcc146bf60754e", false},
                      CompareCase{"OneIsAPrefixOfTheOther", "5b9ce8e48420431b", "5bdcc146", false},
                      CompareCase{"OneIsEmpty", "5b9ce8e48420431b", "", false},
                      CompareCase{"BothEmpty", "", "", true},
                      CompareCase{"DifferAfterANulByte", std::string("ab\0c", 4), std::string("ab\0d", 4), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RandomToken, IsLowerCaseHexOfTheAskedNumberOfBytes) {
  // Zero bytes must give an empty token, for which the search for a foreign character also finds
  // nothing; five bytes must give ten characters.
  for (std::size_t bytes : {std::size_t{0}, std::size_t{1}, std::size_t{5}, std::size_t{32}}) {
    const std::string token = backend::RandomToken(bytes);
    EXPECT_EQ(token.size(), bytes * 2);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
  }
}

TEST(RandomToken, NeverRepeats) {
  std::set<std::string> seen;
  // The insertion reports false for a token already in the set. With 128 random bits a chance
  // repeat among 1000 tokens is negligible, so a failure points at the generator.
  for (int i = 0; i < 1000; ++i) EXPECT_TRUE(seen.insert(backend::RandomToken(16)).second);
}

TEST(RandomToken, AFailedRandomSourceThrowsInsteadOfAnsweringAToken) {
  // The object is not passed to RandomToken; it takes effect by being alive, so it is declared
  // before both calls and lasts until the test ends.
  testing_support::FailingRandomSource failing;
  EXPECT_THROW(backend::RandomToken(32), backend::CryptoError);
  EXPECT_THROW(backend::RandomToken(1), backend::CryptoError);
}

}  // namespace
}  // namespace backendtest
