/*
 * Runs the client configuration through its life on disk: a test writes XML into a temporary
 * folder, a config reads it while being constructed, and the getters or XPath queries on the files
 * show the outcome. All configs of one test share one path and one proxy cache, so a second config
 * sees what the first one saved. Loading is not read-only: it may migrate or repair the file and
 * leave a copy beside it. The cases run from defaults through loading and saving to damaged,
 * outdated and unwritable files.
 */
#include "Client/Src/impl/Q3XClientConfigImpl.h"

#include <gtest/gtest.h>

#include "Common/Media/Q3XAudioVideoSettings.h"
#include "Packages/Network/Core/Q3XProxySettings.h"
#include "Packages/Network/Core/Q3XProxySettingsCache.h"
#include "Packages/Network/Core/Q3XServerDefinition.h"
#include "Packages/Utils/Q3XFiles.h"
#include "Packages/Utils/Q3XPath.h"
#include "Support/Q3XRunCommand.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestBugReport.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::client_config_test {

using test::RunCommand;
using test::ShellQuote;
using test::TBugReportCapture;
using test::TTempDir;

// Counts how often the proxy answers are thrown away.
class TCountingProxyCache : public TInterfacedObject, public IQ3XProxySettingsCache {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XProxySettingsCache)
  void Clear() override { ++Clears; }
  void Add(const std::string&, const Ptr<IQ3XProxySettings>&) override {}
  void Remove(const std::string&) override {}
  // Adds up over all configs of a test, because the fixture hands the same cache to each of them.
  int Clears = 0;
};

// A complete version 2.1 file; the parts given replace the defaults.
std::string Config21(const std::string& AServers = {}, const std::string& AConferencing = {},
                     const std::string& AOther = {}) {
  // Empty AServers or AConferencing selects the default part, while AOther is appended as it
  // stands. The values differ from the reset ones where that matters: VideoQuality 1 against 2,
  // TexComp 7 against 4, so a value that was read can be told from one left alone. The spaces in "
  // u-1 " and " Classic " show that reading trims.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Config version=\"2.1\" GUIOptions=\"\" InstallUUID=\" "
         "u-1 \">"
         "<Avatar><Name>Ann</Name><Selected>false</Selected><Head/><Body/></Avatar>" +
         (AServers.empty() ? std::string("<RSServers UsePublicServer=\"false\" RememberMe=\"true\"/>")
                           : AServers) +
         "<Proxy><UseSystemConfig>false</UseSystemConfig><UseProxy>false</UseProxy>"
         "<UseConfigScript>false</UseConfigScript><ConfigScript/><ProxyHost/><ProxyPort>0</ProxyPort>"
         "<ProxyUser/><ProxyPwd/></Proxy>" +
         (AConferencing.empty() ? std::string("<Conferencing><VideoQuality>1</VideoQuality></Conferencing>")
                                : AConferencing) +
         "<SkinLang><SkinName> Classic </SkinName><Language>3</Language></SkinLang>"
         "<x3D><TexComp>7</TexComp><CadSpeed>2</CadSpeed><CompatibilityMode>true</CompatibilityMode></x3D>" +
         AOther + "</Config>\n";
}

class ClientConfigTest : public ::testing::Test {
 protected:
  // With ALoad false the object holds its defaults and the disk stays untouched until Save; with
  // true the file is read, and possibly rewritten, before this returns.
  Ptr<TQ3XClientConfig> NewConfig(bool ALoad) {
    return Make<TQ3XClientConfig>(Make<TQ3XRetryOpenFile>(Make<TQ3XFileSystem>()), FDir.File("Config.xml"),
                                  GetConvertDir(), Ptr<IQ3XProxySettingsCache>(FCache), ALoad);
  }
  // Replaces Config.xml, but copies left by an earlier load, such as Config.xml.bak, stay in the
  // folder.
  Ptr<TQ3XClientConfig> Loaded(const std::string& AXml) {
    FDir.Write("Config.xml", AXml);
    return NewConfig(true);
  }
  // One value of the written file, by XPath.
  std::string XPath(const std::string& AExpr, const std::string& AFile = "Config.xml") {
    // string() turns a missing node into the same empty text as an empty one, so checks on
    // presence have to ask for count(...) instead.
    return test::XmlXPath(FDir.File(AFile), "string(" + AExpr + ")");
  }

  TTempDir FDir;
  Ptr<TCountingProxyCache> FCache = Make<TCountingProxyCache>();
};

TEST_F(ClientConfigTest, DefaultsWithoutLoading) {
  auto c = NewConfig(false);
  TQ3XRSServers* list = c->GetRSServers();
  ASSERT_EQ(list->Count(), 2);
  EXPECT_TRUE(list->GetItems(0)->IsPublic());
  EXPECT_EQ(list->GetItems(0)->Address(), kPublicServerAddress);
  EXPECT_FALSE(list->GetItems(1)->IsPublic());
  EXPECT_EQ(list->GetItems(1)->Address(), "");
  // The private entry exists from the start with an empty address, and nothing is selected yet, so
  // callers of GetSelectedServer must expect null.
  EXPECT_EQ(list->GetSelectedServer(), nullptr);
  EXPECT_TRUE(c->GetRememberMe());
  EXPECT_EQ(c->GetTexComp(), 4);
  EXPECT_EQ(c->GetMuteNotifications(), mnNever);
  EXPECT_EQ(c->GetConfigFileVersion(), "2.1");
  EXPECT_EQ(c->GetGUIOptions(), R"({"dontShowMeetingWizard":false,"wizardfullname":""})");
  EXPECT_EQ(c->GetAudioVideoSettings()->GetVideoQuality(), 2);
  EXPECT_FALSE(FDir.Exists("Config.xml"));
}

TEST_F(ClientConfigTest, ServerListSelectionOnLoad) {
  // Four entries go in and three come out: the private one with an empty address is dropped, which
  // moves a.example to index 1.
  const std::string items =
      "<RSServer IsPublic=\"false\"><Address/><Login/><Password/></RSServer>"
      "<RSServer IsPublic=\"true\"><Address>https://pub.example/meet/</Address><Login/><Password/></RSServer>"
      "<RSServer IsPublic=\"false\"><Address> https://a.example/ </Address><Login> ann </Login>"
      "<Password> wc:AAAA </Password></RSServer>"
      "<RSServer IsPublic=\"false\"><Address>https://b.example/</Address><Login/><Password/></RSServer>";
  // UsePublicServer alone decides the selection: true picks entry 0, false picks a.example, the
  // first private entry left, although b.example has an address too.
  for (bool usePublic : {false, true}) {
    auto c = Loaded(Config21("<RSServers UsePublicServer=\"" + std::string(usePublic ? "true" : "false") +
                             "\" RememberMe=\"false\">" + items + "</RSServers>"));
    TQ3XRSServers* list = c->GetRSServers();
    ASSERT_EQ(list->Count(), 3) << usePublic;
    TQ3XRSServer* a = list->GetItems(1);
    EXPECT_EQ(a->Address(), "https://a.example/");
    EXPECT_EQ(a->Login(), "ann");
    EXPECT_TRUE(a->Password() == "wc:AAAA");
    EXPECT_EQ(list->GetSelectedServer(), usePublic ? list->GetItems(0) : a) << usePublic;
    EXPECT_FALSE(c->GetRememberMe());
  }
}

TEST_F(ClientConfigTest, HandledReadsKeepTheirFallbacks) {
  // A bad value in these fields costs only itself: reading goes on, so the 12 and "Mic" after the
  // unreadable radius still arrive. VideoQuality is given here because its absence would end the
  // reading.
  auto c = Loaded(Config21({},
                           "<Conferencing><VideoQuality>1</VideoQuality><AutoStart/><Denoise>no</Denoise>"
                           "<ToolbarAtBottom>maybe</ToolbarAtBottom><BFilterRadius>x</BFilterRadius>"
                           "<BFilterMinUserValue>12</BFilterMinUserValue>"
                           "<AudioDevice>Mic</AudioDevice></Conferencing>",
                           "<Notification><Song>false</Song></Notification>"));
  Ptr<IQ3XAudioVideoSettings> av = c->GetAudioVideoSettings();
  EXPECT_FALSE(c->GetAvatarSelected());
  EXPECT_EQ(av->GetVideoQuality(), 1);
  EXPECT_TRUE(av->GetAutoStart());  // empty: the reset value stays
  EXPECT_TRUE(av->GetDenoise());    // does not convert: the reset value stays
  EXPECT_FALSE(c->GetToolbarAtBottom());
  EXPECT_EQ(av->GetBFilterRadius(), 5);
  EXPECT_EQ(av->GetBFilterMinUserValue(), 12);
  EXPECT_EQ(av->GetBFilterMAxBackgroundValue(), 0);  // absent: the file format's default
  EXPECT_FALSE(av->GetConfSendAudio());
  EXPECT_EQ(av->GetAudioDevice(), "Mic");
  // The file stores only a yes or no for the sound, and "false" is read as the strictest setting.
  EXPECT_EQ(c->GetMuteNotifications(), mnAlways);
  EXPECT_EQ(c->GetSkinName(), "Classic");
  EXPECT_EQ(c->GetLanguage(), 3);
  EXPECT_EQ(c->GetTexComp(), 7);
  EXPECT_TRUE(c->GetCompatibilityMode());
  EXPECT_EQ(c->GetInstallUUID(), "u-1");

  // An avatar without "Selected" reads as selected.
  std::string xml = Config21();
  // 26 is the length of the removed element. If Config21 spelled it differently, find would return
  // npos and replace would throw.
  xml.replace(xml.find("<Selected>false</Selected>"), 26, "");
  EXPECT_TRUE(Loaded(xml)->GetAvatarSelected());
}

TEST_F(ClientConfigTest, SaveWritesTheFormatsAsymmetries) {
  auto c = NewConfig(false);
  Ptr<IQ3XAudioVideoSettings> av = c->GetAudioVideoSettings();
  // This exact name is saved as empty text, whereas "headset default" below is saved unchanged.
  av->SetAudioDevice("Default Audio Device");
  av->SetSpeakerDevice("headset default");
  c->SetMuteNotifications(mnInMeeting);
  c->GetRSServers()->GetItems(1)->SetAddress("https://p.example/");
  c->Save();
  EXPECT_EQ(XPath("/Config/@version"), "2.1");
  EXPECT_EQ(XPath("/Config/Conferencing/AudioDevice"), "");
  EXPECT_EQ(XPath("/Config/Conferencing/SpeakerDevice"), "headset default");
  EXPECT_EQ(XPath("/Config/Notification/Song"), "false");
  EXPECT_EQ(XPath("count(/Config/RSServers/RSServer)"), "2");
  EXPECT_EQ(XPath("/Config/Conferencing/AEC"), "true");
  EXPECT_EQ(XPath("count(/Config/Conferencing/TL)"), "0");
  // xmllint prints nothing for well-formed XML, and 2>&1 brings its complaints into the compared
  // output.
  EXPECT_EQ(RunCommand("xmllint --noout " + ShellQuote(FDir.File("Config.xml")) + " 2>&1"), "");

  auto back = NewConfig(true);
  // mnInMeeting does not survive the round trip: it is saved as Song "false", which loads as
  // mnAlways.
  EXPECT_EQ(back->GetMuteNotifications(), mnAlways);
  EXPECT_EQ(back->GetAudioVideoSettings()->GetAudioDevice(), "");
  // No server was selected before saving; loading picks the private entry once it has an address.
  EXPECT_EQ(back->GetRSServers()->GetSelectedServer()->Address(), "https://p.example/");
}

TEST_F(ClientConfigTest, SavesClearTheProxyCacheOnlyWhenTheSettingsChanged) {
  auto c = NewConfig(false);
  c->Save();
  c->Save();
  EXPECT_EQ(FCache->Clears, 0);
  // The first save after the change clears the cache and the next one finds nothing new, so the
  // four saves of this test give one clear.
  c->GetProxySettings()->SetProxy("proxy.example");
  c->Save();
  c->Save();
  EXPECT_EQ(FCache->Clears, 1);
}

TEST_F(ClientConfigTest, UnreadableValueKeepsACopyBeforeTheRepair) {
  // Unlike the fields with fallbacks, a missing VideoQuality counts as damage. Reading stops
  // there, so the AEC value "false" that follows is never taken over.
  std::string damaged = Config21({}, "<Conferencing><AEC>false</AEC></Conferencing>");  // no VideoQuality
  auto c = Loaded(damaged);
  EXPECT_EQ(FDir.Read("Config.xml.corrupt"), damaged);
  // The repair saves the object as it stands, so the reset quality 2 lands in the file.
  EXPECT_EQ(XPath("/Config/Conferencing/VideoQuality"), "2");
  EXPECT_EQ(c->GetAvatarName(), "Ann");               // read before the failure
  EXPECT_TRUE(c->GetAudioVideoSettings()->GetAEC());  // after it: the reset value
}

TEST_F(ClientConfigTest, VersionsThatCannotBeUpgradedKeepDefaultsAndTheFile) {
  struct TCase {
    std::string Version;
    std::string Report;
  } cases[] = {{"2.2", "2.2"},
               {"2.09", "Cannot upgrade Config.xml from version 2.09"},
               {"1.10", "Cannot upgrade Config.xml from version 1.10"},
               {"abc", "Cannot upgrade Config.xml from version -1"}};
  for (const auto& tc : cases) {
    // A fresh capture for each case keeps the reports of earlier versions out of the comparison.
    TBugReportCapture reports;
    std::string xml = Config21();
    // The 13 characters are version="2.1" with its quotes; the XML declaration says 1.0 and so is
    // not matched.
    xml.replace(xml.find("version=\"2.1\""), 13, "version=\"" + tc.Version + "\"");
    auto c = Loaded(xml);
    EXPECT_EQ(reports->Messages(), std::vector<std::string>{tc.Report}) << tc.Version;
    // The file names "Ann", so an empty name shows that nothing was read from it.
    EXPECT_EQ(c->GetAvatarName(), "") << tc.Version;
    EXPECT_EQ(FDir.Read("Config.xml"), xml) << tc.Version;
    EXPECT_FALSE(FDir.Exists("Config.xml.bak")) << tc.Version;
  }
}

TEST_F(ClientConfigTest, OlderFileIsMigratedWithABackup) {
  std::string old =
      ReadWholeFile(std::string(VEXLO_SOURCE_DIR) + "/Tests/Fixtures/ClientConfig/Config-1.7.xml");
  auto c = Loaded(old);
  EXPECT_EQ(XPath("/Config/@version"), "2.1");
  // Each step overwrites the backup with its own input, so after the whole chain from 1.7 it holds
  // 2.0, not the file the user started with.
  EXPECT_EQ(XPath("/Config/@version", "Config.xml.bak"), "2.0");
  EXPECT_EQ(c->GetConfigFileVersion(), "2.1");
  EXPECT_EQ(c->GetSkinName(), "Classic");
  EXPECT_EQ(c->GetLanguage(), 2);
  EXPECT_EQ(c->GetMuteNotifications(), mnAlways);
  EXPECT_EQ(c->GetProxySettings()->GetProxy(), "proxy.example");
  EXPECT_EQ(c->GetProxySettings()->GetPort(), 3128);
  // Characters that XML has to escape, here and in "Ann <A>" below, come through the stylesheets
  // intact.
  EXPECT_EQ(c->GetAudioVideoSettings()->GetVideoDevice(), "Cam & Co");
  EXPECT_TRUE(c->GetDontShowMeetingWizard());
  EXPECT_EQ(c->GetMeetingSetupFullname(), "Ann <A>");
  EXPECT_EQ(c->GetRSServers()->GetSelectedServer()->Address(), "https://one.example/meet/");
}

TEST_F(ClientConfigTest, MissingStylesheetStopsTheMigrationAfterTheCompletedSteps) {
  TBugReportCapture reports;
  TTempDir convert;
  // Only the first step can run: 1.7 becomes 1.8, then the next stylesheet is not found.
  convert.Write("ClientConfig17to18.xsl", ReadWholeFile(GetConvertDir() + "ClientConfig17to18.xsl"));
  std::string old =
      ReadWholeFile(std::string(VEXLO_SOURCE_DIR) + "/Tests/Fixtures/ClientConfig/Config-1.7.xml");
  FDir.Write("Config.xml", old);
  // Built by hand because NewConfig always passes the real stylesheet folder. The path ends in a
  // slash, as the one from GetConvertDir() does.
  auto c = Make<TQ3XClientConfig>(Make<TQ3XRetryOpenFile>(Make<TQ3XFileSystem>()), FDir.File("Config.xml"),
                                  convert.Path().string() + "/", Ptr<IQ3XProxySettingsCache>(FCache), true);
  EXPECT_EQ(reports->Messages().size(), 1u);
  // Each finished step is already on disk, so the file stays at 1.8 and the backup holds the 1.7
  // text, while the object keeps its defaults.
  EXPECT_EQ(XPath("/Config/@version"), "1.8");
  EXPECT_EQ(FDir.Read("Config.xml.bak"), old);
  EXPECT_EQ(c->GetAvatarName(), "");  // the defaults
}

TEST_F(ClientConfigTest, GuiOptionsValuesRewriteTheText) {
  auto c = NewConfig(false);
  c->SetGUIOptions("");
  // Setting one value in an empty text writes the full object, with the other value at its
  // default.
  c->SetMeetingSetupFullname("Zoë");
  EXPECT_EQ(c->GetGUIOptions(), R"({"dontShowMeetingWizard":false,"wizardfullname":"Zoë"})");
  c->SetDontShowMeetingWizard(true);
  EXPECT_EQ(c->GetMeetingSetupFullname(), "Zoë");
  c->SetGUIOptions("{broken");
  EXPECT_THROW(c->GetDontShowMeetingWizard(), EConvertError);
  // The setter has to parse the old text to keep the other value, so it throws before changing
  // anything and the broken text survives.
  EXPECT_THROW(c->SetMeetingSetupFullname("x"), EConvertError);
  EXPECT_EQ(c->GetGUIOptions(), "{broken");
}

TEST_F(ClientConfigTest, UnwritableFolderIsLoggedNotRaised) {
  test::TLogCapture log;
  // A plain file takes the place of the folder, so creating Config.xml below it fails whatever
  // rights the test runs with.
  FDir.Write("blocker", "x");
  auto c =
      Make<TQ3XClientConfig>(Make<TQ3XRetryOpenFile>(Make<TQ3XFileSystem>()), FDir.File("blocker/Config.xml"),
                             GetConvertDir(), Ptr<IQ3XProxySettingsCache>(FCache), false);
  EXPECT_NO_THROW(c->Save());
  EXPECT_EQ(log->Texts().back(), "Unable to create Config file: " + FDir.File("blocker/Config.xml"));
}

}  // namespace q3x::client_config_test
