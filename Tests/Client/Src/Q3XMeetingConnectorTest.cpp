/*
 * Drives a real meeting connector through connection attempts whose outcome each test scripts,
 * then checks what listeners hear, which toasts or questions appear and what the communicators are
 * asked. Connecting makes a communicator through the scripted factory; a test then raises events
 * on the newest one and reads the recorded results. The first fixture replaces the dialogs with a
 * recording double and answers them in code, while the second puts the real dialog manager over a
 * window and clicks its buttons. In both, the connect call must come before any event is raised,
 * since the events go to the communicator it made.
 */
#include <gtest/gtest.h>

#include "Client/Src/Q3XMeetingConnectionDoubles.h"
#include "Client/Src/impl/Q3XMeetingConnectorImpl.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIStyledControl.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Support/Q3XXSession.h"

namespace q3x {
namespace {

using test::TCountingPops;
using test::TCountingSplash;
using test::TRecordingConnectorListener;
using test::TRecordingDialogs;
using test::TScriptedCommunicator;
using test::TScriptedCommunicatorFactory;

// Follows the texts that start with "Error:", not those that start with "Connection failed:". The
// host and port are the ones Connect() sets below, so the two must change together.
const char kServerLine[] =
    "\n\nUnable to connect to the server relay.example:443.\nPlease check that your proxy and firewall allow "
    "the connection.";

struct MeetingConnector : ::testing::Test {
  void SetUp() override {
    // The tests compare whole English messages, so without the loaded texts the later checks would
    // mean nothing.
    ASSERT_TRUE(Texts.Loaded);
    Connector->SetDialogParentProvider([] { return nullptr; });
    // The fixture's own Listener member keeps this listener alive for the whole test; the
    // connector's list does not.
    Connector->AddListener(Ptr<IQ3XMeetingConnectorListener>(Listener));
  }
  void Connect() {
    TQ3XServer server;
    server.SetAddress("relay.example");
    server.SetTCPPort(443);
    server.SetLogin("ann");
    server.SetPassword("enc:cHc=");
    // "Ann" is the name of the first attempt and "Ann (42)" the alternative one. The expected call
    // strings tell a first attempt from a retry by this name.
    Connector->Connect(server, "m1@server.example", "Ann", "Ann (42)", "");
  }
  // Looked up again at each call, so after a retry or a second Connect() it gives the new
  // communicator. A test that wants to inspect the old one must take its reference beforehand.
  TScriptedCommunicator& Comm() { return Factory->Last(); }

  test::TEnglishTextsAndToasts Texts;
  Ptr<TCountingSplash> Splash = Make<TCountingSplash>();
  Ptr<TCountingPops> Pops = Make<TCountingPops>();
  Ptr<TRecordingDialogs> Dialogs = Make<TRecordingDialogs>();
  Ptr<TScriptedCommunicatorFactory> Factory = Make<TScriptedCommunicatorFactory>();
  Ptr<TRecordingConnectorListener> Listener = Make<TRecordingConnectorListener>();
  // Declared after the doubles because its initializer uses them; members are built in declaration
  // order and destroyed in reverse.
  Ptr<TQ3XMeetingConnector> Connector = Make<TQ3XMeetingConnector>(
      Ptr<IQ3XAnimatedSplashScreen>(Splash), Ptr<IQ3XPopsEvaluator>(Pops),
      Ptr<IQ3XFmxSceneDialogManager>(Dialogs), Ptr<IQ3XClientCommunicatorFactory>(Factory));
};

// Every failure that shows a message: the text of the toast, and that the
// listeners only hear of an error.
TEST_F(MeetingConnector, FailedAttemptsShowTheirTexts) {
  // Fail receives the fixture as a parameter because the lambdas capture nothing. It runs after
  // Connect(), and Text is the complete toast, not a part of it.
  struct TCase {
    const char* What;
    std::function<void(MeetingConnector&)> Fail;
    std::string Text;
  };
  const TCase cases[] = {
      {"time-out, no detail",
       [](MeetingConnector& T) { T.Comm().RaiseConnectionError(TQ3XConnectionError::ceTimeout, ""); },
       std::string("Error: connection timeout") + kServerLine},
      {"time-out with detail",
       [](MeetingConnector& T) { T.Comm().RaiseConnectionError(TQ3XConnectionError::ceTimeout, "no route"); },
       std::string("Error: connection timeout (no route)") + kServerLine},
      {"certificate",
       [](MeetingConnector& T) {
         T.Comm().RaiseConnectionError(TQ3XConnectionError::ceCertificate, "self-signed certificate");
       },
       "Connection failed: self-signed certificate"},
      {"markup in a detail stays text",
       [](MeetingConnector& T) {
         // The detail must reach the toast with its angle brackets unchanged, neither escaped nor
         // stripped.
         T.Comm().RaiseConnectionError(TQ3XConnectionError::ceCertificate, "<b>x</b>");
       },
       "Connection failed: <b>x</b>"},
      {"code 0", [](MeetingConnector& T) { T.Comm().RaiseRejected(0); },
       std::string("Error: Error not specified.") + kServerLine},
      {"code 3", [](MeetingConnector& T) { T.Comm().RaiseRejected(3); },
       "Connection failed: There is currently no meeting you can join.\nThere is no meeting started or you "
       "are "
       "not invited.\nIf you are invited to a meeting check its schedule."},
      {"code 6", [](MeetingConnector& T) { T.Comm().RaiseRejected(6); },
       std::string("Error: RS_ERR_CON_AUTH_SERV_UNREACH") + kServerLine},
      {"a second code 1",
       [](MeetingConnector& T) {
         // The first rejection uses up the silent retry, which makes a new communicator. Comm() in
         // the next statement therefore rejects that second attempt, and only this one produces a
         // toast.
         T.Comm().RaiseRejected(1);
         T.Comm().RaiseRejected(1);
       },
       "Connection failed: The name you have chosen is already in use\nPlease try another one."},
      {"code 1 after the retry was used, then time-out",
       [](MeetingConnector& T) {
         // The single toast expected is the time-out's, so the rejection before it must have
         // stayed silent.
         T.Comm().RaiseRejected(1);
         T.Comm().RaiseConnectionError(TQ3XConnectionError::ceTimeout, "");
       },
       std::string("Error: connection timeout") + kServerLine},
  };
  // One connector serves the whole table, so each case also needs the previous failure to leave it
  // ready for a new attempt. The last two cases both begin with code 1: the second passes only if
  // Connect() grants a fresh retry.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    Texts.Toasts->Messages.clear();
    Listener->Events.clear();
    Connect();
    c.Fail(*this);
    ASSERT_EQ(Texts.Toasts->Messages.size(), 1u);
    EXPECT_EQ(Texts.Toasts->Messages[0], c.Text);
    // Types is not cleared between cases, so only its last entry belongs to this one.
    EXPECT_EQ(Texts.Toasts->Types.back(), TQ3XVisualNotificationType::vntError);
    EXPECT_EQ(Listener->Events, std::vector<std::string>{"Error"});
    EXPECT_EQ(Connector->GetClientCommunicator(), nullptr);
    // The connector has let go of the communicator by now, but the factory can still reach it, so
    // its final state can be read.
    EXPECT_TRUE(Comm().Finalized);
  }
}

TEST_F(MeetingConnector, ExceptionOfTheCommunicatorsConnectIsShownWithItsClass) {
  // Makes the communicator's Connect throw. The exception must not leave the connector's own
  // Connect: it becomes a toast with the exception's class in parentheses.
  Factory->ThrowOnConnect = "socket closed";
  Connect();
  ASSERT_EQ(Texts.Toasts->Messages.size(), 1u);
  EXPECT_EQ(Texts.Toasts->Messages[0], std::string("Error: socket closed (runtime_error)") + kServerLine);
  EXPECT_EQ(Listener->Events, std::vector<std::string>{"Error"});
  EXPECT_GE(Splash->Hidden, 1);
}

// Each rejection code and event ends the attempt the way its rule says:
// what the listeners hear, what the communicators are asked, the toasts.
TEST_F(MeetingConnector, RejectionsAndEndsOfTheConnection) {
  // A taken name: one silent retry with the alternative name, force off.
  Connect();
  Comm().RaiseRejected(1);
  // The retry happens inside RaiseRejected, so the second communicator exists without any waiting.
  ASSERT_EQ(Factory->Made.size(), 2u);
  EXPECT_EQ(Factory->Made[1]->Calls,
            std::vector<std::string>{"Connect(Ann (42), relay.example:443, m1@server.example, force=0)"});
  EXPECT_TRUE(Listener->Events.empty());
  EXPECT_TRUE(Texts.Toasts->Messages.empty());

  // Authentication refused: the error is broadcast, nothing is shown.
  Comm().RaiseRejected(2);
  // Code 2 was raised on the retry's communicator. One entry in the list means the taken name
  // before it was not reported.
  EXPECT_EQ(Listener->Events, std::vector<std::string>{"Error"});
  EXPECT_TRUE(Texts.Toasts->Messages.empty());
  EXPECT_EQ(Connector->GetClientCommunicator(), nullptr);

  // Connected, then a loss the user did not ask for: one PoP update.
  Listener->Events.clear();
  Connect();
  Comm().RaiseConnected();
  // Earlier steps may have updated the PoPs too, so only the difference from here on counts.
  const int updates = Pops->Updates;
  Comm().RaiseDisconnected("DisconnectionUnwanted");
  EXPECT_EQ(Pops->Updates, updates + 1);
  // The listener's reason is derived from the communicator's text: "DisconnectionUnwanted" gives
  // UnWantedDisconnection, and the empty text further down gives NormalDisconnection.
  EXPECT_EQ(Listener->Events, (std::vector<std::string>{"Connected", "Disconnected UnWantedDisconnection"}));
  EXPECT_TRUE(Texts.Toasts->Messages.empty());

  // An announced end: "Communication ended." and a normal disconnection.
  Listener->Events.clear();
  Connect();
  Comm().RaiseConnected();
  Comm().RaiseDisconnected("");
  EXPECT_EQ(Listener->Events, (std::vector<std::string>{"Connected", "Disconnected NormalDisconnection"}));
  // The toasts are never cleared in this test, so the exact list also proves that the steps before
  // showed none.
  EXPECT_EQ(Texts.Toasts->Messages, std::vector<std::string>{"Communication ended."});
  EXPECT_EQ(Texts.Toasts->Types.back(), TQ3XVisualNotificationType::vntInformation);
  EXPECT_EQ(Connector->GetClientCommunicator(), nullptr);

  // An end before the connection was made leaves the communicator.
  Listener->Events.clear();
  Connect();
  Comm().RaiseDisconnected("DisconnectionUnwanted");
  EXPECT_EQ(Listener->Events, std::vector<std::string>{"Disconnected UnWantedDisconnection"});
  // Unlike the announced end above, where the communicator was released, this one never raised its
  // connected event, and the connector keeps it.
  EXPECT_NE(Connector->GetClientCommunicator(), nullptr);
}

TEST_F(MeetingConnector, ASecondConnectClosesTheOpenConnectionFirst) {
  Connect();
  Comm().RaiseConnected();
  // Taken before the second Connect(), after which Comm() would return the new communicator.
  TScriptedCommunicator& first = Comm();
  Connect();
  EXPECT_EQ(first.Calls,
            (std::vector<std::string>{"Connect(Ann, relay.example:443, m1@server.example, force=0)",
                                      "Disconnect", "Finalize"}));
  // With its handler cleared, a late disconnection event from the old communicator can no longer
  // reach the connector and be mistaken for the new attempt's.
  EXPECT_FALSE(first.OnDisconnected);
  ASSERT_EQ(Factory->Made.size(), 2u);
  // The new attempt is not connected until its own event.
  EXPECT_TRUE(Connector->Disconnect());
  // The one call is its Connect. Had the connected state of the first connection carried over,
  // Disconnect() would have added calls here.
  EXPECT_EQ(Comm().Calls.size(), 1u);
  Comm().RaiseConnected();
  EXPECT_TRUE(Connector->Disconnect());
  EXPECT_EQ(Comm().Calls.back(), "Finalize");
  // The meeting id outlives the disconnection.
  EXPECT_EQ(Connector->CurrentMeetingId(), "m1@server.example");
}

TEST_F(MeetingConnector, AlreadyConnectedAsksAndYesReconnectsWithForce) {
  for (TModalResult answer : {mrNo, mrYes}) {
    SCOPED_TRACE(answer);
    Listener->Events.clear();
    Dialogs->Messages.clear();
    Connect();
    // Counted after Connect(), so only a reconnection can raise it. In the No round it is 1 and
    // stays 1; in the Yes round it is 2 and becomes 3.
    const size_t made = Factory->Made.size();
    Comm().RaiseRejected(8);
    // The error is broadcast at once, before the user answers.
    EXPECT_EQ(Listener->Events, std::vector<std::string>{"Error"});
    ASSERT_EQ(Dialogs->Messages.size(), 1u);
    EXPECT_EQ(
        Dialogs->Messages[0],
        "Your account is already connected to this meeting, maybe from another device. Connect anyway ?");
    EXPECT_EQ(Dialogs->Type, sdMessageConfirmation);
    EXPECT_TRUE(Dialogs->Buttons.Contains(sdButtonYes) && Dialogs->Buttons.Contains(sdButtonNo));
    EXPECT_TRUE(Texts.Toasts->Messages.empty());
    Dialogs->Answer(answer);
    if (answer == mrNo) {
      EXPECT_EQ(Factory->Made.size(), made);
      EXPECT_EQ(Connector->GetClientCommunicator(), nullptr);
    } else {
      ASSERT_EQ(Factory->Made.size(), made + 1);
      // A forced reconnection also takes the alternative name, not the one first tried.
      EXPECT_EQ(Comm().Calls,
                std::vector<std::string>{"Connect(Ann (42), relay.example:443, m1@server.example, force=1)"});
    }
  }
}

TEST_F(MeetingConnector, ListenersAreHeldWeaklyAndStopMeetingTouchesNoCommunicator) {
  auto other = Make<TRecordingConnectorListener>();
  Connector->AddListener(Ptr<IQ3XMeetingConnectorListener>(other));
  // SetUp already added this listener; the single event expected below shows that adding it twice
  // does not make it hear twice.
  Connector->AddListener(Ptr<IQ3XMeetingConnectorListener>(Listener));
  // Drops the last strong reference held here, so StopMeeting has to cope with a list entry whose
  // listener is gone.
  other = nullptr;
  Connect();
  Connector->StopMeeting();
  EXPECT_EQ(Listener->Events, std::vector<std::string>{"Disconnected StopMeeting"});
  // Only the Connect call is there: StopMeeting neither disconnected nor finalized the
  // communicator.
  EXPECT_EQ(Comm().Calls.size(), 1u);
  // A removed listener hears nothing more.
  Connector->RemoveListener(Ptr<IQ3XMeetingConnectorListener>(Listener));
  Connector->StopMeeting();
  EXPECT_EQ(Listener->Events.size(), 1u);
}

// Once the connection dropped, the meeting window's leave as it closes
// stops nothing: the disconnection notice and its retry stay.
TEST_F(MeetingConnector, StopMeetingAfterTheConnectionDroppedTellsNobody) {
  Connector->AddListener(Ptr<IQ3XMeetingConnectorListener>(Listener));
  Connect();
  Comm().RaiseConnected();
  Comm().RaiseDisconnected("DisconnectionUnwanted");
  const size_t heard = Listener->Events.size();
  // Connected and Disconnected have been heard; this also guards the back() below against an empty
  // list.
  ASSERT_GE(heard, 2u);
  EXPECT_EQ(Listener->Events.back(), "Disconnected UnWantedDisconnection");
  Connector->StopMeeting();
  EXPECT_EQ(Listener->Events.size(), heard);
  // Stopping a meeting being connected still tells.
  Connect();
  Connector->StopMeeting();
  EXPECT_EQ(Listener->Events.back(), "Disconnected StopMeeting");
}

}  // namespace
}  // namespace q3x

namespace q3x {
namespace {

namespace drv = ui::test;

// The "already connected" question as the user sees it: the connector's
// real dialog manager over a window of its own on the private X server,
// answered by XTest clicks.
struct MeetingConnectorDialog : ::testing::Test {
  void SetUp() override {
    // The session and the application must be running before the form is created. A failed
    // assertion here skips the test body, but TearDown still runs and copes with members that are
    // null.
    ASSERT_TRUE(test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    ASSERT_TRUE(Texts.Loaded);
    Form = std::make_unique<ui::Form>();
    Form->setBounds(80, 80, 600, 400);
    Scene = new ui::Panel(Form.get());
    Scene->setParent(Form.get());
    Scene->setAlign(ui::Align::Client);
    Dialogs = MakeAs<IQ3XFmxSceneDialogManager, TQ3XSceneDialogManager>(
        MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>());
    Connector = Make<TQ3XMeetingConnector>(MakeAs<IQ3XAnimatedSplashScreen, test::TCountingSplash>(),
                                           MakeAs<IQ3XPopsEvaluator, test::TCountingPops>(), Dialogs,
                                           Ptr<IQ3XClientCommunicatorFactory>(Factory));
    // The connector asks for the parent through this function, so the question appears over the
    // panel.
    Connector->SetDialogParentProvider([this] { return static_cast<ui::Control*>(Scene); });
    ASSERT_TRUE(drv::ShowAndFocus(*Form));
  }
  void TearDown() override {
    // The connector and the dialog manager go before the form, because the parent provider reads
    // this fixture and returns a panel on that form.
    Connector = nullptr;
    Dialogs = nullptr;
    ui::Form::HideAll();
    Form.reset();
  }
  // The box's button with that text, once shown.
  ui::Button* Button(const std::string& AText) {
    auto& manager = dynamic_cast<TQ3XSceneDialogManager&>(*Dialogs);
    // Null means no box is open, which lets the tests poll this method both for the box to appear
    // and for it to close.
    if (!manager.Dialog()) return nullptr;
    auto* layout = manager.Dialog()->findStyleResource<ui::Control>("DialogButtons");
    for (ui::Object* o : layout->children())
      if (auto* b = dynamic_cast<ui::Button*>(o); b && b->text() == AText) return b;
    return nullptr;
  }
  void ConnectAndBeRefused() {
    TQ3XServer server;
    server.SetAddress("relay.example");
    server.SetTCPPort(443);
    Connector->Connect(server, "m1@server.example", "Ann", "Ann (5)", "");
    // Code 8 is the rejection that opens the question. The box appears only as the message loop
    // runs, so callers must pump before looking for its buttons.
    Factory->Last().RaiseRejected(8);
  }

  test::TEnglishTextsAndToasts Texts;
  std::unique_ptr<ui::Form> Form;
  ui::Panel* Scene = nullptr;
  // Null until SetUp, since the real dialog manager is built only once the application has
  // started.
  Ptr<IQ3XFmxSceneDialogManager> Dialogs;
  Ptr<TScriptedCommunicatorFactory> Factory = Make<TScriptedCommunicatorFactory>();
  Ptr<TQ3XMeetingConnector> Connector;
};

TEST_F(MeetingConnectorDialog, YesReconnectsWithForceAndNoLeavesTheConnectorIdle) {
  ConnectAndBeRefused();
  ui::Button* no = nullptr;
  // The lambda stores the button it finds, so the pointer is ready for the click once the wait
  // succeeds.
  ASSERT_TRUE(drv::PumpUntil([&] { return (no = Button("No")) != nullptr; }));
  // The box is painted before it is shot and clicked.
  ASSERT_TRUE(drv::WaitFrame(*Form));
  drv::SaveShot(*Form, "meeting-connector-already-connected");
  drv::Click(*no);
  ASSERT_TRUE(drv::PumpUntil([&] { return Button("No") == nullptr; }));
  // Still the one communicator of the refused attempt: No made no other.
  EXPECT_EQ(Factory->Made.size(), 1u);
  EXPECT_EQ(Connector->GetClientCommunicator(), nullptr);

  drv::Pump(50);
  ConnectAndBeRefused();
  ui::Button* yes = nullptr;
  ASSERT_TRUE(drv::PumpUntil([&] { return (yes = Button("Yes")) != nullptr; }));
  ASSERT_TRUE(drv::WaitFrame(*Form));
  drv::Click(*yes);
  // Three in total: the attempt answered with No, the second attempt, and the forced reconnection
  // after Yes.
  ASSERT_TRUE(drv::PumpUntil([&] { return Factory->Made.size() == 3; }));
  EXPECT_EQ(Factory->Last().Calls,
            std::vector<std::string>{"Connect(Ann (5), relay.example:443, m1@server.example, force=1)"});
  // After No the connector held no communicator; after Yes it holds that of the running attempt.
  EXPECT_NE(Connector->GetClientCommunicator(), nullptr);
}

}  // namespace
}  // namespace q3x
