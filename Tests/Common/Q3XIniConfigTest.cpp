/*
 * Checks how configuration moves between ini text and typed records: which version rules match,
 * where a key lives for a given program version, how a master and a user file are joined, and what
 * a save writes back. The tests write small files into a temporary folder, load them through
 * TQ3XIniConfig, look at its records and compare the saved text, in several cases by loading it
 * again with a second engine. The password store is shared by the whole process, so the fixture
 * resets it before and after each test. Saving and loading for an older version need that version
 * passed to both calls, since it selects the section and key names.
 */
#include "Common/impl/Q3XIniConfigImpl.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Common/Q3XIniConfigProxy.h"
#include "Common/Q3XIniConfigScreenSharing.h"
#include "Packages/Utils/Q3XException.h"
#include "Packages/Utils/Q3XProperties.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::ini_config_test {

namespace fs = std::filesystem;

class IniConfigTest : public ::testing::Test {
 protected:
  IniConfigTest() { SetIniConfigPasswordStore(nullptr); }  // no test reaches the desktop keyring
  // The password test installs a memory store. Without this reset, it would still be in use in
  // later tests.
  ~IniConfigTest() override { SetIniConfigPasswordStore(nullptr); }
  std::string File(const std::string& AName) const { return FDir.File(AName); }
  std::string Write(const std::string& AName, const std::string& AText) const {
    return FDir.Write(AName, AText);
  }
  std::string Read(const std::string& AName) const { return FDir.Read(AName); }
  // An engine loaded from the user file (and the master file when given).
  Ptr<TQ3XIniConfig> Loaded(const std::string& AUser, const std::string& AMaster = {}) {
    // The engine is made before its user file is written, so in a fresh folder the constructor
    // logs the missing file. Tests that compare warnings have to count that line.
    Ptr<TQ3XIniConfig> c = Make<TQ3XIniConfig>(File("config.ini"), File("master.ini"));
    Write("config.ini", AUser);
    // An empty text does not remove a master file left by an earlier call in the same test. A test
    // that wants none has to delete it first.
    if (!AMaster.empty()) Write("master.ini", AMaster);
    c->Load();
    return c;
  }

  test::TTempDir FDir;
};

// A store that keeps passwords in memory and answers "wc:<n>" references.
class TMemoryPasswordStore final : public TInterfacedObject, public IQ3XIniPasswordStore {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XIniPasswordStore)

 public:
  // The reference is the password's place in Stored, counted from 1: the second one saved gets
  // "wc:2". Equal passwords are not merged, so the length of Stored tells how often the engine
  // asked for encoding.
  TQ3XSecureString EncodePassword(const std::string& AAccount, const TQ3XSecureString& APassword) override {
    Accounts.push_back(AAccount);
    Stored.push_back(static_cast<std::string>(APassword));
    return TQ3XSecureString("wc:" + std::to_string(Stored.size()));
  }
  // A value without the prefix comes back unchanged, so a clear password can still be read. After
  // the prefix a number is required, as stoul throws without digits; 0 or a number past the end
  // gives an empty password.
  TQ3XSecureString DecodePassword(const std::string&, const TQ3XSecureString& AValue) override {
    const std::string v = static_cast<std::string>(AValue);
    if (!v.starts_with("wc:")) return AValue;
    const size_t n = std::stoul(v.substr(3));
    return n >= 1 && n <= Stored.size() ? TQ3XSecureString(std::string_view(Stored[n - 1]))
                                        : TQ3XSecureString();
  }
  void RemovePassword(const std::string&) override {}
  TQ3XSecureString EncodeBase64(const TQ3XSecureString&) override { return {}; }
  // Filled side by side: Accounts[i] is the account that Stored[i] was saved for.
  std::vector<std::string> Accounts, Stored;
};

TEST(IniVersionRuleTest, RulesCompareMajorAndMinorFromLeftToRight) {
  struct Case {
    const char* Rule;
    const char* Version;
    bool Expected;
  };
  // The parts compare as numbers: 17.0.12 meets ">= 17.0.3", although the text "12" sorts before
  // "3". Operators are applied as they come: for 17.0.1 the rule "= 17.0.1 | = 17.0.2 & > 17.0.5"
  // gives (true or false) and false, so false, where the usual precedence would give true. An
  // empty rule matches nothing.
  const Case cases[] = {
      {"< 17.1.0", "17.0.9", true},
      {"< 17.1.0", "17.0.12", true},
      {"< 17.1.0", "17.1.0", false},
      {"< 17.1.0", "17.1.9", false},
      {">= 17.0.3 & < 17.1.0", "17.0.3", true},
      {">= 17.0.3 & < 17.1.0", "17.0.12", true},
      {">= 17.0.3 & < 17.1.0", "17.0.2", false},
      {">= 17.0.3 & < 17.1.0", "17.1.0", false},
      {"= 17.1.0", "17.1.0", true},
      {"= 17.1.0", "17.1.1", false},
      {"<> 17.1.0", "17.1.5", true},
      {"<> 17.1.0", "17.0.9", true},
      {"<> 17.1.0", "17.1.0", false},
      {"> 17.1.0", "17.1.1", true},
      {"<= 17.1.0", "17.1.0", true},
      // No precedence: (first or second) and third.
      {"= 17.0.1 | = 17.0.2 & > 17.0.5", "17.0.1", false},
      {"= 17.0.1 | = 17.0.2 & < 17.0.5", "17.0.2", true},
      // Other characters are ignored; a group needs no closing bracket.
      {"v< 17.1.0 x", "17.0.0", true},
      {"(< 17.1.0 | = 17.1.5", "17.1.5", true},
      {"", "17.1.0", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchVersionRule(c.Rule, TQ3XProtocolVersion(c.Version)), c.Expected)
        << c.Rule << " for " << c.Version;

  // The 171 given here equals "17.1" in a rule, and the build text takes no part in the
  // comparison.
  TQ3XProtocolVersion withBuild(0, 171, 0, "9999");
  EXPECT_TRUE(MatchVersionRule("= 17.1.0", withBuild));
  // A version needs three parts, and a part may not have a leading zero.
  for (const char* bad : {"< 17.1", "< 17.01.0"}) {
    try {
      MatchVersionRule(bad, withBuild);
      // Reached when nothing was thrown, which would otherwise let the loop pass unnoticed.
      ADD_FAILURE() << bad;
    } catch (const EQ3XException& e) {
      // bad + 2 skips the operator and its space, so the message is expected to quote the number
      // alone, such as "17.1".
      EXPECT_EQ(std::string(e.what()), std::string("bad version number: ") + (bad + 2));
    }
  }
  // An empty rule means different things by attribute: the function attribute then applies to this
  // version, the version attribute does not.
  EXPECT_TRUE(ConfigFunctionAttribute("X._.F", "").Match(withBuild));
  EXPECT_FALSE(ConfigVersionAttribute("", "Config").Match(withBuild));
}

TEST(IniConverterTest, LookupByQualifiedName) {
  // The lookup needs both the qualifier and the function name to be known. An unknown one, or a
  // name without a dot, gives null and no exception.
  EXPECT_NE(FindIniConverter("Q3XIniConfig.Proxy._.DecodePassword"), nullptr);
  EXPECT_NE(FindIniConverter("Q3XIniConfig.MediaPipe._.Default"), nullptr);
  EXPECT_EQ(FindIniConverter("Q3XIniConfig.Proxy._.Missing"), nullptr);
  EXPECT_EQ(FindIniConverter("Unknown._.DecodePassword"), nullptr);
  EXPECT_EQ(FindIniConverter("NoDot"), nullptr);
  // Positive values are scaled by 0.78125 and the fraction is cut: 1280 gives 1000, 1000 gives 781
  // from 781.25, and 1 gives 0. Zero and negative values give -1.
  for (auto [in, out] : {std::pair{1280, 1000}, {1000, 781}, {128, 100}, {1, 0}, {0, -1}, {-5, -1}})
    EXPECT_EQ(IniConfigScreenSharing::ConvertConfigMaxBitrateToInternal(in), out) << in;
}

TEST_F(IniConfigTest, MissingUserFileIsReportedAndEndsTheLoad) {
  test::TLogCapture log;
  // Constructing the engine is enough to log the missing file; Load has not been called yet.
  Ptr<TQ3XIniConfig> c = Make<TQ3XIniConfig>(File("config.ini"), File("master.ini"));
  EXPECT_EQ(log->Texts(),
            std::vector<std::string>{"Config file \"" + File("config.ini") + "\" does not exists!"});
  // A value that differs from the default, to show that the failing Load leaves the records as
  // they were.
  c->Window()->Width = 5;
  EXPECT_ANY_THROW(c->Load());
  EXPECT_EQ(c->Window()->Width, 5);
}

TEST_F(IniConfigTest, FreshTemplateLoadsEveryDefault) {
  // The size and the line count pin the template's text, so an edit to it has to change these
  // numbers as well.
  EXPECT_EQ(CONFIG_TEMPLATE.size(), 967u);
  EXPECT_EQ(std::count(CONFIG_TEMPLATE.begin(), CONFIG_TEMPLATE.end(), '\n'), 35);
  EXPECT_EQ(CONFIG_TEMPLATE.find('\r'), std::string_view::npos);
  Ptr<TQ3XIniConfig> c = Loaded(std::string(CONFIG_TEMPLATE));
  EXPECT_TRUE(c->Global()->QosCPU);
  EXPECT_TRUE(c->Global()->AutoUpdate);
  EXPECT_TRUE(c->Global()->QVM);
  EXPECT_EQ(c->Global()->FileTransferByteRateMax, 0);
  EXPECT_TRUE(c->AudioVideo()->Denoise);
  EXPECT_EQ(c->Window()->Width, -1);
  EXPECT_EQ(c->Window()->DefaultFont, "Open Sans");
  // The same -1 that the bitrate converter gives for zero and below.
  EXPECT_EQ(c->ScreenSharing()->MaxBitrateKb, -1);
  EXPECT_EQ(c->ScreenSharing()->MaxFPS, 24);
  EXPECT_EQ(c->ScreenSharing()->MaxPixels, 0);
  EXPECT_EQ(c->MediaPipe()->Model, "mmAuto");
  EXPECT_EQ(c->MediaPipe()->PersonTreshold, 220);
  EXPECT_DOUBLE_EQ(c->MediaPipe()->ModelToggleTreshold, 1.4);
  EXPECT_TRUE(c->Servers()->empty());
}

TEST_F(IniConfigTest, MasterWinsKeyByKeyAndIsSavedIntoTheUserFile) {
  // Port is in both files and the master's 8080 wins. Host is in the user file alone and is kept,
  // so the files are joined by key and not by section.
  Ptr<TQ3XIniConfig> c = Loaded("[Proxy]\nPort=3128\nHost=user-host\n[Window]\nDefaultFont=\n",
                                "[Proxy]\nPort=8080\n[MediaPipe]\nPersonTreshold=200\n");
  EXPECT_EQ(c->Proxy()->Port, 8080);
  EXPECT_EQ(c->Proxy()->Host, "user-host");
  // A key written with an empty text holds the empty text.
  EXPECT_EQ(c->Window()->DefaultFont, "");
  // Comes from the master alone, as the user file has no such section. The other keys of that
  // section keep their defaults, as the next check shows.
  EXPECT_EQ(c->MediaPipe()->PersonTreshold, 200);
  EXPECT_EQ(c->MediaPipe()->MaskContrastParams, "100");
  c->Save();
  // The master's port is now in the user file, and would stay there if the master file were
  // removed. The master file itself is not written.
  EXPECT_NE(Read("config.ini").find("[Proxy]\nPort = 8080\nHost = user-host\n"), std::string::npos);
  EXPECT_EQ(Read("master.ini"), "[Proxy]\nPort=8080\n[MediaPipe]\nPersonTreshold=200\n");
}

TEST_F(IniConfigTest, ValuesAreReadByKind) {
  // A flag is true for the exact text "true": "True" and "1" both load as false, even for QVM,
  // whose default is true. Text that is no number loads as 0 for a numeric key.
  Ptr<TQ3XIniConfig> c = Loaded(
      "ToolbarAtBottom=True\nQVM=1\nLanguage=abc\n[Audio video]\nConfSendVideo=true\n"
      "[Screen sharing]\nMaxBitrateKb=1280\n[Network]\nLayer=Quic\n[Syslog]\nUDPServer=\"a,b:618\"\n");
  EXPECT_FALSE(c->Global()->ToolbarAtBottom);
  EXPECT_FALSE(c->Global()->QVM);
  EXPECT_EQ(c->Global()->Language, 0);
  EXPECT_TRUE(c->AudioVideo()->ConfSendVideo);
  EXPECT_EQ(c->ScreenSharing()->MaxBitrateKb, 1000);
  EXPECT_EQ(c->Network()->Layer, "Quic");
  // The quotes belong to the file format and are dropped, while the comma and the colon inside
  // them are kept.
  EXPECT_EQ(c->Syslog()->UDPServer, "a,b:618");
  Ptr<IQ3XProperties> p = c->ScreenSharing()->ToProperties();
  // The properties carry the converted bitrate, not the 1280 written in the file.
  EXPECT_EQ(p->GetParam(RawByteString("MaxBitrateKb")).ToInteger(), 1000);
  EXPECT_EQ(p->GetParam(RawByteString("MaxFPS")).ToInteger(), 24);
  EXPECT_EQ(p->GetParam(RawByteString("MaxPixels")).ToInteger(), 0);
  // Set in the order "MaxBitrateKb", "MaxFPS", "MaxPixels" (the bag lists the newest first).
  EXPECT_EQ(p->GetParams(), (std::vector<std::string>{"MaxPixels", "MaxFPS", "MaxBitrateKb"}));
}

TEST_F(IniConfigTest, OutOfRangeLoadsTheLowerBoundWithAWarning) {
  test::TLogCapture log;
  Ptr<TQ3XIniConfig> c = Loaded("[Screen sharing]\nMaxFPS=0\nMaxPixels=-5\n");
  EXPECT_EQ(c->ScreenSharing()->MaxFPS, 1);
  EXPECT_EQ(c->ScreenSharing()->MaxPixels, 0);
  std::vector<std::string> warnings;
  for (const auto& l : log->Lines())
    if (l.Level == lvWarning && l.Category == "TQ3XIniConfig") warnings.push_back(l.Text);
  // The first warning comes from construction inside Loaded, before the file was written. The
  // range warnings follow in loading order and name the file without its folder.
  EXPECT_EQ(warnings,
            (std::vector<std::string>{
                "Config file \"" + File("config.ini") + "\" does not exists!",
                "config.ini: invalid value 0 not in range 1..2147483647 for [Screen sharing] MaxFPS",
                "config.ini: invalid value -5 not in range 0..2147483647 for [Screen sharing] MaxPixels",
            }));
}

// A user file with comments and unknown keys, saved with Merge, changes only
// by the normalisations of the text layer.
TEST_F(IniConfigTest, MergeSaveKeepsCommentsAndUnknownKeys) {
  // Mixes spacing, comments, quotes and unknown entries, so that one save shows the rules
  // together. Known sections with many keys are given in full, which keeps the save from adding
  // lines of its own to them.
  const std::string original =
      "; written by hand\n"
      "ToolbarAtBottom=true\n"
      "MuteNotifications = 2   ; muted\n"
      "GUIOptions = \"{\"\"a\"\":1}\"\n"
      "InstallUUID=abc-123\n"
      "Language=1\n"
      "config_version = 17.1.11\n"
      "UnknownTop = keep me\n"
      "FileTransferByteRateMax=4096\n"
      "\n\n"
      "[Audio video]   ; devices\n"
      "VideoDevice=Cam One\n"
      "ConfSendVideo=true\nConfSendAudio=false\nAudioOnly=false\nVideoQuality=2\n"
      "Denoise=true\nAEC=false\nGainControl=true\nBFilterActif=false\nBFilterBlurringMode=true\n"
      "BFilterRadius=5\nBFilterMinUserValue=150\nBFilterMAxBackgroundValue=17\n"
      "BFilterMinUserValueLightBlurring=0\nBFilterMAxBackgroundValueLightBlurring=0\n"
      ";a comment line inside\n"
      "[Kiosk mode]\n"
      "FullScreen=false\nFullScreenNumber=0\nDisableFileTransfer=false\nDisableLaunchOnStartupOption=false\n"
      "DisableSimplifiedUI=false\nVirtualKeyboard=false\nRefreshMS = 5000\n"
      "[Network]\n"
      "; Possible values are AUTO, QUIC, HTTP1, TCP or WEBSOCKET\n"
      "Layer = QUIC\n"
      "[Proxy]\n"
      "Enabled=false\nPort=0\nUseSystemProxySettings=true\nUseConfigScript=false\n"
      "[Custom]\n"
      "Foo='bar'\n"
      "[Window]\n"
      "Left=10\nTop=20\nWidth=800\nHeight=600\nState=0\nDefaultFont=Open Sans\n"
      "[Server]\n"
      "RememberMe=true\nSelected=Main\n"
      "[Server.Main]\n"
      "Address=https://example.org\nLogin=me\nOnlySSO=false\n";
  // The text layer puts one space around "=" and before a trailing comment, one blank line before
  // a section, and drops repeated blank lines. Quotes go where the value does not need them, so
  // 'bar' becomes bar, but GUIOptions keeps its quotes and doubled inner quotes.
  const std::string expected =
      "; written by hand\n"
      "ToolbarAtBottom = true\n"
      "MuteNotifications = 2 ; muted\n"
      "GUIOptions = \"{\"\"a\"\":1}\"\n"
      "InstallUUID = abc-123\n"
      "Language = 1\n"
      "config_version = 17.1.11\n"
      "UnknownTop = keep me\n"
      "FileTransferByteRateMax = 4096\n"
      "\n"
      "[Audio video] ; devices\n"
      "VideoDevice = Cam One\n"
      "ConfSendVideo = true\nConfSendAudio = false\nAudioOnly = false\nVideoQuality = 2\n"
      "Denoise = true\nAEC = false\nGainControl = true\nBFilterActif = false\nBFilterBlurringMode = true\n"
      "BFilterRadius = 5\nBFilterMinUserValue = 150\nBFilterMAxBackgroundValue = 17\n"
      "BFilterMinUserValueLightBlurring = 0\nBFilterMAxBackgroundValueLightBlurring = 0\n"
      "; a comment line inside\n"
      "\n"
      "[Kiosk mode]\n"
      "FullScreen = false\nFullScreenNumber = 0\nDisableFileTransfer = false\nDisableLaunchOnStartupOption = "
      "false\n"
      "DisableSimplifiedUI = false\nVirtualKeyboard = false\nRefreshMS = 5000\n"
      "\n"
      "[Network]\n"
      "; Possible values are AUTO, QUIC, HTTP1, TCP or WEBSOCKET\n"
      "Layer = QUIC\n"
      "\n"
      "[Proxy]\n"
      "Enabled = false\nPort = 0\nUseSystemProxySettings = true\nUseConfigScript = false\n"
      "\n"
      "[Custom]\n"
      "Foo = bar\n"
      "\n"
      "[Window]\n"
      "Left = 10\nTop = 20\nWidth = 800\nHeight = 600\nState = 0\nDefaultFont = Open Sans\n"
      "\n"
      "[Server]\n"
      "RememberMe = true\nSelected = Main\n"
      "\n"
      "[Server.Main]\n"
      "Address = https://example.org\nLogin = me\nOnlySSO = false\n";
  Ptr<TQ3XIniConfig> c = Loaded(original);
  // Two quotes inside a quoted value stand for one, so the record holds plain JSON text.
  EXPECT_EQ(c->Global()->GUIOptions, "{\"a\":1}");
  ASSERT_EQ(c->Servers()->size(), 1u);
  // The name is the part of the section header after "Server.".
  EXPECT_EQ((*c->Servers())[0].Name, "Main");
  // Save without arguments merges into the user file: known keys are updated in place, and lines
  // the engine does not know are carried over.
  c->Save();
  EXPECT_EQ(Read("config.ini"), expected);

  // Without Merge the file holds the engine's keys only.
  c->Save(File("plain.ini"), GetProgramVersion(), {});
  // [Network] and RefreshMS survived the merged save above, but an empty option set leaves them
  // out although both were loaded.
  const std::string plain = Read("plain.ini");
  EXPECT_EQ(plain.find("UnknownTop"), std::string::npos);
  EXPECT_EQ(plain.find("[Network]"), std::string::npos);
  EXPECT_EQ(plain.find("RefreshMS"), std::string::npos);
  EXPECT_TRUE(plain.starts_with("ToolbarAtBottom = true\n"));
}

TEST_F(IniConfigTest, FullSaveForAnOlderVersionUsesTheOldPlacesAndLoadsBack) {
  // An empty file leaves the defaults in place, so the values set below are the ones that differ
  // from them.
  Ptr<TQ3XIniConfig> a = Loaded("");
  TQ3XIniConfigGlobal& g = *a->Global();
  g.FileTransferByteRateMax = 1000;
  g.ThemesPath = "themes";
  g.InMeetingToolbarAlwaysVisible = true;
  g.NotificationSong = true;
  a->AudioVideo()->CaptureCard = "Grabber";
  a->KioskMode()->FullScreen = true;
  a->KioskMode()->RefreshMS = 5000;
  a->Network()->Layer = "QUIC";
  a->Syslog()->UDPServer = "a,b:618";
  // Left has no place in the older layout, so it is missing from the text below. The second engine
  // uses the same number to show what loading does with such a key.
  a->Window()->Left = 99;
  a->PassiveRemoteRooms()->push_back({"Hall", "r1@x"});
  a->PassiveRemoteRooms()->push_back({"Room", "r2@x"});

  const TQ3XProtocolVersion old("17.0.0");
  a->Save(File("old.ini"), old, {TExportOption::Full});
  // The old layout gathers everything in one section, so keys carry their group in their name: the
  // kiosk record's FullScreen becomes KioskMode. The first room has no number and the second gets
  // 1. AutoUpdate is written as false although it is true in memory.
  EXPECT_EQ(Read("old.ini"),
            "; QVM\n"
            "\n"
            "[Config]\n"
            "FileTransferByteRateMax = 1000\n"
            "ThemesPath = themes\n"
            "InMeetingToolbarAlwaysVisible = true\n"
            "AutoAnswer = false\n"
            "AutoUpdate = false\n"
            "NotificationSong = true\n"
            "config_version = 17.0.0\n"
            "CaptureCard = Grabber\n"
            "KioskMode = true\n"
            "KioskModeRefreshMS = 5000\n"
            "NetworkLayer = QUIC\n"
            "SyslogUDPServer = a,b:618\n"
            "PassiveRemoteRoom = r1@x\n"
            "PassiveRemoteRoomTitle = Hall\n"
            "PassiveRemoteRoom1 = r2@x\n"
            "PassiveRemoteRoomTitle1 = Room\n");
  // The save changed nothing in memory.
  EXPECT_TRUE(a->Global()->AutoUpdate);
  // The target version is written as config_version in the file, while the record keeps its empty
  // text.
  EXPECT_EQ(a->Global()->config_version, "");

  // The fields set below differ from the defaults, so that after the import it shows whether a key
  // missing from the file was left alone or overwritten.
  Ptr<TQ3XIniConfig> b = Make<TQ3XIniConfig>(File("old.ini"), File("none.ini"));
  b->Window()->Left = 99;
  b->ScreenSharing()->MaxFPS = 30;
  b->ScreenSharing()->MaxBitrateKb = 500;
  // The version is given here too, because it decides where the keys are looked up. Under the
  // current layout, the values in [Config] would be searched for in other sections.
  b->Load(File("old.ini"), File("none.ini"), old);
  EXPECT_EQ(b->Global()->FileTransferByteRateMax, 1000);
  EXPECT_EQ(b->Global()->ThemesPath, "themes");
  EXPECT_TRUE(b->Global()->InMeetingToolbarAlwaysVisible);
  EXPECT_TRUE(b->Global()->NotificationSong);
  EXPECT_EQ(b->AudioVideo()->CaptureCard, "Grabber");
  EXPECT_TRUE(b->KioskMode()->FullScreen);
  EXPECT_EQ(b->KioskMode()->RefreshMS, 5000);
  EXPECT_EQ(b->Network()->Layer, "QUIC");
  EXPECT_EQ(b->Syslog()->UDPServer, "a,b:618");
  ASSERT_EQ(b->PassiveRemoteRooms()->size(), 2u);
  // Read from the keys ending in 1, so title and login were paired by their number.
  EXPECT_EQ((*b->PassiveRemoteRooms())[1].Login, "r2@x");
  EXPECT_EQ((*b->PassiveRemoteRooms())[1].Title, "Room");
  // Keys without an old place are not in such a file and the import keeps
  // their values, except a range that excludes 0 and a read converter.
  EXPECT_EQ(b->Window()->Left, 99);
  // The missing key counts as 0. That is below the range's 1, so 30 gives way to 1; for the
  // bitrate the same 0 goes through the converter, which turns 500 into -1.
  EXPECT_EQ(b->ScreenSharing()->MaxFPS, 1);
  EXPECT_EQ(b->ScreenSharing()->MaxBitrateKb, -1);

  // Without Full the records and keys marked not to be saved stay out.
  a->Save(File("old-plain.ini"), old, {});
  EXPECT_EQ(Read("old-plain.ini").find("NetworkLayer"), std::string::npos);
  EXPECT_EQ(Read("old-plain.ini").find("KioskModeRefreshMS"), std::string::npos);
  // The KioskMode flag is an ordinary key and is saved without Full, unlike the refresh time of
  // the same record.
  EXPECT_NE(Read("old-plain.ini").find("KioskMode = true"), std::string::npos);

  // The rule "= 17.1.0" puts FullScreen under "Enabled".
  a->Save(File("1710.ini"), TQ3XProtocolVersion("17.1.0"), {});
  EXPECT_NE(Read("1710.ini").find("[Kiosk mode]\nEnabled = true\n"), std::string::npos);
}

TEST_F(IniConfigTest, ServersJoinMasterAndUserByAddress) {
  // Servers are matched by address, not by section name: b.example occurs in both files under
  // different names and becomes one element. Master entries come first, followed by those found in
  // the user file alone.
  Ptr<TQ3XIniConfig> c = Loaded(
      "[Server.Mine]\nAddress=b.example\nLogin=me\nPassword=wc:ref\n[Server\\New]\nAddress=c.example\n",
      "[Server.A]\nAddress=a.example\nOnlySSO=true\n[Server.B]\nAddress=b.example\nLogin=admin\n");
  const auto& s = *c->Servers();
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].Name, "A");
  EXPECT_TRUE(s[0].OnlySSO);
  // The joined element takes its name from the master but its login and password from the user
  // file, so here "me" wins over "admin", unlike the plain keys where the master wins.
  EXPECT_EQ(s[1].Name, "B");
  EXPECT_EQ(s[1].Login, "me");
  EXPECT_EQ(static_cast<std::string>(s[1].Password), "wc:ref");
  // A header written with a backslash does not supply "New" as the name. The element gets its
  // position in the list, counted from 1.
  EXPECT_EQ(s[2].Name, "3");
  EXPECT_EQ(s[2].Address, "c.example");
  c->Save();
  const std::string saved = Read("config.ini");
  // The joined server is saved under the master's name, so the user's former section has to go, or
  // the next load would find the address twice.
  EXPECT_EQ(saved.find("[Server.Mine]"), std::string::npos);
  EXPECT_NE(saved.find("\n[Server.3]\nAddress = c.example\nOnlySSO = false\n"), std::string::npos);
  // The password is already a reference, so it is written as it stands. OnlySSO is written out
  // although neither file set it for this server.
  EXPECT_NE(saved.find("\n[Server.B]\nAddress = b.example\nLogin = me\nPassword = wc:ref\nOnlySSO = false\n"),
            std::string::npos);
}

TEST_F(IniConfigTest, PassiveRoomsOfBothFilesAreDedupedAndRetitled) {
  // ROOM@x and room@x are the same room, as logins are compared without regard to case, and the
  // master's spelling is kept. In this joined list the titles are replaced by positions, so M1 and
  // U2 become "1" and "2".
  Ptr<TQ3XIniConfig> both =
      Loaded("[Passive remote room.U1]\nLogin=ROOM@x\n[Passive remote room.U2]\nLogin=u@x\n",
             "[Passive remote room.M1]\nLogin=room@x\n");
  const auto& r = *both->PassiveRemoteRooms();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].Login, "room@x");
  EXPECT_EQ(r[0].Title, "1");
  EXPECT_EQ(r[1].Login, "u@x");
  EXPECT_EQ(r[1].Title, "2");

  // Loaded does not remove an existing master file, and with one present the rooms would be joined
  // again.
  fs::remove(File("master.ini"));
  Ptr<TQ3XIniConfig> one = Loaded("[Passive remote room.Hall.East]\nLogin=a@x\n");
  ASSERT_EQ(one->PassiveRemoteRooms()->size(), 1u);
  // With one file the title comes from the header, and of "Hall.East" the part after the last dot
  // is taken.
  EXPECT_EQ((*one->PassiveRemoteRooms())[0].Title, "East");

  // An old version reads rooms only from the "Config" section.
  one->Load(File("config.ini"), File("master.ini"), TQ3XProtocolVersion("17.0.0"));
  EXPECT_TRUE(one->PassiveRemoteRooms()->empty());
}

// A list element whose name a header cannot carry is written under its
// number: the file reads back to the same elements, and no name adds a
// section or a key.
TEST_F(IniConfigTest, ListNamesThatAHeaderCannotCarryAreNumbered) {
  Ptr<TQ3XIniConfig> a = Loaded("[Proxy]\nHost = proxy.example\n");
  // The first name fits a header as it is. The others hold a comment sign, line breaks, a trailing
  // space or an open quote, or are empty, so a header could not give them back unchanged.
  const std::string names[] = {"Plain",
                               "semi;colon",
                               "cr\r[Proxy]\rHost = attacker.example",
                               "lf\n[Proxy]\nHost = attacker.example",
                               "crlf\r\nAddress = attacker.example",
                               "trailing ",
                               "quote=\"open",
                               ""};
  // The list is emptied first, so position i in it matches names[i].
  a->Servers()->clear();
  for (size_t i = 0; i < std::size(names); ++i) {
    TQ3XIniConfigServerItem item{};
    item.Name = names[i];
    // Address and login are numbered alike, so elements that were swapped or joined after the
    // reload would show up. The distinct addresses also keep servers from being merged.
    item.Address = "s" + std::to_string(i + 1) + ".example";
    item.Login = "user" + std::to_string(i + 1);
    a->Servers()->push_back(item);
  }
  a->Save();
  // A replaced name is dropped as a whole: no piece of it may remain in the file, not even in a
  // comment.
  EXPECT_EQ(Read("config.ini").find("attacker"), std::string::npos);

  // The saved text goes through a fresh engine, so nothing can come from the first one's memory.
  // Host then shows that no second [Proxy] section took effect.
  Ptr<TQ3XIniConfig> b = Loaded(Read("config.ini"));
  EXPECT_EQ(b->Proxy()->Host, "proxy.example");
  ASSERT_EQ(b->Servers()->size(), std::size(names));
  for (size_t i = 0; i < std::size(names); ++i) {
    const TQ3XIniConfigServerItem& item = (*b->Servers())[i];
    // The number is the element's position from 1, so the name at index 1 comes back as "2". The
    // plain name at index 0 is kept.
    EXPECT_EQ(item.Name, i == 0 ? names[0] : std::to_string(i + 1)) << i;
    EXPECT_EQ(item.Address, "s" + std::to_string(i + 1) + ".example") << i;
    EXPECT_EQ(item.Login, "user" + std::to_string(i + 1)) << i;
  }

  // A room of the old "Config" keys whose title holds a ";" survives the
  // first save.
  Ptr<TQ3XIniConfig> old = Make<TQ3XIniConfig>(File("config.ini"), File("master.ini"));
  // The title is quoted, since an unquoted ";" would start a comment and cut it to "Hall".
  Write("config.ini", "[Config]\nPassiveRemoteRoom = hall@x\nPassiveRemoteRoomTitle = \"Hall; east\"\n");
  old->Load(File("config.ini"), File("master.ini"), TQ3XProtocolVersion("17.0.0"));
  ASSERT_EQ(old->PassiveRemoteRooms()->size(), 1u);
  EXPECT_EQ((*old->PassiveRemoteRooms())[0].Title, "Hall; east");
  // The room was loaded from the old keys but is saved in the current layout, so the next engine
  // can load it without being given a version.
  old->Save();
  Ptr<TQ3XIniConfig> next = Make<TQ3XIniConfig>(File("config.ini"), File("master.ini"));
  next->Load();
  ASSERT_EQ(next->PassiveRemoteRooms()->size(), 1u);
  EXPECT_EQ((*next->PassiveRemoteRooms())[0].Login, "hall@x");
}

TEST_F(IniConfigTest, ProxyPasswordIsNeverWrittenInClear) {
  // Refused by the default store: the key leaves the file; memory keeps it.
  Ptr<TQ3XIniConfig> c = Loaded("[Proxy]\nHost=p\nPassword=clear-text\n");
  EXPECT_EQ(static_cast<std::string>(c->Proxy()->Password), "clear-text");
  // No store is installed, so nothing can stand in for the password and the key is left out
  // altogether. The record is not changed, and the running program can go on using it.
  c->Save();
  EXPECT_EQ(Read("config.ini").find("Password"), std::string::npos);
  EXPECT_EQ(static_cast<std::string>(c->Proxy()->Password), "clear-text");

  // With a store the file gets its reference, and reading gives the password.
  Ptr<TMemoryPasswordStore> store = Make<TMemoryPasswordStore>();
  // The engine gets the store through its interface, while the test keeps its own pointer to look
  // at what was stored.
  SetIniConfigPasswordStore(Ptr<IQ3XIniPasswordStore>(store));
  // The password is still in memory, so this save can hand it to the new store without loading
  // again.
  c->Save();
  EXPECT_NE(Read("config.ini").find("Password = wc:1\n"), std::string::npos);
  EXPECT_EQ(store->Accounts, std::vector<std::string>{"QCL proxy password"});
  // The file now holds "wc:1" alone, so the clear text must have come back through the store's
  // decoding.
  c->Load();
  EXPECT_EQ(static_cast<std::string>(c->Proxy()->Password), "clear-text");

  // A reference is written back unchanged; a password-like credential form
  // goes into the store like a clear password.
  c->Proxy()->Password = TQ3XSecureString("wc:1");
  c->Save();
  c->Proxy()->Password = TQ3XSecureString("tok:secret");
  c->Save();
  EXPECT_EQ(Read("config.ini").find("tok:secret"), std::string::npos);
  // Two entries after these saves: the clear password and the credential were each stored once,
  // and the reference added nothing.
  EXPECT_EQ(store->Stored, (std::vector<std::string>{"clear-text", "tok:secret"}));

  // A file for an older version gets a reference too, never the text.
  c->Proxy()->Password = TQ3XSecureString("plain");
  c->Save(File("old.ini"), TQ3XProtocolVersion("17.1.5"), {});
  EXPECT_EQ(Read("old.ini").find("plain"), std::string::npos);
  // The check stops at the prefix, so it does not depend on the number the store hands out.
  EXPECT_NE(Read("old.ini").find("Password = wc:"), std::string::npos);
}

}  // namespace q3x::ini_config_test
