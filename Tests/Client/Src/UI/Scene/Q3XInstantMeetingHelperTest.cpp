// The instant-meeting helper over a meeting service whose calls the test
// answers: a new call ends on the outgoing-call scene, an invitation into
// the organized meeting adds only who is missing, errors reach the
// listener and answers of an older request change nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/Impl/Q3XInstantMeetingHelperImpl.h"
#include "Client/Src/UI/Scene/Impl/Q3XMeetingInfosConverterImpl.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XMeetingInfosImpl.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XUserInfosUtilImpl.h"
#include "Client/Src/impl/Q3XNotificationServicesImpl.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"
#include "Support/Q3XHeldServiceCall.h"
#include "Support/Q3XRecordingMeetingServices.h"
#include "Support/Q3XTestStageController.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"
#include "WebServices/impl/Q3XWebServiceErrorImpl.h"

namespace q3x::instant_meeting_test {

using THeldCall = test::THeldServiceCall;

// Stands in for the web service. A request is recorded and left open until the test answers it,
// which lets a test change the state or start another request in between.
class TMeetingService : public TInterfacedObject, public IQ3XAsyncMeetingService {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncMeetingService, IQ3XAsyncService)
  void SetUp(const std::string&, const TQ3XSecureString&, const std::string&) override {}
  void SetUp(const Ptr<IQ3XBaseConnectInfos>&) override {}
  // The same object goes into Calls and back to the helper, so Calls[i]->Answer(...) completes the
  // i-th request made since Calls was last cleared.
  Ptr<IQ3XAsyncServiceOperation> Hold(std::string AName) {
    Calls.push_back(Make<THeldCall>(std::move(AName)));
    return Ptr<IQ3XAsyncServiceOperation>(Calls.back());
  }
  Ptr<IQ3XAsyncServiceOperation> GetMyDefaultMeetingInfos(const std::string& AEmail, const std::string&,
                                                          const std::string&, bool AIsCall) override {
    // The address and the call flag become part of the recorded name, so one string comparison
    // checks both the request and its arguments.
    return Hold("GetMyDefaultMeetingInfos " + AEmail + (AIsCall ? " call" : " meeting"));
  }
  Ptr<IQ3XAsyncServiceOperation> GetMeetingFullInfos(int64_t AMeetingId) override {
    return Hold("GetMeetingFullInfos " + std::to_string(AMeetingId));
  }
  Ptr<IQ3XAsyncServiceOperation> MakeCall(const IQ3XMeetingEditingInfosPtr& AInfos) override {
    // Keeps the pointer that was passed in, so a test can check the identity of the infos as well
    // as their content.
    Sent.push_back(AInfos);
    return Hold("MakeCall");
  }
  Ptr<IQ3XAsyncServiceOperation> UpdateMeeting(const IQ3XMeetingEditingInfosPtr& AInfos) override {
    Sent.push_back(AInfos);
    return Hold("UpdateMeeting");
  }
// Writes an override that records the bare method name. PARAMS arrives with its parentheses and is
// pasted as the parameter list; the other columns are ignored.
#define Q3X_INSTANT_TEST_OTHER(METHOD, CALL, CLIENT, CLIENT_METHOD, ANSWER, TAG, PARAMS, ARGS) \
  Ptr<IQ3XAsyncServiceOperation> METHOD PARAMS override { return Hold(#METHOD); }
// Expands to nothing, for the methods written out above; a second definition of them in the class
// would not compile.
#define Q3X_INSTANT_TEST_SKIP(...)
// Pastes the method name onto a prefix to choose a macro per method. StopMeeting gives
// Q3X_INSTANT_TEST_PICK_StopMeeting, which becomes Q3X_INSTANT_TEST_OTHER and then takes the
// arguments.
#define Q3X_INSTANT_TEST_PICK(METHOD, ...) Q3X_INSTANT_TEST_PICK_##METHOD(METHOD, __VA_ARGS__)
// Each method that Q3X_ASYNC_MEETING_SERVICE lists needs its own line here. Without one the pasted
// name is no macro, and the class does not compile.
#define Q3X_INSTANT_TEST_PICK_GetMyMeetingsToAttend Q3X_INSTANT_TEST_OTHER
#define Q3X_INSTANT_TEST_PICK_GetMyMeetingsHistory Q3X_INSTANT_TEST_OTHER
// Skipped because the override above also records the meeting id.
#define Q3X_INSTANT_TEST_PICK_GetMeetingFullInfos Q3X_INSTANT_TEST_SKIP
#define Q3X_INSTANT_TEST_PICK_StopMeeting Q3X_INSTANT_TEST_OTHER
#define Q3X_INSTANT_TEST_PICK_DeleteMeeting Q3X_INSTANT_TEST_OTHER
#define Q3X_INSTANT_TEST_PICK_ValidateMeetingInfos Q3X_INSTANT_TEST_OTHER
#define Q3X_INSTANT_TEST_PICK_GetMyDefaultMeetingInfos Q3X_INSTANT_TEST_SKIP
#define Q3X_INSTANT_TEST_PICK_UpdateMeeting Q3X_INSTANT_TEST_SKIP
#define Q3X_INSTANT_TEST_PICK_CreateMeeting Q3X_INSTANT_TEST_OTHER
#define Q3X_INSTANT_TEST_PICK_ConnectToMeeting Q3X_INSTANT_TEST_OTHER
#define Q3X_INSTANT_TEST_PICK_DisconnectFromMeeting Q3X_INSTANT_TEST_OTHER
// Skipped because the override above also stores the infos in Sent.
#define Q3X_INSTANT_TEST_PICK_MakeCall Q3X_INSTANT_TEST_SKIP
#define Q3X_INSTANT_TEST_PICK_RejectCall Q3X_INSTANT_TEST_OTHER
#define Q3X_INSTANT_TEST_PICK_startRecordingMeeting Q3X_INSTANT_TEST_OTHER
#define Q3X_INSTANT_TEST_PICK_stopRecordingMeeting Q3X_INSTANT_TEST_OTHER
// The calls these tests do not make take their parameters unnamed in use.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
  Q3X_ASYNC_MEETING_SERVICE(Q3X_INSTANT_TEST_PICK)
#pragma GCC diagnostic pop
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& c : Calls) names.push_back(c->Name);
    return names;
  }
  // In the order of the requests. A request stays here after its answer, so the indexes do not
  // shift.
  std::vector<Ptr<THeldCall>> Calls;
  // Filled by MakeCall and UpdateMeeting alone, so its indexes differ from those in Calls: a first
  // MakeCall is Calls[1] but Sent[0].
  std::vector<IQ3XMeetingEditingInfosPtr> Sent;
};

// Turns each notification into one line of text: the scene, the life time and the message.
class TToasts : public TInterfacedObject, public IQ3XUINotificationManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XUINotificationManager)
  void PushNotification(const std::string& AScene, const IInterfacePtr& AModel, int ALifeTime) override {
    const Ptr<IQ3XProperties> bag = Query<IQ3XProperties>(AModel);
    // The message is read from the property "Message"; a model without properties is shown as "-".
    Shown.push_back(AScene + " " + std::to_string(ALifeTime) + " " +
                    (bag ? bag->GetParam(RawByteString(std::string_view("Message"))).ToString() : "-"));
  }
  void PushData(const IInterfacePtr&, int) override {}
  void Start() override {}
  void Stop() override {}
  void FlushAllNotifications() override {}
  std::vector<std::string> Shown;
};

class TStage : public test::TTestStageController {
 public:
  // Returns no controller, since no scene is built; the name and the model are all the tests look
  // at.
  Ptr<IQ3XSceneController> PushScene(const std::string& AName, const IInterfacePtr& AModel, bool) override {
    Pushed.push_back(AName);
    // Each push replaces the model, so Model belongs to the last name in Pushed.
    Model = Query<IQ3XSceneModelList>(AModel);
    return nullptr;
  }
  std::vector<std::string> Pushed;
  Ptr<IQ3XSceneModelList> Model;
};

// Writes down the callbacks in the order they come, which lets one comparison check the order and
// also that nothing else was called.
class TListener : public TQ3XWeakInterfacedObject, public IQ3XInstantMeetingProcessListener {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XInstantMeetingProcessListener)
  void InviteProcessCallBack() override { Heard.push_back("Invite"); }
  void ConnectCallBack() override { Heard.push_back("Connect"); }
  void CallCallBack() override { Heard.push_back("Call"); }
  void WarningCallBack() override { Heard.push_back("Warning"); }
  void ErrorCallBack(const std::string& AMessage) override { Heard.push_back("Error " + AMessage); }
  std::vector<std::string> Heard;
};

IQ3XUserInfosPtr User(const std::string& AEmail, const std::string& AFirst, const std::string& ALast) {
  return MakeAs<IQ3XUserInfosUtil, TQ3XUserInfosUtil>()->CreateUserInfos(EQ3XUserType::REGISTERED, AEmail,
                                                                         AFirst, ALast);
}

// Builds a new list on each call and keeps the given order. Tests that compare list identity must
// hold on to the returned pointer.
Ptr<IQ3XInterfaceList> Users(std::initializer_list<IQ3XUserInfosPtr> AUsers) {
  auto list = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  for (const auto& u : AUsers) list->Add(u);
  return list;
}

std::vector<std::string> Emails(const Ptr<IQ3XInterfaceList>& AList) {
  std::vector<std::string> emails;
  for (int32_t i = 0; i < AList->GetCount(); ++i)
    emails.push_back(Query<IQ3XUserInfos>(AList->Get(i))->GetEmail());
  return emails;
}

// A failed request is answered with an error object in place of the result; Answer is called the
// same way in both cases.
IInterfacePtr Error(const std::string& AMessage) {
  return IInterfacePtr(MakeAs<IQ3XWebServiceError, TQ3XWebServiceErrorImpl>(AMessage, "", false, false, -1));
}

class InstantMeetingHelperTest : public testing::Test {
 protected:
  void SetUp() override {
    // The client's own translation table, in English.
    FOldProgramDir = TQ3XPathManager::ProgramFullDir;
    // The directory is a static that the strings module relies on, so it is set before the module
    // is created.
    TQ3XPathManager::ProgramFullDir = VEXLO_SOURCE_DIR;
    FStrings = std::make_unique<TStringsModule>();
    // A fatal failure here ends SetUp and skips the test body, but GoogleTest still runs TearDown,
    // which puts the directory back.
    ASSERT_TRUE(FStrings->DataModuleCreate());
    // The tests compare whole English texts, such as "Call from Me Self", so the language must not
    // depend on the machine.
    SetLanguage(wlEn);
    // These values come back in the expectations: the address in the request for the defaults, the
    // full name in the subject of the call.
    ConnectInfos->SetEmail("me@x.org");
    ConnectInfos->SetFirstName("Me");
    ConnectInfos->SetLastName("Self");
    ConnectInfos->SetFullname("Me Self");
    // Toasts is passed both to the warning notifier and to the helper itself, so an empty Shown
    // means that neither of them displayed anything.
    Helper = MakeAs<IQ3XInstantMeetingHelper, TQ3XInstantMeetingHelper>(
        ConnectInfos, Ptr<IQ3XAsyncMeetingService>(Service),
        MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(),
        MakeAs<IQ3XMeetingInfosConverter, TQ3XMeetingInfosConverter>(),
        MakeAs<IQ3XWebServiceWarningNotifier, TQ3XWebServiceWarningNotifier>(
            Ptr<IQ3XUINotificationManager>(Toasts)),
        Ptr<IQ3XUINotificationManager>(Toasts), Ptr<IQ3XMeetingConnectionService>(Connection),
        Ptr<IQ3XAsyncServicePeriodicOperation>(MyMeetings), MakeAs<IQ3XProperties, TQ3XProperties>(),
        MakeAs<IQ3XUserInfosUtil, TQ3XUserInfosUtil>(), Ptr<IQ3XStageController>(Stage));
    Helper->Initialize();
    Helper->SetInstantMeetingProcessListener(Ptr<IQ3XInstantMeetingProcessListener>(Listener));
  }
  void TearDown() override {
    // The helper is finalized while the strings still exist, and the static directory is put back
    // last so that later tests do not inherit it.
    FinalizeIntf(Helper);
    FStrings.reset();
    TQ3XPathManager::ProgramFullDir = FOldProgramDir;
  }

  // The organizer's meeting 42 holding ann@x.org and the user.
  IInterfacePtr Meeting42() {
    auto full = Make<TQ3XMeetingFullInfos>();
    // Differs from the number 42 on purpose: "Connect(U42, 0)" can then come only from this
    // answer.
    full->SetUniqueMeetingId("U42");
    // Ann's address is partly in upper case here and in lower case in the invitations, so finding
    // her requires a comparison without case.
    full->SetAttendees(Users({User("ANN@x.org", "Ann", "A"), User("me@x.org", "Me", "Self")}));
    return IInterfacePtr(static_cast<IQ3XMeetingFullInfos*>(full.get()));
  }

  std::string FOldProgramDir;
  std::unique_ptr<TStringsModule> FStrings;
  // Members are initialized in the order of their declaration and before SetUp runs, so the fakes
  // exist by the time the helper is built from them.
  Ptr<IQ3XConnectInfos> ConnectInfos = CreateConnectInfos();
  Ptr<TMeetingService> Service = Make<TMeetingService>();
  Ptr<TToasts> Toasts = Make<TToasts>();
  Ptr<TQ3XMeetingConnectionServicePlaceholder> Connection = Make<TQ3XMeetingConnectionServicePlaceholder>();
  Ptr<TStage> Stage = Make<TStage>();
  Ptr<TListener> Listener = Make<TListener>();
  Ptr<IQ3XInstantMeetingHelper> Helper;
  // Stands in for the periodic reload of the user's meetings and counts how often a refresh is
  // asked for.
  class TMyMeetings : public TInterfacedObject, public IQ3XAsyncServicePeriodicOperation {
   public:
    Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncServicePeriodicOperation, IQ3XAsyncService)
    void SetUp(const std::string&, const TQ3XSecureString&, const std::string&) override {}
    void SetUp(const Ptr<IQ3XBaseConnectInfos>&) override {}
    void AddObserver(const Ptr<IQ3XObserver>&, bool) override {}
    void RemoveObserver(const Ptr<IQ3XObserver>&) override {}
    void Refresh() override { ++Refreshes; }
    int Refreshes = 0;
  };
  Ptr<TMyMeetings> MyMeetings = Make<TMyMeetings>();
};

TEST_F(InstantMeetingHelperTest, VideoCallAsksTheDefaultsThenCallsAndShowsTheOutgoingCallScene) {
  const auto users = Users({User("bob@x.org", "Bob", "B")});
  // The first argument asks for a call with audio only, as GetAudioOnly shows below.
  Helper->VideoCall(true, users);
  // The self-entry joins the caller's list.
  EXPECT_EQ(Emails(users), (std::vector<std::string>{"bob@x.org", "me@x.org"}));
  // MakeCall is not sent yet: it needs the editing infos that the answer to this first request
  // brings.
  ASSERT_EQ(Service->Names(), std::vector<std::string>{"GetMyDefaultMeetingInfos me@x.org call"});
  Service->Calls[0]->Answer(IInterfacePtr(MakeAs<IQ3XMeetingEditingInfos, TQ3XMeetingEditingInfos>()));
  ASSERT_EQ(Service->Names().back(), "MakeCall");
  // at() throws when nothing was sent, where an index past the end would be undefined behaviour.
  const IQ3XMeetingEditingInfosPtr sent = Service->Sent.at(0);
  EXPECT_EQ(sent->GetSubject(), "Call from Me Self");
  EXPECT_TRUE(sent->GetAudioOnly());
  // Compares pointers: the call carries the caller's own list, to which the user has been added.
  EXPECT_EQ(sent->GetAttendees(), users);
  // The scene waits for the answer to MakeCall, because its model needs the id of the new meeting.
  EXPECT_TRUE(Stage->Pushed.empty());

  // MakeCall is answered with the meeting id as an integer object; the same 77 must arrive under
  // "MeetingID" in the scene's model.
  Service->Calls[1]->Answer(IInterfacePtr(MakeAs<IQ3XInteger, TQ3XInteger>(77)));
  ASSERT_EQ(Stage->Pushed, std::vector<std::string>{"waitingForCalleesScene"});
  EXPECT_EQ(Stage->Model->GetSceneModel("ConnectInfos"), IInterfacePtr(ConnectInfos));
  EXPECT_EQ(Stage->Model->GetSceneModel("AttendeesList"), IInterfacePtr(users));
  EXPECT_EQ(Query<IQ3XInteger>(Stage->Model->GetSceneModel("MeetingID"))->GetValue(), 77);
  EXPECT_EQ(Stage->Model->GetSceneModel("MeetingInfos"), IInterfacePtr(sent));
  // A new call reports "Invite" and no "Connect"; the latter belongs to inviting into a meeting
  // that is already running.
  EXPECT_EQ(Listener->Heard, std::vector<std::string>{"Invite"});
  EXPECT_TRUE(Toasts->Shown.empty());
}

TEST_F(InstantMeetingHelperTest, FailuresOfEveryStepReachTheListenerAndPushNothing) {
  // The defaults fail, then the call itself fails.
  Helper->VideoCall(false, Users({User("bob@x.org", "Bob", "B")}));
  // After this error no MakeCall follows, so the next VideoCall is Calls[1] and its MakeCall is
  // Calls[2].
  Service->Calls[0]->Answer(Error("no defaults"));
  Helper->VideoCall(false, Users({User("bob@x.org", "Bob", "B")}));
  Service->Calls[1]->Answer(IInterfacePtr(MakeAs<IQ3XMeetingEditingInfos, TQ3XMeetingEditingInfos>()));
  Service->Calls[2]->Answer(Error("call refused"));
  // "Invite" is reported when the request starts, so it precedes the error of the same request.
  EXPECT_EQ(Listener->Heard,
            (std::vector<std::string>{"Invite", "Error no defaults", "Invite", "Error call refused"}));
  EXPECT_TRUE(Stage->Pushed.empty());
}

TEST_F(InstantMeetingHelperTest, AnEmptyListStartsNothing) {
  Helper->VideoCall(false, Users({}));
  // A null list is treated like an empty one: there is no request, and the listener hears nothing.
  Helper->InviteToAnInstantMeeting(false, nullptr, true);
  EXPECT_TRUE(Service->Calls.empty());
  EXPECT_TRUE(Listener->Heard.empty());
}

TEST_F(InstantMeetingHelperTest, InvitingIntoTheOrganizedMeetingAddsOnlyTheMissingAttendees) {
  // Inviting into the running meeting takes both the organizer flag set here and an active
  // connection, set on the next line.
  Connection->SetCurrentMeeting(true, 42);
  Connection->SetConnectionState(true, false);
  const auto users =
      Users({User("ann@x.org", "Ann", "A"), User("bob@x.org", "Bob", "B"), User("cid@x.org", "Cid", "C")});
  // The meeting's attendees are fetched first, since the update sends the complete list and not
  // just the new names.
  Helper->InviteToAnInstantMeeting(false, users, true);
  ASSERT_EQ(Service->Names(), std::vector<std::string>{"GetMeetingFullInfos 42"});
  Service->Calls[0]->Answer(Meeting42());
  ASSERT_EQ(Service->Names().back(), "UpdateMeeting");
  // Ann (another letter case) and the user were there already.
  EXPECT_EQ(Emails(Service->Sent.at(0)->GetAttendees()),
            (std::vector<std::string>{"ANN@x.org", "me@x.org", "bob@x.org", "cid@x.org"}));
  // The toast waits until the update is answered, so that a refused update is not announced as an
  // invitation.
  EXPECT_TRUE(Toasts->Shown.empty());
  Service->Calls[1]->Answer(IInterfacePtr(MakeAs<IQ3XWebServiceSuccess, TQ3XWebServiceSuccess>()));
  // The toast names everybody in the invitation, Ann included, although she was not added again.
  EXPECT_EQ(Toasts->Shown,
            std::vector<std::string>{
                "informationNotificationScene 7000 Ann A, Bob B, Cid C has/have been invited"});
  // Still organizing: no reconnection.
  EXPECT_EQ(MyMeetings->Refreshes, 0);
  EXPECT_EQ(Listener->Heard, (std::vector<std::string>{"Invite", "Connect"}));
}

TEST_F(InstantMeetingHelperTest, InvitingAttendeesAlreadyThereToastsAtOnce) {
  Connection->SetCurrentMeeting(true, 42);
  // The second state flag alone also counts as being in the meeting.
  Connection->SetConnectionState(false, true);
  Helper->InviteToAnInstantMeeting(false, Users({User("ann@x.org", "Ann", "A")}), true);
  Service->Calls[0]->Answer(Meeting42());
  // Nobody is missing, so no UpdateMeeting is sent and the answer to the first request already
  // completes the invitation.
  EXPECT_EQ(Service->Names(), std::vector<std::string>{"GetMeetingFullInfos 42"});
  // The toast never names the signed-in user.
  EXPECT_EQ(Toasts->Shown,
            std::vector<std::string>{"informationNotificationScene 7000 Ann A has/have been invited"});
  EXPECT_EQ(Listener->Heard, (std::vector<std::string>{"Invite", "Connect"}));
}

TEST_F(InstantMeetingHelperTest, TheOrganizerLeavingBeforeTheAnswerReconnectsToTheMeeting) {
  Connection->SetCurrentMeeting(true, 42);
  Connection->SetConnectionState(true, false);
  Helper->InviteToAnInstantMeeting(false, Users({User("ann@x.org", "Ann", "A")}), true);
  // The state changes while the request is open, so the helper has to look at it again when the
  // answer arrives.
  Connection->SetConnectionState(false, false);
  Service->Calls[0]->Answer(Meeting42());
  // Having left, the user is brought back: the meeting list is refreshed once, and the connection
  // uses the unique id from the answer.
  EXPECT_EQ(MyMeetings->Refreshes, 1);
  EXPECT_EQ(Connection->Calls(), std::vector<std::string>{"Connect(U42, 0)"});
}

TEST_F(InstantMeetingHelperTest, InvitingWithoutOrganizingStartsANewCall) {
  // Each pair lacks one of the two conditions: connected without being the organizer, then
  // organizer without a connection.
  for (const auto& [organizer, connected] : {std::pair{false, true}, std::pair{true, false}}) {
    Connection->SetCurrentMeeting(organizer, 42);
    Connection->SetConnectionState(connected, false);
    // Without clearing, the second pass would also see the request of the first.
    Service->Calls.clear();
    Helper->InviteToAnInstantMeeting(false, Users({User("ann@x.org", "Ann", "A")}), true);
    EXPECT_EQ(Service->Names(), std::vector<std::string>{"GetMyDefaultMeetingInfos me@x.org call"});
  }
}

TEST_F(InstantMeetingHelperTest, AnAnswerOfAnOlderRequestIsDropped) {
  const auto first = Users({User("bob@x.org", "Bob", "B")});
  const auto second = Users({User("cid@x.org", "Cid", "C")});
  // Both requests are open at the same time; the second one makes the first outdated.
  Helper->VideoCall(false, first);
  Helper->VideoCall(true, second);
  // The first request's defaults arrive late: no call is made with them.
  Service->Calls[0]->Answer(IInterfacePtr(MakeAs<IQ3XMeetingEditingInfos, TQ3XMeetingEditingInfos>()));
  // Still the two requests for defaults: the late answer led to no MakeCall.
  EXPECT_EQ(Service->Calls.size(), 2u);
  Service->Calls[1]->Answer(IInterfacePtr(MakeAs<IQ3XMeetingEditingInfos, TQ3XMeetingEditingInfos>()));
  ASSERT_EQ(Service->Calls.size(), 3u);
  // The first MakeCall sent is the one for the second list, so the outdated answer did not mix its
  // users in.
  EXPECT_EQ(Service->Sent.at(0)->GetAttendees(), second);
  // A late error of the first request is not told either.
  Helper->VideoCall(false, first);
  // Calls[2] is the MakeCall for the second list, outdated by the VideoCall just above, whose own
  // request is Calls[3].
  Service->Calls[2]->Answer(Error("stale"));
  // One "Invite" per VideoCall and nothing more: the stale error was dropped without a word.
  EXPECT_EQ(Listener->Heard, (std::vector<std::string>{"Invite", "Invite", "Invite"}));
}

}  // namespace q3x::instant_meeting_test
