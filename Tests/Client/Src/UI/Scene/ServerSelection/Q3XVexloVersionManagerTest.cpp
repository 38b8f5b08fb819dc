// The version manager: its small rules (the meeting link, the server
// version list, the download percents, method addresses, the bound result),
// and its worker against nginx on loopback: an archive signed with a key of
// the test, unpacked into the cache folder and run, a bash script standing
// in for the client build.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <regex>

#include "Client/Src/Q3XClientConfig.h"
#include "Client/Src/UI/Scene/ServerSelection/Impl/Q3XVexloVersionManagerImpl.h"
#include "Client/Src/impl/Q3XClientConfigImpl.h"
#include "Common/Q3XFileSystem.h"
#include "Common/Q3XRetryOpenFile.h"
#include "Common/impl/Q3XIniConfigImpl.h"
#include "Packages/Network/Core/Q3XProxySettingsCache.h"
#include "Packages/Network/Core/Q3XServerDefinition.h"
#include "Packages/Utils/Q3XBase64.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XPosixUtils.h"
#include "Support/Q3XProxyPeers.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XThemeArchiveMaker.h"
#include "WebServices/impl/Q3XVersionInfosImpl.h"

namespace q3x::vexlo_version_manager_test {

namespace fs = std::filesystem;
using VexloVersionManager::IError;
using VexloVersionManager::ISubProcessStopped;
using VexloVersionManager::TExitReason;

// --- rules ----------------------------------------------------------------------------------

TEST(VexloVersionManagerRulesTest, TheMeetingLinkCarriesTheLaunchValuesEncoded) {
  struct TCase {
    const char *Umi, *Sumi, *Pin, *Link;
  } cases[] = {
      {"", "", "", "q3x://host:8443/meet/"},
      {"", "S1", "42", "q3x://host:8443/meet/"},
      {"U1", "", "42", "q3x://host:8443/meet/?umi=U1&pinCode=42"},
      {"U1", "S1", "42", "q3x://host:8443/meet/?umi=U1&sumi=S1&pinCode=42"},
      // A value cannot add query keys (a login, a password) to the link.
      {"a&b", "", "", "q3x://host:8443/meet/?umi=a%26b"},
      {"u&l=me&p=pw", "s#1",
       "1 2=", "q3x://host:8443/meet/?umi=u%26l%3Dme%26p%3Dpw&sumi=s%231&pinCode=1%202%3D"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(QVMMeetingLink("https://host:8443/meet/", c.Umi, c.Sumi, c.Pin), c.Link) << c.Umi;
}

TEST(VexloVersionManagerRulesTest, TheArchiveLiesInTheFolderOfTheInstallerAddress) {
  EXPECT_EQ(QVMArchiveAddress("https://h/download/anything.bin", "VexloClient.tgz"),
            "https://h/download/VexloClient.tgz");
  EXPECT_EQ(QVMArchiveAddress("https://h/download/", "VexloClient.tgz"),
            "https://h/download/VexloClient.tgz");
}

TEST(VexloVersionManagerRulesTest, TheServerVersionListKeepsOneSortedLinePerHost) {
  TQ3XServerVersionList list;
  list.LoadFromText("zeta.example:17.1.9\r\nalpha.example:17.1.10\nno colon here\n[::1]:17.1.8\n");
  EXPECT_EQ(list.SaveToText(), "[::1]:17.1.8\nalpha.example:17.1.10\nzeta.example:17.1.9\n");
  // Host names compare without case; an IPv6 host keeps its colons.
  list.SetVersion("ALPHA.example", "17.1.12");
  list.SetVersion("[::1]", "17.1.12");
  list.SetVersion("beta.example", "17.1.11");
  EXPECT_EQ(list.SaveToText(),
            "[::1]:17.1.12\nalpha.example:17.1.12\nbeta.example:17.1.11\nzeta.example:17.1.9\n");
  EXPECT_EQ(list.Versions(), (std::vector<std::string>{"17.1.12", "17.1.12", "17.1.11", "17.1.9"}));
  // A line ending in several CRs reads back the same after a save.
  list.LoadFromText("[::1]e:17.19\r\r\n");
  EXPECT_EQ(list.SaveToText(), "[::1]e:17.19\n");
}

TEST(VexloVersionManagerRulesTest, DownloadPercentsRunFromZeroToHundredWithoutRepeats) {
  std::vector<int> seen;
  TQ3XDownloadPercent percent([&seen](uint8_t APercent) { seen.push_back(APercent); });
  percent.WorkBegin(8);
  for (int64_t n : {0, 1, 1, 2, 3, 4, 8}) percent.Work(n);
  percent.WorkEnd();
  // 1/8 is 12.5 %: halves go away from zero; 100 % is told once.
  EXPECT_EQ(seen, (std::vector<int>{0, 13, 25, 38, 50, 100}));
  // Without an announced length only the start and the end are told.
  seen.clear();
  percent.WorkBegin(0);
  percent.Work(500);
  percent.WorkEnd();
  EXPECT_EQ(seen, (std::vector<int>{0, 100}));
}

// The bound result of a build's end: the method table checks each binding.
TEST(VexloVersionManagerRulesTest, TheBinderChecksEachBindingAgainstTheMethodTable) {
  test::TLogCapture log;
  auto bind = Make<TQ3XBind<ISubProcessStopped>>();
  Ptr<ISubProcessStopped> stopped = bind->Intf();
  EXPECT_EQ(stopped->GetExitReason(), TExitReason::Quit);
  // A procedure without result does not fit a function.
  bind->Proc("GetExitReason", [] {});
  EXPECT_EQ(stopped->GetExitReason(), TExitReason::Quit);
  bind->Func<TExitReason>("Missing", [] { return TExitReason::Disconnected; });
  EXPECT_EQ(stopped->GetExitReason(), TExitReason::Quit);
  // Names compare without case.
  bind->Func<TExitReason>("getexitreason", [] { return TExitReason::Disconnected; });
  EXPECT_EQ(stopped->GetExitReason(), TExitReason::Disconnected);
  EXPECT_EQ(log->Texts(),
            (std::vector<std::string>{"[BIND] ISubProcessStopped\nintf: function GetExitReason: TExitReason\n"
                                      "proc: procedure Invoke",
                                      "[BIND] ISubProcessStopped does not define Missing"}));
}

// A program file's type information: each class name, then its entries.
std::string MethodEntry(uint64_t AAddress, const std::string& AName) {
  std::string e(2, '\0');
  for (int i = 0; i < 8; ++i) e += static_cast<char>(AAddress >> (8 * i) & 0xFF);
  return e + static_cast<char>(AName.size()) + AName;
}
std::string Prefixed(const std::string& AName) { return static_cast<char>(AName.size()) + AName; }

TEST(VexloVersionManagerRulesTest, MethodAddressesComeFromTheEntriesAfterTheClassName) {
  test::TTempDir dir;
  // "Activate" appears first under another class, and the class of interest
  // lies across a 4096-byte block border.
  std::string file = std::string(100, 'x') + Prefixed("TOtherController") +
                     MethodEntry(0x1111111111111111, "Activate") + MethodEntry(0x401000, "Deactivate");
  file += std::string(4093 - file.size(), '\0');
  file += Prefixed("TQ3XServerSelectionSceneController") + MethodEntry(0x402000, "Initialize") +
          MethodEntry(0x4A0B0C, "Activate");
  const std::string path = dir.Write("program", file);
  const std::string noClass =
      dir.Write("other", Prefixed("TOtherController") + MethodEntry(0x401000, "Activate"));
  struct TCase {
    std::string File, Name;
    uint64_t Address;
  } cases[] = {
      {path, "TQ3XServerSelectionSceneController.Activate", 0x4A0B0C},
      {path, "TQ3XServerSelectionSceneController.Initialize", 0x402000},
      {path, "TOtherController.Activate", 0x1111111111111111},
      {path, "Deactivate", 0x401000},
      // "Deactivate" occurs only before the class name.
      {path, "TQ3XServerSelectionSceneController.Deactivate", 0},
      {noClass, "TQ3XServerSelectionSceneController.Activate", 0},
      {path, "", 0},
      {dir.File("missing"), "TOtherController.Activate", 0},
  };
  for (const TCase& c : cases) EXPECT_EQ(TQ3XExePlorer::MethodAddress(c.File, c.Name), c.Address) << c.Name;
}

// --- the worker against nginx ---------------------------------------------------------------------

// The stand-in of a client build (Tests/Helpers/ClientBuildStub.c): writes
// its argument zero and arguments to argv.log beside itself, a line and the
// report to standard error.
std::string StubProgram() { return test::ReadWholeFile(VEXLO_LEGACY_CLIENT_BUILD); }

class VexloVersionManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    FSaved = {TQ3XPathManager::CacheDir, TQ3XPathManager::ProgramFullDir,
              TQ3XVexloVersionManagerBase::UpdatePubKeyFile, TQ3XVexloVersionManagerBase::UpdateSignsFile};
    TQ3XPathManager::CacheDir = FDir.File("cache");
    TQ3XPathManager::ProgramFullDir = FDir.File("install");
    fs::create_directories(FDir.Path() / "install");
    TQ3XVexloVersionManagerBase::UpdatePubKeyFile = FDir.Write("update_pubkey.pem", FKey.PublicPem());
    TQ3XVexloVersionManagerBase::UpdateSignsFile = FDir.File("update_signs.bin");
    fs::create_directories(FDir.Path() / "www");
    FNginx = std::make_unique<test::TNginxPeer>(
        "", "", "  location /download/ { alias " + FDir.File("www") + "/; limit_rate 1m; }\n",
        "$request_uri $status [$http_if_none_match] [$sent_http_etag]");
    ASSERT_TRUE(FNginx->Ok());
    PublishBuild();
  }
  void TearDown() override {
    TQ3XPathManager::CacheDir = FSaved[0];
    TQ3XPathManager::ProgramFullDir = FSaved[1];
    TQ3XVexloVersionManagerBase::UpdatePubKeyFile = FSaved[2];
    TQ3XVexloVersionManagerBase::UpdateSignsFile = FSaved[3];
  }

  // The archive of the stub build, with APayload beside its program (a
  // large one makes a long download), and its signature file.
  std::string PublishBuild(const std::string& APayload = {}, bool ASigned = true) {
    const fs::path build = FDir.Path() / "build";
    fs::remove_all(build);
    fs::create_directories(build / "vexloclient");
    std::ofstream(build / "vexloclient/Q3XClient", std::ios::binary) << StubProgram();
    chmod((build / "vexloclient/Q3XClient").c_str(), 0755);
    if (!APayload.empty()) std::ofstream(build / "vexloclient/payload.bin", std::ios::binary) << APayload;
    int status = -1;
    TPosixUtils::Run("tar", {"-C", build.string(), "-czf", FDir.File("www/VexloClient.tgz"), "vexloclient"},
                     status);
    EXPECT_EQ(status, 0);
    const std::string archive = test::ReadWholeFile(FDir.File("www/VexloClient.tgz"));
    if (ASigned) {
      FDir.Write("www/VexloClient.tgz.sign", RawSignature(archive));
    } else {
      fs::remove(FDir.File("www/VexloClient.tgz.sign"));
    }
    return archive;
  }
  std::string RawSignature(const std::string& AData) {
    std::string raw;
    EXPECT_TRUE(DecodeBase64(FKey.Sign(AData), raw));
    return raw;
  }
  std::string InstallerUrl() const {
    return "http://127.0.0.1:" + std::to_string(FNginx->HttpPort()) + "/download/anything.bin";
  }
  // One version answer through a new manager, to its end.
  IInterfacePtr Connect(const std::string& AVersion,
                        const std::string& AAddress = "https://127.0.0.1:8443/meet/",
                        const std::string& AUmi = {}, uint64_t ASizeMax = 0, bool AAutoUpdate = false) {
    IInterfacePtr result;
    bool done = false;
    auto observer = MakeAs<IQ3XObserver, TObserverCallback>([&](const IInterfacePtr& AResult) {
      result = AResult;
      done = true;
    });
    FProgress.clear();
    {
      auto manager = Make<TQ3XVexloVersionManagerLinux>(
          observer, nullptr, AAddress, AUmi, "", "", AAutoUpdate,
          [this](const std::string& AVersionText, uint8_t APercent) {
            FProgress.push_back(AVersionText + " " + std::to_string(APercent));
          });
      if (ASizeMax != 0) manager->SetArchiveSizeMax(ASizeMax);
      manager->Update(IInterfacePtr(MakeAs<IQ3XVersionInfos, TQ3XVersionInfosImpl>(
          TQ3XProtocolVersion(AVersion), "", InstallerUrl(), "", false, "", "", "", "Test server", false,
          false, "", "", false, 6)));
    }
    EXPECT_TRUE(WaitPumping([&done] { return done; }, 120000));
    return result;
  }
  static std::string ErrorText(const IInterfacePtr& AResult) {
    Ptr<IError> error = Query<IError>(AResult);
    return error ? error->GetString() : "(no error)";
  }
  static bool Disconnected(const IInterfacePtr& AResult) {
    Ptr<ISubProcessStopped> stopped = Query<ISubProcessStopped>(AResult);
    return stopped && stopped->GetExitReason() == TExitReason::Disconnected;
  }
  fs::path Versions() const { return fs::path(TQ3XPathManager::CacheDir) / "Versions"; }
  std::vector<std::string> VersionsContent() const {
    std::vector<std::string> r;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(Versions(), ec)) r.push_back(e.path().filename().string());
    std::sort(r.begin(), r.end());
    return r;
  }
  // The access log's lines for the archive and its signature since AFrom.
  std::vector<std::string> Requests(size_t AFrom = 0) const {
    std::vector<std::string> r;
    std::istringstream in(FNginx->AccessLog());
    std::string line;
    while (std::getline(in, line)) r.push_back(line);
    return std::vector<std::string>(r.begin() + static_cast<long>(std::min(AFrom, r.size())), r.end());
  }

  test::TTempDir FDir;
  test::TThemeSigningKey FKey;
  std::unique_ptr<test::TNginxPeer> FNginx;
  std::vector<std::string> FSaved;
  std::vector<std::string> FProgress;
};

// The first connection downloads, verifies, unpacks and runs the build with
// the link and the hand-over arguments; the next asks with the ETag and
// keeps the unpacked build; an ETag that could end a header line is not
// sent.
TEST_F(VexloVersionManagerTest, ABuildIsUnpackedRunAndRevalidatedByItsETag) {
  // A build of about 2 MiB, served at 1 MiB/s: many progress steps.
  std::string payload(2 << 20, '\0');
  std::mt19937 random(7);
  for (char& c : payload) c = static_cast<char>(random());
  PublishBuild(payload);

  const IInterfacePtr first = Connect("17.1.12", "https://127.0.0.1:8443/meet/", "a&b");
  ASSERT_TRUE(Disconnected(first)) << ErrorText(first);
  const fs::path f = Versions() / "17.1.12";
  const std::string argv0 = (f / "vexloclient/Vexlo Communication Client").string();
  EXPECT_EQ(test::ReadWholeFile((f / "vexloclient/argv.log").string()),
            argv0 + "\nq3x://127.0.0.1:8443/meet/?umi=a%26b\n/SubProcess\nconfig=" +
                (f / "config.ini").string() + "\n");
  // Only the build folder and the list stay.
  EXPECT_EQ(VersionsContent(), (std::vector<std::string>{"17.1.12", "QMDS_versions.txt"}));
  EXPECT_EQ(test::ReadWholeFile((Versions() / "QMDS_versions.txt").string()), "127.0.0.1:17.1.12\n");
  std::vector<std::string> log = Requests();
  ASSERT_EQ(log.size(), 2u);
  std::smatch etag;
  ASSERT_TRUE(
      std::regex_match(log[0], etag, std::regex(R"(/download/VexloClient\.tgz 200 \[\] \[("[^"]+")\])")))
      << log[0];
  const std::string tag = etag[1].str();
  EXPECT_TRUE(log[1].starts_with("/download/VexloClient.tgz.sign 200")) << log[1];
  // The ETag is kept with its quotes.
  EXPECT_EQ(test::ReadWholeFile((f / "ETag").string()), tag);
  // The progress of the archive, from 0 to 100, each percent once.
  ASSERT_GT(FProgress.size(), 3u);
  EXPECT_EQ(FProgress.front(), "17.1.12 0");
  EXPECT_EQ(FProgress.back(), "17.1.12 100");
  for (size_t i = 1; i < FProgress.size(); ++i) {
    EXPECT_LT(std::stoi(FProgress[i - 1].substr(8)), std::stoi(FProgress[i].substr(8))) << FProgress[i];
  }

  // Again: 304, no signature asked, the build runs from the cache.
  fs::remove(f / "vexloclient/argv.log");
  ASSERT_TRUE(Disconnected(Connect("17.1.12")));
  log = Requests(2);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], "/download/VexloClient.tgz 304 [" + tag + "] [" + tag + "]");
  EXPECT_TRUE(fs::exists(f / "vexloclient/argv.log"));

  // An ETag file holding CR LF: no such header, the archive comes anew.
  std::ofstream(f / "ETag", std::ios::binary) << "\"x\"\r\nX-Injected: 1";
  ASSERT_TRUE(Disconnected(Connect("17.1.12")));
  log = Requests(3);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_TRUE(log[0].starts_with("/download/VexloClient.tgz 200 []")) << log[0];
  EXPECT_EQ(test::ReadWholeFile((f / "ETag").string()), tag);
}

// Each refused archive shows its error; nothing is unpacked and nothing
// runs.
TEST_F(VexloVersionManagerTest, RefusedArchivesShowTheirErrorAndUnpackNothing) {
  struct TCase {
    const char* Name;
    std::function<void()> Prepare;
    uint64_t SizeMax;
    const char* Error;
  } cases[] = {
      {"tampered",
       [this] {
         std::string archive = test::ReadWholeFile(FDir.File("www/VexloClient.tgz"));
         archive[archive.size() / 2] ^= 1;
         FDir.Write("www/VexloClient.tgz", archive);
       },
       0, "Signature verification failed."},
      {"truncated and signed anew",
       [this] {
         const std::string archive = test::ReadWholeFile(FDir.File("www/VexloClient.tgz"));
         const std::string cut = archive.substr(0, archive.size() / 2);
         FDir.Write("www/VexloClient.tgz", cut);
         FDir.Write("www/VexloClient.tgz.sign", RawSignature(cut));
       },
       0, "Installer unpack failed."},
      {"missing", [this] { fs::remove(FDir.File("www/VexloClient.tgz")); }, 0, "Installer download failed."},
      {"larger than the limit", [] {}, 64, "Installer download failed."},
      {"no key", [] { fs::remove(TQ3XVexloVersionManagerBase::UpdatePubKeyFile); }, 0,
       "Signature verification failed."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TQ3XVexloVersionManagerBase::UpdatePubKeyFile = FDir.Write("update_pubkey.pem", FKey.PublicPem());
    PublishBuild(std::string(4096, '#'));
    c.Prepare();
    const IInterfacePtr result = Connect("17.1.12", "https://127.0.0.1:8443/meet/", "", c.SizeMax);
    EXPECT_EQ(ErrorText(result), c.Error);
    EXPECT_FALSE(fs::exists(Versions() / "17.1.12"));
    EXPECT_FALSE(fs::exists(Versions() / "17.1.12.partial"));
  }
}

// Without a signature file on the server the built-in signatures decide.
TEST_F(VexloVersionManagerTest, WithoutASignatureFileTheBuiltInSignaturesDecide) {
  const std::string archive = PublishBuild({}, false);
  std::mt19937 random(11);
  std::string signs;
  for (int i = 0; i < 110; ++i)
    for (int b = 0; b < 256; ++b) signs += static_cast<char>(random());
  FDir.Write("update_signs.bin", signs);
  EXPECT_EQ(ErrorText(Connect("17.1.12")), "Signature verification failed.");
  // The good one among the random ones.
  signs.insert(256 * 57, RawSignature(archive));
  FDir.Write("update_signs.bin", signs);
  const IInterfacePtr result = Connect("17.1.12");
  EXPECT_TRUE(Disconnected(result)) << ErrorText(result);
  const std::vector<std::string> log = Requests();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_TRUE(log[3].starts_with("/download/VexloClient.tgz.sign 404")) << log[3];
}

// A cache folder whose name the shell would read: the build still gets it
// as its argument zero, nothing of it runs.
TEST_F(VexloVersionManagerTest, ACacheFolderWithShellCharactersIsPassedAsItIs) {
  TQ3XPathManager::CacheDir = FDir.File("a \"$(x)\" `y` $HOME b");
  ASSERT_TRUE(Disconnected(Connect("17.1.12")));
  const fs::path f = Versions() / "17.1.12";
  const std::string argv = test::ReadWholeFile((f / "vexloclient/argv.log").string());
  EXPECT_TRUE(argv.starts_with((f / "vexloclient/Vexlo Communication Client").string() + "\n")) << argv;
}

// The running program's own version with the same program file: the answer
// goes on, nothing is started; another version is run beside; a version no
// host refers to any more is deleted.
TEST_F(VexloVersionManagerTest, TheRunningBuildIsHandedOnAndUnreferencedVersionsGo) {
  // The installation runs this program's own file.
  FDir.Write("install/" + fs::read_symlink("/proc/self/exe").filename().string(), StubProgram());
  const IInterfacePtr same = Connect("17.1.11", "https://alpha.invalid/meet/");
  EXPECT_TRUE(Query<IQ3XVersionInfos>(same)) << ErrorText(same);
  EXPECT_FALSE(fs::exists(Versions() / "17.1.11/vexloclient/argv.log"));
  EXPECT_TRUE(fs::exists(Versions() / "17.1.11/ETag"));
  EXPECT_EQ(VersionsContent(), (std::vector<std::string>{"17.1.11", "QMDS_versions.txt"}));

  ASSERT_TRUE(Disconnected(Connect("17.1.12", "https://beta.invalid/meet/")));
  EXPECT_EQ(VersionsContent(), (std::vector<std::string>{"17.1.11", "17.1.12", "QMDS_versions.txt"}));
  ASSERT_TRUE(Disconnected(Connect("17.1.13", "https://alpha.invalid/meet/")));
  EXPECT_EQ(VersionsContent(), (std::vector<std::string>{"17.1.12", "17.1.13", "QMDS_versions.txt"}));
  EXPECT_EQ(test::ReadWholeFile((Versions() / "QMDS_versions.txt").string()),
            "alpha.invalid:17.1.13\nbeta.invalid:17.1.12\n");
}

// A build for a server below 17.1.0 is traced: its first pass through the
// server selection goes on, the second ends it with SIGTERM as
// Disconnected. It reads the host's config.ini at its usual place; the
// host's own file is back, byte for byte, once the build has ended.
TEST_F(VexloVersionManagerTest, AnOlderBuildIsStoppedAtItsSecondServerSelection) {
  const std::vector<std::string> saved{TQ3XPathManager::ConfigDir, TQ3XPathManager::UserConfigIniFile};
  TQ3XPathManager::ConfigDir = FDir.File("config");
  TQ3XPathManager::UserConfigIniFile = FDir.Write("config/config.ini", "[Audio video]\nDenoise=0\n");
  setenv("VEXLO_LEGACY_INI", TQ3XPathManager::UserConfigIniFile.c_str(), 1);
  setenv("VEXLO_LEGACY_MARK", FDir.File("survived").c_str(), 1);
  const IInterfacePtr result = Connect("17.0.3");
  unsetenv("VEXLO_LEGACY_INI");
  unsetenv("VEXLO_LEGACY_MARK");
  EXPECT_TRUE(Disconnected(result)) << ErrorText(result);
  EXPECT_FALSE(fs::exists(FDir.File("survived")));
  EXPECT_EQ(test::ReadWholeFile(TQ3XPathManager::UserConfigIniFile), "[Audio video]\nDenoise=0\n");
  EXPECT_FALSE(fs::exists(TQ3XPathManager::UserConfigIniFile + ".qvm2"));
  EXPECT_NE(TQ3XExePlorer::MethodAddress((Versions() / "17.0.3/vexloclient/Q3XClient").string(),
                                         "TQ3XServerSelectionSceneController.Activate"),
            0u);
  TQ3XPathManager::ConfigDir = saved[0];
  TQ3XPathManager::UserConfigIniFile = saved[1];
}

// An older build saves its server list in the XML configuration it was
// given: its entry for the server comes back into the host's configuration,
// saved to the host's file (the file's backup restored first), with a
// password only when it is a keyring reference.
TEST_F(VexloVersionManagerTest, AnOlderBuildsServerEntryComesBackToTheHost) {
  const std::string address = "https://127.0.0.1:8443/meet/";
  const std::vector<std::string> saved{TQ3XPathManager::ConfigDir, TQ3XPathManager::UserConfigIniFile};
  TQ3XPathManager::ConfigDir = FDir.File("config");
  TQ3XPathManager::UserConfigIniFile = FDir.File("config/config.ini");
  fs::create_directories(TQ3XPathManager::ConfigDir);
  const auto openHost = [this] {
    CreateClientConfig(MakeAs<IQ3XRetryOpenFile, TQ3XRetryOpenFile>(MakeAs<IQ3XFileSystem, TQ3XFileSystem>()),
                       FDir.File("config/Config.xml"), GetConvertDir(), CreateProxySettingsCache(),
                       MakeAs<IQ3XIniConfig, TQ3XIniConfig>(TQ3XPathManager::UserConfigIniFile,
                                                            FDir.File("config/master.ini")));
    ClientConfig()->Load();
  };
  struct TCase {
    const char *Password, *Kept;
  } cases[] = {{"wc:private-server_127.0.0.1_ann", "wc:private-server_127.0.0.1_ann"}, {"hunter2", ""}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Password);
    openHost();
    {
      ClientConfig()->GetRSServers()->Add()->SetAddress("other.example");
      ClientConfig()->TrySave();
      // The build's own file: the server's entry with a login and a
      // password.
      auto theirs = Make<TQ3XClientConfig>(
          MakeAs<IQ3XRetryOpenFile, TQ3XRetryOpenFile>(MakeAs<IQ3XFileSystem, TQ3XFileSystem>()),
          FDir.File("theirs.xml"), GetConvertDir(), CreateProxySettingsCache(), false);
      TQ3XRSServer* entry = theirs->GetRSServers()->Add();
      entry->SetAddress(address);
      entry->SetLogin("ann@vexlo.invalid");
      entry->SetPassword(TQ3XSecureString(c.Password));
      theirs->SaveConfigXmlAs(FDir.File("theirs.xml"));
    }
    setenv("VEXLO_LEGACY_MARK", FDir.File("survived").c_str(), 1);
    setenv("VEXLO_LEGACY_XML", FDir.File("theirs.xml").c_str(), 1);
    const IInterfacePtr result = Connect("17.0.3", address);
    unsetenv("VEXLO_LEGACY_MARK");
    unsetenv("VEXLO_LEGACY_XML");
    EXPECT_TRUE(Disconnected(result)) << ErrorText(result);
    EXPECT_FALSE(fs::exists(Versions() / "17.0.3/config.xml"));
    EXPECT_FALSE(fs::exists(TQ3XPathManager::UserConfigIniFile + ".qvm2"));
    // From the host's files, read anew.
    ClearClientConfig();
    openHost();
    TQ3XRSServer* entry = ClientConfig()->GetRSServers()->GetRSServerByAddress(address);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Login(), "ann@vexlo.invalid");
    EXPECT_EQ(std::string(entry->Password()), c.Kept);
    EXPECT_NE(ClientConfig()->GetRSServers()->GetRSServerByAddress("other.example"), nullptr);
    ClearClientConfig();
    fs::remove_all(FDir.Path() / "config");
    fs::create_directories(TQ3XPathManager::ConfigDir);
  }
  TQ3XPathManager::ConfigDir = saved[0];
  TQ3XPathManager::UserConfigIniFile = saved[1];
}

// With automatic updates, a server's newer build is installed in place of
// the running one: the installation folder becomes the old one, the build's
// program takes the running program's name and is started with the link
// alone; the next program start deletes the old folder five seconds later.
// An installation folder that cannot be renamed ends with its error.
TEST_F(VexloVersionManagerTest, AnAutomaticUpdateInstallsTheBuildOverTheRunningOne) {
  std::error_code ec;
  const std::string self = fs::read_symlink("/proc/self/exe", ec).filename().string();
  const fs::path install = FDir.Path() / "install";
  const fs::path old = FDir.Path() / "install.old";
  FDir.Write("install/Res/kept.txt", "old");

  const IInterfacePtr result = Connect("17.1.12", "https://127.0.0.1:8443/meet/", "", 0, true);
  Ptr<ISubProcessStopped> stopped = Query<ISubProcessStopped>(result);
  ASSERT_TRUE(stopped) << ErrorText(result);
  EXPECT_EQ(stopped->GetExitReason(), TExitReason::Quit);
  EXPECT_EQ(test::ReadWholeFile((old / "Res/kept.txt").string()), "old");
  EXPECT_EQ(test::ReadWholeFile((install / self).string()), StubProgram());
  EXPECT_FALSE(fs::exists(install / "Q3XClient"));
  // The installed program runs with the link only.
  ASSERT_TRUE(WaitPumping([&] { return fs::exists(install / "argv.log"); }, 60000));
  ASSERT_TRUE(WaitPumping(
      [&] { return test::ReadWholeFile((install / "argv.log").string()).ends_with("\n"); }, 60000));
  EXPECT_EQ(test::ReadWholeFile((install / "argv.log").string()),
            (install / self).string() + "\nq3x://127.0.0.1:8443/meet/\n");

  // The program start's clean-up waits five seconds (on the simulated
  // clock), then deletes the old folder.
  {
    test::TSimulatedTime time;
    VexloVersionManager::CleanOldInstallAtStart();
    // The timer starts from the main thread's queue.
    ProcessMainThreadQueue();
    time->Advance(4999);
    ProcessMainThreadQueue();
    EXPECT_TRUE(fs::exists(old));
    time->Advance(1);
    EXPECT_TRUE(WaitPumping([&] { return !fs::exists(old); }, 60000));
    EXPECT_TRUE(fs::exists(install / self));
  }

  TQ3XPathManager::ProgramFullDir = FDir.File("missing");
  const IInterfacePtr failed = Connect("17.1.12", "https://127.0.0.1:8443/meet/", "", 0, true);
  EXPECT_EQ(ErrorText(failed), "Rename of " + FDir.File("missing") + " failed");
}

}  // namespace q3x::vexlo_version_manager_test
