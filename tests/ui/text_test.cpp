/*
 * Checks text on its way to the screen: markup split into coloured runs, runs and sprites gathered
 * into a draw list, and label text looked up in a localization table. The table and the chosen
 * language are state behind static calls, so the localization tests load kTable first, and each
 * later LoadCSV or SetLanguage builds on what the calls before it left.
 */
#include <gtest/gtest.h>

#include "tests/ui/ui_fixture.h"

namespace uitest {
namespace {

using engine::LogLevel;
using ui::Color;
using ui::Localization;
using ui::TextRun;

// Colours nest: [-] returns to the colour before, and with none pushed the text stays white. Bold
// is tracked apart from colour, so "both" is gold and bold. A bracket that forms no tag stays in
// the text.
TEST(Markup, ParsesColoursPopsAndBold) {
  // Hex C0 is 192, so this gold equals [FFC000FF] exactly and EncodeColor can give the same digits
  // back.
  const Color white = Color::White(), red{1, 0, 0, 1}, gold{1, 192.f / 255.f, 0, 1};
  struct Case {
    const char* text;
    std::vector<TextRun> runs;
  } cases[] = {
      {"plain", {{"plain", white}}},
      {"Hit [FF0000FF]5[-] times", {{"Hit ", white}, {"5", red}, {" times", white}}},
      {"[b]Bold[/b] then [FFC000FF]gold [b]both[/b][-]",
       {{"Bold", white, true}, {" then ", white}, {"gold ", gold}, {"both", gold, true}}},
      {"[FF0000]red keeps alpha", {{"red keeps alpha", red}}},
      {"[-][-]extra pops stay white", {{"extra pops stay white", white}}},
      {"[x] and [GG0000FF] and [ are text", {{"[x] and [GG0000FF] and [ are text", white}}},
      {"\n[FFC000FF]07:05[-]", {{"\n", white}, {"07:05", gold}}},
  };
  for (const auto& c : cases) EXPECT_EQ(ui::ParseMarkup(c.text), c.runs) << c.text;
  EXPECT_EQ(ui::StripMarkup("Hit [FF0000FF]5[-] [b]now[/b]"), "Hit 5 now");
  EXPECT_EQ(ui::EncodeColor(gold), "[FFC000FF]");
}

using TextTest = UiTest;

TEST_F(TextTest, DrawListOrdersByDepthAndTintsLabelRuns) {
  auto& back = MakeSprite(root(), "back", 0, 0, 200, 100, 5, false);
  back.spriteName = "panel_bg";
  back.atlas = "Main";
  auto& bar = MakeSprite(root(), "bar", 0, 0, 200, 20, 6, false);
  bar.type = ui::Sprite::Type::Filled;
  bar.SetFillAmount(0.25f);
  auto& label = ui::Tools::AddWidget<ui::Label>(root(), "caption", 200, 40);
  label.depth = 7;
  label.SetColor({1, 1, 1, 0.5f});
  label.SetText("Gold: [FFC000FF]10[-]");
  auto& hidden = MakeSprite(root(), "hidden", 0, 0, 10, 10, 1, false);
  // Alpha 0 keeps this sprite out of the list, so four widgets give three items. The rest come by
  // rising depth: bar 6, caption 7, back 8.
  hidden.SetAlpha(0);
  back.depth = 8;  // drawn last although created first

  const auto list = ui::BuildDrawList();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].objectName, "bar");
  EXPECT_FLOAT_EQ(list[0].fillAmount, 0.25f);
  EXPECT_EQ(list[1].objectName, "caption");
  EXPECT_EQ(list[1].kind, ui::DrawItem::Kind::Text);
  ASSERT_EQ(list[1].runs.size(), 2u);
  EXPECT_EQ(list[1].runs[1].text, "10");
  // The tag's alpha of 1 is scaled by the label's 0.5, while the colour stays gold.
  EXPECT_EQ(list[1].runs[1].color, (Color{1, 192.f / 255.f, 0, 0.5f}));
  EXPECT_EQ(list[2].objectName, "back");
  EXPECT_EQ(list[2].image, "panel_bg");
  // The sprite is centred on screen point (640, 360); less half of 200 x 100, its corner is (540,
  // 310).
  EXPECT_EQ(list[2].rect, (ui::Rect{540, 310, 200, 100}));
}

// Covers a CRLF line end, a blank line, and quoted fields with commas, line breaks and doubled
// quotes. EnglishOnly stops one column short, while Empty has both columns with nothing in them.
constexpr const char* kTable =
    "KEY,English,Portuguese-BR\n"
    "Ok,Ok,Ok\r\n"
    "Hello,\"Hello, friend\",\"Olá, amigo\"\n"
    "\n"
    "Quote,\"He said \"\"go\"\"\",\"Ele disse \"\"vai\"\"\"\n"
    "Lines,\"one\ntwo\",\"um\ndois\"\n"
    "EnglishOnly,Only\n"
    "Empty,,\n";

TEST_F(TextTest, LocalizationTableReadsQuotedFields) {
  ASSERT_TRUE(Localization::LoadCSV(kTable));
  EXPECT_EQ(Localization::knownLanguages(), (std::vector<std::string>{"English", "Portuguese-BR"}));
  EXPECT_EQ(Localization::language(), "English");
  // A field that is present but empty reads as empty text; a field that is absent gives the key
  // back.
  struct Case {
    const char* key;
    const char* english;
    const char* portuguese;
  } cases[] = {
      {"Ok", "Ok", "Ok"},
      {"Hello", "Hello, friend", "Olá, amigo"},
      {"Quote", "He said \"go\"", "Ele disse \"vai\""},
      {"Lines", "one\ntwo", "um\ndois"},
      {"EnglishOnly", "Only", "EnglishOnly"},  // a missing column reads as a missing key
      {"Empty", "", ""},
      {"ok", "ok", "ok"},                      // keys are case-sensitive
  };
  for (const auto& c : cases) EXPECT_EQ(Localization::Get(c.key, false), c.english) << c.key;
  ASSERT_TRUE(Localization::SetLanguage("Portuguese-BR"));
  for (const auto& c : cases) EXPECT_EQ(Localization::Get(c.key, false), c.portuguese) << c.key;
}

TEST_F(TextTest, MissingKeysAndBadTablesAreReportedAndChangeNothing) {
  ASSERT_TRUE(Localization::LoadCSV(kTable));
  Localization::SetLanguage("Portuguese-BR");
  engine::LogCapture log;
  EXPECT_EQ(Localization::Get("Nope"), "Nope");
  EXPECT_TRUE(log.Has(LogLevel::Warning, "Localization key not found: 'Nope' for language Portuguese-BR"));
  EXPECT_FALSE(Localization::SetLanguage("Klingon"));
  EXPECT_EQ(Localization::language(), "Portuguese-BR");

  // No KEY header, a header without languages, and a quote left open. The log is cleared for each,
  // so each must report exactly one error, and Hello must still come from the table loaded
  // earlier.
  for (const char* bad : {"Ok,Ok\n", "KEY\nOk,Ok\n", "KEY,English\nOk,\"never closed\n"}) {
    log.Clear();
    EXPECT_FALSE(Localization::LoadCSV(bad)) << bad;
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << bad;
    EXPECT_EQ(Localization::Get("Hello", false), "Olá, amigo");
  }

  // A new table keeps the language when it has it.
  ASSERT_TRUE(Localization::LoadCSV("KEY,German,Portuguese-BR\nOk,Gut,Tá\n"));
  // German is the first column here, so this shows that the choice was kept and not reset to the
  // first language.
  EXPECT_EQ(Localization::language(), "Portuguese-BR");
  EXPECT_EQ(Localization::Get("Ok"), "Tá");
}

TEST_F(TextTest, LocalizedLabelFollowsTheLanguage) {
  ASSERT_TRUE(Localization::LoadCSV(kTable));
  auto& label = ui::Tools::AddWidget<ui::Label>(root(), "greeting");
  label.gameObject().AddComponent<ui::Localize>().SetKey("Hello");
  EXPECT_EQ(label.text(), "Hello, friend");
  // The test does not touch the label after this, so Localize itself has to rewrite the text when
  // the language changes.
  Localization::SetLanguage("Portuguese-BR");
  EXPECT_EQ(label.text(), "Olá, amigo");
}

}  // namespace
}  // namespace uitest
