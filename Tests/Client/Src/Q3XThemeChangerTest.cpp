// The theme changer against nginx on loopback, with archives and a signing
// key made at test time: the verified archive stored, unpacked, built and
// applied; the cached archive answered at once; the refusals (signature,
// size, key, hostile members, server names); the debug, local and default
// themes; the listeners in order and the video-presence colour reset.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Client/Src/impl/Q3XThemeArchive.h"
#include "Client/Src/impl/Q3XThemeChangerImpl.h"
#include "Client/Src/impl/Q3XThemeMakerImpl.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XPath.h"
#include "Security/impl/Q3XDigestVerifyImpl.h"
#include "Support/Q3XFixedProxyRetriever.h"
#include "Support/Q3XProxyPeers.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XThemeArchiveMaker.h"
#include "UI/Q3XVideoPresenceColor.h"

namespace q3x {
namespace {

namespace fs = std::filesystem;
using S = Q3XThemeChangeStatus;

// Keeps each status in order of arrival. An empty vector means that no answer has come, which the
// tests use both to wait for an answer and to prove that a caller got none.
class TThemeStatusRecorder : public TInterfacedObject, public IQ3XThemeChangerCallback {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XThemeChangerCallback)
  void OnThemeChanged(Q3XThemeChangeStatus AStatus) override { Statuses.push_back(AStatus); }
  std::vector<Q3XThemeChangeStatus> Statuses;
};

// Listeners of one test share its vector, so the vector shows the order in which they were told.
// Both the vector and the sender are held by reference: no theme may be applied through a
// registered listener once the test's locals are gone.
class TThemeOrderListener : public TInterfacedObject, public IQ3XThemeChangerListener {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XThemeChangerListener)
  TThemeOrderListener(std::string AName, std::vector<std::string>& AOrder, IInterfacePtr& ASender)
      : FName(std::move(AName)), FOrder(AOrder), FSender(ASender) {}
  void ThemeChanged(const IInterfacePtr& ASender) override {
    FOrder.push_back(FName);
    FSender = ASender;
  }

 private:
  std::string FName;
  std::vector<std::string>& FOrder;
  IInterfacePtr& FSender;
};

class TThemeRetrieverFactory : public TInterfacedObject, public IQ3XProxySettingsRetrieverFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XProxySettingsRetrieverFactory)
  Ptr<IQ3XProxySettingsRetriever> CreateProxySettingsRetriever() override {
    return MakeAs<IQ3XProxySettingsRetriever, test::TFixedProxyRetriever>();
  }
};

// APrimary comes without its "#", which is added here. The secondary colour is the same in every
// theme, so themes made here differ in the primary alone.
std::string ThemeTokens(const std::string& APrimary) {
  return "{\"primary\": \"#" + APrimary + "\", \"secondary\": \"#112233\"}";
}

// The colour of the style's link brush, which the template takes from the
// tokens' primary colour.
std::string LinkBrush() {
  // The brush may be absent, and "none" then makes a comparison fail with a readable text. The
  // mask drops the alpha byte: 0xFFC01020 becomes "C01020".
  const auto c = ui::StyleBook::activeStyle().brush("link_linkbrush");
  if (!c) return "none";
  char text[16];
  snprintf(text, sizeof text, "%06X", static_cast<unsigned>(*c) & 0xFFFFFF);
  return text;
}

// The theme paths and the active style are process-wide, so each test saves and replaces them in
// SetUp and puts them back in TearDown. Tests work with a real nginx, a real verifier and a
// changer of their own.
class ThemeChangerTest : public testing::Test {
 protected:
  void SetUp() override {
    // Saved before anything is changed, and first of all, because TearDown runs even after a
    // failed assertion in SetUp and indexes this list. The order must match the indices 0 to 4
    // used there.
    FSaved = {TQ3XPathManager::ThemesDir, TQ3XPathManager::CAPubKeyFile, TQ3XPathManager::StyleFile,
              TQ3XPathManager::LogoFile, TQ3XPathManager::DefaultStyleFile};
    TQ3XPathManager::SetDefaultTheme();
    // Only the path is set; the directory is not created. RefusedLoadsAndServerNames relies on
    // this when it checks that refused server names leave no themes directory.
    TQ3XPathManager::ThemesDir = FHome.File("themes");
    TQ3XPathManager::CAPubKeyFile = FHome.File("capubkey.pem");
    FHome.Write("capubkey.pem", Key().PublicPem());
    fs::create_directories(FServed.Path());
    // /t/name maps to the file of that name in FServed. /slow.zip is an exact match held to 8 KiB
    // a second, so that a download can be caught while it is still running.
    const std::string locations = "  location /t/ { alias " + FServed.Path().string() +
                                  "/; }\n"
                                  "  location = /slow.zip { alias " +
                                  FServed.File("slow.zip") + "; limit_rate 8k; }\n";
    FNginx = std::make_unique<test::TNginxPeer>("", "", locations);
    ASSERT_TRUE(FNginx->Ok());
    ui::StyleBook book;
    ASSERT_TRUE(book.loadFromFile(TQ3XPathManager::DefaultStyleFile));
    ui::StyleBook::switchTo(book);
    // Read after the default style has become the active one; tests compare with it to tell that
    // no theme was applied or that the default came back.
    FDefaultLink = LinkBrush();
    FChanger = Make<TQ3XThemeChanger>(MakeAs<IQ3XDigestVerify, TQ3XDigestVerify>(),
                                      MakeAs<IQ3XProxySettingsRetrieverFactory, TThemeRetrieverFactory>());
  }
  void TearDown() override {
    // Let go before the paths and the style are restored, while they still point at the test's own
    // directories.
    FChanger = nullptr;
    // The loaded themes became the process's active style: the default goes
    // back for the controls of the tests that follow.
    ui::StyleBook book;
    book.loadFromText(ui::DefaultStyleText());
    ui::StyleBook::switchTo(book);
    // The indices follow the order of the list filled in SetUp.
    TQ3XPathManager::ThemesDir = FSaved[0];
    TQ3XPathManager::CAPubKeyFile = FSaved[1];
    TQ3XPathManager::StyleFile = FSaved[2];
    TQ3XPathManager::LogoFile = FSaved[3];
    TQ3XPathManager::DefaultStyleFile = FSaved[4];
  }
  // Made on first use and shared by all the tests of the process, so the public key SetUp writes
  // and the signatures made by Serve belong to one pair.
  static const test::TThemeSigningKey& Key() {
    static const test::TThemeSigningKey key;
    return key;
  }
  // Serves the archive of AMembers as AName; answers its signature.
  std::string Serve(const std::string& AName, const std::vector<test::TZipMember>& AMembers) {
    // An earlier archive of the same name is overwritten. The signature is made over the bytes
    // read back from the file, the same bytes nginx serves.
    test::WriteZip(FServed.File(AName), AMembers);
    return Key().Sign(test::ReadWholeFile(FServed.File(AName)));
  }
  std::string Url(const std::string& AName) const {
    return "http://127.0.0.1:" + std::to_string(FNginx->HttpPort()) + "/t/" + AName;
  }
  // Loads and waits for the answer; AInside tells whether it came before
  // LoadRemoteTheme returned.
  S Load(const std::string& AName, const std::string& ASignature, bool* AInside = nullptr,
         const std::string& AServer = "localhost") {
    auto recorder = Make<TThemeStatusRecorder>();
    FChanger->LoadRemoteTheme(AServer, Url(AName), ASignature, Ptr<IQ3XThemeChangerCallback>(recorder));
    // Has to be read before the wait: afterwards an answer that came later would look the same as
    // one given inside the call.
    if (AInside) *AInside = !recorder->Statuses.empty();
    // A timeout is recorded as a failure of its own, so a case that expects tcsUnknownFailed
    // cannot pass merely because that is also the value returned when no answer came.
    EXPECT_TRUE(WaitPumping([&] { return !recorder->Statuses.empty(); }, 30000)) << AName;
    return recorder->Statuses.empty() ? S::tcsUnknownFailed : recorder->Statuses.front();
  }
  // The folder is named after the server name given to LoadRemoteTheme, "localhost" by default,
  // and not after the host in the address, which is 127.0.0.1.
  std::string Folder() const { return TQ3XPathManager::ThemesDir + "/localhost"; }
  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    std::error_code ec;
    // The error code keeps a missing folder from throwing: the list is then empty. Subdirectories
    // are listed as entries too, by their path relative to the folder.
    for (fs::recursive_directory_iterator it(Folder(), ec), end; !ec && it != end; it.increment(ec))
      names.push_back(fs::relative(it->path(), Folder()).string());
    // Directory iteration has no defined order, so the names are sorted; expected lists must be
    // written in byte order, upper case before lower case.
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string StylePath() const { return Folder() + "/" + TQ3XThemeChanger::StyleFileName(); }

  // Members are destroyed in reverse order, so the directories declared here outlive the server
  // that reads from them and the changer that writes to them.
  test::TTempDir FHome, FServed;
  std::unique_ptr<test::TNginxPeer> FNginx;
  Ptr<TQ3XThemeChanger> FChanger;
  std::vector<std::string> FSaved;
  std::string FDefaultLink;
};

// The logo and the watermark are plain text instead of image data; loads of such archives are
// still expected to answer tcsOK. The name of the tokens file can be chosen because it decides
// which of several is used.
std::vector<test::TZipMember> GoodTheme(const std::string& APrimary, bool AWatermark = true,
                                        const std::string& ATokensName = "tokens.json") {
  std::vector<test::TZipMember> members = {{ATokensName, ThemeTokens(APrimary)}, {"logo.png", "logo-bytes"}};
  if (AWatermark) members.push_back({"watermark.png", "watermark-bytes"});
  return members;
}

TEST_F(ThemeChangerTest, AVerifiedArchiveIsStoredBuiltAppliedAndThenServedFromTheCache) {
  test::TLogCapture log;
  std::vector<std::string> order;
  IInterfacePtr sender;
  auto a = Make<TThemeOrderListener>("a", order, sender);
  auto b = Make<TThemeOrderListener>("b", order, sender);
  FChanger->AddListener(Ptr<IQ3XThemeChangerListener>(a));
  FChanger->AddListener(Ptr<IQ3XThemeChangerListener>(b));
  // Added a second time on purpose: the expected order below has "a" only once, so a duplicate
  // must not be told twice.
  FChanger->AddListener(Ptr<IQ3XThemeChangerListener>(a));
  // Set to a value other than the expected one, so that the check below sees a real change.
  SetVideoPresenceColor("$FF000000");

  const std::string signature = Serve("theme.zip", GoodTheme("C01020"));
  // Starts as the opposite of what is expected, so the check also proves that Load wrote it.
  bool inside = true;
  ASSERT_EQ(Load("theme.zip", signature, &inside), S::tcsOK);
  EXPECT_FALSE(inside);
  EXPECT_EQ(test::ReadWholeFile(Folder() + "/theme.zip"), test::ReadWholeFile(FServed.File("theme.zip")));
  EXPECT_TRUE(fs::exists(StylePath()));
  EXPECT_TRUE(TQ3XThemeChanger::StyleFileName().starts_with("Vexlo" + GetProgramVersion().ToString(false)));
  EXPECT_EQ(TQ3XPathManager::StyleFile, StylePath());
  EXPECT_EQ(TQ3XPathManager::LogoFile, Folder() + "/logo.png");
  EXPECT_EQ(LinkBrush(), "C01020");
  EXPECT_TRUE(FChanger->WatermarkPresent());
  EXPECT_EQ(FChanger->WatermarkFilePath(), Folder() + "/watermark.png");
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
  // The two pointers have different interface types, so the objects are compared by identity and
  // not by pointer value.
  EXPECT_EQ(Identity(sender), Identity(Ptr<IQ3XThemeChanger>(FChanger)));
  // The same value is expected after themes with the primaries C01020, 445566 and 778899, so it
  // does not depend on the primary colour.
  EXPECT_EQ(GetVideoPresenceColor(), "$FF142335");

  // The same server again: nothing is fetched, the answer comes at once.
  const size_t requests = FNginx->AccessLog().size();
  order.clear();
  ASSERT_EQ(Load("theme.zip", signature, &inside), S::tcsOK);
  EXPECT_TRUE(inside);
  // An unchanged access log proves that the second load sent no request; the listeners are told
  // again all the same.
  EXPECT_EQ(FNginx->AccessLog().size(), requests);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));

  // A new program version's style is missing: the archive is fetched again.
  fs::remove(StylePath());
  // The stored archive and its signature are still good here; the missing style alone is enough to
  // cause a new download.
  ASSERT_EQ(Load("theme.zip", signature, &inside), S::tcsOK);
  EXPECT_FALSE(inside);
  EXPECT_TRUE(fs::exists(StylePath()));
  EXPECT_GT(FNginx->AccessLog().size(), requests);

  const std::vector<std::string> texts = log->Texts();
  for (const char* expected :
       {"Try download custom style: ", "Load existing style: ", "] Unziping \"",
        "] loading style and logo from zip file successfully", "OnThemeChanged called with status 0"}) {
    // Searched as parts of the lines, because the full texts also hold parts that vary.
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const std::string& t) {
      return t.find(expected) != std::string::npos;
    })) << expected;
  }
}

// Each case after a first good archive: the answer, and whether the cached
// archive and the applied theme stayed as they were.
TEST_F(ThemeChangerTest, RefusedArchivesKeepTheCachedOneAndTheAppliedTheme) {
  const std::string good = Serve("theme.zip", GoodTheme("C01020"));
  ASSERT_EQ(Load("theme.zip", good), S::tcsOK);
  const std::string cached = test::ReadWholeFile(Folder() + "/theme.zip");

  // Archives of exactly the limit and one byte more, made by padding one
  // stored member.
  auto sized = [&](const std::string& AName, size_t ASize) {
    std::vector<test::TZipMember> members = GoodTheme("0A0B0C");
    // The padding member starts empty so that the first writing measures the overhead, its own
    // headers included. It is stored uncompressed, so each byte added to it makes the archive one
    // byte longer.
    members.push_back({"pad.bin", "", 0, true});
    test::WriteZip(FServed.File(AName), members);
    const size_t overhead = fs::file_size(FServed.File(AName));
    // ASize must not be below the overhead, or the unsigned subtraction wraps round to a huge
    // length.
    members.back().Data.assign(ASize - overhead, 'p');
    test::WriteZip(FServed.File(AName), members);
    EXPECT_EQ(fs::file_size(FServed.File(AName)), ASize);
    return Key().Sign(test::ReadWholeFile(FServed.File(AName)));
  };
  // 10 MiB is 10485760 bytes, so this is one byte more. Its signature is genuine, which leaves the
  // size as the only ground for refusal, although the answer is tcsSignatureFailed.
  const std::string over = sized("over.zip", 10485761);
  const std::string other = Serve("other.zip", GoodTheme("0D0E0F"));

  // The wrong signature is a real one by the right key, but over other bytes. The last case names
  // a file that was never written to the served directory, so nginx has nothing to send.
  struct TCase {
    const char* Name;
    std::string Archive, Signature;
    S Expected;
  } cases[] = {
      {"wrong signature", "other.zip", Key().Sign("other bytes"), S::tcsSignatureFailed},
      {"empty signature", "other.zip", "", S::tcsSignatureFailed},
      {"not Base64", "other.zip", "%%%", S::tcsSignatureFailed},
      {"one byte past the limit", "over.zip", over, S::tcsSignatureFailed},
      {"missing", "absent.zip", other, S::tcsDownloadFailed},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Load(c.Archive, c.Signature), c.Expected);
    // The whole contents are compared: a refused download must not overwrite the stored archive,
    // nor change the style worn.
    EXPECT_EQ(test::ReadWholeFile(Folder() + "/theme.zip"), cached);
    EXPECT_EQ(LinkBrush(), "C01020");
  }
  // After a failed download the next load downloads.
  EXPECT_EQ(Load("other.zip", other), S::tcsOK);
  EXPECT_EQ(LinkBrush(), "0D0E0F");
  // Exactly the limit passes.
  EXPECT_EQ(Load("exact.zip", sized("exact.zip", 10485760)), S::tcsOK);
  // Only archives made by the sizing helper carry this colour, so it shows that the one at the
  // limit was applied and not an earlier theme.
  EXPECT_EQ(LinkBrush(), "0A0B0C");

  // Without the key file every archive fails, the cached one too.
  fs::remove(TQ3XPathManager::CAPubKeyFile);
  // Begun only now, so that the lines captured belong to the load without a key. That this load
  // fails after earlier ones passed shows that the key file is needed at each load, not just at
  // the first.
  test::TLogCapture log;
  EXPECT_EQ(Load("other.zip", other), S::tcsSignatureFailed);
  const std::vector<std::string> texts = log->Texts();
  EXPECT_NE(
      std::find(texts.begin(), texts.end(),
                "TQ3XThemeChanger.CheckFileSignature: CA not found in: " + TQ3XPathManager::CAPubKeyFile),
      texts.end());
}

TEST_F(ThemeChangerTest, HostileMembersFailTheUnpackAndLeaveNothing) {
  // A file beside the themes directory. Counted from themes/localhost, "../../evil" leads exactly
  // here, and so does "a/../../../evil", whose first step up only cancels "a".
  const std::string outside = FHome.File("evil");
  // The tokens file comes first in each archive, so a member that is fine precedes the hostile
  // one. The 51 MiB of zeros compress to far less than the 10 MiB archive limit, so that case gets
  // past the size check and fails only when it is inflated.
  std::vector<std::pair<const char*, std::vector<test::TZipMember>>> cases = {
      {"parent", {{"tokens.json", ThemeTokens("111111")}, {"../../evil", "x"}}},
      {"deep parent", {{"tokens.json", ThemeTokens("111111")}, {"a/../../../evil", "x"}}},
      {"absolute", {{"tokens.json", ThemeTokens("111111")}, {outside, "x"}}},
      {"link", {{"tokens.json", ThemeTokens("111111")}, {"logo.png", outside, S_IFLNK | 0777}}},
      {"device", {{"tokens.json", ThemeTokens("111111")}, {"fifo", "", S_IFIFO | 0644}}},
      {"inflates past 50 MiB",
       {{"tokens.json", ThemeTokens("111111")}, {"big.bin", std::string(51 << 20, '\0')}}},
  };
  std::vector<test::TZipMember> many = {{"tokens.json", ThemeTokens("111111")}};
  // With the tokens file these make 1001 members.
  for (int i = 0; i < 1000; ++i) many.push_back({"m" + std::to_string(i), ""});
  cases.push_back({"1001 members", many});

  for (auto& [name, members] : cases) {
    SCOPED_TRACE(name);
    const std::string signature = Serve("hostile.zip", members);
    // Each signature is genuine, so the refusal comes from the unpacking, and it is answered as a
    // failed download and not as a failed signature.
    EXPECT_EQ(Load("hostile.zip", signature), S::tcsDownloadFailed);
    EXPECT_FALSE(fs::exists(outside));
    // Where "../../evil" would land if the unpacking took place one folder deeper than
    // themes/localhost.
    EXPECT_FALSE(fs::exists(FHome.File("themes/evil")));
    // The downloaded archive stays, but nothing taken out of it does, not even the harmless tokens
    // file.
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"theme.zip"}));
    EXPECT_EQ(LinkBrush(), FDefaultLink);
  }
  // Exactly 1000 members pass.
  many.pop_back();
  // This archive has no logo and no watermark, so it also shows that a tokens file alone makes a
  // theme.
  EXPECT_EQ(Load("many.zip", Serve("many.zip", many)), S::tcsOK);
}

TEST_F(ThemeChangerTest, ANewArchiveReplacesEverythingAnEarlierOneLeft) {
  // The earlier archive's tokens file sorts after the new one's.
  ASSERT_EQ(Load("old.zip", Serve("old.zip", GoodTheme("AA0000", true, "zz-old.json"))), S::tcsOK);
  EXPECT_TRUE(FChanger->WatermarkPresent());
  ASSERT_EQ(Load("new.zip", Serve("new.zip", GoodTheme("00BB00", false, "b.json"))), S::tcsOK);
  // The last tokens file by name wins, so a zz-old.json left behind would have beaten b.json and
  // kept AA0000.
  EXPECT_EQ(LinkBrush(), "00BB00");
  EXPECT_FALSE(FChanger->WatermarkPresent());
  // The archive was served as new.zip but is stored as theme.zip, whatever its name in the
  // address. The watermark and tokens file of the earlier theme are gone.
  EXPECT_EQ(FolderEntries(),
            (std::vector<std::string>{TQ3XThemeChanger::StyleFileName(), "b.json", "logo.png", "theme.zip"}));
  // Several tokens files in one archive: the last by name.
  ASSERT_EQ(Load("two.zip",
                 Serve("two.zip", {{"b.json", ThemeTokens("0000CC")}, {"a.json", ThemeTokens("DD0000")}})),
            S::tcsOK);
  // b.json is written first in the archive and a.json last, so the result shows that the name
  // decides and not the position.
  EXPECT_EQ(LinkBrush(), "0000CC");
}

TEST_F(ThemeChangerTest, RefusedLoadsAndServerNames) {
  // A load while one waits: the waiting one is answered as failed, the
  // refused one not at all.
  std::vector<test::TZipMember> slow = GoodTheme("123456");
  // Stored uncompressed, 400000 bytes at 8 KiB a second take about 49 seconds, so the download is
  // still running throughout the steps below.
  slow.push_back({"pad.bin", std::string(400000, 'p'), 0, true});
  test::WriteZip(FServed.File("slow.zip"), slow);
  const std::string signature = Key().Sign(test::ReadWholeFile(FServed.File("slow.zip")));
  auto first = Make<TThemeStatusRecorder>();
  auto second = Make<TThemeStatusRecorder>();
  const std::string slowUrl = "http://127.0.0.1:" + std::to_string(FNginx->HttpPort()) + "/slow.zip";
  FChanger->LoadRemoteTheme("localhost", slowUrl, signature, Ptr<IQ3XThemeChangerCallback>(first));
  EXPECT_TRUE(first->Statuses.empty());
  FChanger->LoadRemoteTheme("localhost", slowUrl, signature, Ptr<IQ3XThemeChangerCallback>(second));
  // Checked without any pumping: the waiting caller is answered inside the second call.
  EXPECT_EQ(first->Statuses, std::vector<S>{S::tcsUnknownFailed});
  EXPECT_TRUE(second->Statuses.empty());
  // An empty address is refused with nothing pending: nobody is answered.
  FChanger->LoadRemoteTheme("localhost", "", signature, Ptr<IQ3XThemeChangerCallback>(second));
  EXPECT_TRUE(second->Statuses.empty());
  // The changer goes in the middle of the download.
  FChanger = nullptr;
  // The cases below need a changer with no load pending, so that their answers come from the
  // server name alone.
  FChanger = Make<TQ3XThemeChanger>(MakeAs<IQ3XDigestVerify, TQ3XDigestVerify>(),
                                    MakeAs<IQ3XProxySettingsRetrieverFactory, TThemeRetrieverFactory>());

  const std::string good = Serve("theme.zip", GoodTheme("C01020"));
  // The archive and signature are good, so only the name can be refused. The last name needs its
  // length given: built from the bare literal it would end at the zero byte and become "a", an
  // ordinary name.
  for (const std::string server : {std::string(), std::string("."), std::string(".."), std::string("a/b"),
                                   std::string("../themes-x"), std::string("a\0b", 3)}) {
    SCOPED_TRACE(server);
    bool inside = false;
    EXPECT_EQ(Load("theme.zip", good, &inside, server), S::tcsUnknownFailed);
    EXPECT_TRUE(inside);
    // Also shows that the slow download abandoned above left no directory behind.
    EXPECT_FALSE(fs::exists(TQ3XPathManager::ThemesDir));
  }
}

TEST_F(ThemeChangerTest, DebugLocalAndDefaultThemes) {
  std::vector<std::string> order;
  IInterfacePtr sender;
  auto a = Make<TThemeOrderListener>("a", order, sender);
  FChanger->AddListener(Ptr<IQ3XThemeChangerListener>(a));

  // The debug theme: a folder filled by hand, built and applied at once.
  const std::string tsm = TQ3XPathManager::ThemesDir + "/tsm";
  fs::create_directories(tsm);
  std::ofstream(tsm + "/tokens.json") << ThemeTokens("445566");
  std::ofstream(tsm + "/watermark.png") << "w";
  // An existing style under the current name must not be reused: the debug theme is built anew
  // from its tokens, or the colour below would not be 445566.
  std::ofstream(tsm + "/" + TQ3XThemeChanger::StyleFileName()) << "stale";
  SetVideoPresenceColor("$FF000000");
  auto recorder = Make<TThemeStatusRecorder>();
  FChanger->LoadDebugTheme(Ptr<IQ3XThemeChangerCallback>(recorder));
  // Nothing is pumped before this check, so the answer must come before LoadDebugTheme returns.
  EXPECT_EQ(recorder->Statuses, std::vector<S>{S::tcsOK});
  EXPECT_EQ(LinkBrush(), "445566");
  // No logo was written to this folder: the path is set whether or not the file exists.
  EXPECT_EQ(TQ3XPathManager::LogoFile, tsm + "/logo.png");
  EXPECT_TRUE(FChanger->WatermarkPresent());
  EXPECT_EQ(GetVideoPresenceColor(), "$FF142335");

  // A local theme survives a reset; "<default>" in any case ends it.
  test::TTempDir local;
  // The style is made directly by the theme maker. A local folder is expected to hold it as plain
  // Vexlo.style, without the version that StyleFileName puts in the name.
  Make<TQ3XThemeMaker>()->Make(ThemeTokens("778899"), TQ3XPathManager::DefaultStyleFile + ".template",
                               local.File("Vexlo.style"), "1.0");
  FChanger->LoadLocalTheme(local.Path().string());
  EXPECT_EQ(LinkBrush(), "778899");
  EXPECT_EQ(TQ3XPathManager::LogoFile, local.File("logo.png"));
  // Does nothing visible while a local theme is worn, and tells no listener either: it is not
  // among the five notifications counted below.
  FChanger->ResetDefaultTheme();
  EXPECT_EQ(LinkBrush(), "778899");
  SetVideoPresenceColor("$FF000000");
  FChanger->ReloadCurrentTheme();
  EXPECT_EQ(LinkBrush(), "778899");
  EXPECT_EQ(GetVideoPresenceColor(), "$FF142335");

  // A local folder without a style keeps the style worn.
  FChanger->LoadLocalTheme(FHome.File("nothing-here"));
  // The style stays, yet the listeners are told, as the count below includes this load.
  EXPECT_EQ(LinkBrush(), "778899");

  FChanger->LoadLocalTheme("<default>");
  EXPECT_EQ(LinkBrush(), FDefaultLink);
  EXPECT_EQ(TQ3XPathManager::StyleFile, TQ3XPathManager::DefaultStyleFile);
  EXPECT_EQ(FChanger->WatermarkFilePath(), "");
  EXPECT_FALSE(FChanger->WatermarkPresent());
  // Debug, local, reload, the local folder without a style, the default.
  EXPECT_EQ(order.size(), 5u);

  // Removed and released listeners are told nothing.
  order.clear();
  FChanger->RemoveListener(Ptr<IQ3XThemeChangerListener>(a));
  FChanger->ReloadCurrentTheme();
  // Added again so that ReleaseListeners has a listener to drop.
  FChanger->AddListener(Ptr<IQ3XThemeChangerListener>(a));
  FChanger->ReleaseListeners();
  FChanger->ReloadCurrentTheme();
  EXPECT_TRUE(order.empty());
}

// An empty result means refusal. Single dots and doubled slashes are dropped and a directory keeps
// its trailing slash. A ".." part is refused even where the path would stay inside, as in
// "a/../b", and a name with nothing left, such as "./", is refused too. A backslash is an ordinary
// character, not a separator.
TEST(ThemeArchiveTest, MemberNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"logo.png", "logo.png"},
      {"./logo.png", "logo.png"},
      {"a//b/./c", "a/b/c"},
      {"dir/", "dir/"},
      {"a\\..\\b", "a\\..\\b"},
      {"..", ""},
      {"../x", ""},
      {"a/../b", ""},
      {"/x", ""},
      {"", ""},
      {"./", ""},
      {"a/..", ""},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(SafeThemeMemberPath(name), expected) << name;
  // Kept out of the table because a plain C string would end at the zero byte and test "a"
  // instead.
  EXPECT_EQ(SafeThemeMemberPath(std::string("a\0b", 3)), "");
}

TEST(ThemeArchiveTest, DamagedArchivesLeaveNothing) {
  test::TTempDir dir;
  fs::create_directories(dir.File("out"));
  // f.txt is stored uncompressed, so its run of 5000 letters can be found in the archive's bytes
  // below.
  test::WriteZip(dir.File("good.zip"),
                 {{"d/", ""}, {"d/e.txt", "eee"}, {"f.txt", std::string(5000, 'f'), 0, true}});
  std::string error;
  ASSERT_TRUE(UnpackThemeArchive(dir.File("good.zip"), dir.File("out"), "theme.zip", error)) << error;
  EXPECT_EQ(test::ReadWholeFile(dir.File("out/d/e.txt")), "eee");

  // A flipped byte in a member's data fails its CRC.
  std::string bytes = test::ReadWholeFile(dir.File("good.zip"));
  // Fifty bytes into the run, well inside the data, so the headers stay intact and only the
  // contents change: 'f' (0x66) becomes '3' (0x33).
  const size_t at = bytes.find(std::string(100, 'f')) + 50;
  bytes[at] = static_cast<char>(bytes[at] ^ 0x55);
  std::ofstream(dir.File("bad.zip"), std::ios::binary) << bytes;
  EXPECT_FALSE(UnpackThemeArchive(dir.File("bad.zip"), dir.File("out"), "theme.zip", error));
  // The folder still held the files of the good archive, so a failed unpack clears those as well
  // as its own.
  EXPECT_TRUE(fs::is_empty(dir.File("out")));
  // Begins with the signature of a zip member's header, but no central directory follows, so the
  // first four bytes alone do not make it an archive. The temporary stream is closed at the end of
  // the statement, before the file is read.
  std::ofstream(dir.File("junk.zip"), std::ios::binary) << "PK\x03\x04 junk";
  EXPECT_FALSE(UnpackThemeArchive(dir.File("junk.zip"), dir.File("out"), "theme.zip", error));
  EXPECT_EQ(error, "not a zip archive");
}

}  // namespace
}  // namespace q3x
