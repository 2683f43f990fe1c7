/*
 * Checks the kit's helpers for text and enums: pulling numbers out of a string, deciding whether a
 * string is an e-mail address, and listing an enum's values. The address check is a hand-made
 * scan, so each table row is run through both the scan and the regular expression it has to match.
 * Very long inputs go through the scan alone. The enum test uses two local enums whose values are
 * chosen to stress the listing.
 */
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "foundation/kit/email_validation.h"
#include "foundation/kit/enum_util.h"
#include "foundation/kit/string_util.h"
#include "tests/support/param_names.h"

namespace kittest {
namespace {

using com::qor::standards::EmailValidation;
using com::qor::standards::EnumUtil;
using com::qor::standards::StringUtil;

using Pieces = std::vector<std::string>;

// In "a1.5b22c." the final dot stands alone and is dropped, while ".." in the next case is a run
// of two and is kept, although it holds no digit.
TEST(StringUtil, GetDecimalsKeepsTheRunsOfDigitsAndDotsButNotLoneDots) {
  EXPECT_EQ(StringUtil::GetDecimals("a1.5b22c."), (Pieces{"1.5", "22"}));
  EXPECT_EQ(StringUtil::GetDecimals("3 .. 4"), (Pieces{"3", "..", "4"}));
  EXPECT_EQ(StringUtil::GetDecimals("7"), (Pieces{"7"}));
  EXPECT_EQ(StringUtil::GetDecimals("no numbers"), Pieces{});
  EXPECT_EQ(StringUtil::GetDecimals(""), Pieces{});
}

struct EmailCase {
  const char* name;
  const char* address;
  bool valid;
  friend void PrintTo(const EmailCase& c, std::ostream* os) { *os << c.name; }
};

class EmailValidationTable : public ::testing::TestWithParam<EmailCase> {};

// The hand-made scan and the pattern it stands for agree on every case (the pattern's own engine
// is fine on these short texts).
TEST_P(EmailValidationTable, DecidesAsThePatternDoes) {
  const std::string address = GetParam().address;
  EXPECT_EQ(EmailValidation::validateEmail(address), GetParam().valid);
  const std::regex pattern{std::string(EmailValidation::MatchEmailPattern)};
  // regex_search accepts a match anywhere in the text, so the rows with a trailing space or line
  // feed can only be rejected if the pattern itself is tied to both ends. A failure here points at
  // the row's expected value, not at the scan.
  EXPECT_EQ(std::regex_search(address, pattern), GetParam().valid) << "the table itself is wrong";
}

// Many rows sit just inside or just outside a limit: top levels of two and four letters pass while
// one and five fail, and octets up to 255 pass while 256 fails. An octet may have a leading zero,
// as in 099, but not four digits. A local part of one character has to be a letter, though "12" is
// accepted. A new rule in the scan needs a row on each side of its limit.
INSTANTIATE_TEST_SUITE_P(
    EmailValidation, EmailValidationTable,
    ::testing::Values(
        EmailCase{"plain", "anna@example.com", true},
        EmailCase{"two letter top level", "anna@example.de", true},
        EmailCase{"four letter top level", "anna@example.info", true},
        EmailCase{"five letter top level", "anna@example.email", false},
        EmailCase{"one letter top level", "anna@example.c", false},
        EmailCase{"digits in the top level", "anna@example.c0m", false},
        EmailCase{"sub domains", "anna@mail.eu-west.example.org", true},
        EmailCase{"dotted local part", "anna.maria_k-2@example.com", true},
        EmailCase{"single letter", "a@example.com", true},
        EmailCase{"single digit", "1@example.com", false},
        EmailCase{"two digits", "12@example.com", true},
        EmailCase{"leading dot", ".anna@example.com", false},
        EmailCase{"trailing dot", "anna.@example.com", false},
        EmailCase{"double dot", "an..na@example.com", false},
        EmailCase{"plus sign", "anna+tag@example.com", false},
        EmailCase{"no at", "anna.example.com", false},
        EmailCase{"two ats", "anna@b@example.com", false},
        EmailCase{"empty local part", "@example.com", false},
        EmailCase{"label starting with a digit", "anna@1example.com", false},
        EmailCase{"one character label", "anna@e.com", false},
        EmailCase{"label with underscore and hyphen", "anna@ex_am-ple.com", true},
        EmailCase{"no label before the top level", "anna@com", false},
        EmailCase{"empty label", "anna@example..com", false},
        EmailCase{"ipv4", "anna@192.168.0.1", true},
        EmailCase{"ipv4 top octets", "anna@255.249.199.099", true},
        EmailCase{"ipv4 octet over 255", "anna@256.1.1.1", false},
        EmailCase{"ipv4 four digit octet", "anna@1.1.1.0001", false},
        EmailCase{"ipv4 three octets", "anna@1.1.1", false},
        EmailCase{"ipv4 five octets", "anna@1.1.1.1.1", false},
        EmailCase{"trailing space", "anna@example.com ", false},
        EmailCase{"trailing line feed", "anna@example.com\n", false},
        EmailCase{"letter beyond ascii", "jos\xc3\xa9@example.com", false},
        EmailCase{"empty", "", false}),
    testsupport::PrintedName());

// A missing text is a separate input from the empty string in the table; both are refused.
TEST(EmailValidation, NoTextIsNotAnAddress) { EXPECT_FALSE(EmailValidation::validateEmail(std::nullopt)); }

TEST(EmailValidation, ALongCraftedAddressIsDecidedInOnePass) {
  // Many dotted groups ending in a character that fails the whole local part: what sends a
  // backtracking matcher through every way of splitting the groups.
  std::string local;
  // Gives 600,000 characters. No time is asserted, so a scan that went back over its input would
  // show up as a test that hardly finishes.
  for (int i = 0; i < 200000; ++i) local += "a-.";
  EXPECT_FALSE(EmailValidation::validateEmail(local + "!@example.com"));
  // Here the local part is fine and the domain fails: 300,000 letters without a dot never reach a
  // top level.
  EXPECT_FALSE(EmailValidation::validateEmail(local + "a@" + std::string(300000, 'b')));
  // The same long local part is accepted with an ordinary domain, which shows that the two
  // refusals above are not due to length.
  EXPECT_TRUE(EmailValidation::validateEmail(local + "a@example.com"));
}

// Covers a negative value, gaps between values, and two names for the value 2. Alias equals Two,
// so the listing can hold that value only once.
enum class Sparse : short { Negative = -3, Zero = 0, Two = 2, Hundred = 100, Alias = 2 };
// 200 does not fit a signed char, so a listing that went through a signed byte would lose B or put
// it before A.
enum class Small : unsigned char { A = 1, B = 200 };

TEST(EnumUtil, GetValuesListsTheMembersByValueOnceEach) {
  EXPECT_EQ(EnumUtil::GetValues<Sparse>(),
            (std::vector<Sparse>{Sparse::Negative, Sparse::Zero, Sparse::Two, Sparse::Hundred}));
  EXPECT_EQ(EnumUtil::GetValues<Small>(), (std::vector<Small>{Small::A, Small::B}));
}

}  // namespace
}  // namespace kittest
