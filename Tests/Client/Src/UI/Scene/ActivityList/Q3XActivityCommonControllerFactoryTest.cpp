// The factory of the shared activity actions and the activity list's scene
// factory over a context of recording services: every call builds its own
// services and operation lists, a missing context object stops at its tag,
// and the scene asks its own services for the first page.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/ActivityList/Impl/Q3XActivityCommonControllerFactoryImpl.h"
#include "Client/Src/UI/Scene/ActivityList/Impl/Q3XActivityListSceneFactoryImpl.h"
#include "Client/Src/impl/Q3XMainFormManagerImpl.h"
#include "Client/Src/impl/Q3XNotificationServicesImpl.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Fixtures/Q3XSoapServiceTest.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/impl/Q3XBusSimpleImpl.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"
#include "Support/Q3XMainSceneFakes.h"
#include "Support/Q3XRecordingMeetingServices.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XTestStageController.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XFMXHelper.h"
#include "UI/Q3XStylesHelper.h"
#include "WebServices/Async/Q3XAsyncActivitiesService.h"
#include "WebServices/Async/Q3XAsyncContactService.h"
#include "WebServices/Async/Q3XAsyncMeetingAttendeeService.h"
#include "WebServices/Async/Q3XAsyncMeetingService.h"
#include "WebServices/Async/Q3XQMDSComMgr.h"
#include "WebServices/Q3XWebServiceResult.h"

namespace q3x::activity_factory_test {

// One call of a service, held until the test answers it.
// Operation lists keep their operations weakly: the test holds them.
class THeldCall : public TQ3XWeakInterfacedObject, public IQ3XAsyncServiceOperation {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XAsyncServiceOperation)
  explicit THeldCall(std::string AName) : Name(std::move(AName)) {}
  // The operation returns itself and keeps the observer, so the call stays pending until a test
  // passes a result to Observer->Update.
  Ptr<IQ3XAsyncServiceOperation> Start(const Ptr<IQ3XObserver>& AObserver) override {
    Observer = AObserver;
    return Ptr<IQ3XAsyncServiceOperation>(this);
  }
  // Dropping the observer is the visible trace of a cancelled call: the tests compare Observer
  // with nullptr to see that nobody waits for the answer any more.
  void Unlink() override { Observer.reset(); }
  std::string Name;
  Ptr<IQ3XObserver> Observer;
};

// An answer without content; its type alone tells the observer that the call succeeded.
class TSuccess : public TInterfacedObject, public IQ3XWebServiceSuccess {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWebServiceSuccess)
};

// Every service the shared actions use, in one object; each instance is
// one facade and records its calls.
class TServices : public TInterfacedObject,
                  public IQ3XAsyncActivitiesService,
                  public IQ3XAsyncContactService,
                  public IQ3XAsyncMeetingAttendeeService,
                  public IQ3XAsyncMeetingService {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncActivitiesService, IQ3XAsyncContactService,
                 IQ3XAsyncMeetingAttendeeService, IQ3XAsyncMeetingService, IQ3XAsyncService)
  void SetUp(const std::string&, const TQ3XSecureString&, const std::string&) override {}
  // Only this overload is counted, so SetUps == 1 shows that the service was set up exactly once
  // from the connect infos and not from separate strings.
  void SetUp(const Ptr<IQ3XBaseConnectInfos>&) override { ++SetUps; }
  // Calls holds the operations in the order they were requested, which lets a test pick one by
  // index and still inspect it after its controller has been finalized.
  Ptr<IQ3XAsyncServiceOperation> Hold(std::string AName) {
    Calls.push_back(Make<THeldCall>(std::move(AName)));
    return Ptr<IQ3XAsyncServiceOperation>(Calls.back());
  }
  Ptr<IQ3XAsyncServiceOperation> GetActivities(TDateTime ABefore, int32_t ACount, bool, TDateTime) override {
    // The date goes through std::to_string as a floating-point number with six decimals, so a zero
    // date and a count of 20 are recorded as "GetActivities 0.000000 20". The other two arguments
    // are not recorded.
    return Hold("GetActivities " + std::to_string(ABefore.Value) + " " + std::to_string(ACount));
  }
  // This overload gets a name of its own, because the other SetRead overloads are all recorded as
  // "SetRead" and could not be told apart from it.
  Ptr<IQ3XAsyncServiceOperation> SetRead(bool) override { return Hold("SetReadAll"); }
// The macro has the five parameters that the method table below passes to it, but uses only the
// name and the parameter list. Each method it generates records its own name and stays pending. It
// is undefined again right after use, as is the one for the contact and meeting tables.
#define Q3X_FACTORY_TEST_AF(Name, Params, Captures, Answer, Call) \
  Ptr<IQ3XAsyncServiceOperation> Name(Q3X_AF_ARGS Params) override { return Hold(#Name); }
  Q3X_FACTORY_TEST_AF(GetActivitiesInfo, (), (), , )
  Q3X_FACTORY_TEST_AF(Delete, (const Ptr<rest_activities::IActivity>& AActivity), (), , )
  Q3X_FACTORY_TEST_AF(Delete, (), (), , )
  Q3X_FACTORY_TEST_AF(SetRead, (const rest_activities::TActivities& AActivities, bool AValue), (), , )
  Q3X_FACTORY_TEST_AF(SetRead, (const std::string& AEntityUID, bool AValue), (), , )
  Q3X_ASYNC_MEETINGATTENDEE_METHODS(Q3X_FACTORY_TEST_AF)
#undef Q3X_FACTORY_TEST_AF
#define Q3X_FACTORY_TEST_WS(METHOD, CALL, CLIENT, CLIENT_METHOD, ANSWER, TAG, PARAMS, ARGS) \
  Ptr<IQ3XAsyncServiceOperation> METHOD PARAMS override { return Hold(#METHOD); }
  Q3X_ASYNC_CONTACT_SERVICE(Q3X_FACTORY_TEST_WS)
  Q3X_ASYNC_MEETING_SERVICE(Q3X_FACTORY_TEST_WS)
#undef Q3X_FACTORY_TEST_WS
  std::vector<Ptr<THeldCall>> Calls;
  int SetUps = 0;
};

// Each request creates a new service object and keeps it in Made, so the number of entries tells
// how many services were asked for and the index tells in which order.
class TServiceFactory : public TInterfacedObject, public IQ3XAsyncServiceFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncServiceFactory)
  Ptr<IQ3XAsyncService> CreateAsyncService() override {
    Made.push_back(Make<TServices>());
    // The cast names one of the four service interfaces as the way to the common IQ3XAsyncService.
    return Ptr<IQ3XAsyncService>(static_cast<IQ3XAsyncActivitiesService*>(Made.back().get()));
  }
  std::vector<Ptr<TServices>> Made;
};

// A periodic operation that never runs.
class TPeriodic : public TInterfacedObject, public IQ3XAsyncServicePeriodicOperation {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncServicePeriodicOperation, IQ3XAsyncService)
  void SetUp(const std::string&, const TQ3XSecureString&, const std::string&) override {}
  void SetUp(const Ptr<IQ3XBaseConnectInfos>&) override {}
  void AddObserver(const Ptr<IQ3XObserver>&, bool) override {}
  void RemoveObserver(const Ptr<IQ3XObserver>&) override {}
  void Refresh() override {}
};

// Stands in for the communication manager: its factory getters hand out the recording factories by
// name, the periodic getters share one idle operation, and the start and stop methods do nothing.
class TComMgr : public TInterfacedObject, public IQ3XQMDSComMgr {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XQMDSComMgr)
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
// The getter's own name is the key into Factories. For a getter the constructor did not register,
// the lookup inserts an empty entry and the caller receives a null factory.
#define Q3X_FACTORY_TEST_GETTER(Getter) \
  Ptr<IQ3XAsyncServiceFactory> Getter() override { return Ptr<IQ3XAsyncServiceFactory>(Factories[#Getter]); }
  Q3X_QMDS_FACTORY_GETTERS(Q3X_FACTORY_TEST_GETTER)
#undef Q3X_FACTORY_TEST_GETTER
#define Q3X_FACTORY_TEST_PERIODIC(Getter)                    \
  Ptr<IQ3XAsyncServicePeriodicOperation> Getter() override { \
    return Ptr<IQ3XAsyncServicePeriodicOperation>(Periodic); \
  }
  Q3X_QMDS_PERIODIC_GETTERS(Q3X_FACTORY_TEST_PERIODIC)
#undef Q3X_FACTORY_TEST_PERIODIC
  TComMgr() {
    // The names must match the getter names letter for letter, since the generated getters look
    // them up by their own spelling.
    for (const char* name : {"GetAsyncActivitiesServiceFactory", "GetAsyncContactServiceFactory",
                             "GetAsyncMeetingAttendeeServiceFactory", "GetAsyncMeetingServiceFactory"})
      Factories[name] = Make<TServiceFactory>();
  }
  // The index is the order of creation. Both at() and the ASSERT on Made.size() guard the access:
  // an index without a service throws instead of reading past the end.
  TServices& Activities(size_t AIndex) {
    return *Factories["GetAsyncActivitiesServiceFactory"]->Made.at(AIndex);
  }
  std::map<std::string, Ptr<TServiceFactory>> Factories;
  Ptr<TPeriodic> Periodic = Make<TPeriodic>();
};

// Accepts every notification and drops it, so the controllers have a manager to talk to without
// showing anything.
class TToasts : public TInterfacedObject, public IQ3XUINotificationManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XUINotificationManager)
  void PushNotification(const std::string&, const IInterfacePtr&, int) override {}
  void PushData(const IInterfacePtr&, int) override {}
  void Start() override {}
  void Stop() override {}
  void FlushAllNotifications() override {}
};

// An idle operation handed to the scene factory's constructor; it never notifies an observer.
class TMyMeetings : public TInterfacedObject, public IQ3XAsyncServicePeriodicOperation {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncServicePeriodicOperation, IQ3XAsyncService)
  void SetUp(const std::string&, const TQ3XSecureString&, const std::string&) override {}
  void SetUp(const Ptr<IQ3XBaseConnectInfos>&) override {}
  void AddObserver(const Ptr<IQ3XObserver>&, bool) override {}
  void RemoveObserver(const Ptr<IQ3XObserver>&) override {}
  void Refresh() override {}
};

// Keeps only the channel name of each message, in order of arrival, and ignores the payload.
class TBusRecorder : public TQ3XWeakInterfacedObject, public IQ3XBusReceiver {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XBusReceiver)
  void BusMessageReceived(const IInterfacePtr&, const std::string& AChannel) override {
    Received.push_back(AChannel);
  }
  std::vector<std::string> Received;
};

// Holds a complete context for the factories: every object they look up is registered here, so a
// test can take away a single one and know that it causes the failure. The members stay alive
// through TearDown, which lets the tests inspect services after a controller is finalized.
class ActivityCommonControllerFactoryTest : public testing::Test {
 protected:
  void SetUp() override {
    // Signing in comes first because the resulting infos are registered in the context below.
    Infos = test::SignInSoapTestUser("https://127.0.0.71/meet/");
    Context->AddContextObject(cCtxQMDSComMgr, IInterfacePtr(Ptr<IQ3XQMDSComMgr>(ComMgr)));
    Context->AddContextObject(cCtxMainStageController, IInterfacePtr(Ptr<IQ3XStageController>(Stage)));
    Context->AddContextObject(cCtxConnectInfos, IInterfacePtr(Infos));
    Context->AddContextObject(
        cCtxMeetingConnectionService,
        IInterfacePtr(MakeAs<IQ3XMeetingConnectionService, TQ3XMeetingConnectionServicePlaceholder>()));
    Context->AddContextObject(cCtxInternalAppBus, IInterfacePtr(Bus));
    // The main scene controller is set through a global function and not through the context, so
    // it must be cleared separately, both in TearDown and in the test for missing objects.
    SetMainSceneController(Ptr<IQ3XMainSceneController>(MainScene));
    // The recorder listens to this one channel only, so its list holds nothing but count resets.
    Bus->Subscribe(Ptr<IQ3XBusReceiver>(Recorder), cBusChannel_Activity_ResetCount, false);
  }
  void TearDown() override {
    Bus->UnSubscribe(Ptr<IQ3XBusReceiver>(Recorder));
    SetMainSceneController(nullptr);
    SetConnectInfos(nullptr);
    // The queue is drained last, after the globals are cleared but while the fixture's members
    // still exist, so no queued work is left for the next test.
    ProcessMainThreadQueue();
  }
  // Every call builds a new factory and a new main form manager over the same context, so changes
  // a test makes to the context beforehand take effect.
  Ptr<IQ3XActivityCommonControllerFactory> Factory() {
    return MakeAs<IQ3XActivityCommonControllerFactory, TQ3XActivityCommonControllerFactory>(
        Context, MakeAs<IQ3XMainFormManager, TQ3XMainFormManager>());
  }

  Ptr<IQ3XConnectInfos> Infos;
  Ptr<IQ3XApplicationContext> Context = MakeAs<IQ3XApplicationContext, TQ3XApplicationContext>();
  Ptr<TComMgr> ComMgr = Make<TComMgr>();
  Ptr<test::TTestStageController> Stage = Make<test::TTestStageController>();
  Ptr<IQ3XBus> Bus = MakeAs<IQ3XBus, TQ3XBusSimpleImpl>();
  Ptr<TBusRecorder> Recorder = Make<TBusRecorder>();
  Ptr<IQ3XUINotificationManager> Toasts = MakeAs<IQ3XUINotificationManager, TToasts>();
  Ptr<test::TRecordingMainSceneController> MainScene = Make<test::TRecordingMainSceneController>();
};

// Two calls give two controllers, each set up over services of its own;
// finalizing one drops its pending call and leaves the other's.
TEST_F(ActivityCommonControllerFactoryTest, EachControllerOwnsItsServicesAndCalls) {
  const auto factory = Factory();
  const Ptr<IQ3XActivityCommonController> a = factory->CreateController(Toasts);
  const Ptr<IQ3XActivityCommonController> b = factory->CreateController(Toasts);
  ASSERT_TRUE(a && b);
  ASSERT_NE(a, b);
  ASSERT_EQ(ComMgr->Factories["GetAsyncActivitiesServiceFactory"]->Made.size(), 2u);
  EXPECT_EQ(ComMgr->Activities(0).SetUps, 1);
  EXPECT_EQ(ComMgr->Activities(1).SetUps, 1);
  std::vector<std::string> outcomes;
  // Both controllers now have one unanswered call, and each callback writes its own letter, so the
  // outcomes show whose call was completed.
  a->SetRead([&](bool AOk) { outcomes.push_back(std::string("a ") + (AOk ? "ok" : "failed")); });
  b->SetRead([&](bool AOk) { outcomes.push_back(std::string("b ") + (AOk ? "ok" : "failed")); });
  ASSERT_EQ(ComMgr->Activities(0).Calls.size(), 1u);
  ASSERT_EQ(ComMgr->Activities(1).Calls.size(), 1u);
  // Finalizing the first controller must unlink its operation. The held call itself survives in
  // Calls, which is why its observer can still be checked.
  FinalizeIntf(a);
  EXPECT_EQ(ComMgr->Activities(0).Calls[0]->Observer, nullptr);
  ASSERT_NE(ComMgr->Activities(1).Calls[0]->Observer, nullptr);
  // The test plays the server here and answers the second controller's call with a success.
  ComMgr->Activities(1).Calls[0]->Observer->Update(IInterfacePtr(MakeAs<IQ3XWebServiceSuccess, TSuccess>()));
  // Exactly one entry is expected: the dropped call of the first controller reports neither
  // success nor failure, and the finalized controller does not disturb the other one. The single
  // answer also leads to a single reset message on the bus.
  EXPECT_EQ(outcomes, std::vector<std::string>{"b ok"});
  EXPECT_EQ(Recorder->Received, std::vector<std::string>{"Activity.ResetCount"});
  FinalizeIntf(b);
}

TEST_F(ActivityCommonControllerFactoryTest, AMissingContextObjectStopsAtItsTag) {
  const struct {
    const char* Object;
    const char* Tag;
  } cases[] = {{cCtxMeetingConnectionService, "LMeetingConnectionService"},
               {cCtxQMDSComMgr, "LQMDSComMgr"},
               {cCtxConnectInfos, "LConnectInfos"},
               {cCtxMainStageController, "LMainStageController"}};
  // Each round removes one object, expects the failure and puts the same object back, so the next
  // round fails for its own object alone. The reference in kept holds the object alive while it is
  // out of the context.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Tag);
    const IInterfacePtr kept = Context->GetContextObjectIntf(c.Object);
    Context->RemoveContextObject(c.Object);
    // A new capture for each round keeps the tag logged in an earlier round from satisfying this
    // one.
    test::TLogCapture log;
    // The factory is built inside the checked expression, so the exception may come from its
    // constructor or from CreateController; the tag in the log tells which object was missing.
    EXPECT_THROW((void)Factory()->CreateController(Toasts), Exception);
    EXPECT_TRUE(test::LoggedAssert(log, c.Tag));
    Context->AddContextObject(c.Object, kept);
  }
  // This case stands outside the loop because the object is not in the context. The context is
  // complete again by now, so only the main scene controller is missing.
  SetMainSceneController(nullptr);
  test::TLogCapture log;
  EXPECT_THROW((void)Factory()->CreateController(Toasts), Exception);
  EXPECT_TRUE(test::LoggedAssert(log, "LMainSceneController"));
}

// The activity list's factory builds its scene over services of its own;
// the first activation asks for the 20 newest.
TEST_F(ActivityCommonControllerFactoryTest, TheActivityListSceneAsksItsOwnServiceForTheNewest) {
  // The scene builds real controls, so a display session, the started application and the
  // initialized UI framework are required, in this order; without them the test ends here.
  ASSERT_TRUE(test::GtkSession().Session.Ready());
  ASSERT_TRUE(ui::test::StartApp());
  UIFrameworkInitialize();
  // Looks up the recording factories by getter name, so the services made for the scene can be
  // read through ComMgr afterwards. The names must be among those registered in its constructor,
  // as any other would yield a null factory.
  auto serviceFactory = [&](const char* AName) {
    return Ptr<IQ3XAsyncServiceFactory>(ComMgr->Factories[AName]);
  };
  auto factory = Make<TQ3XActivityListSceneFactory>(
      serviceFactory("GetAsyncActivitiesServiceFactory"), serviceFactory("GetAsyncContactServiceFactory"),
      serviceFactory("GetAsyncMeetingAttendeeServiceFactory"),
      serviceFactory("GetAsyncMeetingServiceFactory"),
      MakeAs<IQ3XWebServiceWarningNotifier, TQ3XWebServiceWarningNotifier>(Toasts), Toasts,
      MakeAs<IQ3XMeetingConnectionService, TQ3XMeetingConnectionServicePlaceholder>(),
      MakeAs<IQ3XAsyncServicePeriodicOperation, TMyMeetings>(), Context,
      MakeAs<IQ3XMainFormManager, TQ3XMainFormManager>());
  // The scene takes the connect infos and the stage controller from this list by name.
  auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
  model->AddSceneModel("ConnectInfos", Infos);
  model->AddSceneModel("StageController", Ptr<IQ3XStageController>(Stage));
  const Ptr<IQ3XSceneController> scene = factory->CreateScene(model, Ptr<IQ3XStageController>(Stage));
  ASSERT_TRUE(scene);
  EXPECT_EQ(scene->GetSceneName(), "ActivityListScene");
  scene->Activate();
  // Fetched after the activation; Activities(0) throws if the scene never created an activities
  // service.
  TServices& activities = ComMgr->Activities(0);
  EXPECT_EQ(activities.SetUps, 1);
  // One call exactly: the activation asks for the first page once and sends nothing else to this
  // service.
  ASSERT_EQ(activities.Calls.size(), 1u);
  EXPECT_EQ(activities.Calls[0]->Name, "GetActivities 0.000000 20");
  // Finalizing the scene while the page is still pending must unlink the call, so a late answer
  // would find no observer.
  FinalizeIntf(scene);
  EXPECT_EQ(activities.Calls[0]->Observer, nullptr);
}

}  // namespace q3x::activity_factory_test
