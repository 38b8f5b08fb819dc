#include "Packages/Utils/Q3XLang.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XErrors.h"
#include "Packages/Utils/Q3XException.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Packages/Utils/impl/Q3XLangUI.h"
#include "Packages/Utils/impl/Q3XTranslationStore.h"
#include "Support/Q3XTestEnv.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::lang_test {

using test::TEnvGuard;
using test::TLogCapture;

// The language hook is installed by the start-up; tests that need the
// routines without a hook take it away and put it back.
class TNoHook {
 public:
  TNoHook() : FHook(LangUIHook()) { SetLangUIHook(nullptr); }
  ~TNoHook() { SetLangUIHook(FHook); }

 private:
  Ptr<Q3XLangUIHook> FHook;
};

// The program's translation table loaded, English active; English again at
// the end.
class LangTableTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FModule.DataModuleCreate()) << TranslationTableFile();
    SetLanguage(wlEn);
  }
  void TearDown() override { SetLanguage(wlEn); }

  TStringsModule FModule;
};

TEST(LangRoutinesTest, ConfigIndexAndCodes) {
  const std::pair<int32_t, TQ3XLanguages> cases[] = {{-1, wlSystem}, {0, wlEn},     {1, wlFr},     {3, wlGr},
                                                     {8, wlHu},      {9, wlSystem}, {-2, wlSystem}};
  for (auto [index, lang] : cases) EXPECT_EQ(LanguageFromConfigIndex(index), lang) << index;
  const std::pair<int32_t, const char*> codes[] = {{3, "el"}, {-1, ""}, {4, "zh"}, {42, ""}};
  for (auto [index, code] : codes) EXPECT_EQ(GetLanguageCode(index), code) << index;
}

TEST(LangRoutinesTest, LanguageFromCodeIgnoresCaseAndWarnsOnUnknownCodes) {
  TLogCapture log;
  EXPECT_EQ(LanguageFromCode("FR"), wlFr);
  EXPECT_EQ(LanguageFromCode("Hu"), wlHu);
  EXPECT_EQ(LanguageFromCode(""), wlSystem);
  EXPECT_TRUE(log->Lines().empty());
  EXPECT_EQ(LanguageFromCode("pt"), wlSystem);
  ASSERT_EQ(log->Lines().size(), 1u);
  EXPECT_EQ(log->Lines()[0].Level, lvWarning);
  EXPECT_EQ(log->Lines()[0].Text, "Unrecognized language pt, take default value ");
}

TEST(LangRoutinesTest, WithoutHookTextsAreTheKeys) {
  TNoHook noHook;
  EXPECT_EQ(GetRSText("RSWelcome"), "RSWelcome");
  std::string text;
  EXPECT_TRUE(GetRSTextEx("RSWelcome", text));
  EXPECT_EQ(text, "RSWelcome");
  EXPECT_FALSE(GetRSTextEx("  ", text));
  EXPECT_EQ(text, "  ");
  EXPECT_EQ(GetLanguage(), wlEn);
  EXPECT_EQ(AutoDetectLanguage(), wlEn);
  // Format settings still follow the language.
  SetLanguage(wlDe);
  EXPECT_EQ(FormatSettings().DecimalSeparator, ',');
  SetLanguage(wlEn);
  EXPECT_EQ(FormatSettings().DecimalSeparator, '.');
}

TEST(LangRoutinesTest, BeforeTheStringsModuleTheHookSaysNoTranslation) {
  ASSERT_EQ(TranslationComponent(), nullptr);
  TLogCapture log;
  EXPECT_EQ(GetRSText("RSWelcome"), "No translation found for: RSWelcome");
  std::string text = "x";
  EXPECT_FALSE(GetRSTextEx("RSWelcome", text));
  EXPECT_EQ(text, "");
  EXPECT_TRUE(log->Lines().empty());
}

TEST(LangRoutinesTest, HookDetectsTheDesktopLanguage) {
  const std::pair<const char*, TQ3XLanguages> cases[] = {
      {"fr_FR.UTF-8", wlFr}, {"DE", wlDe},    {"el_GR", wlGr}, {"zh_CN", wlCh},
      {"hu", wlHu},          {"pt_BR", wlEn}, {"C", wlEn},     {"en_GB", wlEn}};
  TEnvGuard all("LC_ALL", nullptr);
  TEnvGuard messages("LC_MESSAGES", nullptr);
  TEnvGuard lang("LANG", nullptr);
  for (auto [value, expected] : cases) {
    TEnvGuard language("LANGUAGE", value);
    EXPECT_EQ(AutoDetectLanguage(), expected) << value;
  }
}

TEST(LangRoutinesTest, SystemLanguageTakesTheSystemNumberFormat) {
  TEnvGuard all("LC_ALL", "C");
  SetLanguage(wlSystem);
  EXPECT_EQ(FormatSettings().DecimalSeparator, '.');
  EXPECT_EQ(FormatSettings().CurrencyString, "$");
  SetLanguage(wlEn);
}

TEST(LangRoutinesTest, HookActivatesEnglishForValuesOutsideTheLanguages) {
  Ptr<Q3XLangUIHook> hook(LangUIHook());
  ASSERT_TRUE(hook);
  hook->UpdateLanguage(wlCs);
  EXPECT_EQ(GetLanguage(), wlCs);
  hook->UpdateLanguage(static_cast<TQ3XLanguages>(12));
  EXPECT_EQ(GetLanguage(), wlEn);
  hook->UpdateLanguage(static_cast<TQ3XLanguages>(-3));
  EXPECT_EQ(GetLanguage(), wlEn);
}

TEST(TranslationStoreTest, ReadsTheStoredForm) {
  TQ3XTranslationStore store;
  store.LoadFromText(std::string("Two\x01"
                                 "first\x19\x1Asecond\x01"
                                 "deux\x01\x01\r\n") +
                     "b_key\x01"
                     "B\x01\r\n"
                     "\r\n"
                     "Last\x01"
                     "en\x01"
                     "fr\x01"
                     "ar\x01"
                     "el\x01"
                     "zh\x01"
                     "de\x01"
                     "es\x01"
                     "cs\x01"
                     "hu\x01"
                     "extra\x01");
  ASSERT_EQ(store.Count(), 3);
  EXPECT_EQ(store.Keys(), (std::vector<std::string>{"Two", "b_key", "Last"}));
  EXPECT_EQ(store.GetText("Two", 1), "first\r\nsecond");
  EXPECT_EQ(store.GetText("two", 2), "deux");             // keys ignore letter case
  EXPECT_EQ(store.GetText("TWO", 3), "first\r\nsecond");  // empty: English
  EXPECT_EQ(store.GetOwnText("Two", 3), "");
  EXPECT_EQ(store.GetText("B_KEY", 9), "B");  // missing texts: English
  EXPECT_EQ(store.GetText("Last", 9), "hu");
  EXPECT_EQ(store.GetText("Last", 10), "en");
  EXPECT_EQ(store.GetText("Missing", 1), "");
  EXPECT_FALSE(store.Contains("Missing"));
}

TEST(TranslationStoreTest, RejectsRowsWithoutKeyOrWithARepeatedKey) {
  TQ3XTranslationStore store;
  store.LoadFromText("Kept\x01kept\x01\r\n");
  EXPECT_THROW(store.LoadFromText("A\x01x\x01\r\na\x01y\x01\r\n"), EQ3XException);
  EXPECT_THROW(store.LoadFromText("\x01x\x01\r\n"), EQ3XException);
  // A failed load leaves the store as it was.
  EXPECT_EQ(store.GetText("Kept", 1), "kept");
  EXPECT_FALSE(store.LoadFromFile("/nonexistent/Strings.txt"));
  EXPECT_EQ(store.Count(), 1);
}

// A program folder of its own with the given table as Res/Translations/Strings.txt.
class TProgramDirWithTable {
 public:
  explicit TProgramDirWithTable(std::string_view ATable) : FOld(TQ3XPathManager::ProgramFullDir) {
    FDir = std::filesystem::temp_directory_path() / ("vexlo-lang-" + std::to_string(getpid()));
    std::filesystem::create_directories(FDir / "Res/Translations");
    std::ofstream(FDir / "Res/Translations/Strings.txt", std::ios::binary) << ATable;
    TQ3XPathManager::ProgramFullDir = FDir.string();
  }
  ~TProgramDirWithTable() {
    TQ3XPathManager::ProgramFullDir = FOld;
    std::error_code ec;
    std::filesystem::remove_all(FDir, ec);
  }

 private:
  std::string FOld;
  std::filesystem::path FDir;
};

TEST(StringsModuleTest, TableBesideTheProgramComesFirst) {
  TProgramDirWithTable dir("RSWelcome\x01Hello there\x01\r\n");
  TStringsModule module;
  ASSERT_TRUE(module.DataModuleCreate());
  EXPECT_EQ(module.Strings().Count(), 1);
  EXPECT_EQ(GetRSText("RSWelcome"), "Hello there");
}

// A worker thread looking texts up while the strings module is made and
// freed over and over: every answer is the table's text or the untranslated
// one, and the sanitizer sees no read of a freed table.
TEST(StringsModuleTest, AModuleFreedWhileAnotherThreadReadsTextsIsNoLongerRead) {
  TProgramDirWithTable dir("RSWelcome\x01Hello there\x01\r\n");
  std::atomic<bool> stop{false};
  std::atomic<int> reads{0}, wrong{0};
  std::thread reader([&] {
    while (!stop.load()) {
      const std::string text = GetRSText("RSWelcome");
      if (text != "Hello there" && text != "No translation found for: RSWelcome") ++wrong;
      ++reads;
    }
  });
  for (int i = 0; i < 300 || reads.load() < 300; ++i) {
    auto module = std::make_unique<TStringsModule>();
    if (!module->DataModuleCreate()) {
      ADD_FAILURE() << "the table did not load";
      break;
    }
  }
  stop = true;
  reader.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(GetRSText("RSWelcome"), "No translation found for: RSWelcome");
}

TEST(StringsModuleTest, BrokenTableIsLoggedAndLeavesTextsUntranslated) {
  TProgramDirWithTable dir("RSWelcome\x01One\x01\r\nrswelcome\x01Two\x01\r\n");
  TLogCapture log;
  TStringsModule module;
  EXPECT_FALSE(module.DataModuleCreate());
  ASSERT_EQ(log->Lines().size(), 1u);
  EXPECT_EQ(log->Lines()[0].Level, lvError);
  EXPECT_NE(log->Lines()[0].Text.find("repeats the key rswelcome"), std::string::npos)
      << log->Lines()[0].Text;
  EXPECT_EQ(GetRSText("RSWelcome"), "No translation found for: RSWelcome");
}

TEST_F(LangTableTest, TableHoldsItsKeysInOrderWithEnglishTexts) {
  const TQ3XTranslationStore& table = FModule.Strings();
  ASSERT_EQ(table.Count(), 608);
  EXPECT_EQ(table.Keys().front(), "PowerSaverCheckText");
  EXPECT_EQ(table.Keys()[1], "RS_ACCOUNT_DELETE_CONFIRMATION");
  EXPECT_EQ(table.Keys().back(), "RSWorkspacesTitle");
  for (const std::string& key : table.Keys()) EXPECT_FALSE(table.GetOwnText(key, 1).empty()) << key;
  const std::pair<const char*, const char*> texts[] = {
      {"RSSizeFormatB", "B"},
      {"RSSizeFormatTB", "TB"},
      {"RSDateFormat", "mmm d, yyyy"},
      {"RSDateTimeFormat", "mmm d, yyyy hh:mm AM/PM"},
      {"RSTimeFormat", "hh:mm AM/PM"},
      {"RSQoSBandwidth", "%.0n KB/s"},
      {"RSQoSMedium", "Medium"},
      {"RSInvalidHost", "The address you entered seems to be invalid."},
      {"RS_EMPTY_LOGIN", "You must enter your login."},
      {"RS_ERR_CON_FAILED", "Connection failed: "},
      {"RSTimeout", "connection timeout"},
      {"RS_ERR_UNEXCEPTED", "An unexpected error (%s) has occurred with the following message : %s"},
      {"RSQMDS_PIN_AUTH_FAILED", "Invalid meeting ID / PIN code"},
      {"RS_MeetingWillStopSoonMessage", "Meeting ends. Disconnection in %d minute(s)."},
      {"RSNotificationOneMinuteAgo", "1 minute ago"},
      {"RS_QVM_DOWNLOAD", "Downloading Vexlo %s: %d %%"},
      {"RS_TrayIconMenu_ShowHide", "Show/Hide"},
      {"RS_MessageCaptionConfirmation", "Confirmation"},
      {"RS_MessageButtonTextNo", "No"},
      {"RSCantConnectToServer",
       "Unable to connect to the server %s:%d.\nPlease check that your proxy and firewall allow the "
       "connection."},
  };
  for (auto [key, text] : texts) EXPECT_EQ(GetRSText(key), text) << key;
}

TEST_F(LangTableTest, UnknownKeyGivesEmptyTextAndLogsNothing) {
  TLogCapture log;
  EXPECT_EQ(GetRSText("RSNoSuchKey"), "");
  std::string text = "x";
  EXPECT_FALSE(GetRSTextEx("RSNoSuchKey", text));
  EXPECT_EQ(text, "");
  EXPECT_TRUE(GetRSTextEx("RSWelcome", text));
  EXPECT_EQ(text, "Welcome");
  EXPECT_TRUE(log->Lines().empty());
}

TEST_F(LangTableTest, LanguageChangeNotifiesAndSwitchesTextsAndNumbers) {
  auto updates = std::make_shared<int>(0);
  LangChangeNotifier()->RegisterObserver(closure::IQ3XObserver([updates](const IInterfacePtr& AObservable) {
    EXPECT_FALSE(AObservable);
    ++*updates;
  }));
  SetLanguage(wlFr);
  EXPECT_EQ(*updates, 1);
  EXPECT_EQ(GetLanguage(), wlFr);
  EXPECT_EQ(FormatSettings().DecimalSeparator, ',');
  EXPECT_EQ(GetRSText("RSSizeFormatKB"), "Ko");
  EXPECT_EQ(GetRSText("RS_FREQ_DAY3"), "mercredi");
  EXPECT_EQ(FormatSize(2048, "%s %s"), "2,0 Ko");
  SetLanguage(wlFr);  // no change, no news
  EXPECT_EQ(*updates, 1);
  // Greek has no text of its own for this key: English stands in.
  SetLanguage(wlGr);
  EXPECT_EQ(*updates, 2);
  EXPECT_EQ(GetRSText("RSWelcome"), "Welcome");
  SetLanguage(wlEn);
  EXPECT_EQ(*updates, 3);
  EXPECT_EQ(GetRSText("RSSizeFormatKB"), "KB");
}

TEST_F(LangTableTest, FormatSizeInEnglish) {
  const std::pair<int64_t, const char*> cases[] = {{512, "512 B"},
                                                   {1536, "1.5 KB"},
                                                   {10240, "10.0 KB"},
                                                   {10241, "10 KB"},
                                                   {1048576, "1.0 MB"},
                                                   {-5, "-5 B"},
                                                   {1023, "1023 B"},
                                                   {5368709120LL, "5.0 GB"},
                                                   {3298534883328LL, "3.0 TB"},
                                                   {1073741824LL * 20, "20 GB"}};
  for (auto [size, text] : cases) EXPECT_EQ(FormatSize(size, "%s %s"), text) << size;
  EXPECT_EQ(FormatSize(1536, "[%s|%s]"), "[1.5|KB]");
}

TEST_F(LangTableTest, ConnectionErrorTexts) {
  const std::pair<int32_t, std::string> cases[] = {
      {0, "Error not specified."},
      {1, "The name you have chosen is already in use\nPlease try another one."},
      {2, "Authentication failed.\nCheck your login and password."},
      {3,
       "There is currently no meeting you can join.\nThere is no meeting started or you are not invited.\n"
       "If you are invited to a meeting check its schedule."},
      {4, ""},
      {6, ""},
      {8, "Your account is already connected to this meeting, maybe from another device. Connect anyway ?"},
      {-1, ""}};
  for (const auto& [code, text] : cases) EXPECT_EQ(ConnectionErrorText(code), text) << code;
  for (int32_t code = -1; code <= 9; ++code)
    EXPECT_EQ(IsUserConnectionError(code), code == 1 || code == 2 || code == 3 || code == 8) << code;
}

// Every language-string key the code names, as a whole string literal, is a
// row of the table. Listed here: a key the table lacks on purpose (its text
// is empty), literal texts that only look like keys and the prefix the file
// dialog completes with an extension category's key.
TEST_F(LangTableTest, EveryKeyUsedInTheSourcesIsInTheTable) {
  const std::set<std::string> absentOnPurpose = {"RS_ERR_CON_AUTH_SERV_UNREACH",
                                                 "RSThreadTerminateAndWaitFor",
                                                 "RSURINoProto",
                                                 "RSURINoHost",
                                                 "RSServers",
                                                 "RSUsertAlreadyExists",
                                                 "RSFileExtensionCategory_"};
  // The string literals "RS<letters, digits, _>" and "PowerSaverCheckText",
  // read left to right as a search for them would (a regex over the whole
  // tree costs seconds at -O0).
  const auto keysIn = [](const std::string& ASource) {
    std::vector<std::string> keys;
    const auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (size_t at = ASource.find('"'); at != std::string::npos; at = ASource.find('"', at)) {
      size_t end = at + 1;
      if (ASource.compare(end, 2, "RS") == 0) {
        end += 2;
        while (end < ASource.size() && word(ASource[end])) ++end;
        if (end == at + 3) end = at + 1;  // "RS" alone is no key
      } else if (ASource.compare(end, 19, "PowerSaverCheckText") == 0) {
        end += 19;
      }
      if (end > at + 1 && end < ASource.size() && ASource[end] == '"') {
        keys.push_back(ASource.substr(at + 1, end - at - 1));
        at = end + 1;
      } else {
        ++at;
      }
    }
    return keys;
  };
  int found = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(VEXLO_SOURCE_DIR "/Src")) {
    const auto ext = entry.path().extension();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string source = text.str();
    for (const std::string& key : keysIn(source)) {
      ++found;
      if (!absentOnPurpose.count(key)) {
        EXPECT_TRUE(FModule.Strings().Contains(key)) << key << " in " << entry.path().string();
      }
    }
  }
  EXPECT_GT(found, 0);
}

// A mechanism that exists once in the program. Every match of Pattern
// contains Needle: the regular expression (seconds over the whole tree at
// -O0) only runs on the few sources that hold it.
struct TSourceRule {
  const char* What;
  const char* Needle;
  std::regex Pattern;
  std::set<std::string> Allowed;  // paths below Src
  bool SourcesOnly = false;       // .cpp files only
};

// Mechanisms that exist once in the program: every other source calls the
// shared helper instead of writing it again.
TEST(SourceRulesTest, SharedMechanismsAreWrittenOnce) {
  const TSourceRule rules[] = {
      // Every thread that is waited for is a joinable thread, which pumps
      // the main thread's queue while the main thread waits.
      {"a plain thread",
       "std::thread",
       std::regex(R"(std::thread\b(?!::))"),
       {"Packages/Utils/Q3XMainThreadQueue.h", "Packages/Utils/Q3XMainThreadQueue.cpp",
        // The QUIC library is a shared library of its own that links nothing
        // of the program; its test server's loop thread is joined by vqs_stop.
        "Packages/Network/Quic/VexloQuic/Q3XQuicServer.cpp",
        // So is the camera library: its capture threads are joined by
        // StopCapture.
        "Packages/MediaGraph/QztVideoCapture/QztSyntheticCameras.h",
        "Packages/MediaGraph/QztVideoCapture/QztSyntheticCameras.cpp",
        "Packages/MediaGraph/QztVideoCapture/QztV4L2Camera.h",
        "Packages/MediaGraph/QztVideoCapture/QztV4L2Camera.cpp"}},
      {"the demangler", "__cxa_demangle", std::regex(R"(__cxa_demangle)"), {"Packages/Utils/Q3XBase.cpp"}},
      // Letter case of names and keys folds A..Z in every locale.
      {"locale-dependent lower-casing", "tolower", std::regex(R"(std::tolower|g_ascii_tolower)"), {}},
      // Header comments quote the text; code that raises it is in sources.
      {"the index error text",
       "\"List index out of bounds",
       std::regex(R"("List index out of bounds)"),
       {"Packages/Utils/Q3XSysErrors.cpp"},
       true},
  };
  const std::filesystem::path root = VEXLO_SOURCE_DIR "/Src";
  int scanned = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const auto ext = entry.path().extension();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    ++scanned;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string source = text.str();
    const std::string relative = entry.path().lexically_relative(root).generic_string();
    for (const TSourceRule& rule : rules) {
      if (rule.Allowed.count(relative) || (rule.SourcesOnly && ext != ".cpp")) continue;
      if (source.find(rule.Needle) == std::string::npos) continue;
      std::smatch m;
      EXPECT_FALSE(std::regex_search(source, m, rule.Pattern)) << rule.What << " in " << relative;
    }
  }
  EXPECT_GT(scanned, 100);
}

}  // namespace q3x::lang_test
