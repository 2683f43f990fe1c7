// The downloaded localisation's file side: when "Localization.csv" is written, what it holds, and
// what the toolkit reads back from it; the first launch's language choice; and the property the
// service builds from the shipped table.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/local_game_data.h"
#include "data/localization/language_setup.h"
#include "data/localization/localization_file.h"
#include "foundation/local_save/local_save_data.h"
#include "platform/backend/client.h"
#include "platform/backend/transport.h"
#include "platform/ui/localization.h"
#include "server/backend/service.h"
#include "tests/support/world_fixture.h"
#include "tests/support/param_names.h"

namespace datatest {
namespace {

using backend::Json;
using Game::Backend::LocalGameData;
namespace loc = Game::Localization;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

backend::Reply PropertyReply(int version, const Json& table, const Json& flags = Json::array({true, true})) {
  backend::Reply r;
  r.property = backend::Document(Json{{"EnabledLocalizations", flags}, {"Version", version}, {"Localization", table}});
  return r;
}

const Json kTable = Json::parse(R"({"KEY": ["English", "German"], "Title": ["New title", "Neuer Titel"]})");
constexpr const char* kOldFile = "KEY,English,German\nTitle,Old title,Alter Titel\n";

class LocalizationFileTest : public testsupport::WorldTest {
 protected:
  std::string Path() const { return engine::Application::persistentDataPath() + "/Localization.csv"; }
  void WriteOld() { std::ofstream(Path(), std::ios::binary) << kOldFile; }
  engine::LogCapture log_;
};

struct VersionCase {
  const char* name;
  int saved;           // -1: none saved
  int backend;
  bool filePresent;
  bool rewritten;
};

class VersionTest : public LocalizationFileTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionTest, TheFileIsWrittenOnlyWhenNewerOrMissingAndLoadedEitherWay) {
  const auto& c = GetParam();
  if (c.saved >= 0) LocalSaveData::LocalData().SetLocalizationVersion(c.saved);
  if (c.filePresent) WriteOld();
  auto& model = LocalGameData::LocalizationData();
  model.OnLocalizationReply(PropertyReply(c.backend, kTable));
  EXPECT_EQ(model.localizationPath(), Path());
  if (c.rewritten) {
    EXPECT_EQ(ReadFile(Path()), "KEY,English,German\nTitle,New title,Neuer Titel\n");
    EXPECT_EQ(ui::Localization::Get("Title"), "New title");
    EXPECT_EQ(LocalSaveData::LocalData().LocalizationVersion(), c.backend);
  } else {
    EXPECT_EQ(ReadFile(Path()), kOldFile);
    EXPECT_EQ(ui::Localization::Get("Title"), "Old title");
    EXPECT_EQ(LocalSaveData::LocalData().LocalizationVersion(), c.saved);
  }
}

INSTANTIATE_TEST_SUITE_P(Versions, VersionTest,
                         ::testing::Values(VersionCase{"Equal", 3, 3, true, false},
                                           VersionCase{"Newer", 3, 4, true, true},
                                           VersionCase{"Older", 5, 4, true, false},
                                           VersionCase{"NoneSaved", -1, 1, false, true},
                                           VersionCase{"FileDeleted", 3, 3, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LocalizationFileTest, AnErrorReplyLeavesTheFileTheVersionAndTheTableAsTheyWere) {
  LocalSaveData::LocalData().SetLocalizationVersion(3);
  WriteOld();
  ASSERT_TRUE(ui::Localization::LoadCSV(kOldFile));
  backend::Reply error;
  error.hasErrors = true;
  error.text = R"({"error":"refused"})";
  LocalGameData::LocalizationData().OnLocalizationReply(error);
  EXPECT_TRUE(log_.Has(engine::LogLevel::Error, error.text));
  // A property that lacks its version is no better.
  backend::Reply malformed;
  malformed.property = backend::Document(Json{{"EnabledLocalizations", {true}}, {"Localization", kTable}});
  LocalGameData::LocalizationData().OnLocalizationReply(malformed);
  EXPECT_EQ(ReadFile(Path()), kOldFile);
  EXPECT_EQ(LocalSaveData::LocalData().LocalizationVersion(), 3);
  EXPECT_EQ(ui::Localization::Get("Title"), "Old title");
}

TEST_F(LocalizationFileTest, TwoLoginsCountTheEnabledLanguagesAnew) {
  auto& model = LocalGameData::LocalizationData();
  model.OnLocalizationReply(PropertyReply(1, kTable, Json::array({true, true, true})));
  model.OnLocalizationReply(PropertyReply(1, kTable, Json::array({true, true, true})));
  EXPECT_EQ(model.EnabledLanguages(), 3);
}

struct LineCase {
  const char* name;
  std::vector<bool> flags;
  std::vector<std::string> texts;
  const char* line;
};

class LineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineTest, TheFlagsSelectTheColumns) {
  const auto& c = GetParam();
  EXPECT_EQ(loc::BuildLocalizationCsv(c.flags, {{"Title", c.texts}}), c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LineTest,
    ::testing::Values(LineCase{"FirstTwo", {true, true, false}, {"a", "b", "c"}, "Title,a,b\n"},
                      LineCase{"FirstAndLast", {true, false, true}, {"a", "b", "c"}, "Title,a,c\n"},
                      LineCase{"EmptyRow", {true, true}, {}, "Title,\n"},
                      LineCase{"ShorterRow", {true, true, true}, {"a"}, "Title,a\n"},
                      // Texts beyond the flags have no column: they are left out, never read past.
                      LineCase{"LongerRow", {true, false}, {"a", "b", "c", "d"}, "Title,a\n"},
                      LineCase{"NoFlags", {}, {"a", "b"}, "Title,\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LocalizationFileTest, TextsWithCommasQuotesAndLineBreaksSurviveTheRoundTrip) {
  const std::vector<std::string> texts = {"Fill them all, then leave.", "Say \"hi\"", "two\nlines", "plain"};
  EXPECT_EQ(loc::CsvField("plain"), "plain");
  EXPECT_EQ(loc::CsvField("a,b"), "\"a,b\"");
  EXPECT_EQ(loc::CsvField("Say \"hi\""), "\"Say \"\"hi\"\"\"");
  const std::string csv = loc::BuildLocalizationCsv(
      {true, true, true, true}, {{"KEY", {"English", "German", "Russian", "Portuguese-BR"}}, {"Text", texts}});
  ASSERT_TRUE(ui::Localization::LoadCSV(csv));
  const char* languages[] = {"English", "German", "Russian", "Portuguese-BR"};
  for (std::size_t i = 0; i < texts.size(); ++i) {
    ASSERT_TRUE(ui::Localization::SetLanguage(languages[i]));
    EXPECT_EQ(ui::Localization::Get("Text"), texts[i]) << languages[i];
  }
}

struct LanguageCase {
  const char* system;
  const char* table;  // the header of the table the toolkit holds
  const char* chosen;
};
void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.system << " gets " << c.chosen; }

class LanguageTest : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(LanguageTest, TheSystemLanguagePicksAKnownColumn) {
  testsupport::TempDir dir;
  auto settings = testsupport::TestSettings(dir.path());
  settings.systemLanguage = GetParam().system;
  engine::World world(settings);
  engine::World::Scope scope(world);
  ASSERT_TRUE(ui::Localization::LoadCSV(std::string(GetParam().table) + "\nYes,a,b,c\n"));
  EXPECT_EQ(loc::SetupLanguage(), GetParam().chosen);
  EXPECT_EQ(ui::Localization::language(), GetParam().chosen);
  EXPECT_EQ(LocalSaveData::LocalData().ChosenLanguage(), GetParam().chosen);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, LanguageTest,
    ::testing::Values(LanguageCase{"Portuguese", "KEY,English,Portuguese-BR,German", "Portuguese-BR"},
                      LanguageCase{"German", "KEY,English,Portuguese-BR,German", "German"},
                      LanguageCase{"Spanish", "KEY,English,Portuguese-BR,German", "English"},
                      LanguageCase{"Spanish", "KEY,German,Espanol-ES,English", "Espanol-ES"},
                      LanguageCase{"Japanese", "KEY,German,Russian,English", "English"}),
    testsupport::PrintedName());

// The service's property from the shipped table, downloaded by a client over the embedded
// transport and read back from the file it writes.
class ShippedLocalizationTest : public LocalizationFileTest {
 protected:
  ShippedLocalizationTest() {
    server::ServiceOptions o;
    o.databasePath = (std::filesystem::path(dir_.path()) / "service.sqlite").string();
    o.contentFolder = std::string(ZUNT_SOURCE_DIR) + "/content";
    service_ = server::BackendService::Open(std::move(o));
  }
  std::shared_ptr<server::BackendService> service_;
};

TEST_F(ShippedLocalizationTest, ThePropertyCarriesTheLanguageNamesFirstAndEveryText) {
  ASSERT_NE(service_, nullptr);
  const Json& p = service_->content().localization;
  const Json version = Json::parse(ReadFile(std::string(ZUNT_SOURCE_DIR) + "/content/localization/version.json"));
  EXPECT_EQ(p["Version"], version["Version"]);
  EXPECT_EQ(p["EnabledLocalizations"], Json::array({true, true, true, true, true}));
  ASSERT_FALSE(p["Localization"].empty());
  EXPECT_EQ(p["Localization"].begin().key(), "KEY");
  EXPECT_EQ(p["Localization"]["KEY"], Json::array({"English", "Portuguese-BR", "Espanol-ES", "Russian", "German"}));

  auto& client = backend::Client::Current();
  client.SetTransport(std::make_shared<backend::EmbeddedTransport>(service_));
  ASSERT_TRUE(world().StepUntil([&] { return client.available(); }, 100));
  bool loggedIn = false;
  backend::DeviceAuthenticationRequest().Send([&](const backend::Reply& r) { loggedIn = !r.hasErrors; });
  ASSERT_TRUE(world().StepUntil([&] { return loggedIn; }, 100));
  LocalGameData::LocalizationData().Refresh();
  ASSERT_TRUE(world().StepUntil([] { return std::filesystem::exists(engine::Application::persistentDataPath() + "/Localization.csv"); }, 100));
  EXPECT_EQ(LocalGameData::LocalizationData().EnabledLanguages(), 5);
  // Every text of the table reads back as the service sent it, commas and all.
  int checked = 0;
  for (const auto& [key, texts] : p["Localization"].items()) {
    if (key == "KEY") continue;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      ASSERT_TRUE(ui::Localization::SetLanguage(p["Localization"]["KEY"][i].get<std::string>()));
      EXPECT_EQ(ui::Localization::Get(key, false), texts[i].get<std::string>()) << key << " " << i;
      ++checked;
    }
  }
  EXPECT_GT(checked, 100);
}

TEST(LocalizationPropertyTest, AMalformedTableIsRefusedWithItsReason) {
  std::string error;
  EXPECT_FALSE(server::LocalizationProperty("KEY,English\nA,\"never closed\n", 1, &error));
  EXPECT_NE(error.find("never closed"), std::string::npos);
  EXPECT_FALSE(server::LocalizationProperty("Title,English\n", 1, &error));
  EXPECT_FALSE(server::LocalizationProperty("KEY\nA,b\n", 1, &error));
  auto p = server::LocalizationProperty("KEY,English,German\nShort,only\n", 7, &error);
  ASSERT_TRUE(p);
  EXPECT_EQ((*p)["Localization"]["Short"], Json::array({"only", ""}));
  EXPECT_EQ((*p)["Version"], 7);
}

}  // namespace
}  // namespace datatest
