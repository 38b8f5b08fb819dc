// The message list scene made by its factory in a real window under Xvfb,
// its messages in a real web engine view loaded with the shipped chat.html:
// the own and the others' templates, the newest message scrolled into view,
// hostile message texts and sender names shown as literal text with no load
// reaching a loopback listener, a click on a message opening its action
// dialog (Copy read back from the clipboard with xclip, Browse only for a
// text that looks like a web address, Delete), the confirmation before a
// conversation is deleted, and the embedded variant without its header.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/Contacts/Q3XContactSceneTestBase.h"
#include "Client/Src/UI/Scene/ConversationList/Q3XConversationTestFakes.h"
#include "Client/Src/UI/Scene/MessageList/Impl/Q3XMessageListFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/MessageList/Impl/Q3XMessageListSceneFactory.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/UI/Web/Q3XUIHtmlView.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"
#include "Support/Q3XLeakSuppressions.h"
#include "Support/Q3XRunCommand.h"
#include "Support/Q3XTempDir.h"

namespace q3x::message_list_scene_test {

namespace drv = ui::test;
using namespace conversation_test;

// The user service factory the dialog manager keeps; the other factories
// come from the test.
class TScenesComMgr : public TComMgr {
 public:
  using TComMgr::TComMgr;

 protected:
  // The requested name is ignored: each call builds a new factory around a null service, so
  // whatever asks here reaches none of the recording services that Open hands to the scene
  // factory.
  Ptr<IQ3XAsyncServiceFactory> Factory(const std::string&) override {
    return MakeAs<IQ3XAsyncServiceFactory, TOneServiceFactory>(nullptr);
  }
};

// Answers false to each error without looking at it and records nothing, so a test cannot observe
// through it that an error was offered.
class TWarningsNone final : public TInterfacedObject, public IQ3XWebServiceWarningNotifier {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWebServiceWarningNotifier)
  bool HandleError(const Ptr<IQ3XWebServiceError>&) override { return false; }
};

// Drops each notification: all bodies are empty, and Start and Stop keep no state.
class TNoToasts final : public TInterfacedObject, public IQ3XUINotificationManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XUINotificationManager)
  void PushNotification(const std::string&, const IInterfacePtr&, int) override {}
  void PushData(const IInterfacePtr&, int) override {}
  void Start() override {}
  void Stop() override {}
  void FlushAllNotifications() override {}
};

// A TCP listener on a loopback address of this test's own; counts the
// connections it was offered.
class TLoopbackListener {
 public:
  // Port doubles as the success flag: it stays 0 unless bind, listen and the read-back of the port
  // have been reached, so a test has to check it before building a URL from it. The socket is
  // non-blocking because Accepted relies on accept returning at once when no connection waits.
  TLoopbackListener() {
    FSocket = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    // The port field stays zero from the value initialisation above, which asks the kernel to pick
    // a free port; a fixed number could collide with another process.
    address.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.1.21", &address.sin_addr);
    if (bind(FSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(FSocket, 8) != 0)
      return;
    // Reads back which port the kernel chose; ntohs turns it from network order into the host's
    // order for use in a URL.
    socklen_t length = sizeof address;
    getsockname(FSocket, reinterpret_cast<sockaddr*>(&address), &length);
    Port = ntohs(address.sin_port);
  }
  ~TLoopbackListener() { close(FSocket); }
  // Drains the queue of waiting connections and returns the total since construction, not the
  // number since the last call. The kernel completes connections up to the backlog without an
  // accept, so those made while the test was pumping its loop are still counted here. A negative
  // result from accept, normally an empty queue, ends the loop.
  int Accepted() {
    for (;;) {
      const int client = accept(FSocket, nullptr, nullptr);
      if (client < 0) return FAccepted;
      close(client);
      ++FAccepted;
    }
  }
  int Port = 0;

 private:
  int FSocket = -1;
  int FAccepted = 0;
};

class MessageListSceneTest : public test::TContactSceneTest {
 protected:
  MessageListSceneTest() : TContactSceneTest(520, 600) {}
  void SetUp() override {
    TContactSceneTest::SetUp();
    // A fatal assertion inside the base SetUp returns from that function alone, so the failure has
    // to be asked for here before going on.
    if (HasFatalFailure()) return;
    test::ExpectWebEngineQuarkBlock();
    // StyleDir is static and outlives the test, so the old value is kept for TearDown to put back.
    FOldStyleDir = TQ3XPathManager::StyleDir;
    TQ3XPathManager::StyleDir = std::string(VEXLO_SOURCE_DIR) + "/Res/FMXStyle";
  }
  void TearDown() override {
    // The base is torn down first, while the style directory of this test is still set.
    TContactSceneTest::TearDown();
    TQ3XPathManager::StyleDir = FOldStyleDir;
  }
  // Builds the scene through its factory, shows it and activates it, leaving Controller and View
  // set. The recorded calls must be empty beforehand, as the last check expects the conversation
  // read at index 0. A failing ASSERT returns from Open alone and does not end the calling test.
  void Open(bool AEmbedded) {
    // Wraps one service in a factory of its own. The services made below all record into the same
    // Calls, so a single list keeps the order of calls across them.
    auto service = [this](IInterfacePtr AService) {
      return MakeAs<IQ3XAsyncServiceFactory, TOneServiceFactory>(std::move(AService));
    };
    auto factory = MakeAs<IQ3XSceneFactory, TQ3XMessageListSceneFactory>(
        service(IInterfacePtr(Make<TMeetingService>(&Calls))),
        service(IInterfacePtr(Make<TMessageService>(&Calls))),
        Ptr<IQ3XMeetingConnectionService>(Make<meeting_list_test::TRecordingConnectionService>(&Log)),
        Ptr<IQ3XAsyncServicePeriodicOperation>(Make<TTestPeriodicList>()), Ptr<IQ3XQMDSComMgr>(ComMgr),
        MakeAs<IQ3XWebServiceWarningNotifier, TWarningsNone>(),
        MakeAs<IQ3XUINotificationManager, TNoToasts>(),
        service(IInterfacePtr(Make<TConversationService>(&Calls))),
        service(IInterfacePtr(Make<TContactService>(&Calls))), Ptr<IQ3XHelpService>(Help), AEmbedded);
    auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
    model->AddSceneModel("ConnectInfos", IInterfacePtr(SignedIn("me@x.org", "My", "Self")));
    // The id is 2^32 + 1: cut to 32 bits it would become 1, and the recorded names, which carry
    // the full number, would no longer match.
    model->AddSceneModel("ConversationId", IInterfacePtr(MakeAs<IQ3XInt64, TQ3XInt64>(4294967297LL)));
    model->AddSceneModel("PrevPossible", IInterfacePtr(MakeAs<IQ3XBoolean, TQ3XBoolean>(true)));
    // The outer stage is a different object from the one given to CreateScene and writes to
    // MainLog, so a test can tell which of the two was asked to navigate.
    model->AddSceneModel("MainStageController", IInterfacePtr(Ptr<IQ3XStageController>(MainStage)));
    Controller = factory->CreateScene(model, Ptr<IQ3XStageController>(Stage));
    View = ShowView<TQ3XMessageListFmxSceneView>();
    ASSERT_NE(View, nullptr);
    // Needed before Show: a controller that is not active does not pass refreshed messages on to
    // its view.
    Controller->Activate();
    ASSERT_EQ(Calls.Names().at(0), "GetConversationById 4294967297");
  }
  // Hands the messages in and waits until the engine shows them.
  void Show(const Ptr<IQ3XInterfaceList>& AMessages) {
    // The order of the conditions below matters: Panel dereferences the layout, so the layout has
    // to be tested first, and the panel before its loaded state.
    ComMgr->Refresh->Deliver(AMessages);
    ASSERT_TRUE(drv::PumpUntil(
        [&] {
          return View->CrossLayout() && Panel() && Panel()->engineLoaded() && !View->Registrations().empty();
        },
        20000));
    // A loaded engine may still have changes under way; the tests read the page right after Show,
    // so those have to be applied first.
    WaitApplied();
  }
  // Requires a layout that exists and is a TCrossControl; neither is checked here, which is why
  // Show tests the layout before calling this.
  ui::HtmlView* Panel() { return dynamic_cast<TCrossControl*>(View->CrossLayout().get())->Panel(); }
  // Turns the callback of the panel into a wait: the loop is pumped until the callback sets the
  // flag.
  void WaitApplied() {
    bool done = false;
    Panel()->whenApplied([&] { done = true; });
    ASSERT_TRUE(drv::PumpUntil([&] { return done; }, 10000));
  }
  // Runs a script in the page and returns its result as text, so numbers and booleans are compared
  // as "20" or "true". A script error comes back as "error: " and the message, which makes the
  // comparison in the test fail with the reason visible.
  std::string Eval(const std::string& AScript) {
    // Carries the result out of the callback: WebKit takes a plain function pointer, which cannot
    // capture, so the address of this object travels as the user data.
    struct TCall {
      bool Done = false;
      std::string Text;
    } call;
    webkit_web_view_evaluate_javascript(
        WEBKIT_WEB_VIEW(Panel()->gtkWidget()), AScript.c_str(), -1, nullptr, nullptr, nullptr,
        +[](GObject* AObject, GAsyncResult* AResult, gpointer AData) {
          auto* c = static_cast<TCall*>(AData);
          GError* err = nullptr;
          JSCValue* v = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(AObject), AResult, &err);
          if (v) {
            // The string and the value both belong to the caller and are released here, after the
            // text has been copied.
            gchar* s = jsc_value_to_string(v);
            c->Text = s ? s : "";
            g_free(s);
            g_object_unref(v);
          } else {
            c->Text = std::string("error: ") + (err ? err->message : "?");
          }
          if (err) g_error_free(err);
          c->Done = true;
        },
        &call);
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(drv::PumpUntil([&] { return call.Done; }, 10000));
    return call.Text;
  }
  // The engine's node of the message element "item_<AIndex>" (the engine's
  // copy carries no ids).
  static std::string Row(int AIndex) {
    // Gives the text of a script expression, not a node, for callers to extend and pass to Eval.
    // The index counts from 0 in display order.
    return "document.getElementById('items').children[" + std::to_string(AIndex) + "]";
  }
  // A real click in the middle of the message element "item_<AIndex>".
  void ClickMessage(int AIndex) {
    const Ptr<ICrossElement> row =
        View->CrossLayout()->getDocument()->getElementById("item_" + std::to_string(AIndex));
    ASSERT_TRUE(row);
    // Scrolling moves the row, so it comes before the rectangle is asked for, and the wait lets
    // the engine finish it; otherwise the click would aim at the old place.
    View->CrossLayout()->ScrollIntoView(row);
    WaitApplied();
    bool done = false, ok = false;
    ui::RectF r;
    Panel()->queryElementRect(row->TagObject(), [&](bool AOk, ui::RectF ARect) {
      done = true;
      ok = AOk;
      r = ARect;
    });
    ASSERT_TRUE(drv::PumpUntil([&] { return done; }, 10000));
    ASSERT_TRUE(ok);
    // Centred across, but at most 12 below the top edge: a row 20 high is clicked at 10, one 100
    // high at 12.
    const ui::PointF centre{r.x + r.width / 2, r.y + std::min(r.height / 2, 12.f)};
    drv::ClickAt(drv::ScreenPoint(*Panel(), &centre));
  }
  // Clicks the message until its action dialog shows a button AText: a
  // click can land while the engine still moves the rows on a busy machine.
  bool ClickMessageUntil(int AIndex, const std::string& AText) {
    // Each attempt goes through ClickMessage again, so the row is scrolled and measured anew
    // instead of reusing a stale position.
    for (int attempt = 0; attempt < 4; ++attempt) {
      ClickMessage(AIndex);
      if (drv::PumpUntil([&] { return DialogButton(AText) != nullptr; }, 3000)) return true;
    }
    return false;
  }
  // The button of the open dialog that shows AText; null when none.
  ui::Button* DialogButton(const std::string& AText) {
    // Buttons are looked up by their numbered names and must also be visible, so one that exists
    // but is hidden counts as absent. That lets a test check that an action is not offered.
    for (int b = 0; b < MessageButtonCount; ++b)
      if (auto* button = drv::Find<ui::Button>(*FForm, "DialogButton" + std::to_string(b)))
        if (button->text() == AText && button->visible()) return button;
    return nullptr;
  }
  static Ptr<IQ3XInterfaceList> List(std::vector<IInterfacePtr> AItems) {
    auto l = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
    for (auto& i : AItems) l->Add(i);
    return l;
  }

  std::string FOldStyleDir;
  // Declared before the fakes below, which are built with the addresses of these logs: members are
  // initialised in order and destroyed in reverse, so the logs outlast the fixture's own
  // references.
  TLog Log, StageLog, MainLog;
  TCalls Calls;
  Ptr<TScenesComMgr> ComMgr = Make<TScenesComMgr>(&Log);
  Ptr<meeting_list_test::TRecordingHelpService> Help = Make<meeting_list_test::TRecordingHelpService>();
  Ptr<TRecordingStage> Stage = Make<TRecordingStage>(&StageLog);
  Ptr<TRecordingStage> MainStage = Make<TRecordingStage>(&MainLog);
  // Borrowed, set by Open. Once the scene is finalized it must not be used until another Open has
  // set it again.
  TQ3XMessageListFmxSceneView* View = nullptr;
};

TEST_F(MessageListSceneTest, OwnAndOthersTemplatesNewestInViewAndTheMessageActions) {
  Open(false);
  EXPECT_TRUE(View->headerLayout->visible());
  EXPECT_TRUE(View->backBtn->visible());
  std::vector<IInterfacePtr> items;
  // Even numbers come from Bob and odd ones from the signed-in user, written "ME" to show that the
  // letter case of the address does not matter. That gives 20 own and 20 others' messages; the two
  // added below make the others 22. Dates rise with the index, so rows 40 and 41 are the two
  // newest.
  for (int i = 0; i < 40; ++i)
    items.push_back(Entry({.MessageId = 100 + i,
                           .Message = "line " + std::to_string(i),
                           .Date = 45000.0 + i,
                           .SenderEmail = i % 2 ? "ME@x.org" : "bob@x.org",
                           .SenderName = i % 2 ? "Me" : "Bob"}));
  items.push_back(
      Entry({.MessageId = 7, .Message = "www.Example.org/a", .Date = 46000, .SenderName = "Bob"}));
  items.push_back(Entry({.MessageId = 8, .Message = "not an.address", .Date = 46001, .SenderName = "Bob"}));
  Show(List(items));
  EXPECT_EQ(View->CurrentState(), TQ3XMessageListSceneState::mlsConvStateCanInvite);
  EXPECT_EQ(Eval("document.querySelectorAll('#items .own').length"), "20");
  EXPECT_EQ(Eval("document.querySelectorAll('#items .others').length"), "22");
  EXPECT_EQ(Eval(Row(0) + ".querySelector('.text').textContent"), "line 0");
  // The newest message is brought into view a moment after the fill.
  ASSERT_TRUE(drv::PumpUntil(
      [&] {
        // The whole row must be inside the window, with one pixel of tolerance at the bottom for
        // fractional layout positions.
        return Eval("(() => { const r = " + Row(41) +
                    ".getBoundingClientRect();"
                    " return r.bottom <= window.innerHeight + 1 && r.top >= 0; })()") == "true";
      },
      5000));
  drv::WaitFrame(*FForm);
  drv::SaveShot(*FForm, "message-list");

  // A text that looks like a web address offers Browse; it opens with a
  // scheme in front and its first letter lowered.
  ASSERT_TRUE(ClickMessageUntil(40, "Browse"));
  EXPECT_NE(DialogButton("Copy"), nullptr);
  EXPECT_NE(DialogButton("Delete"), nullptr);
  drv::SaveShot(*FForm, "message-list-actions");
  drv::Click(*DialogButton("Browse"));
  ASSERT_TRUE(drv::PumpUntil([&] { return !Help->Opened.empty(); }));
  // The capital E survives: lowering applies to the first letter of the text, not to the whole
  // host name.
  EXPECT_EQ(Help->Opened, std::vector<std::string>{"http://www.Example.org/a"});

  // A text with a blank: Copy and Delete only; Copy read back by xclip.
  ASSERT_TRUE(ClickMessageUntil(41, "Copy"));
  EXPECT_EQ(DialogButton("Browse"), nullptr);
  drv::Click(*DialogButton("Copy"));
  test::TTempDir dir;
  const std::string out = dir.File("clip");
  // Run in the background on purpose. Under X11 the owner of the clipboard, here this process, has
  // to answer the request from its own event loop, so waiting for xclip in the foreground would
  // block the answer.
  test::RunCommand("xclip -o -selection clipboard > " + test::ShellQuote(out) + " 2>/dev/null &");
  // The shell creates the file before xclip has written to it, so the wait below compares the
  // content and not just the file's existence.
  auto clip = [&] { return dir.Exists("clip") ? dir.Read("clip") : std::string(); };
  ASSERT_TRUE(drv::PumpUntil([&] { return clip() == "not an.address"; }, 10000)) << clip();

  ASSERT_TRUE(ClickMessageUntil(41, "Delete"));
  drv::Click(*DialogButton("Delete"));
  // The call carries the message id 8, not the row index 41.
  ASSERT_TRUE(drv::PumpUntil([&] { return Calls.Last("DeleteMessage 8") != nullptr; }));
}

TEST_F(MessageListSceneTest, HostileTextsAndNamesStayLiteralTextAndLoadNothing) {
  TLoopbackListener listener;
  ASSERT_NE(listener.Port, 0);
  const std::string url = "http://127.0.1.21:" + std::to_string(listener.Port) + "/x";
  // If parsed as markup, these would swallow the rows after them (comments, textarea, title, xmp),
  // remove, hide or cover the page (script, style, the fixed div), or fetch the listener's URL.
  const std::vector<std::string> hostile = {
      "<!-->",
      "<!--->",
      "<xmp><!-- a --></xmp>",
      "<noembed><img src=" + url + "></noembed>",
      "<noframes><img src=" + url + "></noframes>",
      "<iframe src=" + url + "></iframe>",
      "<textarea>t</textarea>",
      "<title>t</title>",
      "<script>document.body.remove()</script>",
      "<img src=x onerror=document.body.remove()>",
      "<style>body *{visibility:hidden}</style>",
      "<div style=\"position:fixed;inset:0;z-index:99999;background:red\">cover</div>",
      "<img src=" + url + ">",
      "<div style=\"background:url(" + url + ")\">u</div>",
      "<link rel=stylesheet href=" + url + ">",
      "<style>@import url(" + url + ");</style>",
      "<video poster=" + url + "></video>",
      "<svg><image href=" + url + " /></svg>",
      "bad \xFF byte",
  };
  std::vector<IInterfacePtr> items;
  int64_t id = 1;
  // Each string is used twice, once as a message and once as a sender name. String i lands in row
  // 2i with id 2i + 1 and in row 2i + 1 with id 2i + 2, so the 19 strings fill 38 rows; the dates
  // rise with the ids to keep that order.
  for (const std::string& h : hostile) {
    items.push_back(
        Entry({.MessageId = id, .Message = h, .Date = 45000.0 + double(id), .SenderName = "Bob"}));
    ++id;
    items.push_back(
        Entry({.MessageId = id, .Message = "plain", .Date = 45000.0 + double(id), .SenderName = h}));
    ++id;
  }
  Open(false);
  Show(List(items));
  const std::string fffd = "\xEF\xBF\xBD";
  for (size_t i = 0; i < hostile.size(); ++i) {
    SCOPED_TRACE(hostile[i]);
    // The last string is the exception: its ill-formed byte is shown as U+FFFD. A new string
    // therefore has to go in before it.
    const std::string shown = i + 1 == hostile.size() ? "bad " + fffd + " byte" : hostile[i];
    EXPECT_EQ(Eval(Row(2 * i) + ".querySelector('.text').textContent"), shown);
    EXPECT_EQ(Eval(Row(2 * i + 1) + ".querySelector('.sender').textContent"), shown);
  }
  EXPECT_EQ(
      Eval("document.querySelectorAll('#items img, #items iframe, #items style, #items link, #items script,"
           " #items svg, #items video, #items textarea, #items title, #items xmp, #items noembed,"
           " #items noframes').length"),
      "0");
  // Row 1 would be hidden if the "body *" style among the strings had taken effect.
  EXPECT_EQ(Eval("getComputedStyle(" + Row(1) + ").visibility"), "visible");
  // The absence of a connection has no event to wait for, so the loop runs for a while to give a
  // load time to reach the listener before the count is read.
  drv::Pump(2000);
  EXPECT_EQ(listener.Accepted(), 0);

  // A click on the covering text opens its own dialog, its neighbour its
  // own, and sending still works.
  const int cover = 11;
  ASSERT_TRUE(ClickMessageUntil(2 * cover, "Delete"));
  drv::Click(*DialogButton("Delete"));
  ASSERT_TRUE(drv::PumpUntil(
      [&] { return Calls.Last("DeleteMessage " + std::to_string(2 * cover + 1)) != nullptr; }));
  ASSERT_TRUE(ClickMessageUntil(2 * cover + 1, "Delete"));
  drv::Click(*DialogButton("Delete"));
  ASSERT_TRUE(drv::PumpUntil(
      [&] { return Calls.Last("DeleteMessage " + std::to_string(2 * cover + 2)) != nullptr; }));
  // The blanks around the text are there to be trimmed: the recorded call below holds "still here"
  // without them.
  View->MessageMemo()->SetText("  still here ");
  View->MessageMemo()->OnSend(View->MessageMemo());
  EXPECT_NE(Calls.Last("SendMessage 4294967297 still here"), nullptr);
}

TEST_F(MessageListSceneTest, DeletingTheConversationAsksFirstAndTheEmbeddedViewHasNoHeader) {
  Open(false);
  // Answers the conversation read that Open found at index 0. The signed-in address is among the
  // moderators, which makes the delete button visible, and the name serves as the title although
  // the member list is empty.
  Calls.Held.at(0)->Answer([] {
    auto c = MakeAs<IQ3XConversationFullInfos, TQ3XConversationFullInfos>();
    c->SetConversationName("Team");
    c->SetModeratorsEmails({"me@x.org"});
    c->SetConversationMembers(MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>());
    return IInterfacePtr(c);
  }());
  EXPECT_TRUE(View->DeleteButton->visible());
  EXPECT_EQ(View->usersLabel->text(), "Team");
  View->DeleteButton->onClick(View->DeleteButton);
  ASSERT_TRUE(drv::PumpUntil([&] { return DialogButton("Yes") != nullptr; }, 5000));
  std::vector<std::string> labels;
  // A std::function, so that the lambda can call itself by name. It walks the whole form, since
  // the dialog's labels are found below the form just as the scene's are.
  std::function<void(const ui::Object&)> collect = [&](const ui::Object& AObject) {
    if (auto* label = dynamic_cast<const ui::Label*>(&AObject)) labels.push_back(label->text());
    for (const ui::Object* child : AObject.children()) collect(*child);
  };
  collect(*FForm);
  EXPECT_NE(std::find(labels.begin(), labels.end(), "Do you really want to delete this discussion group ?"),
            labels.end());
  ASSERT_NE(DialogButton("No"), nullptr);
  drv::Click(*DialogButton("No"));
  // Leaves time for a deletion sent by mistake to be recorded; without it the check below could
  // pass too early.
  drv::Pump(100);
  EXPECT_TRUE(Calls.Starting("DeleteConversation").empty());
  View->DeleteButton->onClick(View->DeleteButton);
  ASSERT_TRUE(drv::PumpUntil([&] { return DialogButton("Yes") != nullptr; }, 5000));
  drv::Click(*DialogButton("Yes"));
  ASSERT_TRUE(drv::PumpUntil([&] { return !Calls.Starting("DeleteConversation 4294967297").empty(); }));
  // The latest held call is the deletion; the scene is popped on its success, not on the click on
  // Yes.
  Calls.Held.back()->Answer(Success());
  EXPECT_EQ(StageLog, TLog{"PopScene"});

  // The embedded variant: no title line, no header, the same scene name.
  FinalizeIntf(Controller);
  Controller = nullptr;
  // Open expects the conversation read as the first recorded call, so the calls of the first scene
  // have to go.
  Calls.Held.clear();
  Open(true);
  EXPECT_FALSE(View->SceneTitle->visible());
  EXPECT_FALSE(View->headerLayout->visible());
  EXPECT_EQ(Controller->GetSceneName(), "messageListScene");
}

}  // namespace q3x::message_list_scene_test
