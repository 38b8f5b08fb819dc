// The file dialog's cloud back end through the real asynchronous service,
// REST client and TLS against the cloud storage's stand-in: the headers,
// paths, query and share body it sends, the top level without its recycle
// bin, a folder's first 300 entries, a refused listing logged with its
// status, a token without an https address refused, and no token in any
// log line.
#include <gtest/gtest.h>

#include <optional>

#include "Client/Src/UI/Scene/CustomFileDialog/Q3XCustomFileDialogNimbrel.h"
#include "Fixtures/Q3XNimbrelFixture.h"
#include "Packages/Network/Core/Q3XProxySettingsCache.h"
#include "Packages/Network/Core/Q3XProxySettingsRetriever.h"
#include "Packages/Network/Security/Q3XSecurePasswordStore.h"
#include "Packages/Utils/Q3XAsyncCallManager.h"
#include "Packages/Utils/Q3XDateUtils.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Support/Q3XLoopbackTlsCA.h"
#include "Support/Q3XTestLogHook.h"
#include "WebServices/Async/Q3XAsyncTestSupport.h"
#include "WebServices/Async/impl/Q3XAsyncNimbrelServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"
#include "WebServices/Async/impl/Q3XAsyncWebServiceManagerHelperImpl.h"
#include "WebServices/Q3XWebServiceErrorFactoryImpl.h"
#include "WebServices/impl/Q3XWebServiceFactoryHelperImpl.h"
#include "WebServices/impl/Q3XWebServiceFactoryImpl.h"
#include "WebServices/impl/RESTQCLImpl.h"

namespace q3x::custom_file_dialog_nimbrel_test {

using async_test::PumpUntil;
using test::TNimbrelEntry;

// Given both to the server fixture and to the dialog's token, then searched for in the captured
// log lines, so it must be a text that no ordinary message contains.
constexpr const char* kToken = "tok-secret-4711";

// Answered is kept apart from the lists because three empty lists are a valid answer, for example
// after a refused listing.
struct TListing {
  bool Answered = false;
  IInterfacePtr Sender;
  TQ3XCustomFileDialogItems Shortcuts, Folders, Files;
};

// Each test gets its own server, service, thread pool and operation list; only the certificate
// authority is shared. Calls start on the test's thread, and the test pumps until the answer
// arrives.
class CustomFileDialogNimbrel : public testing::Test {
 protected:
  // Made once for the suite and reused: each SetUp only takes the chain and the leaf's key file
  // from it.
  static void SetUpTestSuite() { Tls = new test::TLoopbackTlsCA("Vexlo Cloud Dialog Test", "clouddialog"); }
  static void TearDownTestSuite() {
    delete Tls;
    Tls = nullptr;
  }
  void SetUp() override {
    // A failed ASSERT here skips the test body, but TearDown still runs, so TearDown has to cope
    // with a Cloud that was never filled.
    ASSERT_TRUE(Strings.DataModuleCreate());
    SetLanguage(wlEn);
    ASSERT_TRUE(Tls->CA.Ok());
    // Needs the authority checked just above, since the server starts from its chain and key file.
    // The token and client id must equal those that Token() puts into the dialog's token.
    Cloud.emplace(Tls->Chain, Tls->Leaf.KeyFile, kToken, "cid-7");
    const auto helper = MakeAs<IQ3XAsyncWebServiceManagerHelper, TQ3XAsyncWebServiceManagerHelperImpl>(
        MakeAs<IQ3XWebServiceErrorFactory, TQ3XWebServiceErrorFactoryImpl>(),
        MakeAs<IQ3XWebServiceFactory, TQ3XNimbrelWebServiceFactoryImpl>(FactoryHelper, Retrievers), Cache,
        GetMainAsyncCallSender());
    // The service and the factory for its operations share one helper, and the operations run on
    // Pool.
    Service = MakeAs<IQ3XAsyncNimbrelService, TQ3XAsyncNimbrelService>(
        helper, MakeAs<IQ3XAsyncServiceOperationFactory, TQ3XAsyncServiceOperationFactory>(helper, Pool));
  }
  void TearDown() override {
    // Pending operations are unlinked first and then the pool is ended, so no worker is still
    // talking to the server when Cloud is destroyed.
    Operations->Unlink();
    TerminateThreadPool(Pool);
    Cloud.reset();
  }
  // Only the address varies between tests; the token text and client id stay valid, so a refusal
  // can only come from ABaseUrl.
  Ptr<rest::IFileSharingTokenDto> Token(const std::string& ABaseUrl) {
    const auto token = Make<rest::TFileSharingTokenDto>();
    token->Settoken(kToken);
    token->SetclientId("cid-7");
    token->SetbaseUrl(ABaseUrl);
    return Ptr<rest::IFileSharingTokenDto>(token);
  }
  // Every dialog made in a test shares the fixture's Service and Operations, so the one Unlink in
  // TearDown covers them all.
  Ptr<TQ3XCustomFileDialogNimbrel> Dialog(const std::string& ABaseUrl) {
    return Make<TQ3XCustomFileDialogNimbrel>(Token(ABaseUrl), Service, Operations);
  }
  // Lists AItem (the top with nil) and waits for the answer.
  TListing List(const Ptr<TQ3XCustomFileDialogNimbrel>& ADialog, const Ptr<IQ3XCustomFileDialogItem>& AItem) {
    // Shared with the callback instead of captured by reference: if the wait times out, a late
    // answer still writes into live memory. The caller then gets a listing whose Answered is
    // false.
    auto out = std::make_shared<TListing>();
    ADialog->GetItems(AItem, [out](const IInterfacePtr& S, const TQ3XCustomFileDialogItems& A,
                                   const TQ3XCustomFileDialogItems& B, const TQ3XCustomFileDialogItems& C) {
      *out = {true, S, A, B, C};
    });
    EXPECT_TRUE(PumpUntil([&] { return out->Answered; }));
    return *out;
  }
  // Keeps the order of the items, so comparing the names also checks the sorting.
  static std::vector<std::string> Names(const TQ3XCustomFileDialogItems& AItems) {
    std::vector<std::string> out;
    for (const auto& i : AItems) out.push_back(i->getName());
    return out;
  }

  static inline test::TLoopbackTlsCA* Tls = nullptr;
  TStringsModule Strings;
  std::optional<test::TNimbrelFixture> Cloud;
  Ptr<IQ3XThreadPool> Pool = MakeAs<IQ3XThreadPool, TQ3XThreadPool>(2, "CloudDialogTest");
  Ptr<IQ3XProxySettingsCache> Cache = CreateProxySettingsCache();
  // Uses Cache, which must therefore stay declared above it, as members are initialized in
  // declaration order.
  Ptr<IQ3XProxySettingsRetrieverFactory> Retrievers =
      CreateProxySettingsRetrieverFactory(CreateProxySettings(nullptr, CreateSecurePasswordStore()), Cache);
  Ptr<IQ3XWebServiceFactoryHelper> FactoryHelper =
      MakeAs<IQ3XWebServiceFactoryHelper, TQ3XWebServiceFactoryHelperImpl>();
  Ptr<IQ3XAsyncNimbrelService> Service;
  Ptr<IQ3XAsyncServiceOperationList> Operations =
      MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>();
};

TEST_F(CustomFileDialogNimbrel, ListsTheTopWithoutItsBinThenAFoldersFirstPage) {
  test::TLogCapture log;
  // "BIN" and "bin" differ only in case. Just the upper-case one is dropped from the top level, so
  // the filter compares exactly.
  Cloud->SetRoot({{"b1", "BIN", true},
                  {"b2", "bin", true},
                  {"d1", "Docs", true},
                  {"f1", "notes.txt", false, 1234, "2026-03-09T10:11:12Z"}});
  std::vector<TNimbrelEntry> children;
  // Names run backwards, from c449 at i = 0 to c000 at i = 449, so a page in the order of
  // insertion would fail the checks. Every fiftieth entry is a folder, which puts both kinds into
  // the page.
  for (int i = 0; i < 450; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "c%03d", 449 - i);
    children.push_back({"id" + std::to_string(i), name, i % 50 == 0, 10});
  }
  // With this entry the folder has 451 children. By name it comes first, so the first 300 are
  // "BIN" and c000 to c298.
  children.push_back({"bx", "BIN", true});
  Cloud->SetChildren("d1", children);
  const auto dialog = Dialog(Cloud->BaseUrl());

  const TListing top = List(dialog, nullptr);
  // The callback's first argument is the item that was asked for, so it is nil for the top level.
  EXPECT_FALSE(top.Sender);
  EXPECT_TRUE(top.Shortcuts.empty());
  EXPECT_EQ(Names(top.Folders), (std::vector<std::string>{"bin", "Docs"}));
  ASSERT_EQ(top.Files.size(), 1u);
  const auto& file = top.Files[0];
  EXPECT_EQ(file->getId(), "f1");
  // The cloud's items have no real path: the id serves as the path too.
  EXPECT_EQ(file->getPath(), "f1");
  EXPECT_EQ(file->getType(), TQ3XCustomFileDialogItemType::_file);
  EXPECT_EQ(file->GetSize(), 1234);
  // In this pattern mm is the month and nn the minutes.
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss", file->GetDate()), "2026-03-09 10:11:12");
  EXPECT_EQ(top.Folders[1]->GetSize(), 0);
  EXPECT_FALSE(top.Folders[1]->GetIsChecked());

  // Inside a folder "BIN" is listed; only the first 300 by name come.
  const TListing inside = List(dialog, top.Folders[1]);
  // The very same item object comes back, which lets a caller match an answer to the folder it
  // asked for.
  EXPECT_TRUE(SameObject(inside.Sender, top.Folders[1]));
  EXPECT_EQ(inside.Folders.size() + inside.Files.size(), 300u);
  EXPECT_EQ(Names(inside.Folders).front(), "BIN");
  EXPECT_EQ(Names(inside.Files).front(), "c000");

  const auto requests = Cloud->Http.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].Target, "/share/api/v1/items");
  // The page limit and the sorting are asked of the server through the query. The comparison is on
  // the whole text, so the order of the parameters counts too.
  EXPECT_EQ(requests[1].Target, "/share/api/v1/items/d1/children?count=300&order=asc&sort=name&type=all");
  // The message after << is built only when the check fails, so the [0] is never read from an
  // empty list.
  EXPECT_TRUE(Cloud->Refused().empty()) << Cloud->Refused()[0];
  for (const std::string& line : log->Texts()) EXPECT_EQ(line.find(kToken), std::string::npos) << line;
}

TEST_F(CustomFileDialogNimbrel, ARefusedListingIsLoggedWithItsStatusAndAnswersEmpty) {
  test::TLogCapture log;
  Cloud->SetRoot({{"d1", "Docs", true}});
  const auto dialog = Dialog(Cloud->BaseUrl());
  const TListing top = List(dialog, nullptr);
  // A listing must succeed before the failures are switched on, because the child cases below need
  // a real folder item to ask for.
  ASSERT_EQ(top.Folders.size(), 1u);
  // Status 401 is tried on the top level and on a folder, 500 on a folder only. The three expected
  // texts all differ, so a line left by an earlier round cannot satisfy a later one.
  for (const auto& [status, folder] : {std::pair{401, false}, std::pair{401, true}, std::pair{500, true}}) {
    SCOPED_TRACE(status);
    Cloud->FailWith(status);
    const TListing failed = List(dialog, folder ? top.Folders[0] : nullptr);
    EXPECT_TRUE(failed.Folders.empty() && failed.Files.empty() && failed.Shortcuts.empty());
    // For the last case this ends in "(Children) has failed, StatusCode : 500".
    const std::string expected =
        std::string("Q3XCustomFileDialogNimbrelImpl.TQ3XCustomFileDialogNimbrel.GetItems Nimbrel Https ") +
        (folder ? "(Children)" : "(root)") + " has failed, StatusCode : " + std::to_string(status);
    bool logged = false;
    // Other lines may be captured as well, so each one is looked at, and both level and text must
    // match on the same line.
    for (const auto& line : log->Lines())
      logged = logged || (line.Level == lvWarning && line.Text == expected);
    EXPECT_TRUE(logged) << expected;
  }
  for (const std::string& line : log->Texts()) EXPECT_EQ(line.find(kToken), std::string::npos) << line;
}

TEST_F(CustomFileDialogNimbrel, ASharePostsTheTickedIdsAndAnswersTheLink) {
  const auto dialog = Dialog(Cloud->BaseUrl());
  std::vector<std::string> links;
  // The ids are given out of order on purpose: the body compared below has i2 before i1, so the
  // dialog must not sort them.
  dialog->CreateShare({"i2", "i1"}, [&](const std::string& ALink) { links.push_back(ALink); });
  ASSERT_TRUE(PumpUntil([&] { return !links.empty(); }));
  EXPECT_EQ(links, std::vector<std::string>{"https://share.example/s/1"});
  ASSERT_EQ(Cloud->Shares().size(), 1u);
  EXPECT_EQ(Cloud->Shares()[0], test::TNimbrelFixture::ShareBody({"i2", "i1"}));
  const auto sent = Cloud->Http.Requests().back();
  EXPECT_EQ(sent.Method + " " + sent.Target, "POST /share/api/v1/sharings");
  EXPECT_EQ(sent.Header("Authorization"), std::string("Bearer ") + kToken);
  EXPECT_EQ(sent.Header("X-Client-Id"), "cid-7");
  // No id: nothing goes out and nothing answers.
  dialog->CreateShare({}, [&](const std::string& ALink) { links.push_back(ALink); });
  // A refused share answers nothing.
  Cloud->FailWith(403);
  dialog->CreateShare({"i3"}, [&](const std::string& ALink) { links.push_back(ALink); });
  // The first share made one request and this refused one makes the second. A count of exactly 2
  // therefore also shows that the share without ids sent nothing.
  ASSERT_TRUE(PumpUntil([&] { return Cloud->Http.Requests().size() == 2; }));
  // The condition is never true, so this pumps for the full 200 ms and gives an unwanted answer
  // time to arrive before the links are counted.
  WaitPumping([] { return false; }, 200);
  EXPECT_EQ(links.size(), 1u);
  // The dialog's captions and search switch.
  const auto properties = dialog->GetProperties();
  EXPECT_FALSE(properties->GetCanSearch());
  EXPECT_EQ(GetRSText(properties->GetRoot()), "Nimbrel");
  EXPECT_EQ(GetRSText(properties->GetOKSingle()), "Share the link");
  EXPECT_EQ(GetRSText(properties->GetOKMulti()), "Share the link");
  EXPECT_EQ(GetRSText(properties->GetTitle()), "Nimbrel work");
  // Each call builds a new properties object, so a caller cannot rely on identity or on changes
  // made to an earlier one.
  EXPECT_FALSE(SameObject(properties, dialog->GetProperties()));
}

TEST_F(CustomFileDialogNimbrel, ATokenWithoutAnHttpsAddressIsRefused) {
  for (const char* base : {"http://127.0.0.1:1", "ftp://x", ""}) {
    SCOPED_TRACE(base);
    test::TLogCapture log(true);
    const auto dialog = Dialog(base);
    // The token object and its text are there; the address alone makes the dialog treat itself as
    // having no token.
    EXPECT_FALSE(dialog->HasToken());
    // Listings answer at once, empty; shares send nothing.
    bool answered = false;
    // Nothing is pumped between this call and the check of answered, so the callback has to run
    // inside GetItems itself.
    dialog->GetItems(nullptr, [&](const IInterfacePtr&, const TQ3XCustomFileDialogItems& A,
                                  const TQ3XCustomFileDialogItems& B, const TQ3XCustomFileDialogItems& C) {
      answered = A.empty() && B.empty() && C.empty();
    });
    EXPECT_TRUE(answered);
    // Any answer counts as a failure, whether it comes at once or during the pumping after the
    // loop.
    dialog->CreateShare({"i1"}, [](const std::string&) { ADD_FAILURE() << "answered"; });
    bool warned = false;
    for (const auto& line : log->Lines()) {
      warned = warned || line.Level == lvWarning;
      // The warning about the refused address must not quote the token it belongs to.
      EXPECT_EQ(line.Text.find(kToken), std::string::npos) << line.Text;
    }
    EXPECT_TRUE(warned);
  }
  // Gives wrongly queued work 100 ms to show itself before the requests are counted.
  WaitPumping([] { return false; }, 100);
  EXPECT_TRUE(Cloud->Http.Requests().empty());
  // Without a token at all the listing answers at once too.
  const auto none = Make<TQ3XCustomFileDialogNimbrel>(nullptr, Service, Operations);
  bool answered = false;
  // A nil token takes the same immediate path as a refused one, so a caller need not check before
  // listing.
  none->GetItems(nullptr,
                 [&](const IInterfacePtr&, const TQ3XCustomFileDialogItems&, const TQ3XCustomFileDialogItems&,
                     const TQ3XCustomFileDialogItems&) { answered = true; });
  EXPECT_TRUE(answered);
}

}  // namespace q3x::custom_file_dialog_nimbrel_test
