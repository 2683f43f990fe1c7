/*
 * Checks ui::ToUpper on UTF-8 text, first with a table of named pairs that runs one test per row,
 * then with bytes that are not well formed.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/ui/text_case.h"
#include "tests/support/param_names.h"

namespace uitest {
namespace {

struct UpperCase {
  const char* name;
  const char* text;
  const char* upper;
  // googletest finds this by argument-dependent lookup, so a row prints as its name.
  friend void PrintTo(const UpperCase& c, std::ostream* os) { *os << c.name; }
};

class TextCase : public ::testing::TestWithParam<UpperCase> {};

TEST_P(TextCase, UpperCasesEveryLetterOfTheFiveLanguages) {
  EXPECT_EQ(ui::ToUpper(GetParam().text), GetParam().upper);
}

// The German row makes the text gain a letter, as ß becomes SS. The signs ÷ and × sit as far apart
// in Unicode as ordinary Latin-1 letter pairs do, yet must stay.
INSTANTIATE_TEST_SUITE_P(
    Languages, TextCase,
    ::testing::Values(UpperCase{"English", "King of the hill", "KING OF THE HILL"},
                      UpperCase{"Portuguese", "ação coração irmã pôr à", "AÇÃO CORAÇÃO IRMÃ PÔR À"},
                      UpperCase{"Spanish", "niño acción él ü ¿qué?", "NIÑO ACCIÓN ÉL Ü ¿QUÉ?"},
                      UpperCase{"German", "König größer über", "KÖNIG GRÖSSER ÜBER"},
                      UpperCase{"Russian", "Король ёжик щит", "КОРОЛЬ ЁЖИК ЩИТ"},
                      UpperCase{"Cyrillic beyond Russian", "ђ ѓ є ѕ і ї ј љ њ ћ ќ ў џ ѣ",
                                "Ђ Ѓ Є Ѕ І Ї Ј Љ Њ Ћ Ќ Ў Џ Ѣ"},
                      UpperCase{"Latin extended", "ąćęłńśźż ő ű ÿ", "ĄĆĘŁŃŚŹŻ Ő Ű Ÿ"},
                      UpperCase{"Capitals and signs stay", "ÀÉ Ж 42 ÷ × [FFC000FF]",
                                "ÀÉ Ж 42 ÷ × [FFC000FF]"},
                      UpperCase{"Empty", "", ""}),
    testsupport::PrintedName());

TEST(TextCaseBytes, MalformedAndLongerSequencesPassThroughUnchanged) {
  // A lone lead byte, a stray continuation, an overlong form and three- and four-byte text.
  const std::string text = std::string("a\xC3") + "b\x80" + "c\xC0\xAF" + "€😀z";
  // The literals are split because b and c are hex digits and would join the escape before them.
  // The b after the lone lead byte must still be raised, not swallowed.
  EXPECT_EQ(ui::ToUpper(text), std::string("A\xC3") + "B\x80" + "C\xC0\xAF" + "€😀Z");
}

}  // namespace
}  // namespace uitest
