// The meeting chat panel as the chat scene factory builds it, in a stage
// window under Xvfb, on site 2 ("Bob") of two harness sites with real chat
// and file-transfer managers and real keys: a mention typed through XTest
// and sent to site 1 ("Alice"), markup from Alice shown as text with one
// link opened through the help service, real drops of files and folders
// from another window, every emoji of the picker, the file-transfer switch
// of the factory, a scene model without its file manager, and typed text
// that goes nowhere once the controller is gone. Shots "chat-panel-*".
#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Client/Src/Q3XSceneFactoryRegistry.h"
#include "Client/Src/UI/Scene/Chat/Impl/Q3XChatFileFmxItemFactoryImpl.h"
#include "Client/Src/UI/Scene/Chat/Impl/Q3XChatFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/Chat/Impl/Q3XChatManagerImpl.h"
#include "Client/Src/UI/Scene/Chat/Impl/Q3XChatMessageFmxItemFactoryImpl.h"
#include "Client/Src/UI/Scene/Chat/Impl/Q3XChatPopupsImpl.h"
#include "Client/Src/UI/Scene/Chat/Impl/Q3XEmojisImpl.h"
#include "Client/Src/UI/Scene/Chat/Impl/Q3XFileTransferImpl.h"
#include "Client/Src/UI/Scene/Chat/Impl/Q3XFileTransferManagerImpl.h"
#include "Client/Src/UI/Scene/Chat/Q3XChatPanelDoubles.h"
#include "Client/Src/UI/Scene/Chat/Q3XChatSceneKit.h"
#include "Client/Src/UI/Scene/Chat/Q3XFileTransferKit.h"
#include "Client/Src/UI/Scene/CustomFileDialog/Q3XCustomFileDialogScene.h"
#include "Client/Src/UI/Scene/CustomFileDialog/impl/Q3XCustomFileDialogSceneFactory.h"
#include "Client/Src/UI/Scene/CustomFileDialog/impl/Q3XCustomFileDialogView.h"
#include "Client/Src/UI/Scene/Q3XStringUtilsImpl.h"
#include "Client/Src/impl/Q3XModalStageManagerImpl.h"
#include "Client/Src/impl/Q3XUserFeaturesManagerImpl.h"
#include "Common/Media/MediaGraphEngine/Chat/Q3XChatTestKit.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Fixtures/Q3XMediaSites.h"
#include "Fixtures/Q3XNimbrelFixture.h"
#include "Packages/Network/Core/Q3XProxySettingsCache.h"
#include "Packages/Network/Core/Q3XProxySettingsRetriever.h"
#include "Packages/Network/Security/Q3XSecurePasswordStore.h"
#include "Packages/UI/Q3XUIHtmlLabel.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"
#include "Packages/Utils/Q3XUnicode.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"
#include "Support/Q3XLoopbackTlsCA.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestEnv.h"
#include "Support/Q3XTestStageController.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XChatTextInput.h"
#include "UI/Q3XDelayedObjectsDestructor.h"
#include "UI/Q3XFmxSceneTransitionAnimatorImpl.h"
#include "UI/Q3XGenericSceneFactoryImpl.h"
#include "UI/Q3XSceneStackImpl.h"
#include "UI/Q3XSceneTransitionerImpl.h"
#include "UI/Q3XStageControllerImpl.h"
#include "UI/Q3XStylesHelper.h"
#include "UI/Q3XWindowedFmxStageViewer.h"
#include "WebServices/Async/Q3XAsyncNimbrelService.h"
#include "WebServices/Async/Q3XAsyncUserServiceEx.h"
#include "WebServices/Async/impl/Q3XAsyncServiceFactoriesImpl.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"
#include "WebServices/Q3XConnectInfosFactory.h"
#include "WebServices/impl/RESTQCLImpl.h"

namespace q3x::chat_panel_test {

namespace drv = ui::test;
using test::TChatCallsRecorder;
using test::TGetListener;
using test::TMediaSite;
using test::TMediaSites;
using test::TNotingHelp;
using test::TSiteUsers;
using namespace test::chat;

// Feature options holding the single entry "FileTransfer". The text is passed on as given, even
// when empty or in another letter case, so that a test can probe exactly which value switches the
// feature on.
class TPanelFeatures : public TQ3XUserFeaturesManager {
 public:
  explicit TPanelFeatures(const std::string& AFileTransfer) : TQ3XUserFeaturesManager(false) {
    const IQ3XStrStrMapPtr map = NewUStrUStrMap();
    map->AddOrSetValue("FileTransfer", AFileTransfer);
    SetFeatures(map);
  }
};

// Satisfies the factory's "notifications" argument and does nothing with what it is given.
class TPanelNotifications final : public TInterfacedObject, public IQ3XUINotificationManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XUINotificationManager)
  void PushNotification(const std::string&, const IInterfacePtr&, int) override {}
  void PushData(const IInterfacePtr&, int) override {}
  void Start() override {}
  void Stop() override {}
  void FlushAllNotifications() override {}
};

// Builds both sites, links their managers and shows an empty stage window; a test then opens Bob's
// panel with OpenScene. Alice has no panel and is driven through AliceChat and watched through
// AliceHeard and AliceGets. The members are destroyed in reverse order, so whatever depends on the
// sites has to be declared after them.
class ChatPanel : public testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT leaves SetUp at once and skips the test body, but TearDown still runs. That
    // is why TearDown tests its pointers for null.
    ASSERT_TRUE(test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    UIFrameworkInitialize();
    ui::StyleBook book;
    ASSERT_TRUE(book.loadFromText(ui::DefaultStyleText()));
    // Style lookups such as findStyleResource go to the current book, so the default one is made
    // current before any form exists, whatever an earlier test left behind.
    ui::StyleBook::switchTo(std::move(book));
    // The program directory is static and outlives the fixture, so it is saved here for TearDown.
    // It points into the source tree before the strings module and the scene are made.
    OldProgramDir = TQ3XPathManager::ProgramFullDir;
    TQ3XPathManager::ProgramFullDir = VEXLO_SOURCE_DIR;
    Strings = std::make_unique<TStringsModule>();
    ASSERT_TRUE(Strings->DataModuleCreate());
    // The expected texts are English, and the language is global state that another test may have
    // changed.
    SetLanguage(wlEn);
    SetVisualNotification(Ptr<IQ3XVisualNotification>(Toasts));

    Alice = &Sites.Add(1);
    Bob = &Sites.Add(2);
    // Keys are fetched both ways because texts and file signals travel in both directions.
    ASSERT_TRUE(Bob->FetchKeyOf(*Alice));
    ASSERT_TRUE(Alice->FetchKeyOf(*Bob));
    // From here on the clock moves only when a test advances it, which makes the 100 ms between
    // drops and the 200 ms of doubled samples exact.
    Sim.emplace();
    // Each list names the other site. This is where "Bob" in the recorded "Text(2|Bob|...)" comes
    // from, and not from the name sent along with the text.
    AliceUsers->Nicks[2] = "Bob";
    BobUsers->Nicks[1] = "Alice";
    AliceChat = SiteChatManager(*Alice, "Alice", Ptr<IQ3XConnectedUserList>(AliceUsers));
    BobChat = SiteChatManager(*Bob, "Bob", Ptr<IQ3XConnectedUserList>(BobUsers));
    // Bob's recorder is needed for the warm-up alone, so no member keeps it. Alice's stays her
    // chat callback for the whole test.
    ASSERT_TRUE(LinkSiteChats(AliceChat, AliceHeard, BobChat, Make<TChatCallsRecorder>()));
    (*Sim)->Advance(201);
    // Runs what the warm-up left queued for the main thread now, while no panel exists that could
    // show it as a row.
    ProcessMainThreadQueue();

    // Each site's downloads in a home of its own.
    Files[0] = SiteFileManager(AliceHome, *Alice, Ptr<IQ3XChatManager>(AliceChat),
                               Ptr<IQ3XConnectedUserList>(AliceUsers), "Alice");
    Files[1] = SiteFileManager(BobHome, *Bob, Ptr<IQ3XChatManager>(BobChat),
                               Ptr<IQ3XConnectedUserList>(BobUsers), "Bob");
    // Alice's incoming offers are collected here; the drop test reads from AliceGets what really
    // reached the other site.
    Files[0]->SetGetCallback(Ptr<IQ3XFileReceiverCallback>(AliceGets));

    // Joined before the scene exists: the panel hears of all three through the replay at
    // registration. Carol has no site behind her and serves the mention list.
    Participants->Join(1, "Alice");
    Participants->Join(2, "Bob");
    Participants->Join(3, "Carol");
    // Written directly and not through Grant, as nobody listens yet.
    Participants->Mine = {crCanChat, crCanShare};

    Viewer =
        Ptr<TQ3XWindowedFmxStageViewer>(TInterfacedForm::Create<TQ3XWindowedFmxStageViewer>(1.f, 1.f, ""));
    // The right edge is at 80 + 420 = 500, which leaves the drag source's window, starting at 520,
    // beside this one and not on top of it. Drags and clicks are real pointer events and need both
    // windows uncovered.
    Viewer->setBounds(80, 60, 420, 680);
    // Typing goes through XTest to the focused window, so the focus must be here before a test
    // starts.
    ASSERT_TRUE(drv::ShowAndFocus(*Viewer));
  }
  // Goes from the users to what they use: the scene, its window, then the file managers, which
  // were built on the chat managers, and the chat managers last. The sites themselves end with the
  // members.
  void TearDown() override {
    CloseScene();
    if (Viewer) Viewer->Finalize();
    Viewer.reset();
    ui::Form::HideAll();
    for (const auto& files : Files)
      if (files) files->Finalize();
    for (auto* chat : {&BobChat, &AliceChat})
      if (*chat) (*chat)->Finalize();
    // The managers may have left work queued for the main thread. It runs while the strings and
    // the toast double are still in place.
    ProcessMainThreadQueue();
    SetVisualNotification(nullptr);
    // This list is shared by the process, so it is emptied to keep this test's names out of the
    // next one.
    SetChatMessageAttendees({});
    Strings.reset();
    TQ3XPathManager::ProgramFullDir = OldProgramDir;
  }
  // Assembles what the chat scene factory needs and makes it through the registry, so the tests
  // also cover the registry's entry. The file-transfer option travels in the context's features,
  // while ADisableFileTransfer is a separate argument of the factory. Gives null when the registry
  // has no maker under the name.
  Ptr<IQ3XSceneFactory> Factory(const std::string& AFileTransfer, bool ADisableFileTransfer = false) {
    const auto context = MakeAs<IQ3XApplicationContext, TQ3XApplicationContext>();
    context->AddContextObject(cCtxFeaturesManager,
                              IInterfacePtr(MakeAs<IQ3XUserFeaturesManager, TPanelFeatures>(AFileTransfer)));
    context->AddContextObject(cCtxConnectInfos, IInterfacePtr(CreateConnectInfos()));
    context->AddContextObject(cCtxConnectedUserList, IInterfacePtr(Ptr<IQ3XConnectedUserList>(Participants)));
    // Each async service comes out of its factory as a general service and is queried for the
    // interface that the scene factory expects. All three share the fixture's proxy cache and
    // retrievers.
    const auto nimbrel = Query<IQ3XAsyncNimbrelService>(
        MakeAs<IQ3XAsyncServiceFactory, TQ3XAsyncNimbrelServiceFactoryImpl>(Cache, Retrievers)
            ->CreateAsyncService());
    const auto userEx = Query<IQ3XAsyncUserServiceEx>(
        MakeAs<IQ3XAsyncServiceFactory, TQ3XAsyncUserServiceServiceFactoryImpl>(Cache, Retrievers)
            ->CreateAsyncService());
    const auto userRest = Query<IQ3XAsyncUserServiceREST>(
        MakeAs<IQ3XAsyncServiceFactory, TQ3XAsyncUserServiceRESTFactoryImpl>(Cache, Retrievers)
            ->CreateAsyncService());
    // Made as the registry's row makes it, from the row's values.
    using A = TQ3XSceneFactoryArgument;
    const TQ3XSceneFactoryMaker maker = SceneFactoryMakerOf("TQ3XChatSceneFactory");
    if (!maker) return nullptr;
    return maker({A::Object("context", context), A::Object("notifications", Notifications),
                  A::Object("help", Help), A::Boolean("disable file transfer", ADisableFileTransfer),
                  A::Object("nimbrel service", nimbrel), A::Object("user service ex", userEx),
                  A::Object("REST user", userRest)});
  }
  // The objects are found by these key strings, so the keys are part of the contract with the
  // scene factory. With AWithFiles false the "chatFileManager" entry is missing altogether, not
  // present as null.
  Ptr<IQ3XSceneModelList> Model(bool AWithFiles = true) {
    const auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
    model->AddSceneModel("chatmanager", IInterfacePtr(Ptr<IQ3XChatManager>(BobChat)));
    if (AWithFiles)
      model->AddSceneModel("chatFileManager", IInterfacePtr(Ptr<IQ3XFileTransferManager>(Files[1])));
    model->AddSceneModel("InMeetingView", IInterfacePtr(Ptr<IQ3XInMeetingView>(Window)));
    // The entry holds the rights manager, whatever its key suggests. It is the same Participants
    // object that the context carries as the user list, so users and rights cannot disagree.
    model->AddSceneModel("InMeetingRightsChangeAware",
                         IInterfacePtr(Ptr<IQ3XInMeetingRightsManager>(Participants)));
    return model;
  }
  // Builds Bob's panel in the stage window, as the meeting builds it: the
  // scene made, its content set up and the scene activated.
  void OpenScene(const std::string& AFileTransfer = "true", bool ADisable = false) {
    const Ptr<IQ3XSceneFactory> factory = Factory(AFileTransfer, ADisable);
    ASSERT_TRUE(factory);
    Scene = factory->CreateScene(Model(), Ptr<IQ3XStageController>(Stage));
    ASSERT_TRUE(Scene);
    // Borrowed from the scene, which keeps the view alive; View must be cleared no later than
    // Scene.
    View = dynamic_cast<TQ3XChatFmxSceneView*>(Scene->GetSceneView().get());
    ASSERT_NE(View, nullptr);
    // The view gets its place in the window before its content is set up and the scene is
    // activated, so that it is laid out at its real size.
    View->setParent(Viewer->FMXSceneContainer);
    View->setAlign(ui::Align::Client);
    As<IQ3XChatSceneController>(Scene)->InitContent();
    Scene->Activate();
    // Pointer actions need screen positions, which are right only once a frame has been laid out.
    ASSERT_TRUE(drv::WaitFrame(*Viewer));
  }
  // Does nothing without an open scene, so TearDown can call it after a test that closed its own.
  // One test opens and closes four scenes in a row this way.
  void CloseScene() {
    if (!Scene) return;
    // Finalized while the view is still in the window and the managers are alive. After that the
    // view leaves the stage window, and the raw pointer is cleared before the reference that keeps
    // its target alive is dropped.
    if (auto f = Query<IQ3XFinalizable>(Scene)) f->Finalize();
    if (View) View->setParent(nullptr);
    View = nullptr;
    Scene.reset();
    ProcessMainThreadQueue();
  }
  TQ3XChatTextInput* Input() { return View->MessageInput(); }
  // One string for each offered name, with "*" behind the highlighted one. With Alice selected and
  // Carol below her the result is {"Alice*", "Carol"}, so a single comparison checks names, order
  // and highlight.
  std::vector<std::string> MentionEntries() {
    std::vector<std::string> out;
    for (const ui::HtmlElement& a : View->MentionsPanel()->Links())
      out.push_back(a.document()->innerText(a.xid()) + (HtmlHasClass(a, "selected") ? "*" : ""));
    return out;
  }
  // Empty when no dialog is open, so tests can wait for a dialog by waiting for a text, and read
  // "" as no dialog.
  std::string DialogMessage() {
    auto* dialogs = dynamic_cast<TQ3XSceneDialogManager*>(View->DialogManager().get());
    if (!dialogs || !dialogs->Dialog()) return {};
    auto* msg = dialogs->Dialog()->findStyleResource<ui::Label>("DialogMsg");
    return msg ? msg->text() : std::string();
  }
  void CloseDialog() { View->DialogManager()->CloseDialog(); }

  std::string OldProgramDir;
  std::unique_ptr<TStringsModule> Strings;
  TMediaSites Sites;
  TMediaSite *Alice = nullptr, *Bob = nullptr;
  // Declared after Sites and therefore destroyed before them, which puts the real clock back while
  // the sites still exist.
  std::optional<test::TSimulatedTime> Sim;
  Ptr<TSiteUsers> AliceUsers = Make<TSiteUsers>(), BobUsers = Make<TSiteUsers>();
  Ptr<TQ3XChatManager> AliceChat, BobChat;
  // Begins with the "warm" texts of the link-up, which is why tests look at the last call and not
  // at the number of calls.
  Ptr<TChatCallsRecorder> AliceHeard = Make<TChatCallsRecorder>();
  test::TTempDir AliceHome, BobHome, Source;
  // Index 0 is Alice's manager and 1 is Bob's; the panel's model takes the latter.
  Ptr<TQ3XFileTransferManager> Files[2];
  Ptr<TGetListener> AliceGets = Make<TGetListener>();
  Ptr<TChatToasts> Toasts = Make<TChatToasts>();
  Ptr<TChatMeetingWindow> Window = Make<TChatMeetingWindow>();
  Ptr<TChatParticipants> Participants = Make<TChatParticipants>();
  Ptr<TNotingHelp> Help = Make<TNotingHelp>();
  Ptr<IQ3XUINotificationManager> Notifications = MakeAs<IQ3XUINotificationManager, TPanelNotifications>();
  // A double that the chat scene is created with. It does not place the view; OpenScene does that
  // in Viewer.
  Ptr<test::TTestStageController> Stage = Make<test::TTestStageController>();
  Ptr<IQ3XProxySettingsCache> Cache = CreateProxySettingsCache();
  Ptr<IQ3XProxySettingsRetrieverFactory> Retrievers =
      CreateProxySettingsRetrieverFactory(CreateProxySettings(nullptr, CreateSecurePasswordStore()), Cache);
  Ptr<TQ3XWindowedFmxStageViewer> Viewer;
  Ptr<IQ3XSceneController> Scene;
  TQ3XChatFmxSceneView* View = nullptr;
};

// Follows one mention from the typed "@" to the text that Alice's site receives, then checks how
// the filter closes the list and that blanks are not sent.
TEST_F(ChatPanel, TheMentionListOffersTheOthersAndTheChosenNameGoesToTheOtherSite) {
  OpenScene();
  EXPECT_EQ(View->Title()->text(), "Secure live chat");
  ASSERT_TRUE(Input()->SendFileButton()->visible());
  drv::Click(*Input()->Edit());
  // The "@" is character 6 of the input, and what is typed after it becomes the filter. With an
  // empty filter everyone but the local user is offered.
  drv::Type("Hello @");
  ASSERT_TRUE(drv::PumpUntil([&] { return View->MentionsMenu()->IsOpened(); }));
  // Bob's own name is not offered; the first entry is highlighted.
  EXPECT_EQ(MentionEntries(), (std::vector<std::string>{"Alice*", "Carol"}));
  ASSERT_TRUE(drv::WaitFrame(*Viewer));
  EXPECT_TRUE(drv::SaveShot(*Viewer, "chat-panel-mentions"));
  // Up on the first wraps to the last, Down on the last to the first.
  drv::Key(GDK_KEY_Up);
  EXPECT_EQ(MentionEntries(), (std::vector<std::string>{"Alice", "Carol*"}));
  drv::Key(GDK_KEY_Down);
  EXPECT_EQ(MentionEntries(), (std::vector<std::string>{"Alice*", "Carol"}));
  // While the list is open Return picks the highlighted name and sends nothing, as the empty chat
  // list below shows. A second Return, with the list closed, does the sending.
  drv::Key(GDK_KEY_Return);
  ASSERT_TRUE(drv::PumpUntil([&] { return !View->MentionsMenu()->IsOpened(); }));
  // The chosen name follows the "@" and a blank is added, so typing can go on directly. The
  // mention is then over and its position is reset.
  EXPECT_EQ(Input()->Text(), "Hello @Alice ");
  EXPECT_EQ(Input()->MentionPos(), TQ3XChatTextInput::NoMention);
  EXPECT_EQ(View->ChatList()->count(), 0);

  drv::Key(GDK_KEY_Return);
  ASSERT_TRUE(TMediaSites::PumpUntil([&] {
    const auto calls = AliceHeard->Calls();
    // Compared with the last call because the warm-up texts come first. Site 2 is Bob, and his
    // name comes from Alice's user list.
    return !calls.empty() && calls.back() == "Text(2|Bob|Hello @Alice)";
  }));
  // The sender's own text appears as a row in his panel although the chat manager does not send it
  // back to him.
  EXPECT_EQ(View->ChatList()->count(), 1);
  EXPECT_EQ(Input()->Text(), "");

  // A filter is a substring in any letter case; one matching nobody closes
  // the list, and typing on does not open it again.
  drv::Type("@AR");
  // "ar" is found inside "Carol" but not in "Alice". The highlight moves to the first name that is
  // left.
  ASSERT_TRUE(drv::PumpUntil([&] { return MentionEntries() == std::vector<std::string>{"Carol*"}; }));
  drv::Type("x");
  ASSERT_TRUE(drv::PumpUntil([&] { return !View->MentionsMenu()->IsOpened(); }));
  drv::Type("o");
  // There is no event to wait for when nothing should happen, so the loop is run for a while to
  // give a wrongly opened list the chance to show.
  drv::Pump(50);
  EXPECT_FALSE(View->MentionsMenu()->IsOpened());
  // Blanks alone send nothing.
  Input()->Clear();
  drv::Type("   ");
  drv::Key(GDK_KEY_Return);
  drv::Pump(50);
  // Still the one row of the mention sent before; the three blanks added none.
  EXPECT_EQ(View->ChatList()->count(), 1);
  ASSERT_TRUE(drv::WaitFrame(*Viewer));
  EXPECT_TRUE(drv::SaveShot(*Viewer, "chat-panel-sent"));
}

// A received text must not be able to bring its own markup into the row. Both sides are checked:
// the text as shown and the HTML behind it.
TEST_F(ChatPanel, MarkupOfAnotherParticipantShowsAsTextWithOneLinkOpenedByTheHelpService) {
  OpenScene();
  // Alice's panel is not the one on screen: the row is Bob's.
  AliceChat->SendText("Alice", "<b>x</b> & http://e.x/?a&b");
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return View->ChatList()->count() == 1; }));
  auto* html = View->ChatList()->item(0)->findStyleResource<ui::HtmlLabel>("HtmlMessage");
  ASSERT_NE(html, nullptr);
  // Shown as it was typed; in the row's HTML only the address is markup.
  EXPECT_EQ(html->text(), "<b>x</b> & http://e.x/?a&b");
  const std::string markup = html->html();
  EXPECT_EQ(markup.find("<b>"), std::string::npos) << markup;
  // The characters <, > and & of the text are encoded, so the HTML label shows them and does not
  // act on them.
  EXPECT_NE(markup.find("&lt;b&gt;x&lt;/b&gt; &amp; "), std::string::npos) << markup;
  size_t links = 0;
  // Counts opening anchors; the search goes on one character after each hit, so the loop moves
  // forward and ends at npos.
  for (size_t at = markup.find("<a "); at != std::string::npos; at = markup.find("<a ", at + 1)) ++links;
  EXPECT_EQ(links, 1u);
  ASSERT_TRUE(drv::WaitFrame(*Viewer));
  // The point is looked up by the visible text of the link, so a real click lands on the address
  // wherever the row has placed it.
  drv::ClickAt(drv::TextScreenPoint(*html, "http://e.x/?a&b"));
  ASSERT_TRUE(drv::PumpUntil([&] { return !Help->Opened.empty(); }));
  // The help service gets the address with its plain "&", not the "&amp;" that the row's HTML
  // needs.
  EXPECT_EQ(Help->Opened, std::vector<std::string>{"http://e.x/?a&b"});
  EXPECT_TRUE(drv::SaveShot(*Viewer, "chat-panel-received"));
}

// A drag source in another window offering file addresses.
struct TUriSource {
  // Uris is read when the drop target asks for the data, so a test can change it between two
  // drags. The signal handlers keep the address of this struct: it must not be copied or moved
  // once MakeUriSource has run, and it must outlive its form's widgets.
  ui::Form Form;
  ui::Button* Handle = nullptr;
  std::vector<std::string> Uris;
  int Ended = 0;
};

void MakeUriSource(TUriSource& ASource) {
  // Starts at x = 520, to the right of the stage window that ends at 500, so neither window covers
  // the other during a drag.
  ASource.Form.setBounds(520, 60, 200, 200);
  ASource.Handle = new ui::Button(&ASource.Form);
  ASource.Handle->setParent(&ASource.Form);
  ASource.Handle->setText("files");
  ASource.Handle->setBounds({20, 20, 150, 150});
  auto* w = static_cast<GtkWidget*>(ASource.Handle->gtkWidget());
  // Set up without targets first; the URI targets are added by the next call, which needs a widget
  // that already is a drag source.
  gtk_drag_source_set(w, GDK_BUTTON1_MASK, nullptr, 0, GDK_ACTION_COPY);
  gtk_drag_source_add_uri_targets(w);
  g_signal_connect(
      w, "drag-data-get",
      G_CALLBACK(+[](GtkWidget*, GdkDragContext*, GtkSelectionData* ASel, guint, guint, gpointer AUser) {
        auto* source = static_cast<TUriSource*>(AUser);
        std::vector<gchar*> uris;
        // GTK wants a null-terminated array of non-const strings but does not change them. The
        // pointers lead into Uris and have to be valid just for the call below.
        for (const auto& u : source->Uris) uris.push_back(const_cast<gchar*>(u.c_str()));
        uris.push_back(nullptr);
        gtk_selection_data_set_uris(ASel, uris.data());
      }),
      &ASource);
  // GTK emits drag-end whether or not the drop was accepted, so Ended also tells when a refused
  // drag is over.
  g_signal_connect(w, "drag-end", G_CALLBACK(+[](GtkWidget*, GdkDragContext*, gpointer AUser) {
                     ++static_cast<TUriSource*>(AUser)->Ended;
                   }),
                   &ASource);
}

// Gives the escaped form that a file manager offers: a blank becomes "%20". The path must be
// absolute, since GLib returns null for a relative one. The string is copied before GLib's buffer
// is freed.
std::string FileUri(const std::string& APath) {
  gchar* uri = g_filename_to_uri(APath.c_str(), nullptr, nullptr);
  std::string out(uri);
  g_free(uri);
  return out;
}

// Drags with the real pointer from a second window. The simulated clock stands still between
// drags, so the test alone decides whether a drop comes too early.
TEST_F(ChatPanel, RealDropsOfferAtMostFiveFilesLeaveFoldersOutAndComeAtLeast100MsApart) {
  OpenScene();
  TUriSource source;
  MakeUriSource(source);
  ASSERT_TRUE(drv::ShowAndFocus(source.Form));
  std::vector<std::string> six;
  // Six is one more than the limit of five.
  for (int i = 0; i < 6; ++i)
    six.push_back(FileUri(Source.Write("six " + std::to_string(i) + ".txt", "data")));
  source.Uris = six;
  drv::Drag(*source.Handle, *View->ChatList(), 20);
  ASSERT_TRUE(drv::PumpUntil([&] { return !DialogMessage().empty(); }));
  EXPECT_EQ(DialogMessage(),
            "The remote user must be able to accept the files, their number is therefore limited to 5.");
  ASSERT_TRUE(drv::WaitFrame(*Viewer));
  EXPECT_TRUE(drv::SaveShot(*Viewer, "chat-panel-drop-limit"));
  CloseDialog();
  // The drop is refused as a whole: the first five files are not offered either.
  EXPECT_EQ(View->ChatList()->count(), 0);

  // Two files (one name with a blank, sent percent-escaped) and a folder;
  // the first try comes within 100 ms of the last drop and is dropped.
  std::filesystem::create_directory(Source.File("a folder"));
  source.Uris = {FileUri(Source.Write("minutes one.txt", "m1")), FileUri(Source.File("a folder")),
                 FileUri(Source.Write("minutes2.txt", "m2"))};
  // Makes sure the escaped case is really tested; without "%20" in the address the later check of
  // "minutes one.txt" would prove nothing about unescaping.
  ASSERT_NE(source.Uris[0].find("%20"), std::string::npos);
  // Earlier drags have been counted already, so the wait below compares with this value.
  const int ended = source.Ended;
  drv::Drag(*source.Handle, *Input()->Edit(), 20);
  // This drop is expected to do nothing visible. The end of the drag is the one thing to wait for,
  // and a short pump after it would let a wrong dialog appear.
  ASSERT_TRUE(drv::PumpUntil([&] { return source.Ended > ended; }));
  drv::Pump(50);
  EXPECT_EQ(DialogMessage(), "");
  (*Sim)->Advance(100);
  // Exactly 100 ms have passed, which is already enough. The same three addresses are now taken,
  // this time over the chat list instead of the input.
  drv::Drag(*source.Handle, *View->ChatList(), 20);
  ASSERT_TRUE(drv::PumpUntil([&] { return !DialogMessage().empty(); }));
  // The folder is reported and left out, but it does not hold back the two files dropped with it.
  EXPECT_EQ(DialogMessage(), "Directories are excluded from drag and drop.");
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return AliceGets->Transfers.size() >= 2; }));
  std::vector<std::string> offered;
  for (const auto& [uuid, t] : AliceGets->Transfers) offered.push_back(t->GetFilename());
  // The transfers are keyed by their ids, so their order says nothing about the order of the drop.
  // Sorting makes the comparison stable.
  std::sort(offered.begin(), offered.end());
  EXPECT_EQ(offered, (std::vector<std::string>{"minutes one.txt", "minutes2.txt"}));
  ASSERT_TRUE(drv::PumpUntil([&] { return View->ChatList()->count() == 2; }));
  CloseDialog();
  ASSERT_TRUE(drv::WaitFrame(*Viewer));
  EXPECT_TRUE(drv::SaveShot(*Viewer, "chat-panel-offers"));
}

// A stage shows the panel by moving its scene rectangle's content onto the
// stage, the rectangle staying behind: the drop limit's dialog opens on
// the stage with it.
TEST_F(ChatPanel, ShownAsAStageShowsItTheDropLimitsDialogOpensWhereThePanelIs) {
  OpenScene();
  View->setParent(nullptr);
  // Takes the background out of the scene rectangle and puts it on the stage, so the view's own
  // frame is no longer an ancestor of what the user sees.
  View->Background->reparent(Viewer->FMXSceneContainer);
  std::vector<std::string> six;
  for (int i = 0; i < 6; ++i)
    six.push_back(FileUri(Source.Write("staged " + std::to_string(i) + ".txt", "s")));
  // Calls the handler with addresses directly; this test is about where the dialog opens, not
  // about the drag.
  View->DropFiles(six);
  ASSERT_TRUE(drv::PumpUntil([&] { return !DialogMessage().empty(); }));
  const ui::Control* dialog = dynamic_cast<TQ3XSceneDialogManager*>(View->DialogManager().get())->Dialog();
  bool onStage = false;
  // Climbs from the dialog to the root. The stage's container must be among the parents, otherwise
  // the dialog was attached to the rectangle left behind and would not be seen.
  for (const ui::Control* c = dialog; c; c = c->parentControl())
    onStage = onStage || c == Viewer->FMXSceneContainer;
  EXPECT_TRUE(onStage);
  CloseDialog();
  // Puts the tree back as it was built, so that closing the scene finds the background where it
  // belongs.
  View->Background->reparent(View->GetFmxScene());
}

TEST_F(ChatPanel, EveryPickerEntryInsertsItsOwnCharacterAndClosesThePicker) {
  OpenScene();
  const TQ3XEmojis& emojis = TQ3XEmojis::Instance();
  ASSERT_EQ(View->EmojiPanel()->HtmlText(), ChatEmojiPickerHtml());
  const std::vector<ui::HtmlElement> links = View->EmojiPanel()->Links();
  // One link for each emoji is what allows links[i] to be paired with Items(i) in the loop below.
  ASSERT_EQ(int32_t(links.size()), emojis.Count());
  // The first entry through the pointer, into an empty input: only the
  // emoji, two UTF-16 units.
  drv::Click(*Input()->EmojiButton());
  ASSERT_TRUE(drv::PumpUntil([&] { return View->EmojiMenu()->IsOpened(); }));
  ASSERT_TRUE(drv::WaitFrame(*Viewer));
  EXPECT_TRUE(drv::SaveShot(*Viewer, "chat-panel-emoji-picker"));
  drv::Click(*View->EmojiPanel()->EntryOf(links[0]));
  ASSERT_TRUE(drv::PumpUntil([&] { return !View->EmojiMenu()->IsOpened(); }));
  // U+1F609 lies outside the basic plane and takes a surrogate pair in UTF-16, hence the length of
  // 2. No blank comes before it because the input was empty.
  EXPECT_EQ(Input()->Text(), "\U0001F609");
  EXPECT_EQ(Utf16Length(Input()->Text()), 2u);
  // Every entry, the seven of the basic plane too: a blank and the
  // character after a text.
  for (size_t i = 0; i < links.size(); ++i) {
    SCOPED_TRACE(emojis.Items(int32_t(i))->GetHexValue());
    Input()->SetText("x");
    // Opens the picker by calling the handler; going through the pointer for every entry would add
    // waiting but no coverage. The menu must be open as soon as the call returns.
    Input()->OnShowEmoji(Input()->EmojiButton());
    ASSERT_TRUE(View->EmojiMenu()->IsOpened());
    View->EmojiPanel()->EntryOf(links[i])->onClick(nullptr);
    // Starting from "x", the input must hold "x", a blank and the emoji. SetText at the top of the
    // loop makes each round independent of the one before.
    std::string expected = "x ";
    Utf8Append(expected, char32_t(emojis.Items(int32_t(i))->GetDecimalValue()));
    EXPECT_EQ(Input()->Text(), expected);
    EXPECT_FALSE(View->EmojiMenu()->IsOpened());
  }
}

// Two switches must agree: the option has to be exactly "true", in lower case, and the factory
// must not disable file transfer. Of the four cases only the first meets both.
TEST_F(ChatPanel, FileTransferNeedsTheExactFeatureOptionAndTheFactorysConsent) {
  const struct {
    const char* option;
    bool disabled;
    bool sendFile;
  } cases[] = {{"true", false, true}, {"True", false, false}, {"", false, false}, {"true", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.option) + (c.disabled ? " disabled" : ""));
    OpenScene(c.option, c.disabled);
    EXPECT_EQ(Input()->SendFileButton()->visible(), c.sendFile);
    // The button, the acceptance of drops and the result of a drop are checked separately, so that
    // no way in stays open when the feature is off.
    EXPECT_EQ(View->AcceptsDrop(), c.sendFile);
    // Called even where drops are not accepted, to see that the handler itself refuses them.
    View->DropFiles({FileUri(Source.Write("one.txt", "1"))});
    // The condition is never true, so this simply pumps until the time limit. A row that must not
    // appear cannot be waited for, and the result is therefore ignored.
    TMediaSites::PumpUntil([] { return false; }, 100);
    EXPECT_EQ(View->ChatList()->count(), c.sendFile ? 1 : 0);
    // The next case opens a new scene. The clock is moved on by 100 ms afterwards, so that its
    // drop is not ignored for following this one too closely.
    CloseScene();
    (*Sim)->Advance(100);
  }
}

TEST_F(ChatPanel, ASceneModelWithoutTheFileManagerMakesNothing) {
  const Ptr<IQ3XSceneFactory> factory = Factory("true");
  ASSERT_TRUE(factory);
  // The missing entry has to stop the scene from being made, instead of giving a panel that fails
  // later on its first file.
  EXPECT_ANY_THROW(factory->CreateScene(Model(false), Ptr<IQ3XStageController>(Stage)));
  // No controller took the chat manager's callback.
  const auto heard = Make<TChatCallsRecorder>();
  BobChat->SetChatCallBack(Ptr<IQ3XChatCallBack>(heard));
  AliceChat->SendText("Alice", "still there");
  // The recorder is new and holds no warm-up texts, so a count of 1 means that the text arrived
  // once and the chat manager still works after the failed creation.
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return heard->Count() == 1; }));
}

TEST_F(ChatPanel, WithoutItsControllerTypedTextIsNeitherSentNorShownAsSent) {
  // Builds the view by hand with the same kinds of helpers but no controller behind it. Scene
  // stays empty, so this test has to finalize and detach the view itself.
  auto* object = TInterfacedFrame::Create<TQ3XChatFmxSceneView>(
      MakeAs<IQ3XFmxSceneItemFactory, TQ3XChatMessageFmxItemFactory>(Ptr<IQ3XHelpService>(Help)),
      MakeAs<IQ3XFmxSceneItemFactory, TQ3XChatFileFmxItemFactory>(),
      MakeAs<IQ3XFmxSceneDialogManager, TQ3XSceneDialogManager>(
          MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>()),
      MakeAs<IQ3XStringUtils, TQ3XStringUtils>(), "Bob", Ptr<IQ3XHelpService>(Help), true,
      Query<IQ3XAsyncNimbrelService>(
          MakeAs<IQ3XAsyncServiceFactory, TQ3XAsyncNimbrelServiceFactoryImpl>(Cache, Retrievers)
              ->CreateAsyncService()),
      MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>());
  // Keeps the view alive; the raw pointer beside it is good as long as this reference is.
  const Ptr<IQ3XChatSceneView> view(static_cast<IQ3XChatSceneView*>(object));
  object->setParent(Viewer->FMXSceneContainer);
  object->setAlign(ui::Align::Client);
  view->InitContent();
  ASSERT_TRUE(drv::WaitFrame(*Viewer));
  drv::Click(*object->MessageInput()->Edit());
  drv::Type("nobody hears this");
  drv::Key(GDK_KEY_Return);
  // The input is cleared as after a normal send, so the empty field does not mean that the text
  // went out. The missing row is what tells the user that it did not.
  ASSERT_TRUE(drv::PumpUntil([&] { return object->MessageInput()->Text().empty(); }));
  EXPECT_EQ(object->ChatList()->count(), 0);
  // Finalized while still in the window, then detached, both before the reference goes out of
  // scope.
  FinalizeIntf(view);
  object->setParent(nullptr);
}

TEST_F(ChatPanel, ARightClickNearTheEdgeOpensCopyToTheLeftAndCopiesTheWholeText) {
  OpenScene();
  AliceChat->SendText("Alice", "copy me please");
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return View->ChatList()->count() == 1; }));
  auto* html = View->ChatList()->item(0)->findStyleResource<ui::HtmlLabel>("HtmlMessage");
  ASSERT_NE(html, nullptr);
  ASSERT_TRUE(drv::WaitFrame(*Viewer));
  // Four pixels inside the right edge at half height: close enough to the border that a menu
  // opening to the right would leave the panel.
  const ui::PointF offset{html->width() - 4, html->height() / 2};
  const ui::PointF at = drv::ScreenPoint(*html, &offset);
  drv::ClickAt(at, ui::MouseButton::Right);
  ASSERT_TRUE(drv::PumpUntil([&] { return View->MessageMenu()->IsOpened(); }));
  ASSERT_TRUE(drv::WaitFrame(*Viewer));
  // The menu's top-right corner at the pointer: it opens to the left.
  const ui::PointF menu = View->MessageMenuPanel()->localToScreen({0, 0});
  // Left edge plus width gives the menu's right edge, which must meet the pointer; the two pixels
  // allow for rounding. The check after that keeps the left side inside the panel.
  EXPECT_NEAR(menu.y, at.y, 2);
  EXPECT_NEAR(menu.x + View->MessageMenuPanel()->width(), at.x, 2);
  EXPECT_GE(menu.x, View->Background->localToScreen({0, 0}).x);
  EXPECT_TRUE(drv::SaveShot(*Viewer, "chat-panel-message-menu"));
  auto* copy = drv::Find<ui::Button>(*View->MessageMenuPanel(), "CopyMessageButton");
  ASSERT_NE(copy, nullptr);
  drv::Click(*copy);
  ASSERT_TRUE(drv::PumpUntil([&] { return !View->MessageMenu()->IsOpened(); }));
  // Runs the main loop while it waits, which lets this same process answer as the owner of the
  // clipboard. The result is a new string to be freed, or null when there is no text.
  gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "copy me please");
  g_free(text);
}

// The cloud file chooser of the panel against the cloud storage's stand-in
// over TLS, in a modal stage of the stage window.
class ChatPanelCloud : public ChatPanel {
 protected:
  // The certificates are made once for the suite and shared by its tests. The plain pointer lets
  // the suite's tear-down decide when they go, instead of leaving it to static destruction.
  static void SetUpTestSuite() { Tls = new test::TLoopbackTlsCA("Vexlo Chat Cloud Test", "chatcloud"); }
  static void TearDownTestSuite() {
    delete Tls;
    Tls = nullptr;
  }
  void SetUp() override {
    ChatPanel::SetUp();
    // A fatal failure in the base's SetUp returns only from that function. Without this check the
    // code below would go on with a half-built fixture.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Tls->CA.Ok());
    // The token and client id given here must be the same as those the test puts into its sharing
    // token.
    Cloud.emplace(Tls->Chain, Tls->Leaf.KeyFile, "tok-chat-99", "cid-9");
    auto registry = Make<TQ3XGenericSceneFactory>();
    registry->RegisterFactory(kCustomFileDialogSceneName,
                              MakeAs<IQ3XSceneFactory, TQ3XCustomFileDialogSceneFactory>());
    const auto view = Ptr<IQ3XFmxStageView>(Viewer);
    // A working stage controller for the modal chooser, whose registry knows the file dialog's
    // scene and no other. The chat scene itself still runs with the Stage double.
    Stages = Make<TQ3XStageController>(
        Ptr<IQ3XStageView>(Viewer), Make<TQ3XSceneStack>(), registry,
        Make<TQ3XSimpleSceneTransitioner>(Make<TQ3XFmxSceneNoneTransitionAnimator>(view),
                                          Make<TQ3XSceneToShowQueue>(Make<TQ3XSceneToShowFactory>())),
        false);
    Viewer->SetStageController(Stages);
    // The modal stage manager is a process-wide instance that now refers to this test's window and
    // controller, so TearDown must release it before either goes.
    GetModalStageManagerInstance()->SetItemFactory(
        Make<TQ3XFMXModalStageFactory>(Ptr<IQ3XStageView>(Viewer), Stages));
  }
  void TearDown() override {
    ReleaseModalStageManagerInstance();
    if (Stages) {
      Stages->FlushAllScenes();
      Stages->Finalize();
    }
    Stages.reset();
    ChatPanel::TearDown();
    Cloud.reset();
  }
  // The chooser's view, by the owner of its OK button (the view's frame is
  // not in the tree, its scene is).
  TQ3XCustomFileDialogView* DialogView() {
    // Climbs the owner chain of the button. The result is null while no chooser is open, which
    // lets a test poll it.
    for (ui::Object* o = drv::FindNamed(*Viewer->GetFmxRoot(), "okButton"); o; o = o->owner())
      if (auto* v = dynamic_cast<TQ3XCustomFileDialogView*>(o)) return v;
    return nullptr;
  }
  static inline test::TLoopbackTlsCA* Tls = nullptr;
  std::optional<test::TNimbrelFixture> Cloud;
  Ptr<TQ3XStageController> Stages;
};

TEST_F(ChatPanelCloud, TheChooserListsTheTopWithoutItsBinAndItsShareLinkGoesToTheOtherSite) {
  // A bin folder, an ordinary folder and one file. The first should be left out, which makes two
  // entries to expect in the chooser.
  Cloud->SetRoot({{"b1", "BIN", true}, {"d1", "Docs", true}, {"f1", "notes.txt", false, 1234}});
  OpenScene();
  const auto token = Make<rest::TFileSharingTokenDto>();
  token->Settoken("tok-chat-99");
  token->SetclientId("cid-9");
  token->SetbaseUrl(Cloud->BaseUrl());
  // Naming a provider changes what the send-file button does: it now opens a menu instead of going
  // straight to the local file dialog.
  View->ActivateExternalSharingProvider(TQ3XExternalProvider::Nimbrel,
                                        Ptr<rest::IFileSharingTokenDto>(token));
  // The send-file button now opens the two-entry menu.
  drv::Click(*Input()->SendFileButton());
  ASSERT_TRUE(drv::PumpUntil([&] { return View->SendFileMenu()->IsOpened(); }));
  ASSERT_TRUE(drv::WaitFrame(*Viewer));
  EXPECT_TRUE(drv::SaveShot(*Viewer, "chat-panel-send-file-menu"));
  drv::Click(*drv::Find<ui::Button>(*View->SendFileMenuPanel(), "SendFileCloudButton"));
  TQ3XCustomFileDialogView* dialog = nullptr;
  // The assignment inside the condition keeps the view that was found for the steps below.
  ASSERT_TRUE(drv::PumpUntil([&] { return (dialog = DialogView()) != nullptr; }));
  // Waits for both the entries and the end of the waiting animation, as a click on a list that is
  // still loading could miss its row. The longer limit leaves time for the requests over TLS.
  ASSERT_TRUE(drv::PumpUntil(
      [&] { return dialog->CurrentList().size() >= 2 && !dialog->waitingAnimation->visible(); }, 10000));
  std::vector<std::string> names;
  for (const auto& item : dialog->CurrentList()) names.push_back(item->getName());
  EXPECT_EQ(std::count(names.begin(), names.end(), "BIN"), 0);
  ASSERT_NE(std::find(names.begin(), names.end(), "notes.txt"), names.end());
  // The row is looked up by name, so the test does not depend on how the chooser sorts folders and
  // files.
  const int row = int(std::find(names.begin(), names.end(), "notes.txt") - names.begin());
  ASSERT_TRUE(drv::WaitFrame(*Viewer));
  drv::Click(*dialog->Row(row));
  // OK acts on the checked entries, so the check mark has to be there before the button is
  // clicked.
  ASSERT_TRUE(drv::PumpUntil([&] { return dialog->CurrentList()[size_t(row)]->GetIsChecked(); }));
  EXPECT_TRUE(drv::SaveShot(*Viewer, "chat-panel-cloud-chooser"));
  drv::Click(*dialog->okButton);
  ASSERT_TRUE(TMediaSites::PumpUntil([&] {
    const auto calls = AliceHeard->Calls();
    // The share link travels as an ordinary chat text, so Alice needs nothing special to receive
    // it. It goes out without passing through Bob's input, which stays empty.
    return !calls.empty() && calls.back() == "Text(2|Bob|https://share.example/s/1)";
  }));
  EXPECT_EQ(Cloud->Shares().size(), 1u);
  EXPECT_EQ(Input()->Text(), "");
  ASSERT_TRUE(drv::PumpUntil([&] { return View->ChatList()->count() == 1; }));
}

TEST_F(ChatPanel, ALongMentionListGrowsUpToTheChatListAndTheTextsFollowTheLanguage) {
  // Joined before the scene is opened, under sessions 10 to 49, so the panel learns of them
  // through the replay.
  for (int i = 0; i < 40; ++i) Participants->Join(10 + i, "guest" + std::to_string(i));
  OpenScene();
  drv::Click(*Input()->Edit());
  drv::Type("@");
  ASSERT_TRUE(drv::PumpUntil([&] { return View->MentionsMenu()->IsOpened(); }));
  ASSERT_TRUE(drv::WaitFrame(*Viewer));
  THTMLPopupPanel* list = View->MentionsPanel();
  // The 40 guests, Alice and Carol; Bob is not offered to himself.
  EXPECT_EQ(list->Links().size(), 42u);
  // As high as the chat list (and its frame), its bottom on the message row.
  EXPECT_FLOAT_EQ(list->height(), View->ChatList()->height() + 10);
  EXPECT_NEAR(list->localToScreen({0, list->height()}).y, View->sendMsgLayout->localToScreen({0, 0}).y, 1);
  EXPECT_TRUE(drv::SaveShot(*Viewer, "chat-panel-long-mentions"));
  drv::Key(GDK_KEY_Escape);
  ASSERT_TRUE(drv::PumpUntil([&] { return !View->MentionsMenu()->IsOpened(); }));
  // Escape closes the list without choosing, and the typed "@" stays in the input.
  EXPECT_EQ(Input()->Text(), "@");

  SetLanguage(wlFr);
  EXPECT_EQ(View->Title()->text(), "Discussion sécurisée");
  EXPECT_EQ(Input()->PlaceHolderText(), "Entrez votre message");
  SetLanguage(wlEn);
  // The panel opens with "Secure live chat", as the mention test sees it; a language change sets
  // the title from the language's texts. Coming back to English therefore gives this wording and
  // not the first one.
  EXPECT_EQ(View->Title()->text(), "Secure Chat");
}

TEST(ChatPanelTexts, TheMentionListHtmlKeepsItsExactFormAndEncodesNames) {
  // The arguments are the names, the local user's own name and the filter. Bob is left out, the
  // first name offered gets the class, and the other keeps the two blanks of the empty class slot.
  // The characters <, >, " and & of a name are encoded.
  EXPECT_EQ(ChatMentionListHtml({"Ann", "Bob", "Z<b>\"&"}, "Bob", ""),
            "<div><span><a class=\"selected\" href=\"#\">Ann</a></span>"
            "<span><a  href=\"#\">Z&lt;b&gt;&quot;&amp;</a></span></div>");
  // With nobody to offer the result is an empty string and not an empty div, whether the filter
  // matches no one or the local user is alone.
  EXPECT_EQ(ChatMentionListHtml({"Ann", "Bob"}, "Bob", "x"), "");
  EXPECT_EQ(ChatMentionListHtml({"Bob"}, "Bob", ""), "");
  // Letter case is ignored for accented letters too: "émi" finds "ÉMILE". The empty own name
  // excludes nobody.
  EXPECT_EQ(ChatMentionListHtml({"ÉMILE", "anna"}, "", "émi"),
            "<div><span><a class=\"selected\" href=\"#\">ÉMILE</a></span></div>");
  // The position is that of the "@" in characters, not bytes: in "é @" it is 2, although the é
  // takes two bytes in UTF-8. Text after the "@" is the filter and is replaced, so "Hello @b" with
  // Bob becomes "Hello @Bob ". Without a mention the text stays as it is.
  const struct {
    const char* text;
    int32_t pos;
    const char* nick;
    const char* expected;
  } choices[] = {{"Hello @b", 6, "Bob", "Hello @Bob "},
                 {"é @", 2, "Ann", "é @Ann "},
                 {"@", 0, "Ann", "@Ann "},
                 {"ab", TQ3XChatTextInput::NoMention, "Ann", "ab"}};
  for (const auto& c : choices) EXPECT_EQ(ChatMentionChoice(c.text, c.pos, c.nick), c.expected) << c.text;
  // Each entry is a decimal character reference: 128521 is U+1F609, the emoji that the pointer
  // test inserts from the first link. Checking both ends of the string pins the first and the last
  // entry.
  const std::string picker = ChatEmojiPickerHtml();
  EXPECT_TRUE(
      picker.starts_with("<span style=\"margin-right: 4px; float:left; font-size:20px\"><a "
                         "style=\"text-decoration: none\" href=\"#\">&#128521;</a></span>"));
  EXPECT_TRUE(picker.ends_with("href=\"#\">&#129495;</a></span>"));
}

}  // namespace q3x::chat_panel_test
