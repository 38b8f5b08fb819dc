// The client's scene factory registrations: the 61 rows against the golden
// text Data/scene-factory-rows.txt, each argument the object its value names,
// the server communication manager asked right before the factory that needs
// it, the silent flag of the five factories that take it, names matched as
// written, and the stand-in scenes on a real stage under Xvfb.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Client/Src/Q3XPlaceholderSceneFactory.h"
#include "Client/Src/Q3XSceneFactoryRegistry.h"
#include "Client/Src/UI/Scene/Main/Impl/Q3XMainMenuManagerImpl.h"
#include "Client/Src/impl/Q3XMainFormManagerImpl.h"
#include "Client/Src/impl/Q3XNotificationServicesImpl.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Packages/DI/DIComponentManager.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XObserversNotifierWeakImpl.h"
#include "Packages/Utils/impl/Q3XBusSimpleImpl.h"
#include "Support/Q3XLeakSuppressions.h"
#include "Support/Q3XRecordingMeetingServices.h"
#include "Support/Q3XTestStageView.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XConnectionHostController.h"
#include "UI/Q3XFMXSubStageView.h"
#include "UI/Q3XFmxSceneTransitionAnimatorImpl.h"
#include "UI/Q3XGenericSceneFactoryImpl.h"
#include "UI/Q3XSceneStackImpl.h"
#include "UI/Q3XSceneTransitionerImpl.h"
#include "UI/Q3XStageControllerImpl.h"

namespace q3x::scene_factory_registry_test {

namespace drv = ui::test;
using TCallLog = std::shared_ptr<std::vector<std::string>>;

// -- fakes of the server communication manager and what it hands out

class TFakeServiceFactory : public TInterfacedObject, public IQ3XAsyncServiceFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncServiceFactory)
  TFakeServiceFactory(std::string AGetter, TCallLog ALog)
      : FGetter(std::move(AGetter)), FLog(std::move(ALog)) {}
  // No service: a facade asked for is then nil.
  Ptr<IQ3XAsyncService> CreateAsyncService() override {
    // The entry names the getter this factory came from and lands in the log shared with the
    // manager. A registration that creates a service therefore leaves two entries in a row: the
    // getter, then "CreateAsyncService of" that getter.
    FLog->push_back("CreateAsyncService of " + FGetter);
    // The rows test expects nil for "nimbrel service" and "user service ex", and chatScene stays
    // without a made factory because of it. Returning an object here would break both
    // expectations.
    return nullptr;
  }

 private:
  // Name of the manager's getter that handed out this factory, used only in log entries.
  std::string FGetter;
  TCallLog FLog;
};

// An operation that does nothing. The tests look only at which object it is, so that a periodic
// value handed to the wrong argument is noticed.
class TFakePeriodicOperation : public TInterfacedObject, public IQ3XAsyncServicePeriodicOperation {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncServicePeriodicOperation)
  void SetUp(const std::string&, const TQ3XSecureString&, const std::string&) override {}
  void SetUp(const Ptr<IQ3XBaseConnectInfos>&) override {}
  void AddObserver(const Ptr<IQ3XObserver>&, bool) override {}
  void RemoveObserver(const Ptr<IQ3XObserver>&) override {}
  void Refresh() override {}
};

// Logs every getter call; each getter answers its own object every time.
class TFakeQMDSComMgr : public TInterfacedObject, public IQ3XQMDSComMgr {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XQMDSComMgr)
  explicit TFakeQMDSComMgr(TCallLog ALog) : FLog(std::move(ALog)) {}
  void StartVersionRefresh() override {}
  void StopVersionRefresh() override {}
  void StartUserEventsRefresh(const Ptr<IQ3XBaseConnectInfos>&) override {}
  void StopUserEventsRefresh() override {}
  void SetOnlineStatus(UserOnlineStatusType) override {}
  Ptr<IQ3XAsyncServicePeriodicOperation> StartConversationRefresh(int64_t) override { return nullptr; }
  void StopConversationRefresh() override {}
  Ptr<IQ3XAsyncServicePeriodicOperation> StartWorkspaceMembersRefresh(const std::string&) override {
    return nullptr;
  }
  void StopWorkspaceMembersRefresh() override {}
  bool IsWebSocketEnable() override { return false; }
// Expands to one getter override. The name is logged on each call, before the lookup, so asking
// twice for the same factory leaves two entries. The object is made on the first call and kept
// under the getter's name, so later calls and Answer() give the same one. The reference into the
// map stays valid because std::map does not move its elements.
#define Q3X_FAKE_FACTORY_GETTER(Getter)                                              \
  Ptr<IQ3XAsyncServiceFactory> Getter() override {                                   \
    FLog->push_back(#Getter);                                                        \
    auto& f = FFactories[#Getter];                                                   \
    if (!f) f = MakeAs<IQ3XAsyncServiceFactory, TFakeServiceFactory>(#Getter, FLog); \
    return f;                                                                        \
  }
  // The getters come from the interface's own table, so a getter added to that table gets a
  // logging fake here without an edit in this class.
  Q3X_QMDS_FACTORY_GETTERS(Q3X_FAKE_FACTORY_GETTER)
#undef Q3X_FAKE_FACTORY_GETTER
#define Q3X_FAKE_PERIODIC_GETTER(Getter)                                             \
  Ptr<IQ3XAsyncServicePeriodicOperation> Getter() override {                         \
    FLog->push_back(#Getter);                                                        \
    auto& p = FPeriodic[#Getter];                                                    \
    if (!p) p = MakeAs<IQ3XAsyncServicePeriodicOperation, TFakePeriodicOperation>(); \
    return p;                                                                        \
  }
  Q3X_QMDS_PERIODIC_GETTERS(Q3X_FAKE_PERIODIC_GETTER)
#undef Q3X_FAKE_PERIODIC_GETTER

  // What the getter answered (nil when it was never asked).
  IInterfacePtr Answer(const std::string& AGetter) {
    // Uses find() instead of calling the getter or operator[]. A check through Answer() thus
    // writes nothing to the log and creates no object, and a getter that was not called shows up
    // as nil.
    if (auto f = FFactories.find(AGetter); f != FFactories.end()) return f->second;
    if (auto p = FPeriodic.find(AGetter); p != FPeriodic.end()) return p->second;
    return nullptr;
  }

 private:
  // The same log object as the one TRecordingRegistry empties at each registration. With separate
  // logs the calls could not be assigned to rows.
  TCallLog FLog;
  // Made on demand by the getters and keyed by getter name, for example
  // "GetAsyncUserServiceFactory".
  std::map<std::string, Ptr<IQ3XAsyncServiceFactory>> FFactories;
  std::map<std::string, Ptr<IQ3XAsyncServicePeriodicOperation>> FPeriodic;
};

using TFakeStageView = test::TTestWindowedStageView;

// Makes no stage and has no last form. The registrations only have to pass this object on, and the
// rows test compares it by identity.
class TFakeWindowedStageFactory : public TInterfacedObject, public IQ3XWindowedStageFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWindowedStageFactory)
  Ptr<IQ3XStageController> CreateStage(const std::string&, int32_t, int32_t, int32_t, int32_t, bool, bool,
                                       bool, TNotifyEvent, const std::string&,
                                       const Ptr<IQ3XWindowPositionPersistence>&, ui::WindowState) override {
    return nullptr;
  }
  Ptr<IQ3XWindowedStageFormAccessor> GetLastWindowedStageFormAccessor() override { return nullptr; }
};

// A REST facade that starts nothing, from the facade's own endpoint table.
#define Q3X_FAKE_REST_ENDPOINT(NAME, VERB, PATH, RESULT)                         \
  Ptr<IQ3XAsyncServiceOperation> NAME(Q3X_ASYNC_REST_ENDPOINT_PARAMS) override { \
    (void)AReqInfo;                                                              \
    (void)AReq;                                                                  \
    return nullptr;                                                              \
  }
// Builds a whole fake class from an interface and its endpoint table. TABLE is the name of a macro
// that is called with the endpoint macro, so both fake macros must still be defined wherever this
// one is used; they are undefined after the four uses.
#define Q3X_FAKE_REST_SERVICE(CLASS, INTF, TABLE)                                                            \
  class CLASS : public TInterfacedObject, public INTF {                                                      \
   public:                                                                                                   \
    Q3X_IMPLEMENTS(TInterfacedObject, INTF)                                                                  \
    void SetUp(const std::string&, const TQ3XSecureString&, const std::string&) override {}                  \
    void SetUp(const Ptr<IQ3XBaseConnectInfos>&) override {}                                                 \
    void Setup(const Ptr<IQ3XConnectInfos>&, const Ptr<IQ3XJX2RequestInfos>&, const std::string&) override { \
    }                                                                                                        \
    TABLE(Q3X_FAKE_REST_ENDPOINT)                                                                            \
  };
// Four separate classes, one for each REST value. Each endpoint returns nil, so code that started
// a call during registration would get no operation back.
Q3X_FAKE_REST_SERVICE(TFakeSignUpREST, IQ3XAsyncSignUpServiceREST, Q3X_ASYNC_SIGN_UP_SERVICE_REST_ENDPOINTS)
Q3X_FAKE_REST_SERVICE(TFakeLoginREST, IQ3XAsyncLoginServiceREST, Q3X_ASYNC_LOGIN_SERVICE_REST_ENDPOINTS)
Q3X_FAKE_REST_SERVICE(TFakeCaptchaREST, IQ3XAsyncCaptchaServiceREST, Q3X_ASYNC_CAPTCHA_SERVICE_REST_ENDPOINTS)
Q3X_FAKE_REST_SERVICE(TFakeUserREST, IQ3XAsyncUserServiceREST, Q3X_ASYNC_USER_SERVICE_REST_ENDPOINTS)
#undef Q3X_FAKE_REST_SERVICE
#undef Q3X_FAKE_REST_ENDPOINT

class TFakeTerminator : public TInterfacedObject, public IQ3XApplicationTerminator {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XApplicationTerminator)
  void Terminate() override {}
};

// The real registry that also keeps each registration in order, with the
// manager's calls made since the one before.
struct TRegistration {
  // The field order matters: RegisterFactory fills this struct by position, as name, placeholder,
  // calls, registered factory.
  std::string SceneName;
  Ptr<IQ3XPlaceholderSceneFactory> Factory;  // nil for a scene's own factory
  std::vector<std::string> CallsBefore;
  // The factory exactly as it was registered, also set for placeholders. RowsAsText takes the
  // class name from it when Factory is nil.
  Ptr<IQ3XSceneFactory> Registered;
};

// Forwards to the real registry, so the same object serves the row checks and later creates scenes
// by name on a real stage.
class TRecordingRegistry : public TQ3XGenericSceneFactory {
 public:
  explicit TRecordingRegistry(TCallLog ALog) : FLog(std::move(ALog)) {}
  // Takes a copy of the shared log as the calls of this row, empties the log for the next row,
  // then registers. With log entries A and B before the first registration and C before the
  // second, the rows hold {A, B} and {C}.
  void RegisterFactory(const std::string& ASceneName, const Ptr<IQ3XSceneFactory>& AFactory) override {
    // Query gives nil for a factory that is not a placeholder, and the tests use that nil to
    // recognise a scene's own factory. The log is copied by value, so clearing it on the next line
    // leaves the row intact.
    Rows.push_back({ASceneName, Query<IQ3XPlaceholderSceneFactory>(AFactory), *FLog, AFactory});
    FLog->clear();
    TQ3XGenericSceneFactory::RegisterFactory(ASceneName, AFactory);
  }
  // In order of registration. The golden text numbers the rows by this order, so moving a
  // registration changes the text.
  std::vector<TRegistration> Rows;

 private:
  TCallLog FLog;
};

// Every value set, each object distinct; the plain values differ from their
// defaults here and there so that a value taken for another shows.
struct TValuesFixture {
  // The member initialisers below have already run when this body starts, so the log, the manager
  // and the registry exist. The body fills V completely before it registers, since the
  // registrations read their arguments from it.
  explicit TValuesFixture(bool ASilent) {
    V.Context = MakeAs<IQ3XApplicationContext, TQ3XApplicationContext>();
    V.MeetingConnectionService =
        MakeAs<IQ3XMeetingConnectionService, TQ3XMeetingConnectionServicePlaceholder>();
    V.ConnectInfos = CreateConnectInfos();
    V.Bus = MakeAs<IQ3XBus, TQ3XBusSimpleImpl>();
    // As at start-up: the sharer's scene factory takes the bus from the context.
    V.Context->AddContextObject(cCtxInternalAppBus, IInterfacePtr(V.Bus));
    V.HelpService = MakeAs<IQ3XHelpService, TQ3XHelpService>();
    V.OSTools = TGDIComponentManager::Resolve<IQ3XOSTools>();
    // V gets the interface, while QMDS keeps the concrete type so that tests can call Answer().
    V.QMDSComMgr = QMDS;
    V.Notifications = MakeAs<IQ3XDelayedUINotificationManager, TQ3XDelayedUINotificationManager>(
        nullptr, MakeAs<IQ3XPropertiesFactory, TQ3XPropertiesFactory>());
    V.WarningNotifier = MakeAs<IQ3XWebServiceWarningNotifier, TQ3XWebServiceWarningNotifier>(V.Notifications);
    V.WindowedStageFactory = MakeAs<IQ3XWindowedStageFactory, TFakeWindowedStageFactory>();
    V.MainFormManager = MakeAs<IQ3XMainFormManager, TQ3XMainFormManager>();
    V.MainMenuManager = MakeAs<IQ3XMainMenuManager, TQ3XMainMenuManager>(
        MakeAs<IQ3XObserversNotifier, TQ3XObserversNotifierWeak>(), ui::Align::Left);
    // The view and the viewer are two objects of one class. If a registration swapped them, the
    // identity check would notice, which it could not do with one shared object.
    V.MainStageView = MakeAs<IQ3XStageView, TFakeStageView>();
    V.MainStageViewer = MakeAs<IQ3XWindowedFmxStageView, TFakeStageView>();
    V.Terminator = MakeAs<IQ3XApplicationTerminator, TFakeTerminator>();
    // A bare object without further interfaces is enough, as the tests only compare its identity.
    V.ConnectParamManager = Make<TInterfacedObject>();
    V.SignUpServiceREST = MakeAs<IQ3XAsyncSignUpServiceREST, TFakeSignUpREST>();
    V.LoginServiceREST = MakeAs<IQ3XAsyncLoginServiceREST, TFakeLoginREST>();
    V.CaptchaServiceREST = MakeAs<IQ3XAsyncCaptchaServiceREST, TFakeCaptchaREST>();
    V.UserServiceREST = MakeAs<IQ3XAsyncUserServiceREST, TFakeUserREST>();
    // Silent mode is the one value that tests vary. The others are the same in every fixture,
    // which lets the golden text spell them out.
    V.SilentMode = ASilent;
    V.StartHidden = true;
    V.NoGatewayRemoteControls = true;
    V.Debug = true;
    V.AutoAnswer = true;
    V.FileTransferByteRateMax = 819200;
    V.KioskRefreshMS = 50;
    V.CaptureCard = "Card A";
    V.AudioCaptureCard = "Mic B";
    V.ForceFullScreen = false;
    V.FullScreenNumber = 2;
    V.DisableFileTransfer = true;
    V.DisableSimplifiedUI = false;
    V.SoundsDir = "/sounds/";
    V.StageSound = MakeAs<IQ3XStagePlaySound, TQ3XStagePlaySound>();
    // Drops whatever was logged while the values were built. Otherwise those calls would be
    // counted as made for the first row.
    Log->clear();
    // Fills Registry->Rows. Values changed in V after this line are not seen by the recorded rows,
    // so a test has to choose its settings through the constructor.
    RegisterClientSceneFactories(V, Registry);
  }

  // Must stay declared before QMDS and Registry. Members are initialised in declaration order and
  // both take this pointer in their initialisers.
  TCallLog Log = std::make_shared<std::vector<std::string>>();
  Ptr<TFakeQMDSComMgr> QMDS = Make<TFakeQMDSComMgr>(Log);
  Ptr<TRecordingRegistry> Registry = Make<TRecordingRegistry>(Log);
  TQ3XSceneFactoryValues V;
};

// Reads the whole file. If it cannot be opened the result is an empty string, and the comparison
// then fails with the full text of the rows on the other side.
std::string ReadGolden() {
  std::ifstream in(std::string(VEXLO_SOURCE_DIR) + "/Tests/Client/Src/Data/scene-factory-rows.txt");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// One line for each row: its number from 1, the scene name in quotes, then the placeholder's
// description. A scene's own factory shows its class name and " (the scene's own)", and a nil
// registration shows "?". Any change to this format has to be made in the golden file as well.
std::string RowsAsText(const std::vector<TRegistration>& ARows) {
  std::string text;
  for (size_t i = 0; i < ARows.size(); ++i)
    text += std::to_string(i + 1) + " \"" + ARows[i].SceneName + "\" " +
            (ARows[i].Factory ? ARows[i].Factory->Describe()
             : ARows[i].Registered
                 ? dynamic_cast<TObject*>(ARows[i].Registered.get())->ClassName() + " (the scene's own)"
                 : "?") +
            "\n";
  return text;
}

// The getter behind each value of the manager, by the value's name.
const std::map<std::string, std::string>& ManagerGetters() {
  // "F-" names stand for service factories and "P-" names for periodic operations. A value whose
  // name is missing here falls through to the other branches of the rows test and ends at the
  // "unnamed value" assertion if no table knows it.
  static const std::map<std::string, std::string> getters = {
      {"F-Meeting", "GetAsyncMeetingServiceFactory"},
      {"F-User", "GetAsyncUserServiceFactory"},
      {"F-UserREST", "GetAsyncUserServiceRESTFactory"},
      {"F-Contact", "GetAsyncContactServiceFactory"},
      {"F-ContactREST", "GetAsyncContactRESTServiceFactory"},
      {"F-Conversation", "GetAsyncConversationServiceFactory"},
      {"F-Message", "GetAsyncMessageServiceFactory"},
      {"F-Attendee", "GetAsyncMeetingAttendeeServiceFactory"},
      {"F-Activities", "GetAsyncActivitiesServiceFactory"},
      {"F-Workspace", "GetAsyncWorkspaceServiceFactory"},
      {"F-Version", "GetAsyncVersionServiceFactory"},
      {"F-Registration", "GetAsyncUserRegistrationServiceFactory"},
      {"F-PinCode", "GetAsyncPinCodeServiceFactory"},
      {"P-Meetings", "GetPeriodicOp_GetMyMeetingsToAttend"},
      {"P-PendingContacts", "GetPeriodicOp_GetMyPendingReceivedContact"},
      {"P-Messages", "GetPeriodicOp_GetMyLastMessages"},
      {"P-UnreadActivities", "GetPeriodicOp_GetMyUnreadActivities"},
      {"P-Contacts", "GetPeriodicOp_GetMyContactList"},
      {"P-Workspaces", "GetPeriodicOp_GetMyWorkspaces"},
      {"P-Version", "GetPeriodicOp_GetVersion"},
  };
  return getters;
}

// The text comparison covers names, order and plain values. It would also pass if an argument
// named "bus" carried another object, so the loop then checks each object argument against the
// value its name stands for.
TEST(SceneFactoryRegistryTest, RowsMatchTheGoldenTextAndCarryTheValuesTheyName) {
  TValuesFixture f(false);
  EXPECT_EQ(RowsAsText(f.Registry->Rows), ReadGolden());

  const TQ3XSceneFactoryValues& v = f.V;
  // The expected object for each value that neither comes from the manager nor is made during
  // registration. Keys are the names the arguments report, spaces and capitals included.
  const std::map<std::string, IInterfacePtr> objects = {
      {"context", v.Context},
      {"mcs", v.MeetingConnectionService},
      {"ci", v.ConnectInfos},
      {"bus", v.Bus},
      {"help", v.HelpService},
      {"OS tools", v.OSTools},
      {"QMDS", v.QMDSComMgr},
      {"notifications", v.Notifications},
      {"warning notifier", v.WarningNotifier},
      {"wsf", v.WindowedStageFactory},
      {"gsf", Query<IQ3XGenericSceneFactory>(f.Registry)},
      {"mfm", v.MainFormManager},
      {"mmm", v.MainMenuManager},
      {"main stage view", v.MainStageView},
      {"main stage viewer", v.MainStageViewer},
      {"terminator", v.Terminator},
      {"connection parameters", v.ConnectParamManager},
      {"REST sign-up", v.SignUpServiceREST},
      {"REST login", v.LoginServiceREST},
      {"REST captcha", v.CaptchaServiceREST},
      {"REST user", v.UserServiceREST},
      {"stage sound", v.StageSound},
  };
  // Stays nil until the first row with a "displayer" argument, which then sets the object that
  // later rows must share.
  IInterfacePtr displayer;
  for (const TRegistration& row : f.Registry->Rows) {
    // A scene's own factory has no argument list to inspect, so the checks are that something was
    // registered and that the manager was not asked for it.
    if (!row.Factory) {
      EXPECT_NE(row.Registered, nullptr) << row.SceneName;
      EXPECT_TRUE(row.CallsBefore.empty()) << row.SceneName;
      continue;
    }
    // Built up in argument order while the arguments are checked, so the comparison after the loop
    // also covers the order in which the manager was asked.
    std::vector<std::string> expectedCalls;
    for (const TQ3XSceneFactoryArgument& a : row.Factory->GetArguments()) {
      SCOPED_TRACE(row.SceneName + " " + a.Name());
      // Flags, numbers and texts carry no object to compare. Their values are part of the
      // description checked against the golden text.
      if (!a.IsObject()) continue;
      // Both sides go through Identity because one object can have a different pointer for each of
      // its interfaces, so raw pointers could differ for the same object.
      const IInterfacePtr got = Identity(a.GetObject());
      if (auto getter = ManagerGetters().find(a.Name()); getter != ManagerGetters().end()) {
        expectedCalls.push_back(getter->second);
        // Answer() returns nil for a getter that was not called, so two nils could be equal here.
        // The check on the next line rules that out.
        EXPECT_EQ(got, Identity(f.QMDS->Answer(getter->second)));
        EXPECT_NE(got, nullptr);
      } else if (a.Name() == "nimbrel service" || a.Name() == "user service ex") {
        // A new service of the factory, as the facade (none from the fake).
        const std::string getter =
            a.Name() == "nimbrel service" ? "GetAsyncNimbrelServiceFactory" : "GetAsyncUserServiceFactory";
        // Creating a service takes two logged steps, the getter and then CreateAsyncService on its
        // result. For "nimbrel service" these are "GetAsyncNimbrelServiceFactory" and
        // "CreateAsyncService of GetAsyncNimbrelServiceFactory".
        expectedCalls.push_back(getter);
        expectedCalls.push_back("CreateAsyncService of " + getter);
        EXPECT_EQ(got, nullptr);
      } else if (a.Name() == "displayer") {
        // One displayer for every factory that shows message lists.
        EXPECT_NE(got, nullptr);
        // The first displayer found becomes the reference. A registration that made a second one
        // would fail the next line for its row.
        if (!displayer) displayer = got;
        EXPECT_EQ(got, displayer);
      } else if (a.Name() == "properties factory") {
        // This factory is not among the values in V, so it is judged by its behaviour: two calls
        // must give two different property sets, and a new set must not contain "SceneName".
        Ptr<IQ3XPropertiesFactory> properties = Query<IQ3XPropertiesFactory>(got);
        ASSERT_NE(properties, nullptr);
        Ptr<IQ3XProperties> first = properties->CreateProperties(), second = properties->CreateProperties();
        ASSERT_NE(first, nullptr);
        EXPECT_FALSE(SameObject(first, second));
        EXPECT_FALSE(first->ContainsParam(RawByteString("SceneName")));
      } else {
        // Asserted first because at() on the next line throws for a missing key. The test stops
        // here with the argument's name in the trace.
        ASSERT_TRUE(objects.count(a.Name())) << "unnamed value";
        EXPECT_EQ(got, Identity(objects.at(a.Name())));
        EXPECT_NE(got, nullptr);
      }
    }
    // Each manager value is asked for right before the factory it is for.
    EXPECT_EQ(row.CallsBefore, expectedCalls) << row.SceneName;
  }
  // Guards the check above: if no row had a displayer argument, the comparisons between displayers
  // would not have run at all.
  EXPECT_NE(displayer, nullptr);
}

// Sorts the rows into scenes with a made factory, the chat scene that needs web services, scenes
// with their own factory, and the rest. A row in none of the three sets must have neither a made
// factory nor a maker.
TEST(SceneFactoryRegistryTest, TheConnectionRowsHoldTheirMadeFactoriesAndTheOthersStandAsPlaceholders) {
  TValuesFixture f(false);
  // The names are compared exactly, so they must be spelled as registered, as in "gdprPolicySCene"
  // or "ActivityListScene". A name written differently here makes its row count as a plain
  // placeholder and fails the test.
  const std::set<std::string> made = {"connectionHostScene",
                                      "serverSelectionScene",
                                      "authSelectionScene",
                                      "authenticateScene",
                                      "connectSwitchScene",
                                      "workspaceListScene",
                                      "workspaceInfosScene",
                                      "workspaceDetailsScene",
                                      "workspaceGeneralEdition",
                                      "workspaceEditionInviteScene",
                                      "connectByPinScene",
                                      "meetingDisconnectionScene",
                                      "mainScene",
                                      "mainPINScene",
                                      "meetingListScene",
                                      "meetingScene",
                                      "meetingEditionScene",
                                      "meetingEditionGeneralScene",
                                      "meetingEditionModeScene",
                                      "meetingEditionSecurityScene",
                                      "meetingEditionInviteScene",
                                      "contactScene",
                                      "ActivityListScene",
                                      "onlineStatusScene",
                                      "settingsScene",
                                      "meetingSetupScene",
                                      "settingsBackGroundScene",
                                      "askForMeetingParticipationScene",
                                      "waitingForMeetingParticipationScene",
                                      "shortCutScene",
                                      "gdprPolicySCene",
                                      "contactListScene",
                                      "addContactScene",
                                      "contactRequestScene",
                                      "signupScene",
                                      "waitingForUserActivationScene",
                                      "waitingForUserActivationRetroScene",
                                      "conversationListScene",
                                      "messageListScene",
                                      "WorkspaceMessageListScene",
                                      "conversationGeneralEdition",
                                      "conversationEditionInviteScene",
                                      "waitingCall",
                                      "waitingForCalleesScene",
                                      "sharingSelectionScene",
                                      "attendeesScene",
                                      "applicationSharingSenderScene",
                                      "inMeetingScene",
                                      "QoSScene",
                                      "inmeetingInfosScene",
                                      "reactionsScene",
                                      "gatewayRemoteScene",
                                      "multiScreenControlScene",
                                      "sharingReceiverScene"};
  // Made only with their web services, which the fake manager has none of.
  const std::set<std::string> madeWithServices = {"chatScene"};
  // The scenes registered with their own factory in place of a placeholder.
  const std::set<std::string> own = {
      "informationNotificationScene", "meetingRecurrenceScene", "webViewScene",
      "customFileDialogScene",        "audioVideoServerScene",  "audioVideoClientScene"};
  for (const TRegistration& row : f.Registry->Rows) {
    SCOPED_TRACE(row.SceneName);
    // Looked at first, because these rows have no placeholder and the checks below dereference
    // row.Factory.
    if (own.count(row.SceneName)) {
      EXPECT_EQ(row.Factory, nullptr);
      EXPECT_NE(row.Registered, nullptr);
      continue;
    }
    ASSERT_NE(row.Factory, nullptr);
    // A maker is known for the class, but it made nothing, because the fake service factories
    // return nil services. This tells "cannot be made with these values" from "no maker exists".
    if (madeWithServices.count(row.SceneName)) {
      EXPECT_EQ(row.Factory->GetMadeFactory(), nullptr);
      EXPECT_NE(SceneFactoryMakerOf(row.Factory->GetFactoryClass()), nullptr);
      continue;
    }
    // Works in both directions: a scene in the set must have a made factory, and a scene outside
    // it must not. A newly made scene therefore fails here until its name is added to the set.
    EXPECT_EQ(row.Factory->GetMadeFactory() != nullptr, made.count(row.SceneName) == 1);
    EXPECT_EQ(SceneFactoryMakerOf(row.Factory->GetFactoryClass()) != nullptr, made.count(row.SceneName) == 1);
  }
  EXPECT_EQ(SceneFactoryMakerOf("TQ3XNoSuchFactory"), nullptr);
}

// Runs with both values, so a factory with a fixed flag would fail in one of the two rounds.
TEST(SceneFactoryRegistryTest, SilentModeReachesTheFiveFactoriesThatTakeIt) {
  for (bool silent : {false, true}) {
    SCOPED_TRACE(silent ? "silent" : "not silent");
    TValuesFixture f(silent);
    std::map<std::string, std::string> silentRows, startHiddenRows;
    // Rows with a scene's own factory contribute an empty argument list, since row.Factory is nil
    // for them.
    for (const TRegistration& row : f.Registry->Rows)
      for (const TQ3XSceneFactoryArgument& a :
           row.Factory ? row.Factory->GetArguments() : std::vector<TQ3XSceneFactoryArgument>{}) {
        if (a.Name() == "silent") silentRows[row.SceneName] = a.Describe();
        if (a.Name() == "start hidden") startHiddenRows[row.SceneName] = a.Describe();
      }
    const std::string s = silent ? "silent=true" : "silent=false";
    // Compares whole maps, so a sixth factory that takes the flag, a missing one and a wrong value
    // each fail.
    EXPECT_EQ(silentRows, (std::map<std::string, std::string>{{"serverSelectionScene", s},
                                                              {"mainScene", s},
                                                              {"connectByPinScene", s},
                                                              {"inMeetingScene", s},
                                                              {"gatewayRemoteScene", s}}));
    // The fixture sets StartHidden to true in both rounds, so this text does not change with
    // silent mode.
    EXPECT_EQ(startHiddenRows,
              (std::map<std::string, std::string>{{"serverSelectionScene", "start hidden=true"}}));
  }
}

// -- the stand-in scenes, on a stage in a window

class SceneFactoryRegistryStageTest : public testing::Test {
 protected:
  // The session has to be ready before the app starts. A failed ASSERT in SetUp skips the test
  // body, but TearDown still runs.
  void SetUp() override {
    ASSERT_TRUE(test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    test::ExpectWebEngineQuarkBlock();
  }
  void TearDown() override {
    // Stage is nil when SetUp failed or the test stopped before MakeStage.
    if (Stage) {
      Stage->FlushAllScenes();
      Stage->Finalize();
    }
    Stage.reset();
    // The window goes after the stage whose scenes it shows.
    Host.reset();
    // Runs work that the closed scenes and the window left in the queue, so that it does not run
    // during a later test.
    ProcessMainThreadQueue();
  }
  // A stage shown inside APanel, over the real registry filled by the
  // registrations.
  void MakeStage(ui::Control* APanel, const Ptr<IQ3XGenericSceneFactory>& ARegistry) {
    // The stage and its animator share this one view. The animator is the one without a
    // transition.
    Ptr<IQ3XFmxStageView> view = Make<TQ3XFMXSubStageView>(APanel);
    Stage = Make<TQ3XStageController>(
        view, Make<TQ3XSceneStack>(), ARegistry,
        Make<TQ3XSimpleSceneTransitioner>(Make<TQ3XFmxSceneNoneTransitionAnimator>(view),
                                          Make<TQ3XSceneToShowQueue>(Make<TQ3XSceneToShowFactory>())),
        false);
  }
  Ptr<TQ3XStageController> Stage;
  std::unique_ptr<ui::Form> Host;
};

// The texts of the labels below AControl, depth first.
void CollectLabelTexts(const ui::Object& AObject, std::vector<std::string>& ATexts) {
  // A label is noted before its children are visited, so texts come out from the outside in. For a
  // placeholder with an inner scene that is the scene's own name first, then the inner one.
  if (auto* label = dynamic_cast<const ui::Label*>(&AObject)) ATexts.push_back(label->text());
  for (const ui::Object* child : AObject.children()) CollectLabelTexts(*child, ATexts);
}

TEST_F(SceneFactoryRegistryStageTest, PlaceholderScenesShowTheirNameAndTheInnerScene) {
  TValuesFixture f(false);
  Host = std::make_unique<ui::Form>();
  ui::Form& host = *Host;
  host.setBounds(100, 100, 600, 300);
  auto* panel = new ui::Rectangle(&host);
  panel->setParent(&host);
  panel->setAlign(ui::Align::Client);
  MakeStage(panel, Query<IQ3XGenericSceneFactory>(f.Registry));
  host.show();
  // The window has to be drawn once before scenes are pushed and their labels are read.
  ASSERT_TRUE(drv::WaitFrame(host));

  // An empty Shown list marks a name that the registry must not know.
  struct TCase {
    std::string Scene;
    IInterfacePtr Model;
    std::vector<std::string> Shown;  // nothing: no scene of that name
  };
  // The first model names serverSelectionScene as the scene to show inside the host, so two labels
  // are expected. The names at the end differ from registered ones only in capitals, such as
  // "qosScene" for "QoSScene".
  const std::vector<TCase> cases = {
      {"chatScene",
       CreateConnectionHostSceneModel(f.V.ConnectInfos, true, true, {EQ3XBackButtonSetting::visible},
                                      "serverSelectionScene", f.V.ConnectInfos),
       {"chatScene", "serverSelectionScene"}},
      // A model without "SceneName", and no model.
      {"chatScene", f.V.ConnectInfos, {"chatScene"}},
      {"chatScene", nullptr, {"chatScene"}},
      // Another casing finds nothing.
      {"gdprPolicyScene", nullptr, {}},
      {"ConnectionHostScene", nullptr, {}},
      {"qosScene", nullptr, {}},
      {"activityListScene", nullptr, {}},
      {"workspaceMessageListScene", nullptr, {}},
      {"WAITINGCALL", nullptr, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Scene);
    if (c.Shown.empty()) {
      // Asks the registry directly instead of pushing, because the point is the registry's nil
      // answer for an unknown name.
      EXPECT_EQ(Query<IQ3XGenericSceneFactory>(f.Registry)->CreateScene(c.Scene, nullptr, Stage), nullptr);
      continue;
    }
    // Removes the scene of the case before. Its labels would otherwise still be below the panel
    // and appear among the collected texts.
    Stage->FlushAllScenes();
    Ptr<IQ3XSceneController> scene = Stage->PushScene(c.Scene, c.Model, false);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetSceneName(), c.Scene);
    // Lets the app handle its pending events so that the scene's labels exist when they are
    // collected.
    drv::Pump(50);
    std::vector<std::string> shown;
    CollectLabelTexts(*panel, shown);
    EXPECT_EQ(shown, c.Shown);
    if (c.Scene == "sharingReceiverScene") {
      EXPECT_TRUE(drv::SaveShot(host, "placeholder-scene"));
    }
  }
}

}  // namespace q3x::scene_factory_registry_test
