// The chat panel's controller with a recording view, toasts and meeting
// window: texts sent by another site of the harness through the real chat
// managers (reactions, the toast with or without the panel on screen, the
// address button), file offers at 10 and 9 seconds of countdown, the "send
// file" switch following the rights, the mention list following who joins
// and leaves, the cloud storage token, and nothing after Finalize.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "Client/Src/UI/Scene/Chat/Impl/Q3XChatManagerImpl.h"
#include "Client/Src/UI/Scene/Chat/Impl/Q3XChatSceneControllerImpl.h"
#include "Client/Src/UI/Scene/Chat/Q3XChatPanelDoubles.h"
#include "Client/Src/UI/Scene/Chat/Q3XChatSceneKit.h"
#include "Client/Src/UI/Scene/Chat/Q3XFileTransferKit.h"
#include "Fixtures/Q3XMediaSites.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XTestStageController.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"
#include "WebServices/impl/RESTQCLImpl.h"

namespace q3x::chat_scene_controller_test {

using namespace q3x::test;
using TLog = std::vector<std::string>;

class TView : public TFinalizableInterfacedObject, public IQ3XChatSceneView {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XSceneView, IQ3XChatSceneView)
  void InitContent() override { Calls.push_back("InitContent"); }
  void AddReceivedText(const std::string& ANick, const std::string& AText) override {
    Calls.push_back("Received(" + ANick + "|" + AText + ")");
  }
  void AddSendedText(const std::string&, const std::string&) override {}
  void FocusOnTextEdit() override { Calls.push_back("Focus"); }
  void ToggleSendFile(bool AEnabled) override {
    Calls.push_back(AEnabled ? "SendFile(on)" : "SendFile(off)");
  }
  void FileStateChanged(const Ptr<IQ3XFileTransfer>& T) override {
    Calls.push_back("File(" + T->GetUUID() + ")");
  }
  void ActivateListbox() override { Calls.push_back("ActivateListbox"); }
  void ActivateExternalSharingProvider(TQ3XExternalProvider AProvider,
                                       const Ptr<rest::IFileSharingTokenDto>& AToken) override {
    Calls.push_back(AProvider == TQ3XExternalProvider::Nimbrel && AToken ? "Cloud(on)" : "Cloud(off)");
  }
  void UpdateMentions(const std::vector<std::string>& AMentions) override {
    std::string text;
    for (const auto& m : AMentions) text += (text.empty() ? "" : ",") + m;
    Calls.push_back("Mentions(" + text + ")");
  }
  TLog Of(const std::string& APrefix) const {
    TLog out;
    for (const auto& c : Calls)
      if (c.starts_with(APrefix)) out.push_back(c);
    return out;
  }
  TLog Calls;
};

using TToast = test::chat::TChatToast;
using TToasts = test::chat::TChatToasts;
using TMeetingWindow = test::chat::TChatMeetingWindow;
using TParticipants = test::chat::TChatParticipants;
using TFiles = test::chat::TChatFiles;

// An operation that answers its observer with a fixed object through the
// main thread's queue.
class TAnswer : public TQ3XWeakInterfacedObject, public IQ3XAsyncServiceOperation {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XAsyncServiceOperation)
  explicit TAnswer(IInterfacePtr AAnswer) : FAnswer(std::move(AAnswer)) {}
  Ptr<IQ3XAsyncServiceOperation> Start(const Ptr<IQ3XObserver>& AObserver) override {
    ForceQueue([o = AObserver, a = FAnswer] {
      if (o) o->Update(a);
    });
    return Ptr<IQ3XAsyncServiceOperation>(this);
  }
  void Unlink() override {}

 private:
  IInterfacePtr FAnswer;
};

#define Q3X_TEST_NO_ENDPOINT(NAME, VERB, PATH, RESULT) \
  Ptr<IQ3XAsyncServiceOperation> NAME(Q3X_ASYNC_REST_ENDPOINT_PARAMS) override { return Token(#NAME); }

// The REST user service: the token request answers Token, the others
// nothing.
class TUserRest : public TInterfacedObject, public IQ3XAsyncUserServiceREST {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncService, IQ3XAsyncUserServiceREST)
  void SetUp(const std::string&, const TQ3XSecureString&, const std::string&) override {}
  void SetUp(const Ptr<IQ3XBaseConnectInfos>&) override {}
  void Setup(const Ptr<IQ3XConnectInfos>&, const Ptr<IQ3XJX2RequestInfos>&,
             const std::string& AURI) override {
    SetupURI = AURI;
  }
  Q3X_ASYNC_USER_SERVICE_REST_ENDPOINTS(Q3X_TEST_NO_ENDPOINT)
  Ptr<IQ3XAsyncServiceOperation> Token(const char* AName) {
    Asked.push_back(AName);
    return std::string(AName) == "GetFileSharingToken" ? MakeAs<IQ3XAsyncServiceOperation, TAnswer>(Answer)
                                                       : nullptr;
  }
  IInterfacePtr Answer;
  std::string SetupURI;
  TLog Asked;
};

Ptr<rest::IFileSharingTokenDto> CloudToken(const std::string& ABaseUrl, bool ASuccess) {
  const auto token = Make<rest::TFileSharingTokenDto>();
  token->Settoken("secret-token-77");
  token->SetclientId("cid-7");
  token->SetbaseUrl(ABaseUrl);
  token->GetInfos()->SetSuccess(ASuccess);
  token->GetInfos()->SetStatusCode(ASuccess ? 200 : 403);
  return Ptr<rest::IFileSharingTokenDto>(token);
}

// Site 1 ("Ann") sends; site 2 ("Bob") runs the chat panel's controller.
struct ChatSceneController : ::testing::Test {
  void SetUp() override {
    oldProgramDir = TQ3XPathManager::ProgramFullDir;
    TQ3XPathManager::ProgramFullDir = VEXLO_SOURCE_DIR;
    strings = std::make_unique<TStringsModule>();
    ASSERT_TRUE(strings->DataModuleCreate());
    SetLanguage(wlEn);
    A = &sites.Add(1);
    B = &sites.Add(2);
    ASSERT_TRUE(B->FetchKeyOf(*A));
    bUsers->Nicks = {{1, "Ann"}};
    sim.emplace();
    ann = Manager(*A, "Ann", nullptr);
    bob = Manager(*B, "Bob", Ptr<IQ3XConnectedUserList>(bUsers));
    const auto warm = Make<TChatCallsRecorder>();
    bob->SetChatCallBack(Ptr<IQ3XChatCallBack>(warm));
    bob->AddChatUserService(ann->GetLocalAdressChatService(), 1);
    // For 200 ms after the first sync point a sample may come twice: the
    // controller starts once that is over.
    ASSERT_TRUE(TMediaSites::PumpUntil([&] {
      ann->SendText("Ann", "warm");
      return !warm->Calls().empty();
    }));
    // The texts of one sender come in order: once the last one is there,
    // no warm-up text is left in flight for the controller.
    ann->SendText("Ann", "warm-end");
    ASSERT_TRUE(TMediaSites::PumpUntil([&] { return warm->Calls().back() == "Text(1|Ann|warm-end)"; }));
    (*sim)->Advance(201);
    ProcessMainThreadQueue();
    participants->Join(1, "Ann");
    participants->Join(2, "Bob");
  }
  void TearDown() override {
    if (controller) controller->Finalize();
    for (auto* m : {&bob, &ann})
      if (*m) (*m)->Finalize();
    ProcessMainThreadQueue();
    strings.reset();
    TQ3XPathManager::ProgramFullDir = oldProgramDir;
  }
  Ptr<TQ3XChatManager> Manager(TMediaSite& ASite, const std::string& ANick,
                               const Ptr<IQ3XConnectedUserList>& AUsers) {
    return Make<TQ3XChatManager>(
        MakeAs<IQ3XLocalChatService, TQ3XLocalChatService>(ASite.Engine),
        MakeAs<IQ3XRemoteChatServiceFactory, TQ3XRemoteChatServiceFactory>(ASite.Engine), ANick, AUsers);
  }
  void MakeController(IInterfacePtr ATokenAnswer = nullptr) {
    rest->Answer = std::move(ATokenAnswer);
    controller = Make<TQ3XChatSceneController>(
        Ptr<IQ3XStageController>(stage), Ptr<IQ3XChatSceneView>(view), Ptr<IQ3XChatManager>(bob), "Bob",
        Ptr<IQ3XVisualNotification>(toasts), Ptr<IQ3XInMeetingView>(window),
        Ptr<IQ3XFileTransferManager>(files), Ptr<IQ3XInMeetingRightsManager>(participants),
        Ptr<IQ3XHelpService>(help), MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(),
        nullptr, Ptr<IQ3XAsyncUserServiceREST>(rest), CreateConnectInfos(),
        Ptr<IQ3XConnectedUserList>(participants));
    controller->Initialize();
  }
  // Ann sends AText, then a marker; true once the marker reached Bob's
  // controller (texts of one sender arrive in order).
  bool Deliver(const std::string& AText) {
    const std::string marker = "marker-" + std::to_string(++markers);
    ann->SendText("Ann", AText);
    ann->SendText("Ann", marker);
    return TMediaSites::PumpUntil([&] {
      const TLog got = view->Of("Received(");
      return std::find(got.begin(), got.end(), "Received(Ann|" + marker + ")") != got.end();
    });
  }
  // The toasts that are not of a marker or of a late warm-up text.
  std::vector<TToast> Toasts() const {
    std::vector<TToast> out;
    for (const auto& t : toasts->Shown)
      if (!t.Message.starts_with("marker-") && t.Message != "warm") out.push_back(t);
    return out;
  }
  TLog Received() const {
    TLog out;
    for (const auto& c : view->Of("Received("))
      if (c.find("|marker-") == std::string::npos && c != "Received(Ann|warm)") out.push_back(c);
    return out;
  }

  std::string oldProgramDir;
  std::unique_ptr<TStringsModule> strings;
  TMediaSites sites;
  TMediaSite *A = nullptr, *B = nullptr;
  std::optional<TSimulatedTime> sim;
  Ptr<TSiteUsers> bUsers = Make<TSiteUsers>();
  Ptr<TQ3XChatManager> ann, bob;
  int markers = 0;
  Ptr<TTestStageController> stage = Make<TTestStageController>();
  Ptr<TView> view = Make<TView>();
  Ptr<TToasts> toasts = Make<TToasts>();
  Ptr<TMeetingWindow> window = Make<TMeetingWindow>();
  Ptr<TParticipants> participants = Make<TParticipants>();
  Ptr<TFiles> files = Make<TFiles>();
  Ptr<TNotingHelp> help = Make<TNotingHelp>();
  Ptr<TUserRest> rest = Make<TUserRest>();
  Ptr<TQ3XChatSceneController> controller;
};

TEST_F(ChatSceneController, ReceivedTextsAndReactionsWithThePanelShownAndHidden) {
  MakeController();
  const struct {
    const char* text;
    bool shown;
  } texts[] = {{"hello", true}, {"hand", false}, {"!hand", false},
               {"clap", true},  {"!clap", true}, {"Hand", true}};
  for (const char* side : {"", "attendeesScene", "chatScene"}) {
    SCOPED_TRACE(std::string("side panel: ") + side);
    window->Side = side;
    view->Calls.clear();
    toasts->Shown.clear();
    const bool panel = std::string(side) == "chatScene";
    TLog received;
    size_t toasted = 0;
    for (const auto& t : texts) {
      ASSERT_TRUE(Deliver(t.text)) << t.text;
      if (t.shown) received.push_back("Received(Ann|" + std::string(t.text) + ")");
      if (t.shown && !panel) ++toasted;
    }
    EXPECT_EQ(Received(), received);
    const auto shown = Toasts();
    ASSERT_EQ(shown.size(), toasted);
    for (const auto& toast : shown) {
      EXPECT_EQ(toast.Title, "Ann");
      EXPECT_EQ(toast.Type, TQ3XVisualNotificationType::vntChat);
      EXPECT_TRUE(toast.Sound);
      EXPECT_TRUE(SameObject(toast.Background, Ptr<IQ3XChatSceneController>(controller)));
      EXPECT_FALSE(toast.Button);
    }
  }
  // An empty text is shown and raises no toast (the toast service refuses
  // an empty message).
  toasts->Shown.clear();
  window->Side = "";
  controller->ReceivedText(1, "Ann", "");
  EXPECT_EQ(view->Calls.back(), "Received(Ann|)");
  EXPECT_TRUE(toasts->Shown.empty());
  // The toast's own action shows the chat panel, from the main thread's
  // queue, whatever thread runs it.
  window->Side = "";
  ASSERT_TRUE(Deliver("again"));
  ASSERT_FALSE(Toasts().empty());
  Toasts().back().Background->Execute();
  EXPECT_EQ(window->ChatShown, 0);
  ProcessMainThreadQueue();
  EXPECT_EQ(window->ChatShown, 1);
}

TEST_F(ChatSceneController, AWebAddressGetsAButtonThatOpensItAsAWebPage) {
  MakeController();
  const struct {
    const char* text;
    const char* opens;  // null: no button
  } cases[] = {{"x.y", "http://x.y"},
               {"https://a.b/c", "https://a.b/c"},
               {"Docs.example.org/p", "http://docs.example.org/p"},
               {"a b.c", nullptr},
               {"nodot", nullptr},
               {"<b>&amp;", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    toasts->Shown.clear();
    help->Opened.clear();
    ASSERT_TRUE(Deliver(c.text));
    const auto shown = Toasts();
    ASSERT_EQ(shown.size(), 1u);
    // Text from another participant goes to the toast as it came.
    EXPECT_EQ(shown[0].Message, c.text);
    EXPECT_EQ(bool(shown[0].Button), c.opens != nullptr);
    if (!shown[0].Button) continue;
    shown[0].Button->Execute();
    ASSERT_EQ(help->Opened.size(), 1u);
    EXPECT_EQ(help->Opened[0], c.opens);
  }
}

TEST_F(ChatSceneController, AFileOfferIsAnnouncedOnlyWhenFreshAndThePanelIsHidden) {
  MakeController();
  ASSERT_TRUE(files->Gets);
  const struct {
    int32_t countdown;
    const char* side;
    bool toast;
  } cases[] = {{10, "", true}, {9, "", false}, {10, "chatScene", false}, {11, "attendeesScene", true}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.countdown) + " " + c.side);
    window->Side = c.side;
    toasts->Shown.clear();
    view->Calls.clear();
    const auto offer = Make<TShownTransfer>(ftReceiver, ftCountdown, "offer-" + std::to_string(++n));
    offer->Countdown = c.countdown;
    files->Gets->OnDownloadAvailable(Ptr<IQ3XFileTransfer>(offer));
    EXPECT_EQ(view->Calls, TLog{"File(" + offer->UUID + ")"});
    ASSERT_EQ(toasts->Shown.size(), c.toast ? 1u : 0u);
    if (!c.toast) continue;
    const TToast& t = toasts->Shown[0];
    EXPECT_EQ(t.Message, "report.pdf");
    EXPECT_EQ(t.Title, "File from Ann");
    EXPECT_EQ(t.Type, TQ3XVisualNotificationType::vntFileTransfer);
    ASSERT_TRUE(t.Button);
    // The download button accepts the offer and shows the panel, on the
    // main thread.
    files->Calls.clear();
    const int before = window->ChatShown;
    t.Button->Execute();
    EXPECT_TRUE(files->Calls.empty());
    ProcessMainThreadQueue();
    EXPECT_EQ(files->Calls, TLog{"GetFile(" + offer->UUID + ")"});
    EXPECT_EQ(window->ChatShown, before + 1);
  }
  // Every other report only redraws the row.
  view->Calls.clear();
  toasts->Shown.clear();
  const auto sent = Ptr<IQ3XFileTransfer>(Make<TShownTransfer>(ftSender, ftTransferring, "mine"));
  files->Sends->OnUploadCountdown(sent);
  files->Sends->OnDownloadAccepted(sent, "Cyd");
  files->Sends->OnDownloadDeclined(sent, "Cyd");
  files->Sends->OnUploadProgress(sent);
  files->Sends->OnUploadFailed(sent);
  files->Gets->OnDownloadProgress(sent);
  files->Gets->OnDownloadComplete(sent);
  files->Gets->OnDownloadFailed(sent);
  EXPECT_EQ(view->Calls, TLog(8, "File(mine)"));
  EXPECT_TRUE(toasts->Shown.empty());
}

TEST_F(ChatSceneController, TheViewsFileActionsGoToTheFileTransferManager) {
  MakeController();
  controller->SendFile("/tmp/a.txt");
  controller->CancelSendFile("u1");
  controller->GetFile("u2");
  controller->CancelGetFile("u3");
  controller->OpenFile("u4");
  controller->OpenFolder("u5");
  EXPECT_EQ(files->Calls, (TLog{"SendFile(/tmp/a.txt)", "CancelSendFile(u1)", "GetFile(u2)",
                                "CancelGetFile(u3)", "OpenFile(u4)", "OpenFolder(u5)"}));
  // A sent text reaches the other site under the local nickname.
  const auto annHeard = Make<TChatCallsRecorder>();
  ann->SetChatCallBack(Ptr<IQ3XChatCallBack>(annHeard));
  ann->AddChatUserService(bob->GetLocalAdressChatService(), 2);
  ASSERT_TRUE(A->FetchKeyOf(*B));
  ASSERT_TRUE(TMediaSites::PumpUntil([&] {
    controller->SendMessage("hi Ann");
    for (const auto& c : annHeard->Calls())
      if (c == "Text(2|Bob|hi Ann)") return true;
    return false;
  }));
  view->Calls.clear();
  controller->Activate();
  controller->InitContent();
  EXPECT_EQ(view->Calls, (TLog{"ActivateListbox", "Focus", "InitContent"}));
  EXPECT_EQ(controller->GetSceneName(), "chatScene");
  EXPECT_TRUE(SameObject(controller->GetSceneView(), Ptr<IQ3XChatSceneView>(view)));
}

TEST_F(ChatSceneController, TheSendFileButtonFollowsTheLocalRights) {
  MakeController();
  EXPECT_EQ(view->Of("SendFile("), TLog{"SendFile(off)"});
  const struct {
    TQ3XInMeetingRights rights;
    const char* expected;
  } cases[] = {{{crCanShare}, "SendFile(on)"},
               {{crCanChat, crCanSendAudio, crCanSendVideo}, "SendFile(off)"},
               {{crCanModerate}, "SendFile(on)"},
               {{}, "SendFile(off)"},
               {{crCanModerate, crCanShare}, "SendFile(on)"}};
  for (const auto& c : cases) {
    view->Calls.clear();
    participants->Grant(c.rights);
    EXPECT_EQ(view->Of("SendFile("), TLog{c.expected});
  }
  // Finalize leaves the rights manager.
  controller->Finalize();
  EXPECT_TRUE(participants->Rights.empty());
  EXPECT_TRUE(participants->Users.empty());
  EXPECT_TRUE(files->IsFinalized());
  EXPECT_TRUE(view->IsFinalized());
}

TEST_F(ChatSceneController, TheMentionListIsSortedWithoutRegardToCaseAndFollowsJoinsAndLeaves) {
  MakeController();
  // Registering told the controller of the two present.
  EXPECT_EQ(view->Of("Mentions(").back(), "Mentions(Ann,Bob)");
  view->Calls.clear();
  participants->Join(3, "zed");
  participants->Join(4, "_x");
  participants->Join(5, "bea");
  participants->Join(6, "Zoe");
  // Letters compare as upper case: "_" sorts after "Z".
  EXPECT_EQ(view->Of("Mentions(").back(), "Mentions(Ann,bea,Bob,zed,Zoe,_x)");
  participants->Leave(2);
  EXPECT_EQ(view->Of("Mentions(").back(), "Mentions(Ann,bea,zed,Zoe,_x)");
  EXPECT_EQ(view->Of("Mentions(").size(), 5u);
}

TEST_F(ChatSceneController, TheCloudFileChooserNeedsAGrantedTokenForAnHttpsAddress) {
  const struct {
    const char* name;
    std::function<IInterfacePtr()> answer;
    bool on;
  } cases[] = {
      {"granted", [] { return IInterfacePtr(CloudToken("https://cloud.example", true)); }, true},
      {"refused", [] { return IInterfacePtr(CloudToken("https://cloud.example", false)); }, false},
      {"http", [] { return IInterfacePtr(CloudToken("http://cloud.example", true)); }, false},
      {"no token", [] { return IInterfacePtr(); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TLogCapture log(true);
    view->Calls.clear();
    if (controller) controller->Finalize();
    MakeController(c.answer());
    EXPECT_EQ(rest->SetupURI, "https://{qmds-server}/meet/services/json");
    ASSERT_TRUE(TMediaSites::PumpUntil([&] { return ProcessMainThreadQueue() == 0; }));
    TLog expected = {"Cloud(off)"};
    if (c.on) expected.push_back("Cloud(on)");
    EXPECT_EQ(view->Of("Cloud("), expected);
    for (const std::string& line : log->Texts())
      EXPECT_EQ(line.find("secret-token-77"), std::string::npos) << line;
  }
}

TEST_F(ChatSceneController, NothingReachesTheViewAfterFinalize) {
  MakeController();
  window->Side = "";
  ASSERT_TRUE(Deliver("before"));
  const auto toast = Toasts().back();
  controller->Finalize();
  view->Calls.clear();
  toasts->Shown.clear();
  // The chat manager still calls its callback; the controller is silent.
  controller->ReceivedText(1, "Ann", "after");
  controller->OnDownloadAvailable(Ptr<IQ3XFileTransfer>(Make<TShownTransfer>(ftReceiver, ftCountdown)));
  participants->Join(7, "late");
  toast.Background->Execute();
  ProcessMainThreadQueue();
  EXPECT_TRUE(view->Calls.empty());
  EXPECT_TRUE(toasts->Shown.empty());
  EXPECT_EQ(window->ChatShown, 0);
}

}  // namespace q3x::chat_scene_controller_test
