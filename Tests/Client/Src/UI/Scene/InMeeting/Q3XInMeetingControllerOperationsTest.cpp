// The meeting scene controller's user operations over real stages: the side
// scenes on a side stage that keeps its chat scene at the bottom (the panel
// rule, the scene models, back to the chat), the settings on the host stage
// and the video background on a modal stage of the process's manager under
// Xvfb, the rooms of a config.ini invited and removed by their state, the
// device pop-up and device changes over the audio/video settings
// controller, the raised hand on the chat and the bus, and the forwarders.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "Client/Src/Q3XInviteInMeetingHelper.h"
#include "Client/Src/UI/Scene/Chat/Q3XChatScene.h"
#include "Client/Src/UI/Scene/InMeeting/InMeetingControllerDoubles.h"
#include "Client/Src/UI/Scene/InMeeting/InMeetingViewDoubles.h"
#include "Client/Src/UI/Scene/InMeeting/InMeetingWindowFixture.h"
#include "Client/Src/impl/Q3XAudioVideoConfigImpl.h"
#include "Client/Src/impl/Q3XModalStageManagerImpl.h"
#include "Client/Src/impl/Q3XPassiveRemoteRoomImpl.h"
#include "Client/Src/impl/Q3XUserFeaturesManagerImpl.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Common/impl/Q3XIniConfigImpl.h"
#include "Fixtures/Q3XManagementServerFixture.h"
#include "Fixtures/Q3XMediaSites.h"
#include "Fixtures/Q3XSoapFixture.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Support/Q3XAudioVideoTestFakes.h"
#include "Support/Q3XColourSceneView.h"
#include "Support/Q3XFakeOSTools.h"
#include "Support/Q3XLoopbackTlsCA.h"
#include "Support/Q3XRecordHelperContext.h"
#include "Support/Q3XRecordingMeetingServices.h"
#include "Support/Q3XScriptedMeetingSession.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XTestStageView.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XFmxSceneTransitionAnimatorImpl.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XGenericSceneFactoryImpl.h"
#include "UI/Q3XInterfacedFrame.h"
#include "UI/Q3XSceneStackImpl.h"
#include "UI/Q3XSceneTestFakes.h"
#include "UI/Q3XSceneTransitionerImpl.h"
#include "UI/Q3XStageControllerImpl.h"
#include "UI/Q3XWindowedFmxStageViewer.h"

namespace q3x::test::in_meeting_operations_test {
namespace {

using namespace in_meeting_controller;
using scene_test::TEventLog;
using scene_test::TFakeScene;

// The chat scene at the bottom of the side panel: it counts its set-ups.
class TSideChatScene final : public TQ3XFinalizableWeakInterfacedObject, public IQ3XChatSceneController {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XSceneController, IQ3XChatSceneController)
  explicit TSideChatScene(TEventLog ALog) : FLog(std::move(ALog)) {}
  void Initialize() override {}
  // Of this scene's methods only Activate and InitContent write to the log. Deactivating it,
  // showing or hiding its stage and the chat calls leave no entry, so the expected lists in the
  // tests name none of them.
  void Activate() override { FLog->push_back("chatScene.Activate"); }
  void Deactivate() override {}
  void StageShow() override {}
  void StageHide() override {}
  // The scene has no view, so a test can follow it only through the log and the stage's stack.
  Ptr<IQ3XSceneView> GetSceneView() override { return nullptr; }
  std::string GetSceneName() override { return cChatSceneName; }
  void InitContent() override { FLog->push_back("chatScene.InitContent"); }
  void SendMessage(const std::string&) override {}
  void SendFile(const std::string&) override {}
  void CancelSendFile(const std::string&) override {}
  void GetFile(const std::string&) override {}
  void CancelGetFile(const std::string&) override {}
  void OpenFile(const std::string&) override {}
  void OpenFolder(const std::string&) override {}

 private:
  TEventLog FLog;
};

// Makes the scenes of one name and keeps the model each was made with;
// AMakeView gives each its view.
class TModelKeepingFactory final : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  using TViewMaker = std::function<Ptr<IQ3XSceneView>()>;
  TModelKeepingFactory(std::string AName, TEventLog ALog, TViewMaker AMakeView = nullptr)
      : FName(std::move(AName)), FLog(std::move(ALog)), FMakeView(std::move(AMakeView)) {}
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& AModel,
                                       const Ptr<IQ3XStageController>& AStage) override {
    // The same index in Models and Stages belongs to the same call. A null model is pushed too,
    // which lets a test tell a scene made without a model from a scene that was not made at all.
    Models.push_back(AModel);
    Stages.push_back(AStage);
    // The chat scene is the one kind that must offer IQ3XChatSceneController, which a TFakeScene
    // is not used for here. The view maker is not asked for it.
    if (FName == cChatSceneName) return MakeAs<IQ3XSceneController, TSideChatScene>(FLog);
    return MakeAs<IQ3XSceneController, TFakeScene>(FName, FLog, FMakeView ? FMakeView() : nullptr);
  }
  // An entry stays after its scene was replaced and finalized, so a test can read the models once
  // all its steps have run.
  std::vector<IInterfacePtr> Models;
  // The stage each scene was made for.
  std::vector<Ptr<IQ3XStageController>> Stages;

 private:
  std::string FName;
  TEventLog FLog;
  TViewMaker FMakeView;
};

// A stage controller over a registry of model-keeping factories whose
// scenes and transitions write into Log.
struct TRecordingStage {
  TRecordingStage(const std::vector<std::string>& ANames, const Ptr<IQ3XStageView>& AView,
                  const Ptr<IQ3XSceneTransitioner>& ATransitioner = nullptr,
                  const std::function<Ptr<IQ3XSceneView>(const std::string&)>& AMakeView = nullptr) {
    // One factory per name, registered under that name and also kept in Factories with its
    // concrete type, so that a test can reach Models and Stages. A scene name that a test expects
    // to see pushed has to be in ANames.
    for (const std::string& n : ANames) {
      Factories[n] = q3x::Make<TModelKeepingFactory>(
          n, Log,
          AMakeView ? TModelKeepingFactory::TViewMaker([AMakeView, n] { return AMakeView(n); }) : nullptr);
      Registry->RegisterFactory(n, Ptr<IQ3XSceneFactory>(Factories[n]));
    }
    // Without a transitioner of the caller's, the recording one writes into the same Log as the
    // scenes. One list then holds both in the order they happened, such as
    // "inmeetingInfosScene.Finalize" before "show attendeesScene incoming".
    Stage = q3x::Make<TQ3XStageController>(
        AView, q3x::Make<TQ3XSceneStack>(), Ptr<IQ3XGenericSceneFactory>(Registry),
        ATransitioner ? ATransitioner
                      : MakeAs<IQ3XSceneTransitioner, scene_test::TRecordingTransitioner>(Log),
        false);
  }
  ~TRecordingStage() {
    // The factories keep the stages they made scenes for, this one too.
    for (auto& [name, factory] : Factories) factory->Stages.clear();
    // A stage finalized earlier by the test is left alone. Otherwise its scenes are flushed first,
    // while the stage can still take them down, and then the stage itself is finalized.
    if (!Stage->IsFinalized()) {
      Stage->FlushAllScenes();
      Stage->Finalize();
    }
  }
  // Returns what was logged since the last call and leaves the log empty. The swap changes the
  // contents only: the shared vector stays the same object, so the factories, the scenes and a
  // borrowed raw pointer to it keep working.
  std::vector<std::string> Take() {
    std::vector<std::string> r;
    r.swap(*Log);
    return r;
  }
  // Declared before the other members and filled in before the constructor body runs, because the
  // factories and the transitioner made there copy this shared pointer.
  TEventLog Log = std::make_shared<std::vector<std::string>>();
  Ptr<TQ3XGenericSceneFactory> Registry = q3x::Make<TQ3XGenericSceneFactory>();
  std::map<std::string, Ptr<TModelKeepingFactory>> Factories;
  Ptr<TQ3XStageController> Stage;
};

// The controller under test with its doubles. A test calls MakeWith, then Start or Initialize
// where it needs a running controller, and Finish when the controller has to go before the test's
// own objects do. The view, the content manager and the connector share the journal J, so their
// entries stand in one order.
class InMeetingControllerOperations : public testing::Test {
 protected:
  void TearDown() override {
    // A test that stopped at a failed ASSERT, or that never called Finish, still gets its
    // controller finalized here. Finish clears the pointer, so a controller is not finalized
    // twice.
    if (Controller) Finish();
    ProcessMainThreadQueue();
    // The meeting settings are a singleton shared by all the tests of the process. Without this
    // reset the audio-only restriction of one test would reach the next one.
    Settings()->ResetScope(EQ3XAudioVideoMeetingSettingsScope::Meeting);
  }
  static Ptr<IQ3XAudioVideoMeetingSettings> Settings() {
    return Ptr<IQ3XAudioVideoMeetingSettings>(TQ3XSingleton<TQ3XAudioVideoMeetingSettings>::GetInstance());
  }
  // The controller over the doubles, with what AArgs already names.
  void MakeWith(TQ3XInMeetingControllerArgs a) {
    // The view and the invitation helper are filled in only when the test named none, which is how
    // a test brings the real meeting window or a real helper.
    if (!a.InMeetingView) a.InMeetingView = Ptr<IQ3XInMeetingView>(View);
    // From here the doubles and the names replace whatever the test put into these fields. Fields
    // not mentioned in this method, such as the stages and the device controllers, pass on to
    // WithDoubles as the test set them.
    a.InMeetingContentManager = Ptr<IQ3XInMeetingContentManager>(Content);
    a.MeetingConnector = Ptr<IQ3XMeetingConnector>(Connector);
    a.MainMenuManager = Ptr<IQ3XMainMenuManager>(Menu);
    if (!a.InviteInMeetingHelper) a.InviteInMeetingHelper = Ptr<IQ3XInviteInMeetingHelper>(Invite);
    a.ConnectedUserList = Ptr<IQ3XConnectedUserList>(Users);
    a.MeetingName = "Board";
    a.MeetingCreator = "ann@example.org";
    a.ServerName = "qsv.example.org";
    a.ChatManager = Ptr<IQ3XChatManager>(Content->Chat);
    Controller = q3x::Make<TQ3XInMeetingController>(WithDoubles(a, J));
  }
  void Start() {
    Controller->Initialize();
    // Work that Initialize left on the main thread queue runs before the activation, so Activate
    // meets a controller that is completely set up.
    ProcessMainThreadQueue();
    Controller->Activate();
  }
  // Finalizes before letting go of the pointer. The pointer has to be null afterwards, since
  // TearDown takes a non-null one for a controller still to be finalized.
  void Finish() {
    Controller->Finalize();
    Controller = nullptr;
  }

  // Has to stay the first member: the view, the content manager and the connector below are
  // constructed with it, and members are initialized in the order of their declaration.
  TJournal J;
  Ptr<TRecordingView> View = q3x::Make<TRecordingView>(J);
  Ptr<TContent> Content = q3x::Make<TContent>(J);
  Ptr<TConnector> Connector = q3x::Make<TConnector>(J);
  Ptr<TMenu> Menu = q3x::Make<TMenu>();
  Ptr<TInviteHelper> Invite = q3x::Make<TInviteHelper>();
  Ptr<TUsers> Users = q3x::Make<TUsers>();
  Ptr<TQ3XInMeetingController> Controller;
};

template <class I>
Ptr<I> ModelEntry(const IInterfacePtr& AModel, const std::string& AKey) {
  // A model that is not a list gives null instead of a failure, so callers either compare the
  // result or assert on it before they use it.
  const Ptr<IQ3XSceneModelList> list = Query<IQ3XSceneModelList>(AModel);
  return list ? Query<I>(list->GetSceneModel(AKey)) : nullptr;
}

std::string TextEntry(const IInterfacePtr& AModel, const std::string& AKey) {
  const Ptr<IQ3XString> s = ModelEntry<IQ3XString>(AModel, AKey);
  // The marker keeps a missing entry apart from one that holds an empty text.
  return s ? s->GetValue() : "<none>";
}

// The local tile as the bus reaches it: "<reaction> <shown>" per model.
class TReactionReceiver final : public TInterfacedObject, public IQ3XBusReceiver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBusReceiver)
  void BusMessageReceived(const IInterfacePtr& APayLoad, const std::string&) override {
    // Both entries have to be there with the right types. A payload that lacks one is recorded as
    // "?", so it shows up in the comparison instead of being dropped; a reaction of 4 with a true
    // value is recorded as "4 1".
    const Ptr<IQ3XInteger> reaction = ModelEntry<IQ3XInteger>(APayLoad, "reaction");
    const Ptr<IQ3XBoolean> value = ModelEntry<IQ3XBoolean>(APayLoad, "reactionValue");
    Heard.push_back(reaction && value ? Format("%d %d", reaction->GetValue(), int(value->GetValue())) : "?");
  }
  std::vector<std::string> Heard;
};
// Each side scene replaces what lies above the chat scene: silently while
// the panel is closed (the view then opens it), with the incoming
// transition while it shows a scene; the scene already shown is not pushed
// again but the view is still told; back to the chat pops the others or
// activates a lone chat scene again.
TEST_F(InMeetingControllerOperations, SideScenesReplaceWhatLiesAboveTheChatSceneByThePanelRule) {
  TRecordingStage side(
      {"chatScene", "sharingSelectionScene", "inmeetingInfosScene", "attendeesScene", "QoSScene"},
      MakeAs<IQ3XStageView, TTestStageView>());
  // The local variable keeps the host stage alive for the whole test, as the controller holds it
  // only weakly. No scene is pushed on it here; the models are checked for carrying this very
  // object.
  auto host = MakeAs<IQ3XStageController, TTestStageController>();
  // The chat scene is on the stage before the controller exists, so the stack count is 1 when the
  // steps begin and 2 while a side scene lies above it.
  side.Stage->PushScene("chatScene", nullptr, false);
  // The view double writes its "view ..." entries into the stage's log as well, which makes the
  // order between a push and the call to the view part of each expectation.
  View->SideLog = side.Log.get();
  TQ3XInMeetingControllerArgs a;
  a.StageController = host;
  a.SecondStageController = Ptr<IQ3XStageController>(side.Stage);
  MakeWith(a);
  // Drops the entries of the push above, so that the next check sees only what Start caused.
  side.Take();
  Start();
  EXPECT_EQ(side.Take(), (std::vector<std::string>{"chatScene.InitContent"}))
      << "the content set-up sets the chat scene up";

  // One operation, the log entries it alone may cause, in order, and the stack count after it.
  struct TStep {
    const char* What;
    std::function<void()> Act;
    std::vector<std::string> Log;
    int32_t Count;
  };
  TQ3XInMeetingController& c = *Controller;
  // The steps build on each other and cannot be reordered. The first leaves chat and infos, so the
  // count is 2; the second finalizes the infos before it shows the attendees, so the count is 2
  // again and not 3. Activating the lone chat scene does not open the panel: the share that
  // follows it still comes in silently.
  const std::vector<TStep> steps = {
      {"infos with the panel closed",
       [&] { c.ShowInfosScene(); },
       {"show inmeetingInfosScene silent", "view ShowInfosScene"},
       2},
      {"attendees over the infos shown",
       [&] { c.ShowAttendees(); },
       {"inmeetingInfosScene.Finalize", "show attendeesScene incoming", "view ShowAttendeesScene"},
       2},
      {"the attendees again", [&] { c.ShowAttendees(); }, {"view ShowAttendeesScene"}, 2},
      {"sharing",
       [&] { c.Share(); },
       {"attendeesScene.Finalize", "show sharingSelectionScene incoming", "view ShowSharingScene"},
       2},
      {"network quality",
       [&] { c.ShowQosScene(); },
       {"sharingSelectionScene.Finalize", "show QoSScene incoming"},
       2},
      {"closing the panel",
       [&] { c.CloseSecondStage(); },
       {"view CloseSecondStage", "QoSScene.Finalize", "show chatScene outcoming"},
       1},
      {"the chat alone is activated again", [&] { c.ShowChatScene(); }, {"chatScene.Activate"}, 1},
      {"sharing with the panel closed",
       [&] { c.Share(); },
       {"show sharingSelectionScene silent", "view ShowSharingScene"},
       2},
      {"back to the chat",
       [&] { c.ShowChatScene(); },
       {"sharingSelectionScene.Finalize", "show chatScene outcoming"},
       1},
      {"network quality on a closed panel still comes in",
       [&] {
         // The panel is closed inside the step and the entries of that are thrown away, so the
         // expected list holds only what ShowQosScene does from a closed panel.
         c.CloseSecondStage();
         side.Take();
         c.ShowQosScene();
       },
       {"show QoSScene incoming"},
       2},
  };
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.What);
    s.Act();
    // Taking the log also empties it, so an entry left over by one step would fail that step and
    // not the one after it.
    EXPECT_EQ(side.Take(), s.Log);
    EXPECT_EQ(side.Stage->GetStackCount(), s.Count);
  }

  // The models, key by key in the order the scenes are given them.
  const IInterfacePtr infos = side.Factories["inmeetingInfosScene"]->Models.at(0);
  // Both sides go through Identity because the same object is held through different interface
  // types. The check is for the very object the fixture supplied, not for an equal one.
  EXPECT_EQ(Identity(ModelEntry<IQ3XInMeetingRightsManager>(infos, "meetingRightsManager")),
            Identity(Ptr<IQ3XInMeetingRightsManager>(Content->Rights)));
  EXPECT_EQ(Identity(ModelEntry<IQ3XLocalCommunicationManager>(infos, "localCommunicationManager")),
            Identity(Ptr<IQ3XLocalCommunicationManager>(Content->Comm)));
  EXPECT_EQ(Identity(ModelEntry<IQ3XInviteInMeetingHelper>(infos, "inviteInMeetingHelper")),
            Identity(Ptr<IQ3XInviteInMeetingHelper>(Invite)));
  EXPECT_EQ(Identity(ModelEntry<IQ3XStageController>(infos, "hostStageController")), Identity(host));
  EXPECT_EQ(TextEntry(infos, "meetingUID") + "|" + TextEntry(infos, "meetingName") + "|" +
                TextEntry(infos, "meetingCreator") + "|" + TextEntry(infos, "serverName"),
            "M1|Board|ann@example.org|qsv.example.org");

  const IInterfacePtr attendees = side.Factories["attendeesScene"]->Models.at(0);
  EXPECT_EQ(Identity(ModelEntry<IQ3XInMeetingRightsManager>(attendees, "meetingRightsManager")),
            Identity(Ptr<IQ3XInMeetingRightsManager>(Content->Rights)));
  EXPECT_EQ(Identity(ModelEntry<IQ3XLocalCommunicationManager>(attendees, "localCommunicationManager")),
            Identity(Ptr<IQ3XLocalCommunicationManager>(Content->Comm)));
  const Ptr<IQ3XBoolean> organizer = ModelEntry<IQ3XBoolean>(attendees, "isOrganizer");
  // Stops the test here, since the next line dereferences the entry.
  ASSERT_NE(organizer, nullptr);
  EXPECT_TRUE(organizer->GetValue()) << "as the helper said at the activation";
  EXPECT_EQ(Identity(ModelEntry<IQ3XInviteInMeetingHelper>(attendees, "inviteInMeetingHelper")),
            Identity(Ptr<IQ3XInviteInMeetingHelper>(Invite)));
  EXPECT_EQ(Identity(ModelEntry<IQ3XStageController>(attendees, "hostStageController")), Identity(host));
  EXPECT_EQ(TextEntry(attendees, "meetingUID"), "M1");
  EXPECT_EQ(TextEntry(attendees, "meetingName"), "<none>") << "the attendees get no more";

  const IInterfacePtr sharing = side.Factories["sharingSelectionScene"]->Models.at(0);
  EXPECT_EQ(Identity(ModelEntry<IQ3XInMeetingContentManager>(sharing, "InMeetingContentManager")),
            Identity(Ptr<IQ3XInMeetingContentManager>(Content)));
  EXPECT_EQ(Identity(ModelEntry<IQ3XInMeetingController>(sharing, "InMeetingController")),
            Identity(Ptr<IQ3XInMeetingController>(Controller)));
  // This scene is pushed without a model. The at(0) also proves that the factory was asked, as it
  // would throw on an empty list.
  EXPECT_EQ(side.Factories["QoSScene"]->Models.at(0), nullptr);
  // The view belongs to the fixture and outlives the stage of this test, so the raw pointer to the
  // stage's log is taken back before the stage goes.
  View->SideLog = nullptr;
  Finish();
}

// A host stage that is gone: the operation raises its tag and pushes
// nothing, on the side panel or anywhere else.
TEST_F(InMeetingControllerOperations, AHostStageGoneRaisesItsTagAndPushesNothing) {
  TRecordingStage side({"chatScene", "inmeetingInfosScene", "attendeesScene"},
                       MakeAs<IQ3XStageView, TTestStageView>());
  side.Stage->PushScene("chatScene", nullptr, false);
  TQ3XInMeetingControllerArgs a;
  // The only owner of this stage is the argument struct. MakeWith works on a copy that is gone
  // when it returns, so clearing the field below really destroys the stage.
  a.StageController = MakeAs<IQ3XStageController, TTestStageController>();
  a.SecondStageController = Ptr<IQ3XStageController>(side.Stage);
  MakeWith(a);
  a.StageController = nullptr;  // the host stage goes: the controller holds it weakly
  side.Take();
  struct TCase {
    const char* What;
    std::function<void()> Act;
    const char* Tag;
  };
  // The controller is constructed but not started: the operations under test look for the host
  // stage by themselves and need no activation to reach that check.
  TQ3XInMeetingController& c = *Controller;
  const TCase cases[] = {
      {"infos", [&] { c.ShowInfosScene(); }, "[ASSERT] uasc"},
      {"attendees", [&] { c.ShowAttendees(); }, "[ASSERT] uasc"},
      {"settings", [&] { c.ShowSettingsScene(); }, "[ASSERT] sss"},
      {"video background", [&] { c.EnableOrDisableBlurring(); }, "[ASSERT] uasc"},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.What);
    // A capture for each case, so the last text read below cannot come from the case before.
    TLogCapture log;
    EXPECT_THROW(k.Act(), EAbort);
    const std::vector<std::string> texts = log->Texts();
    ASSERT_FALSE(texts.empty());
    // The raised text goes on with a source position after the tag. Cutting at " (File" leaves,
    // for example, "[ASSERT] uasc", so the check does not depend on where the assertion stands;
    // without that marker the whole text is compared.
    EXPECT_EQ(texts.back().substr(0, texts.back().find(" (File")), k.Tag);
    EXPECT_TRUE(side.Take().empty());
    // The chat scene pushed at the start is still alone, so the operation failed before it touched
    // the side stage.
    EXPECT_EQ(side.Stage->GetStackCount(), 1);
  }
  Finish();
}

// The invitation helper the meeting makes, over the management fixture:
// an organizer's invitation opens the invite page above the chat scene of
// the side panel; for a participant who does not organize nothing is asked
// and nothing opens.
TEST_F(InMeetingControllerOperations, OnlyAnOrganizerOpensTheInvitePageOnTheSidePanel) {
  TLoopbackTlsCA tls("Vexlo Meeting Invite Test", "invite");
  ASSERT_TRUE(tls.CA.Ok());
  const std::string full =
      "<call>false</call><creatorEmail>demo@vexlo.invalid</creatorEmail><duration>60</duration>"
      "<meetingId>812</meetingId><organizersEmails><string>demo@vexlo.invalid</string></organizersEmails>"
      "<startDate>2026-07-01T10:00:00Z</startDate><started>true</started><state>STARTED</state>"
      "<subject>Board</subject><attendees><MeetingUserInfos><email>demo@vexlo.invalid</email>"
      "<firstName>Ann</firstName><lastName>Lee</lastName><userId>3</userId></MeetingUserInfos></attendees>"
      "<uniqueId>u812</uniqueId>";
  TManagementServerOptions options;
  // The text is captured by value, so the routes do not depend on the local string. One route
  // answers the description of the meeting, the other its validation; the count of two further
  // down is one call to each.
  options.MoreRoutes = [full](THttpFixture& AHttp) {
    RouteSoap(AHttp, "MeetingService", "getMeetingFullInfos", {SoapAnswer("getMeetingFullInfos", full)});
    RouteSoap(AHttp, "MeetingService", "validateMeetingInfos", {SoapAnswer("validateMeetingInfos", "7")});
  };
  TManagementServerFixture server(tls.Chain, tls.Leaf.KeyFile, options);
  const Ptr<IQ3XApplicationContext> context = RecordHelperContext(server.Http().Url("/meet/"), "true");
  // Counts the meeting service requests since the server started, not since the last look. There
  // is one server for both rounds below.
  auto meetingCalls = [&] {
    int n = 0;
    for (const auto& r : server.Http().Requests()) n += r.Target.starts_with("/meet/services/MeetingService");
    return n;
  };
  // The participant has to come first. The count of requests runs on over both rounds, so after
  // the organizer's two requests the expected 0 of the participant could no longer hold.
  for (const bool organizer : {false, true}) {
    SCOPED_TRACE(organizer ? "organizer" : "participant");
    TRecordingStage side({"chatScene", "meetingEditionInviteScene"}, MakeAs<IQ3XStageView, TTestStageView>());
    side.Stage->PushScene("chatScene", nullptr, false);
    TQ3XInMeetingControllerArgs a;
    a.SecondStageController = Ptr<IQ3XStageController>(side.Stage);
    // The helper gets the side stage itself, the same one the controller is given, and the meeting
    // number 812 that the scripted answer describes.
    a.InviteInMeetingHelper = CreateInviteInMeetingHelper(context, a.SecondStageController, 812, organizer);
    MakeWith(a);
    Start();
    EXPECT_EQ(Controller->IsOrganizer(), organizer);
    // Drops what the start logged, such as the set-up of the chat scene, before the invitation is
    // judged.
    side.Take();
    Controller->InviteAttendee();
    if (organizer) {
      // The page comes only after the server has answered, so the test pumps until the factory has
      // been asked for the scene. The checks below would be too early right after InviteAttendee.
      ASSERT_TRUE(TMediaSites::PumpUntil(
          [&] { return !side.Factories["meetingEditionInviteScene"]->Models.empty(); }));
      EXPECT_EQ(side.Take(), (std::vector<std::string>{"show meetingEditionInviteScene incoming"}));
      EXPECT_EQ(side.Stage->GetBehindSceneName(), "chatScene");
      EXPECT_EQ(meetingCalls(), 2) << "the description, then its validation";
    } else {
      // There is no event to wait for when nothing should happen, so the queue gets twenty rounds
      // in which a wrongly posted request or push could show itself.
      for (int i = 0; i < 20; ++i) ProcessMainThreadQueue();
      EXPECT_EQ(meetingCalls(), 0);
      EXPECT_TRUE(side.Take().empty());
    }
    // Each round makes a controller of its own. This one is finalized while its stage still exists
    // and before the next MakeWith replaces the pointer.
    Finish();
  }
}

// What the toolbar forwards: to the content manager and the view; in an
// audio-only meeting the camera button lifts the restriction both ways and
// starts the camera, after which it toggles it.
TEST_F(InMeetingControllerOperations, ForwardsToTheContentManagerAndTheCameraLiftsAnAudioOnlyMeeting) {
  TQ3XInMeetingControllerArgs a;
  a.MeetingAudioOnly = true;
  MakeWith(a);
  // Initialized but not activated: the audio-only restriction is already on the settings in both
  // directions once the queue has run, which the two assertions below confirm.
  Controller->Initialize();
  ProcessMainThreadQueue();
  ASSERT_TRUE(Settings()->GetNoSendVideo());
  ASSERT_TRUE(Settings()->GetNoReceiveVideo());
  // Removes what the initialization wrote, so the journal compared below starts with the first
  // press of the camera button.
  J.clear();
  TQ3XInMeetingController& c = *Controller;
  c.SendOrStopVideo();
  EXPECT_FALSE(Settings()->GetNoSendVideo());
  EXPECT_FALSE(Settings()->GetNoReceiveVideo());
  // The restriction is gone by now, so this press takes the ordinary way. The journal shows the
  // difference: "content Sendvideo" for the first press and "content SendOrStopVideo" for this
  // one.
  c.SendOrStopVideo();
  c.SendOrStopAudio();
  c.SwitchVideo();
  c.AskShare();
  c.AskSendAudioVideo();
  c.StartRecord();
  c.PauseRecord();
  c.ResumeRecord();
  c.StopRecord();
  EXPECT_EQ(J, (TJournal{"content Sendvideo", "content SendOrStopVideo", "content SendOrStopAudio",
                         "content SwitchVideo", "content AskToShare", "content AskToSendAudioVideo",
                         "content StartRecord", "content PauseRecord", "content ResumeRecord",
                         "content StopRecord"}));
  EXPECT_FALSE(c.GetWantToBlurring());
  // The answer of the double changes between two questions, so a controller that kept the first
  // answer would fail. The same is done with the communication state below.
  Content->WantToBlurring = true;
  EXPECT_TRUE(c.GetWantToBlurring());
  EXPECT_FALSE(c.IsInComm());
  Content->Comm->InCommNow = true;
  EXPECT_TRUE(c.IsInComm());
  c.DialogClose();
  EXPECT_EQ(View->DialogCloses, 1);
}

// Raising the hand tells the others through the chat text of the hand and
// the local tile through the bus; the tile's request lowers it the same way.
TEST_F(InMeetingControllerOperations, TheRaisedHandGoesToTheChatAndToTheLocalTile) {
  auto tile = q3x::Make<TReactionReceiver>();
  GetBus()->Subscribe(Ptr<IQ3XBusReceiver>(tile), cBusChannel_SendReaction, true);
  MakeWith({});
  Start();
  Controller->RaiseHand(true);
  // The request carries no payload, and the controller needs none to lower the hand.
  GetBus()->Send(cBusChannel_RequestHandRemoval, nullptr);
  // Runs the queue until a round finds nothing left. One round might not be enough, because
  // handling the request to lower the hand can itself put a further message on the queue.
  while (ProcessMainThreadQueue() > 0) {
  }
  EXPECT_EQ(Content->Chat->Sent, (std::vector<std::string>{"Me: hand", "Me: !hand"}));
  EXPECT_EQ(tile->Heard, (std::vector<std::string>{"4 1", "4 0"}));
  // One reset for two changes of the hand: raising it does not reset the button.
  EXPECT_EQ(View->ResetReaction, 1);
  // The bus is not owned by the test, so the receiver has to be taken off it or it would go on
  // hearing the reactions of later tests.
  GetBus()->UnSubscribe(Ptr<IQ3XBusReceiver>(tile));
}

// The rooms of a config.ini in a meeting whose session the test scripts,
// on the meeting window under Xvfb: a click (XTest) on a room's box
// invites a disconnected room and removes an invited or connected one, and
// the box follows each state the list reports.
TEST_F(InMeetingControllerOperations, RoomBoxesInviteOrRemoveByTheRoomsStateAndFollowIt) {
  namespace drv = ui::test;
  TMeetingWindow meeting;
  ASSERT_TRUE(meeting.Open());
  TQ3XInMeetingView* view = meeting.View;
  // Leaving with rooms waits on the clock before the stop.
  TSimulatedTime time;
  TTempDir dir;
  std::ofstream(dir.File("config.ini")) << "[Passive remote room.Hall]\nLogin = hall@example.test\n"
                                           "[Passive remote room.Lab]\nLogin = lab@example.test\n";
  auto ini = q3x::Make<TQ3XIniConfig>(dir.File("config.ini"), dir.File("master.ini"));
  ini->Load();
  auto context = q3x::Make<TQ3XApplicationContext>();
  auto connection = q3x::Make<TQ3XMeetingConnectionServicePlaceholder>();
  // The rooms receive only the context, so the connection service is placed there under its id
  // before they are made.
  context->AddContextObject(cCtxMeetingConnectionService,
                            IInterfacePtr(Ptr<IQ3XMeetingConnectionService>(connection)));
  Ptr<TScriptedSession> session;
  std::vector<std::string> logins, titles;
  // The two lists run in parallel: the title at an index belongs to the login at the same index.
  for (const TQ3XIniConfigPassiveRemoteRoom& r : *ini->PassiveRemoteRooms()) {
    logins.push_back(r.Login);
    titles.push_back(r.Title);
  }
  // The rooms make their session through this function, which keeps the scripted one in the local
  // variable. That variable is captured by reference and so has to outlive the rooms' use of the
  // function.
  auto rooms = MakeAs<IQ3XPassiveRemoteRoom, TQ3XPassiveRemoteRoom>(
      Ptr<IQ3XApplicationContext>(context), logins, titles, [&](const Ptr<IQ3XApplicationContext>&, int64_t) {
        session = q3x::Make<TScriptedSession>();
        return Ptr<IQ3XMeetingSession>(session);
      });
  ASSERT_EQ(rooms->GetItemsCount(), 2);
  // The meeting and the connection state are set first and then announced. The session is null
  // until the rooms learn of the connected meeting, so they have to exist before this point.
  connection->SetCurrentMeeting(false, 42);
  connection->SetConnectionState(true, false);
  connection->NotifyObservers();
  ASSERT_NE(session, nullptr);
  session->MyLogin = "me@example.test";

  TQ3XInMeetingControllerArgs a;
  a.InMeetingView = meeting.Real;
  a.PassiveRemoteRoom = rooms;
  MakeWith(a);
  view->SetController(Ptr<IQ3XInMeetingController>(Controller));
  Start();
  view->UpdateRights({crCanModerate, crCanSendAudio, crCanSendVideo, crCanChat});
  TQ3XToolbarCheckBox* boxes[] = {view->ButtonPassiveRemoteRoom1, view->ButtonPassiveRemoteRoom2};
  ASSERT_TRUE(drv::PumpUntil([&] { return boxes[0]->visible() && boxes[1]->visible(); }));
  EXPECT_EQ(boxes[0]->text() + " " + boxes[1]->text(), "Hall Lab");
  EXPECT_FALSE(boxes[0]->isChecked());
  ASSERT_TRUE(drv::WaitFrame(*meeting.Window));
  // Forgets the calls made while the meeting was set up, since each step below waits for the list
  // to become non-empty.
  session->Calls.clear();

  struct TStep {
    const char* What;
    int Box;
    std::string Call;
    std::map<std::string, bool> Invited, Connected;  // the session's answer afterwards
    bool Checked[2];
  };
  // The first step starts from an unchecked box, expects an invitation and then reports the room
  // as invited, so the box is checked. The second clicks the same box and now expects a removal;
  // the empty answers afterwards uncheck it. Both rooms are compared after each step, so a change
  // of the wrong box fails too.
  const TStep steps[] = {
      {"a disconnected room is invited",
       0,
       "Invite hall@example.test",
       {{"hall@example.test", true}},
       {},
       {true, false}},
      {"a room being invited is removed", 0, "Remove hall@example.test", {}, {}, {false, false}},
      {"the other one invited, and it joins",
       1,
       "Invite lab@example.test",
       {{"lab@example.test", true}},
       {{"lab@example.test", true}},
       {false, true}},
      {"a connected room is removed", 1, "Remove lab@example.test", {}, {}, {false, false}},
  };
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.What);
    drv::Click(*boxes[s.Box]);
    ASSERT_TRUE(drv::PumpUntil([&] { return !session->Calls.empty(); }));
    EXPECT_EQ(session->Calls, std::vector<std::string>{s.Call});
    session->Calls.clear();
    // The new answers are put in place before Changed tells the list, because the list asks the
    // session again at that moment. The boxes are compared right after it without pumping.
    session->Invited = s.Invited;
    session->Connected = s.Connected;
    session->Changed();
    EXPECT_EQ(boxes[0]->isChecked(), s.Checked[0]);
    EXPECT_EQ(boxes[1]->isChecked(), s.Checked[1]);
    // The next click goes to the window on the screen, so the window gets a frame to draw the new
    // state first.
    ASSERT_TRUE(drv::WaitFrame(*meeting.Window));
  }
  drv::SaveShot(*meeting.Window, "in-meeting-room-boxes");

  Finish();
  // The stop waits for the rooms to be removed. Moving the simulated clock by the whole wait
  // brings it on at once, and exactly one stop may be recorded.
  time->Advance(cInMeetingRoomsRemovalWaitMs);
  EXPECT_EQ(Connector->StopAt.size(), 1u);
  meeting.Close();
  // The rooms are finalized before the context they were made with is cleared, and the queue is
  // run last for whatever the teardown left on it.
  FinalizeIntf(rooms);
  context->Clear();
  ProcessMainThreadQueue();
}

// Two devices of each kind, the first chosen in the A/V settings of a
// client configuration in a private folder, and the real A/V settings
// controller over them.
struct TMeetingDevices {
  // The body runs after the member initializers, so AV already exists when these lists and choices
  // are set. What the tests see of them was read by AV afterwards.
  TMeetingDevices() {
    Devices->Lists[dtAudioOutputDevice] = {"Speakers", "Headset"};
    Devices->Lists[dtAudioInputDevice] = {"Built-in Mic", "USB Mic"};
    Devices->Lists[dtVideoDevice] = {"Cam A", "Cam B"};
    Settings->SetSpeakerDevice("Speakers");
    Settings->SetAudioDevice("Built-in Mic");
    Settings->SetVideoDevice("Cam A");
  }
  // The controller's arguments that name them.
  TQ3XInMeetingControllerArgs Args() const {
    // One AV object serves as the configuration and as the controller of microphone, speaker and
    // camera, so a change made through one of these roles is visible through the others.
    TQ3XInMeetingControllerArgs a;
    a.DeviceManager = Ptr<IQ3XDeviceManager>(Devices);
    a.AudioVideoConfig = Ptr<IQ3XAudioVideoConfig>(AV);
    a.SoundRecordingConfigController = Ptr<IQ3XSoundRecordingConfigController>(AV);
    a.SoundPlaybackConfigController = Ptr<IQ3XSoundPlaybackConfigController>(AV);
    a.WebcamConfigController = Ptr<IQ3XWebcamConfigController>(AV);
    return a;
  }
  TTempDir Dir;
  // The order of these members matters: the configuration needs the folder, the settings come from
  // the configuration, and AV needs both the configuration and the devices.
  Ptr<av_fakes::TCountingClientConfig> Config = q3x::Make<av_fakes::TCountingClientConfig>(Dir);
  Ptr<IQ3XAudioVideoSettings> Settings = Config->GetAudioVideoSettings();
  Ptr<av_fakes::TFakeDeviceManager> Devices = q3x::Make<av_fakes::TFakeDeviceManager>();
  Ptr<TQ3XAudioVideoConfig> AV = q3x::Make<TQ3XAudioVideoConfig>(
      "/opt/vexlo", Ptr<IQ3XClientConfig>(Config), Ptr<IQ3XDeviceManager>(Devices),
      MakeAs<IQ3XUserFeaturesManager, TQ3XUserFeaturesManager>(false), MakeAs<IQ3XOSTools, TFakeOSTools>());
};

// The toolbar's pop-up lists the kind its first entry names with the
// current device; choosing another device restarts that send on it, also
// when the selection fails, and choosing the current one changes nothing.
TEST_F(InMeetingControllerOperations, DevicePopupAndDeviceChangesGoThroughTheSettingsController) {
  TMeetingDevices devices;
  MakeWith(devices.Args());
  const Ptr<IQ3XAudioVideoSettings> settings = devices.Settings;
  ASSERT_TRUE(View->DropDown && View->Device) << "installed at construction";

  // Four requests give three pop-ups, as the empty one opens none. A first entry of either audio
  // kind lists microphones and speakers together, microphones first, so the second and the third
  // request give the same result; the camera named second in the third is ignored.
  View->DropDown({dtVideoDevice});
  View->DropDown({dtAudioOutputDevice, dtAudioInputDevice});
  View->DropDown({dtAudioInputDevice, dtVideoDevice});
  View->DropDown({});
  const std::vector<std::string> audio = {"1 Built-in Mic,USB Mic [Built-in Mic]",
                                          "0 Speakers,Headset [Speakers]"};
  EXPECT_EQ(View->Popups, (std::vector<std::vector<std::string>>{{"2 Cam A,Cam B [Cam A]"}, audio, audio}))
      << "only the first kind asked is read";

  // One choice from the pop-up, the sends it restarts, and the three stored devices after it.
  struct TCase {
    const char* What;
    TQ3XDeviceType Kind;
    std::string Name;
    TJournal Sends;
    std::string Speaker, Microphone, Camera;  // the stored choices afterwards
  };
  // The stored choices carry over from case to case: once "USB Mic" is chosen it stays in every
  // later row. The failing "Cam B" stops and starts the video but leaves "Cam A" stored, which is
  // why "Cam A" still counts as the current camera in the last case and restarts nothing.
  const TCase cases[] = {
      {"the current microphone", dtAudioInputDevice, "Built-in Mic", {}, "Speakers", "Built-in Mic", "Cam A"},
      {"another microphone",
       dtAudioInputDevice,
       "USB Mic",
       {"content StopAudio", "content SendAudio"},
       "Speakers",
       "USB Mic",
       "Cam A"},
      {"another speaker",
       dtAudioOutputDevice,
       "Headset",
       {"content StopAudio", "content SendAudio"},
       "Headset",
       "USB Mic",
       "Cam A"},
      {"the current speaker", dtAudioOutputDevice, "Headset", {}, "Headset", "USB Mic", "Cam A"},
      {"a camera whose selection fails",
       dtVideoDevice,
       "Cam B",
       {"content Stopvideo", "content Sendvideo"},
       "Headset",
       "USB Mic",
       "Cam A"},
      {"the current camera", dtVideoDevice, "Cam A", {}, "Headset", "USB Mic", "Cam A"},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.What);
    J.clear();
    View->Device(k.Kind, k.Name);
    EXPECT_EQ(J, k.Sends);
    EXPECT_EQ(
        settings->GetSpeakerDevice() + "|" + settings->GetAudioDevice() + "|" + settings->GetVideoDevice(),
        k.Speaker + "|" + k.Microphone + "|" + k.Camera);
  }
}

// The meeting window's own controls under Xvfb (XTest): the camera's
// drop-down lists the cameras with the current one checked and another
// one chosen there restarts the camera on it; the hand button raises and
// lowers the hand through the chat.
TEST_F(InMeetingControllerOperations, TheWindowsCameraDropDownAndHandButtonReachTheController) {
  namespace drv = ui::test;
  TMeetingWindow meeting;
  ASSERT_TRUE(meeting.Open());
  TQ3XInMeetingView* view = meeting.View;
  TMeetingDevices devices;
  TQ3XInMeetingControllerArgs a = devices.Args();
  a.InMeetingView = meeting.Real;
  MakeWith(a);
  view->SetController(Ptr<IQ3XInMeetingController>(Controller));
  Start();
  view->UpdateRights({crCanModerate, crCanSendAudio, crCanSendVideo, crCanChat});
  view->UpdateAudioVideo(true, true);
  ASSERT_TRUE(drv::WaitFrame(*meeting.Window));

  // The arrow is a part of the button's style and not a member of the view, so it is looked up by
  // its style name and checked before it is clicked.
  ui::Control* arrow = view->ButtonVideo->findStyleResource<ui::Control>("dropdown");
  ASSERT_NE(arrow, nullptr);
  drv::Click(*arrow);
  ASSERT_TRUE(drv::PumpUntil([&] { return view->DevicePopup()->IsOpened(); }));
  std::vector<ui::StyledButton*> rows;
  for (ui::Object* o : view->DevicePopupPanel()->children())
    if (auto* b = dynamic_cast<ui::StyledButton*>(o); b && b->visible()) rows.push_back(b);
  // The order of the children need not be the order on the screen, so the rows are sorted from top
  // to bottom. The expected list and the click on the second row both rely on that.
  std::sort(rows.begin(), rows.end(), [](auto* l, auto* r) { return l->position().y < r->position().y; });
  std::vector<std::string> listed;
  // The style name is what tells a checked row from an unchecked one, so it is listed next to the
  // device name.
  for (ui::StyledButton* r : rows) listed.push_back(r->text() + " " + r->styleLookup());
  EXPECT_EQ(listed, (std::vector<std::string>{"Cam A device_popup_check_buttonstyle",
                                              "Cam B device_popup_uncheck_buttonstyle"}));
  // The click below takes the second row, "Cam B", so a wrong number of rows has to end the test
  // here.
  ASSERT_EQ(rows.size(), 2u);
  ASSERT_TRUE(drv::WaitFrame(*meeting.Window));
  drv::SaveShot(*meeting.Window, "in-meeting-camera-drop-down");
  // Emptied before the click, so that the wait for two entries counts only the stop and the start
  // of this change.
  J.clear();
  drv::Click(*rows[1]);
  ASSERT_TRUE(drv::PumpUntil([&] { return J.size() >= 2; }));
  EXPECT_EQ(J, (TJournal{"content Stopvideo", "content Sendvideo"}));

  ASSERT_TRUE(drv::WaitFrame(*meeting.Window));
  drv::Click(*view->ButtonReaction);
  // The first message has to be out before the second click. The button toggles, so only a hand
  // already raised is lowered by the next press.
  ASSERT_TRUE(drv::PumpUntil([&] { return Content->Chat->Sent.size() == 1; }));
  ASSERT_TRUE(drv::WaitFrame(*meeting.Window));
  drv::Click(*view->ButtonReaction);
  ASSERT_TRUE(drv::PumpUntil([&] { return Content->Chat->Sent.size() == 2; }));
  EXPECT_EQ(Content->Chat->Sent, (std::vector<std::string>{"Me: hand", "Me: !hand"}));

  // The controller goes first, while the window it works on is still open.
  Finish();
  meeting.Close();
}

// Under Xvfb: the settings scene comes on the host stage over the meeting
// scene, and the video background on a modal stage of the process's
// manager over it, the controller waiting deactivated; the meeting keeps
// running underneath.
TEST_F(InMeetingControllerOperations, SettingsGoOnTheHostStageAndTheBackgroundOnAModalStage) {
  namespace drv = ui::test;
  ASSERT_TRUE(GtkSession().Session.Ready());
  ASSERT_TRUE(drv::StartApp());
  auto viewer =
      Ptr<TQ3XWindowedFmxStageViewer>(TInterfacedForm::Create<TQ3XWindowedFmxStageViewer>(1.f, 1.f, ""));
  viewer->setBounds(80, 80, 1000, 640);
  auto fmx = Ptr<IQ3XFmxStageView>(viewer);
  // Each scene fills its view with a colour of its own, so the screenshots show which scene lies
  // on top. A scene name without an entry here would make at() throw.
  const std::map<std::string, ui::AlphaColor> colours = {
      {"inMeetingScene", 0xFF203040}, {"settingsScene", 0xFFE0E0E0}, {"settingsBackGroundScene", 0xFF40A040}};
  // Held by a unique_ptr so that the stage can be taken down at a chosen moment at the end, before
  // its viewer. This stage uses a real transitioner with an animator that does not animate.
  auto host = std::make_unique<TRecordingStage>(
      std::vector<std::string>{"inMeetingScene", "settingsScene", "settingsBackGroundScene"},
      Ptr<IQ3XStageView>(viewer),
      MakeAs<IQ3XSceneTransitioner, TQ3XSimpleSceneTransitioner>(
          Make<TQ3XFmxSceneNoneTransitionAnimator>(fmx),
          Make<TQ3XSceneToShowQueue>(Make<TQ3XSceneToShowFactory>())),
      [&colours](const std::string& AName) {
        return Ptr<IQ3XSceneView>(TInterfacedFrame::Create<TColourSceneView>(colours.at(AName)));
      });
  // The stage was constructed with the viewer, so the viewer can be told of its stage only now.
  viewer->SetStageController(host->Stage);
  host->Stage->PushScene("inMeetingScene", nullptr, false);
  Ptr<TQ3XModalStageManager> manager = GetModalStageManagerInstance();
  // The manager belongs to the process, so the factory set here would outlast the test. The
  // release at the end prevents that.
  manager->SetItemFactory(Make<TQ3XFMXModalStageFactory>(Ptr<IQ3XStageView>(viewer), host->Stage));
  ASSERT_TRUE(drv::ShowAndFocus(*viewer));

  TQ3XInMeetingControllerArgs a;
  a.StageController = Ptr<IQ3XStageController>(host->Stage);
  MakeWith(a);
  Start();
  ASSERT_EQ(Menu->L.size(), 1u) << "active: it follows the side menu";

  Controller->ShowSettingsScene();
  EXPECT_EQ(host->Stage->GetLastSceneName(), "settingsScene");
  EXPECT_EQ(host->Stage->GetBehindSceneName(), "inMeetingScene");
  // The model is a bare boolean and not a list of entries, so it is queried directly.
  const Ptr<IQ3XBoolean> fromMeeting = Query<IQ3XBoolean>(host->Factories["settingsScene"]->Models.at(0));
  ASSERT_NE(fromMeeting, nullptr);
  EXPECT_TRUE(fromMeeting->GetValue());
  ASSERT_TRUE(drv::WaitFrame(*viewer));
  drv::SaveShot(*viewer, "in-meeting-settings-scene");
  // Takes the settings away again, so that the meeting scene is the last one on the host stage
  // when the modal stage opens.
  host->Stage->PopScene();

  Controller->EnableOrDisableBlurring();
  // The modal stage makes its scene through the factories registered for the host, which is why
  // the model and the stage can be read from the host's record although the scene is not on the
  // host stage.
  ASSERT_EQ(host->Factories["settingsBackGroundScene"]->Models.size(), 1u);
  const Ptr<IQ3XBoolean> background =
      Query<IQ3XBoolean>(host->Factories["settingsBackGroundScene"]->Models.at(0));
  ASSERT_NE(background, nullptr);
  EXPECT_FALSE(background->GetValue());
  EXPECT_EQ(host->Stage->GetLastSceneName(), "inMeetingScene") << "the modal stage is a stage of its own";
  EXPECT_TRUE(Menu->L.empty()) << "the controller waits deactivated";
  EXPECT_TRUE(Connector->StopAt.empty()) << "the meeting runs on";
  ASSERT_TRUE(drv::WaitFrame(*viewer));
  drv::SaveShot(*viewer, "in-meeting-background-modal");
  // The stage kept by the factory is the test's way to the modal stage, which
  // EnableOrDisableBlurring does not hand out.
  const Ptr<IQ3XStageController> modal = host->Factories["settingsBackGroundScene"]->Stages.at(0);
  EXPECT_TRUE(manager->IsModal(modal));
  manager->CloseModal(modal);
  EXPECT_EQ(Menu->L.size(), 1u) << "active again once the modal closed";

  Finish();
  // The order of the teardown matters: the controller is already gone, then the manager that
  // refers to the stage and the viewer, then the stage with its scenes, and the viewer that shows
  // them last.
  ReleaseModalStageManagerInstance();
  host.reset();
  viewer->Finalize();
  viewer.reset();
  ProcessMainThreadQueue();
}

}  // namespace
}  // namespace q3x::test::in_meeting_operations_test
