// Fakes of the workspace scenes' tests: answers delivered by hand, the
// workspace service that records its calls, the meeting connection service
// with its connector, workspaces and meetings built from JSON answers, a
// stand-in scene view, and the communication manager of a signed-in user
// against the management server's stand-in.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "Client/Src/Q3XMeetingConnectionService.h"
#include "Client/Src/impl/Q3XUserFeaturesManagerImpl.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Communicator/Q3XClientCommunicator.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "Packages/Utils/impl/Q3XBusSimpleImpl.h"
#include "Support/Q3XDeviceInfosSetup.h"
#include "Support/Q3XFakeOSTools.h"
#include "Support/Q3XPushTunnel.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XInterfacedFrame.h"
#include "UI/Q3XWindowedStageFactory.h"
#include "WebServices/Async/Q3XAsyncWorkspaceRESTService.h"
#include "WebServices/Async/Q3XQMDSComMgrFactory.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"
#include "WebServices/impl/RESTWorkspacesImpl.h"

namespace q3x::workspace_test {

using TLog = std::vector<std::string>;

// An operation whose answer the test delivers; unlinked, it delivers
// nothing.
class TManualOperation : public TQ3XWeakInterfacedObject, public IQ3XAsyncServiceOperation {
 public:
  // No answer arrives by itself: Start only stores the observer, and nothing reaches it until the
  // test calls Deliver. A test can therefore look at the state between a request and its answer,
  // or answer several requests out of order.
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XAsyncServiceOperation)
  Ptr<IQ3XAsyncServiceOperation> Start(const Ptr<IQ3XObserver>& AResultCallback) override {
    // Starting again replaces the earlier observer, so a later Deliver reaches just the newest
    // one.
    FObserver = AResultCallback;
    // The operation hands itself back as the handle, so an Unlink on the returned pointer acts on
    // the same object the test delivers through.
    return Ptr<IQ3XAsyncServiceOperation>(this);
  }
  void Unlink() override { FObserver = nullptr; }
  void Deliver(const IInterfacePtr& AAnswer) {
    // The local copy keeps its own reference during Update: an observer that calls Unlink from its
    // callback clears FObserver while the call is still running. Delivery does not clear the
    // field, so a second Deliver updates the same observer again.
    if (const Ptr<IQ3XObserver> observer = FObserver) observer->Update(AAnswer);
  }
  // True between Start and Unlink, whether or not an answer was delivered; lets a test check that
  // a scene dropped its request.
  bool Linked() const { return FObserver != nullptr; }

 private:
  Ptr<IQ3XObserver> FObserver;
};

// Every call a manual operation; the calls recorded as "Name arg".
class TFakeWorkspaceService : public TInterfacedObject, public IQ3XAsyncWorkspaceRESTService {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncWorkspaceRESTService)
  void SetUp(const std::string&, const TQ3XSecureString&, const std::string&) override {}
  // Keeps the latest infos for the test to inspect. The overload taking strings leaves this field
  // untouched.
  void SetUp(const Ptr<IQ3XBaseConnectInfos>& AInfos) override { SetUpWith = AInfos; }
// Generates one override per entry of the method list. The method's name is stringised and its
// arguments are packed in a tuple, from which FirstText takes the text to log. Params and Captures
// are used here; Answer and Call are accepted because the list passes them, but ignored.
#define Q3X_FAKE_WORKSPACE_CALL(Name, Params, Captures, Answer, Call)                           \
  Ptr<IQ3XAsyncServiceOperation> Name(Q3X_AF_ARGS Params) override {                            \
    return Record(#Name, std::tuple<std::string>{FirstText(std::tuple{Q3X_AF_ARGS Captures})}); \
  }
  Q3X_ASYNC_WORKSPACEREST_METHODS(Q3X_FAKE_WORKSPACE_CALL)
#undef Q3X_FAKE_WORKSPACE_CALL

  TLog Calls;
  // Grows in step with Calls, so Operations[i] answers the call logged at Calls[i] as long as a
  // test clears both or neither.
  std::vector<Ptr<TManualOperation>> Operations;
  Ptr<IQ3XBaseConnectInfos> SetUpWith;

 private:
  // Gives the first argument if it converts to a string, otherwise an empty text. Arguments after
  // the first are never logged.
  template <class... A>
  static std::string FirstText(const std::tuple<A...>& AArgs) {
    // The two conditions are nested, not joined with &&, because tuple_element_t<0> of an empty
    // tuple does not compile; the outer test discards that code for methods without arguments.
    if constexpr (sizeof...(A) > 0) {
      if constexpr (std::is_convertible_v<std::tuple_element_t<0, std::tuple<A...>>, std::string>)
        return std::get<0>(AArgs);
    }
    return {};
  }
  Ptr<IQ3XAsyncServiceOperation> Record(const char* AName, const std::tuple<std::string>& AArg) {
    // The space is added even when the text is empty, so a call without a leading string argument
    // is logged as its name plus a trailing space. Expected values in tests must include it.
    Calls.push_back(std::string(AName) + " " + std::get<0>(AArg));
    Operations.push_back(Make<TManualOperation>());
    // Shares the object just stored in Operations, so the caller's Start and the test's Deliver
    // meet in one operation.
    return Ptr<IQ3XAsyncServiceOperation>(Operations.back());
  }
};

// Logs StopMeeting and nothing else; the other methods do nothing or return fixed values, and
// GetClientCommunicator returns null.
class TFakeConnector : public TInterfacedObject, public IQ3XMeetingConnector {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMeetingConnector)
  void Connect(const TQ3XServer&, const std::string&, const std::string&, const std::string&,
               const std::string&) override {}
  bool Disconnect() override { return true; }
  Ptr<IQ3XClientCommunicator> GetClientCommunicator() override { return nullptr; }
  void BroadcastConnected() override {}
  void BroadcastDisconnected(TQ3XDisconnectionKind) override {}
  explicit TFakeConnector(TLog* ALog) : FLog(ALog) {}
  std::string CurrentMeetingId() override { return {}; }
  std::string CurrentPinId() override { return {}; }
  void AddListener(const Ptr<IQ3XMeetingConnectorListener>&) override {}
  void RemoveListener(const Ptr<IQ3XMeetingConnectorListener>&) override {}
  void StopMeeting() override { FLog->push_back("StopMeeting"); }

 private:
  // Not owned: the log belongs to whoever created the connector and must outlive every StopMeeting
  // call.
  TLog* FLog;
};

// Connected or connecting as the test says; the calls in Log.
class TFakeMeetingService : public TInterfacedObject, public IQ3XMeetingConnectionService {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMeetingConnectionService)
  Ptr<IQ3XConnectInfos> GetConnectInfos() override { return nullptr; }
  void Connect(const Ptr<IQ3XMeetingConnectionEssentialInfos>&) override {}
  std::string GetMeetingName() override { return {}; }
  std::string GetMeetingCreator() override { return {}; }
  bool GetIsOrganizer() override { return false; }
  bool GetAudioOnly() override { return false; }
  void RegisterObserver(const Ptr<IQ3XObserver>&) override {}
  void UnregisterObserver(const Ptr<IQ3XObserver>&) override {}
  // Records the request without touching IsConnected or IsConnecting; a test that wants the
  // connection to progress sets those flags itself. AInfos must not be null, since its meeting uid
  // is read for the log. The overload taking two strings records nothing.
  void AsyncConnect(const Ptr<IQ3XMeetingConnectionEssentialInfos>& AInfos) override {
    Log.push_back("AsyncConnect " + AInfos->GetMeetingUid());
    Connected.push_back(AInfos);
  }
  bool GetConnected() override { return IsConnected; }
  bool GetConnecting() override { return IsConnecting; }
  void SetConnectInfos(const Ptr<IQ3XConnectInfos>&) override {}
  void SetMeetingInfos(int64_t, const std::string&, const std::string&, const std::vector<std::string>&,
                       const std::string&, const std::string&, bool, bool) override {}
  void Connect(const std::string&, const std::string&) override {}
  void AsyncConnect(const std::string&, const std::string&) override {}
  void Retry() override {}
  bool GetIsCall() override { return false; }
  std::string GetUniqueMeetingId() override { return UniqueMeetingId; }
  int64_t GetMeetingId() override { return 0; }
  // Logs every attempt, then refuses while connecting: with IsConnecting true it returns false and
  // leaves IsConnected as it was. Otherwise it clears IsConnected and returns true, even if there
  // was no connection.
  bool Disconnect() override {
    Log.push_back("Disconnect");
    if (IsConnecting) return false;
    IsConnected = false;
    return true;
  }
  void SetOutputWriter(const Ptr<IQ3XOutputWriter>&) override {}
  void SetUINotificationManager(const Ptr<IQ3XUINotificationManager>&) override {}
  void SetMeetingConnector(const Ptr<IQ3XMeetingConnector>&) override {}
  Ptr<IQ3XMeetingConnector> GetMeetingConnector() override { return Connector; }

  // Set directly by the test, and independent of each other; apart from Disconnect clearing
  // IsConnected, no method here changes them.
  bool IsConnected = false, IsConnecting = false;
  std::string UniqueMeetingId;
  TLog Log;
  // Writes to this service's own Log, so the order of "StopMeeting" and "Disconnect" can be
  // checked in one list. Declared after Log, it is released before Log is destroyed.
  Ptr<IQ3XMeetingConnector> Connector = MakeAs<IQ3XMeetingConnector, TFakeConnector>(&Log);
  std::vector<Ptr<IQ3XMeetingConnectionEssentialInfos>> Connected;
};

// AItems is the inside of the array: objects joined by commas, without brackets. An empty string
// gives a list with no items.
inline Ptr<IWorkspaceList> WorkspacesFromJson(const std::string& AItems) {
  return TWorkspaceList::Deserialize("{\"nextCursor\":\"\",\"items\":[" + AItems + "]}");
}

// One workspace object of a listing.
inline std::string WorkspaceJson(const std::string& AUid, const std::string& AName,
                                 const std::string& ATopic = "", int AConnected = 0, int AMembers = 0,
                                 int64_t AUnread = 0) {
  // Texts are inserted unescaped, so a quote or backslash in an argument must already be escaped
  // for JSON. The counts are written as bare numbers.
  return "{\"uid\":\"" + AUid + "\",\"name\":\"" + AName + "\",\"topic\":\"" + ATopic +
         "\",\"connectedMembersCount\":" + std::to_string(AConnected) +
         ",\"membersCount\":" + std::to_string(AMembers) +
         ",\"countUnreadMessages\":" + std::to_string(AUnread) + "}";
}

inline Ptr<IWorkspace> WorkspaceOf(const std::string& AUid, const std::string& AName,
                                   const std::string& ATopic = "") {
  return TWorkspace::Deserialize(WorkspaceJson(AUid, AName, ATopic));
}

// A workspace's meeting as the server gives it.
inline std::string MeetingJson(const std::string& AUid, bool AAudioOnly = false) {
  // Just the uid and the audio flag vary; tests can rely on the rest, such as meeting id 42 and
  // the name "Weekly". The parentheses around the conditional are needed because + binds tighter
  // than ?:.
  return "{\"uniqueMeetingId\":\"" + AUid +
         "\",\"serverAddress\":\"media.example.test\",\"serverRelay\":\"relay.example.test\","
         "\"meetingId\":42,\"creator\":\"ann@example.test\",\"isOrganizer\":true,\"isCall\":false,"
         "\"audioOnly\":" +
         (AAudioOnly ? "true" : "false") + ",\"name\":\"Weekly\"}";
}

inline Ptr<IWorkspaceMeeting> MeetingOf(const std::string& AUid, bool AAudioOnly = false) {
  return TWorkspaceMeeting::Deserialize(MeetingJson(AUid, AAudioOnly));
}

// For code that requires a stage factory but must open no window: both methods return null.
class TNoWindowedStages : public TInterfacedObject, public IQ3XWindowedStageFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWindowedStageFactory)
  Ptr<IQ3XStageController> CreateStage(const std::string&, int32_t, int32_t, int32_t, int32_t, bool, bool,
                                       bool, TNotifyEvent, const std::string&,
                                       const Ptr<IQ3XWindowPositionPersistence>&, ui::WindowState) override {
    return nullptr;
  }
  Ptr<IQ3XWindowedStageFormAccessor> GetLastWindowedStageFormAccessor() override { return nullptr; }
};

// The view of a stand-in scene: an empty rectangle.
class TInfosStandInView : public TFinalizableInterfacedFrame, public IQ3XFmxSceneView {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedFrame, IQ3XFmxSceneView)
  TInfosStandInView() {
    FRect = new ui::Rectangle(this);
    FRect->setParent(this);
    auto* content = new ui::Rectangle(this);
    content->setParent(FRect);
    // Client alignment makes the inner rectangle fill FRect, so it follows the size the scene is
    // given.
    content->setAlign(ui::Align::Client);
  }
  ui::Rectangle* GetFmxScene() override { return FRect; }

 private:
  ui::Rectangle* FRect;
};

// The communication manager of alice@example.org signed in to the server
// at AServerUrl ("https://…/meet/") with workspaces enabled; the push
// channel goes through the tunnel on ATunnelPort (a port where nothing
// listens keeps the manager polling).
inline Ptr<IQ3XQMDSComMgr> SignedInWorkspaceComMgr(const Ptr<IQ3XApplicationContext>& AContext,
                                                   const std::string& AServerUrl, uint16_t ATunnelPort,
                                                   const Ptr<IQ3XConnectInfos>& AInfos) {
  // The proxy objects and the features go into the context before the manager is created from it,
  // so they are in place from its first use.
  AContext->AddContextObject(cCtxProxySettingsCache, IInterfacePtr(Make<test::TNoProxyCache>()));
  AContext->AddContextObject(cCtxProxySettingsRetrieverFactory,
                             IInterfacePtr(Make<test::TTunnelRetrieverFactory>(ATunnelPort)));
  const auto features = Make<TQ3XUserFeaturesManager>(false);
  IQ3XStrStrMapPtr map = NewUStrUStrMap();
  map->AddOrSetValue("WorkspacesEnabled", "true");
  features->SetFeatures(map);
  AContext->AddContextObject(cCtxFeaturesManager, IInterfacePtr(features));
  // Fills in the caller's own object, which keeps this address, login and password after the call.
  // This must precede StartUserEventsRefresh, which receives the same infos.
  AInfos->SetQMDSAddress(AServerUrl);
  AInfos->SetLogin("alice@example.org");
  AInfos->SetPassword(TQ3XSecureString("jwt:S1"));
  Ptr<IQ3XQMDSComMgr> mgr =
      CreateQMDSComMgr(AContext, MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(),
                       MakeAs<IQ3XBus, TQ3XBusSimpleImpl>(), MakeAs<IQ3XOSTools, test::TFakeOSTools>());
  // A null manager is returned as it is, so callers should check the result; otherwise the refresh
  // of user events has already been started.
  if (mgr) mgr->StartUserEventsRefresh(AInfos);
  return mgr;
}

}  // namespace q3x::workspace_test
