// The start-up of the joined configuration on a private configuration
// folder: which files it finds, what it makes of them.
#include <gtest/gtest.h>

#include "Client/Src/impl/Q3XClientConfigImpl.h"
#include "Common/Media/Q3XAudioVideoSettings.h"
#include "Common/Q3XIniParser.h"
#include "Common/impl/Q3XIniConfigImpl.h"
#include "Packages/Network/Core/Q3XProxySettingsCache.h"
#include "Packages/Network/Core/Q3XServerDefinition.h"
#include "Packages/Network/Security/impl/Q3XSecurePasswordStoreImpl.h"
#include "Packages/Utils/Q3XFiles.h"
#include "Packages/Utils/Q3XPath.h"
#include "Support/Q3XRunCommand.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestBugReport.h"
#include "Support/Q3XTestKeyring.h"

namespace q3x::joined_client_config_test {

using test::TBugReportCapture;
using test::TTempDir;

// A proxy cache that drops what it is given, so a start keeps no proxy settings between tests.
class TNullProxyCache : public TInterfacedObject, public IQ3XProxySettingsCache {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XProxySettingsCache)
  void Clear() override {}
  void Add(const std::string&, const Ptr<IQ3XProxySettings>&) override {}
  void Remove(const std::string&) override {}
};

const std::string kFixtures = std::string(VEXLO_SOURCE_DIR) + "/Tests/Fixtures/ClientConfig/";

// A folder holding the user's files, and the start-up over it.
class TStartup {
 public:
  // Goes through the global configuration: it is created, a reference is taken, and then the
  // global is cleared. The reference must be taken before the clearing, as it is what the caller
  // keeps. Calling Start again on the same object acts as a restart over the files the previous
  // start left.
  Ptr<IQ3XClientConfig> Start() {
    // Both files lie in the private folder. No test here writes master.ini, so the values come
    // from config.ini, Config.xml or the defaults.
    Ptr<IQ3XIniConfig> ini =
        MakeAs<IQ3XIniConfig, TQ3XIniConfig>(Dir.File("config.ini"), Dir.File("master.ini"));
    CreateClientConfig(Make<TQ3XRetryOpenFile>(Make<TQ3XFileSystem>()), Dir.File("Config.xml"),
                       GetConvertDir(), Make<TNullProxyCache>(), ini);
    Ptr<IQ3XClientConfig> c = ClientConfig();
    ClearClientConfig();
    return c;
  }
  // A value of config.ini as the file holds it; nullopt when the key is
  // missing.
  std::optional<std::string> Ini(const std::string& ASection, const std::string& AKey) {
    // A new parser reads the file from disk at each call, so a check sees what was really saved
    // and not what the configuration holds in memory.
    Ptr<IQ3XIniParser> p = MakeAs<IQ3XIniParser, TQ3XIniParser>();
    p->Load(Dir.File("config.ini"));
    // Asked first so that a missing key can be told from a key with an empty value.
    if (!p->KeyExists(ASection, AKey)) return std::nullopt;
    return p->GetKey(ASection, AKey)->Value();
  }
  bool IniSection(const std::string& ASection) {
    Ptr<IQ3XIniParser> p = MakeAs<IQ3XIniParser, TQ3XIniParser>();
    p->Load(Dir.File("config.ini"));
    return p->SectionExists(ASection);
  }
  std::string Fixture(const std::string& AName) { return ReadWholeFile(kFixtures + AName); }

  // Two TStartup objects have separate folders, which lets one test play two clients.
  TTempDir Dir;
};

TEST(JoinedClientConfigTest, FirstStartCreatesConfigIniFromTheTemplate) {
  TStartup s;
  Ptr<IQ3XClientConfig> c = s.Start();
  EXPECT_FALSE(s.Dir.Exists("Config.xml"));
  std::string text = s.Dir.Read("config.ini");
  // The template's comments survive; the default client values are in.
  std::string firstComment(CONFIG_TEMPLATE.substr(0, CONFIG_TEMPLATE.find('\n')));
  EXPECT_NE(text.find(firstComment), std::string::npos) << text;
  EXPECT_EQ(s.Ini("Server", "RememberMe"), "true");
  EXPECT_EQ(s.Ini("Server.1", "Address"), kPublicServerAddress);
  EXPECT_FALSE(s.IniSection("Server.3"));
  EXPECT_EQ(s.Ini("", "GUIOptions"), R"({"dontShowMeetingWizard":false,"wizardfullname":""})");
  EXPECT_EQ(c->GetRSServers()->GetItems(0)->Address(), kPublicServerAddress);
  EXPECT_TRUE(c->GetRSServers()->GetItems(0)->IsPublic());

  // The next start only reads.
  std::string before = s.Dir.Read("config.ini");
  s.Start();
  // Compares the whole text, so a start that merely rewrote the file with another order or spacing
  // would fail too.
  EXPECT_EQ(s.Dir.Read("config.ini"), before);
}

// A 2.0 file with two private servers whose passwords are in the keyring:
// migrated (with its backup), carried into config.ini and deleted.
TEST(JoinedClientConfigTest, OldConfigXmlWithKeyringPasswordsEndsInConfigIni) {
  test::TTestKeyring keyring;
  ASSERT_TRUE(keyring.Ready());
  // The body reports through the string it returns and not through gtest checks. Failed checks add
  // their names, so a wrong toolbar value alone gives "toolbar; ", and an empty list becomes "ok".
  std::optional<std::string> answer = test::RunOnSessionBus(keyring.Address(), [] {
    TStartup s;
    Ptr<IQ3XSecurePasswordStore> store = MakeAs<IQ3XSecurePasswordStore, TQ3XSecurePasswordStore>();
    const TQ3XSecureString secure1 = store->EncodePassword("private-server_one.example_ann", "s3cret-1");
    const TQ3XSecureString secure2 = store->EncodePassword("private-server_two.example_bob", "s3cret-2");
    // Without references from the keyring the rest would prove nothing about it, so the body stops
    // here with a message of its own.
    if (!IsKeyringReference(secure1) || !IsKeyringReference(secure2)) return std::string("keyring refused");
    const std::string ref1(secure1), ref2(secure2);
    std::string xml = s.Fixture("Config-2.0.xml");
    // 11 is the length of the placeholder "@PASSWORD1@"; the reference put in its place may have
    // another length.
    xml.replace(xml.find("@PASSWORD1@"), 11, ref1);
    xml.replace(xml.find("@PASSWORD2@"), 11, ref2);
    s.Dir.Write("Config.xml", xml);

    Ptr<IQ3XClientConfig> c = s.Start();
    std::string r;
    auto check = [&](bool ok, const std::string& what) {
      if (!ok) r += what + "; ";
    };
    check(!s.Dir.Exists("Config.xml"), "Config.xml left");
    // The backup must equal the text as it was written, before any migration step touched it.
    check(s.Dir.Read("Config.xml.bak") == xml, "backup differs");
    check(s.Ini("Server.1", "Address") == "https://one.example/meet/", "address 1");
    check(s.Ini("Server.2", "Address") == "https://two.example:10443/meet/", "address 2");
    // config.ini receives the keyring reference unchanged, not the password behind it.
    check(s.Ini("Server.1", "Password") == ref1, "password 1");
    check(s.Ini("Server.2", "Password") == ref2, "password 2");
    // The stored selection counts from 1 while GetItems counts from 0, so "1" here goes with
    // GetItems(0) in the last check.
    check(s.Ini("Server", "Selected") == "1", "selected");
    check(!s.IniSection("Server.3"), "third server");
    check(s.Ini("", "ToolbarAtBottom") == "true", "toolbar");
    check(s.Ini("Audio video", "AudioDevice") == "Mic", "audio device");
    check(s.Ini("", "InstallUUID") == "{5E1A0C2B-0000-4000-8000-000000000002}", "install id");
    // The reference must still open its entry after the start, since config.ini now depends on it.
    check(store->DecodePassword("private-server_two.example_bob", secure2) == "s3cret-2", "keyring");
    check(c->GetRSServers()->Count() == 2 &&
              c->GetRSServers()->GetSelectedServer() == c->GetRSServers()->GetItems(0),
          "client list");
    return r.empty() ? std::string("ok") : r;
  });
  EXPECT_EQ(answer, "ok");
}

TEST(JoinedClientConfigTest, OldLayoutConfigIniIsImportedOnce) {
  TStartup s;
  // The old layout keeps its keys in one [Config] section. The import spreads them over the new
  // sections and renames some: NetworkLayer becomes Layer in [Network], SyslogUDPServer becomes
  // UDPServer in [Syslog].
  s.Dir.Write("config.ini",
              "[Config]\nCaptureCard = Cam1\nAudioCaptureCard = Mic1\nNetworkLayer = 3\n"
              "SyslogUDPServer = 127.0.0.1:514\nKioskModeRefreshMS = 5000\nFileTransferByteRateMax = 1000\n"
              "NotificationSong = false\nconfig_version = 17.0.2\n");
  Ptr<IQ3XClientConfig> c = s.Start();
  // The file is converted in place; no copy is moved aside under this name.
  EXPECT_FALSE(s.Dir.Exists("config.ini.v170"));
  EXPECT_FALSE(s.IniSection("Config"));
  EXPECT_EQ(s.Ini("Audio video", "CaptureCard"), "Cam1");
  EXPECT_EQ(s.Ini("Audio video", "AudioCaptureCard"), "Mic1");
  // Keys an administrator set that a save never writes.
  EXPECT_EQ(s.Ini("Network", "Layer"), "3");
  EXPECT_EQ(s.Ini("Syslog", "UDPServer"), "127.0.0.1:514");
  EXPECT_EQ(s.Ini("Kiosk mode", "RefreshMS"), "5000");
  EXPECT_EQ(s.Ini("", "FileTransferByteRateMax"), "1000");
  // The old notification switch takes effect at once, as its muting.
  EXPECT_EQ(s.Ini("", "NotificationSong"), std::nullopt);
  // The old switch has the opposite sense: NotificationSong = false turns into MuteNotifications =
  // 2, which the loaded configuration gives as mnAlways.
  EXPECT_EQ(s.Ini("", "MuteNotifications"), "2");
  EXPECT_EQ(c->GetMuteNotifications(), mnAlways);

  // Later changes are not undone by a second import.
  std::string text = s.Dir.Read("config.ini");
  text.replace(text.find("Cam1"), 4, "Cam2");
  // 21 is the length of "MuteNotifications = 2". The search relies on the spacing the client
  // writes; if that changed, find would return npos and replace would throw, so the test cannot go
  // on with an unedited file.
  text.replace(text.find("MuteNotifications = 2"), 21, "MuteNotifications = 1");
  s.Dir.Write("config.ini", text);
  c = s.Start();
  // Had the import run again, Cam1 and the value 2 would be back. The edited values surviving
  // shows that the second start took the file as already converted.
  EXPECT_EQ(s.Ini("Audio video", "CaptureCard"), "Cam2");
  EXPECT_EQ(c->GetMuteNotifications(), mnInMeeting);
}

TEST(JoinedClientConfigTest, OldLayoutWithLegacyKioskKeyIsImportedOnce) {
  TStartup s;
  // There is no config_version here, so the import must recognise the old layout without that key.
  s.Dir.Write("config.ini", "[Config]\nKioskMode = true\nCaptureCard = Cam1\n");
  s.Start();
  EXPECT_FALSE(s.IniSection("Config"));
  EXPECT_EQ(s.Ini("Kiosk mode", "FullScreen"), "true");
  EXPECT_EQ(s.Ini("Audio video", "CaptureCard"), "Cam1");
  EXPECT_FALSE(s.Dir.Exists("config.ini.v170"));
}

TEST(JoinedClientConfigTest, MarkedExportWithConfigSectionIsNotMovedAside) {
  TStartup s;
  // The "; QVM" first line is the one ExportFullIniConfig writes. With it the [Config] section is
  // left alone, whereas the same section without the marker is imported and removed, as in the
  // test before.
  s.Dir.Write("config.ini", "; QVM\n[Config]\nCaptureCard = Cam1\n[Audio video]\nVideoDevice = Cam9\n");
  Ptr<IQ3XClientConfig> c = s.Start();
  EXPECT_FALSE(s.Dir.Exists("config.ini.v170"));
  EXPECT_TRUE(s.IniSection("Config"));
  // The value comes from the new section of the file, which shows that the file was loaded and not
  // just left in place.
  EXPECT_EQ(c->GetAudioVideoSettings()->GetVideoDevice(), "Cam9");
}

// A Config.xml whose values are not known (a newer client's, or one whose
// read fails): config.ini keeps its own values, the file is kept aside, and a
// file kept at an earlier start stays as it was.
TEST(JoinedClientConfigTest, NewerOrUnreadableConfigXmlIsKeptAsideAndConfigIniKept) {
  // One way for a Config.xml to be unusable: the version written into it, whether a needed element
  // is cut out, and the bug reports the start must then send.
  struct TCase {
    std::string Version;
    bool DropVideoQuality;
    std::vector<std::string> Reports;
  };
  // Version 2.2 is refused for its number and reported once with that number. Version 2.1 is
  // accepted as a number, but the missing VideoQuality makes the read fail, and that sends no
  // report.
  for (const TCase& tc : {TCase{"2.2", false, {"2.2"}}, TCase{"2.1", true, {}}}) {
    SCOPED_TRACE(tc.Version);
    // Made before the start so that reports sent during it are caught.
    TBugReportCapture reports;
    TStartup s;
    s.Dir.Write("config.ini",
                "[Server]\nRememberMe = true\nSelected = 1\n[Server.1]\nAddress = https://x.example/\n"
                "Login = xena\n[Audio video]\nVideoDevice = CamX\n");
    std::string xml = s.Fixture("Config-2.0.xml");
    // 13 is the length of version="2.0" with its quotes.
    xml.replace(xml.find("version=\"2.0\""), 13, "version=\"" + tc.Version + "\"");
    if (tc.DropVideoQuality) {
      const size_t from = xml.find("<VideoQuality>");
      // The 15 is the length of the closing tag, so the erased range runs from the opening tag to
      // the end of the closing one and the rest stays well formed.
      xml.erase(from, xml.find("</VideoQuality>") + 15 - from);
    }
    s.Dir.Write("Config.xml", xml);
    Ptr<IQ3XClientConfig> c;
    ASSERT_NO_THROW(c = s.Start());
    EXPECT_EQ(reports->Messages(), tc.Reports);
    EXPECT_FALSE(s.Dir.Exists("Config.xml"));
    EXPECT_FALSE(s.Dir.Exists("Config.xml.corrupt"));
    // The file is kept unchanged under a name of its own, apart from the ".corrupt" name checked
    // above.
    EXPECT_EQ(s.Dir.Read("Config.xml.unreadable"), xml);
    EXPECT_EQ(s.Ini("Server.1", "Address"), "https://x.example/");
    EXPECT_EQ(s.Ini("Server.1", "Login"), "xena");
    EXPECT_EQ(s.Ini("Audio video", "VideoDevice"), "CamX");
    EXPECT_EQ(c->GetRSServers()->GetSelectedServer()->Login(), "xena");

    // The added XML comment makes the second file differ from the first, so the checks can tell
    // which text ended up under which name.
    const std::string second = xml + "<!-- second -->\n";
    s.Dir.Write("Config.xml", second);
    ASSERT_NO_THROW(s.Start());
    EXPECT_EQ(s.Dir.Read("Config.xml.unreadable"), xml);
    // The name is already taken at this start, so the new file gets a number and the older one is
    // not overwritten.
    EXPECT_EQ(s.Dir.Read("Config.xml.unreadable.1"), second);
  }
}

TEST(JoinedClientConfigTest, LegacyKioskAndNotificationKeysAreConverted) {
  TStartup s;
  s.Dir.Write("config.ini", "NotificationSong = false\n[Kiosk mode]\nEnabled = true\n");
  Ptr<IQ3XClientConfig> c = s.Start();
  EXPECT_EQ(s.Ini("", "NotificationSong"), std::nullopt);
  EXPECT_EQ(s.Ini("Kiosk mode", "Enabled"), std::nullopt);
  EXPECT_EQ(s.Ini("", "MuteNotifications"), "2");
  EXPECT_EQ(c->GetMuteNotifications(), mnAlways);
  // The single old Enabled switch is split into separate options. Enabled = true must set all of
  // these, or a kiosk would lose part of its restrictions after the update.
  for (const char* key : {"FullScreen", "DisableFileTransfer", "DisableLaunchOnStartupOption",
                          "DisableSimplifiedUI", "VirtualKeyboard"})
    EXPECT_EQ(s.Ini("Kiosk mode", key), "true") << key;
}

TEST(JoinedClientConfigTest, SaveWritesPasswordsOnlyWhenRemembered) {
  TStartup s;
  Ptr<IQ3XClientConfig> c = s.Start();
  // A first start already holds a second server. Index 1 is section [Server.2] in the file, as the
  // sections count from 1.
  TQ3XRSServer* p = c->GetRSServers()->GetItems(1);
  p->SetAddress("https://p.example/");
  p->SetLogin("pat");
  p->SetPassword(TQ3XSecureString("wc:" + std::string(104, 'A') + "=="));
  p->SetIsSelected(true);
  c->SetRememberMe(true);
  c->Save();
  EXPECT_EQ(s.Ini("Server.2", "Password")->substr(0, 3), "wc:");
  EXPECT_EQ(s.Ini("Server", "Selected"), "2");
  // The password is in the file by now, so this save has to remove the stored key and not merely
  // skip writing it. The login is kept either way.
  c->SetRememberMe(false);
  EXPECT_TRUE(c->TrySave());
  EXPECT_EQ(s.Ini("Server.2", "Password"), std::nullopt);
  EXPECT_EQ(s.Ini("Server.2", "Login"), "pat");
}

TEST(JoinedClientConfigTest, ConfigXmlExportElsewhereIsCompleteAndSurvivesTheNextLoad) {
  TStartup s;
  Ptr<IQ3XClientConfig> c = s.Start();
  // Set in memory and not saved, so finding it in the export shows that the live values are
  // written and not those of config.ini.
  c->GetAudioVideoSettings()->SetVideoDevice("CamE");
  std::string target = s.Dir.File("other/client/Config.xml");
  As<IQ3XClientConfigEx>(c)->SaveConfigXmlAs(target);
  // Exporting does not move the configuration: its own path stays the one given at the start.
  EXPECT_EQ(c->GetConfigFilePath(), s.Dir.File("Config.xml"));
  EXPECT_FALSE(s.Dir.Exists("Config.xml"));
  EXPECT_EQ(test::XmlXPath(target, "string(/Config/Conferencing/VideoDevice)"), "CamE");
  EXPECT_EQ(test::XmlXPath(target, "count(/Config/*)"), "7");
  // A Config.xml at the configuration's own path is carried over and removed by a load. The
  // exported file has the same name in another folder and must be left alone.
  c->Load();
  EXPECT_TRUE(s.Dir.Exists("other/client/Config.xml"));
}

// Clear passwords read from an old file live in memory only: an export
// writes none of them.
TEST(JoinedClientConfigTest, ConfigXmlExportHoldsNoClearPassword) {
  TStartup s;
  std::string xml = s.Fixture("Config-2.0.xml");
  // Marked as 2.1 the file is read with its passwords as they stand in the elements, which the
  // check on Password() below confirms.
  xml.replace(xml.find("version=\"2.0\""), 13, "version=\"2.1\"");
  xml.replace(xml.find("@PASSWORD1@"), 11, "Zq9-clear-one");
  xml.replace(xml.find("@PASSWORD2@"), 11, "Xw7-clear-two");
  s.Dir.Write("Config.xml", xml);
  Ptr<IQ3XClientConfig> c = s.Start();
  ASSERT_EQ(c->GetRSServers()->Count(), 2);
  EXPECT_EQ(static_cast<std::string>(c->GetRSServers()->GetItems(0)->Password()), "Zq9-clear-one");
  const std::string target = s.Dir.File("export/Config.xml");
  As<IQ3XClientConfigEx>(c)->SaveConfigXmlAs(target);
  // Checked first, so that the missing passwords cannot be explained by servers missing from the
  // export.
  EXPECT_EQ(test::XmlXPath(target, "count(/Config/RSServers/RSServer)"), "2");
  const std::string text = ReadWholeFile(target);
  // Searches the whole text, since a password could also end up in another element or in an
  // attribute.
  for (const char* secret : {"Zq9-clear-one", "Xw7-clear-two"})
    EXPECT_EQ(text.find(secret), std::string::npos) << secret << " in\n" << text;
  // XPath's string() is empty for an absent element as well as for an empty one, so either form
  // passes.
  EXPECT_EQ(test::XmlXPath(target, "string(/Config/RSServers/RSServer[1]/Password)"), "");
}

TEST(JoinedClientConfigTest, ExportsAndImportForOtherClientVersions) {
  TStartup s;
  Ptr<IQ3XClientConfig> c = s.Start();
  c->GetAudioVideoSettings()->SetVideoDevice("CamF");
  c->GetAudioVideoSettings()->Save();  // the client configuration writes nothing here
  EXPECT_FALSE(s.Dir.Exists("Config.xml"));
  c->Save();
  auto ex = As<IQ3XClientConfigEx>(c);
  ex->ExportFullIniConfig(s.Dir.File("full.ini"), GetProgramVersion());
  // rfind with position 0 tests whether the text begins with the marker; a start reads it to tell
  // such an export from an old layout.
  EXPECT_EQ(s.Dir.Read("full.ini").rfind("; QVM\n", 0), 0u);

  // Another client's file taken over: its values replace ours and are saved.
  TStartup other;
  Ptr<IQ3XClientConfig> o = other.Start();
  // The import saves by itself: the test calls no Save on this client before it reads config.ini
  // below.
  As<IQ3XClientConfigEx>(o)->ImportIniConfig(s.Dir.File("full.ini"), GetProgramVersion());
  EXPECT_EQ(o->GetAudioVideoSettings()->GetVideoDevice(), "CamF");
  EXPECT_EQ(other.Ini("Audio video", "VideoDevice"), "CamF");
}

}  // namespace q3x::joined_client_config_test
