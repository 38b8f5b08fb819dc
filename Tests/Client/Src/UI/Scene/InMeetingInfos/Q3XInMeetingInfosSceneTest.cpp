// The meeting information panel in a real window under Xvfb and openbox:
// the mode editor as moderator (the warning above 20 attendees, No keeps
// the kind in force) and its disabled look for an attendee, the audio-only
// box through the meeting settings and following
// "ServerMeetingSettingsUpdated", and the key transformation code typed
// under XTest: applied as a secure value, shown masked, emptied when the
// panel goes, and in no log line.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <memory>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/InMeetingInfos/Impl/Q3XInMeetingInfosControllerImpl.h"
#include "Client/Src/UI/Scene/InMeetingInfos/Impl/Q3XInMeetingInfosFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/QoS/Impl/Q3XQosSceneImpl.h"
#include "Client/Src/UI/Scene/QoS/Q3XQosSceneDoubles.h"
#include "Client/Src/impl/Q3XUserFeaturesManagerImpl.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"
#include "Support/Q3XNoUINotifications.h"
#include "Support/Q3XPanelSceneTest.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XTestStageController.h"
#include "UI/Q3XDelayedObjectsDestructor.h"
#include "UI/Q3XFMXSubStageView.h"
#include "UI/Q3XFmxSceneTransitionAnimatorImpl.h"
#include "UI/Q3XGenericSceneFactoryImpl.h"
#include "UI/Q3XSceneStackImpl.h"
#include "UI/Q3XSceneTransitionerImpl.h"
#include "UI/Q3XStageControllerImpl.h"

namespace q3x::in_meeting_infos_test {

namespace drv = ui::test;

// The mode as the meeting keeps it: a switch comes back to the listeners.
class TModeComm : public TInterfacedObject, public IQ3XLocalCommunicationManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XLocalCommunicationManager)
  void SwitchMeetingKind(TQ3XMeetingKind AKind) override {
    // Recorded before the listeners are told, so a test that a callback wakes already finds the
    // request here. A repeated request for the same kind is recorded again.
    Switches.push_back(AKind);
    // Stored before the loop, so a listener that asks GetMeetindKind from its callback reads the
    // new kind.
    Kind = AKind;
    // The loop runs over a copy of L, so a listener may register or unregister inside
    // MeetingKindChanged without invalidating the iteration.
    for (const auto& l : std::vector(L)) l->MeetingKindChanged(AKind);
  }
  void EnterInComm(TQ3XSessionID, TQ3XSessionID) override {}
  void OutOfAllComm(TQ3XSessionID) override {}
  void Init() override {}
  void NeedUpdate() override {}
  TQ3XMeetingKind GetMeetindKind() override { return Kind; }
  void RegisterListener(const Ptr<IQ3EventsCommunicationManagerListener>& A) override { L.push_back(A); }
  // std::erase takes out every equal entry, so one call undoes a double registration, and an
  // unknown listener changes nothing.
  void UnRegisterListener(const Ptr<IQ3EventsCommunicationManagerListener>& A) override { std::erase(L, A); }
  bool IsInComm() override { return false; }
  // The kind a panel opens with; the first test sees it as the checked FusionRdButton.
  TQ3XMeetingKind Kind = cMkVideoPresence;
  std::vector<TQ3XMeetingKind> Switches;
  std::vector<Ptr<IQ3EventsCommunicationManagerListener>> L;
};

// The meeting's attendees; session 0 is the local one. Held weakly by the
// panel, as the meeting's rights manager is.
class TRights : public TQ3XWeakInterfacedObject, public IQ3XInMeetingRightsManager {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XInMeetingRightsManager)
  void SetModerateDisplayerCallFactory(const Ptr<IQ3XModerateDisplayerCallFactory>&) override {}
  void AskRight(TQ3XInMeetingRight) override {}
  // Stays empty for a moderator too: in these tests crCanModerate is carried only by the session 0
  // entry of Attendees.
  TQ3XInMeetingRights GetMyRights() override { return {}; }
  Ptr<IQ3XAttendee> GetMyAttendee() override { return nullptr; }
  // Must match the id of the local attendee that the tests put in Attendees, which is 0 in Open
  // and in the pushed-panel test.
  int32_t GetMyID() override { return 0; }
  bool GiveRights(const Ptr<IQ3XAttendee>&, TQ3XInMeetingRights) override { return false; }
  TQ3XAttendees GetAttendeeList() override { return Attendees; }
  void RegisterAsRightsChangeAware(const Ptr<IQ3XInMeetingRightsChangeAware>& A) override { L.push_back(A); }
  void UnRegisterAsRightsChangeAware(const Ptr<IQ3XInMeetingRightsChangeAware>& A) override {
    std::erase(L, A);
  }
  void DisconnectAttendee(int32_t) override {}
  bool IsSpecialGatewayUser(int32_t) override { return false; }
  TQ3XAttendees Attendees;
  std::vector<Ptr<IQ3XInMeetingRightsChangeAware>> L;
};

// A list in which nobody is connected. Listeners are kept but never called, so no connection event
// reaches the panel during these tests.
class TNoUsers : public TInterfacedObject, public IQ3XConnectedUserList {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XConnectedUserList)
  void RegisterChangeListener(const Ptr<IQ3XConnectedUserChangeAware>& A) override { L.push_back(A); }
  void UnregisterChangeListener(const Ptr<IQ3XConnectedUserChangeAware>& A) override { std::erase(L, A); }
  void UnregisterAllChangeListeners() override { L.clear(); }
  bool IsUserConnected(const std::string&) override { return false; }
  Ptr<IQ3XConnectedUserEntry> FindUserBySessionID(int32_t) override { return nullptr; }
  Ptr<IQ3XCommUserManager> GetCommUserManager() override { return nullptr; }
  std::vector<Ptr<IQ3XConnectedUserChangeAware>> L;
};

class TInvite : public TInterfacedObject, public IQ3XInviteInMeetingHelper {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInviteInMeetingHelper)
  void ShowMeetingAttendeesSelection(const Ptr<IQ3XStageController>&) override {}
  void SetIsOrganizer(bool) override {}
  bool IsOrganizer() override { return true; }
};

// The modifier as the keys provider keeps it; counts the changes.
class TKeys : public TInterfacedObject, public IQ3XKeysProvider {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XKeysProvider)
  void AddServerKey(const TQ3XCommAddress&) override {}
  void AddKey(int32_t, const TQ3XSecureString&) override {}
  bool GetKey(int32_t, TQ3XSecureString&) override { return false; }
  // The value is stored before the count goes up, so a test that waits for Changes can read
  // Modifier right after. The count also shows that an empty code was applied, which the value
  // alone could not tell from a provider never touched.
  void AlterKeys(const TQ3XSecureString& AKeyModifier) override {
    Modifier = AKeyModifier;
    ++Changes;
  }
  TQ3XSecureString GetKeyModifier() override { return Modifier; }
  // Observers are dropped and no change is announced, so GetKeyModifier is the way to learn the
  // code in force from this provider.
  void AddObserver(const Ptr<IQ3XKeyChangeAware>&, int32_t) override {}
  void RemoveObserver(const Ptr<IQ3XKeyChangeAware>&) override {}
  TQ3XSecureString Modifier;
  int Changes = 0;
};

// The meeting's settings, recording the order of the two switches.
class TRecordingSettings : public TQ3XAudioVideoMeetingSettings {
 public:
  void ApplyNoSendVideoToMeeting(bool AValue) override {
    // The flag is negative: true means no video is sent and is recorded as "send off". Both
    // overrides write to the same vector, which is what makes their relative order visible.
    Calls.push_back(std::string("send ") + (AValue ? "off" : "on"));
    // The base still does the real work; without it GetNoSendVideo would not turn true and the
    // audio-only test would fail.
    TQ3XAudioVideoMeetingSettings::ApplyNoSendVideoToMeeting(AValue);
  }
  void ApplyNoReceiveVideoToMeeting(bool AValue) override {
    Calls.push_back(std::string("receive ") + (AValue ? "off" : "on"));
    TQ3XAudioVideoMeetingSettings::ApplyNoReceiveVideoToMeeting(AValue);
  }
  std::vector<std::string> Calls;
};

// gtest builds a new fixture for each test, but panels opened within one test share these doubles,
// so recorded switches, key changes and settings calls add up over several Open calls.
class InMeetingInfosSceneTest : public test::TPanelSceneTest {
 protected:
  void TearDown() override {
    // Controller is null when a test has finalized its panel itself, or never called Open, as in
    // the pushed-panel test. Finalizing comes before the base TearDown, while the fixture's window
    // is still there.
    if (Controller) FinalizeIntf(Controller);
    Controller.reset();
    test::TPanelSceneTest::TearDown();
  }
  // The panel for a participant among AAttendees (session 0 is the local
  // one, a moderator when AModerator), every mode allowed.
  TQ3XInMeetingInfosFmxSceneView* Open(int AAttendees, bool AModerator, bool AFusion = true,
                                       bool AWebinar = true) {
    // Entries are appended with ids from 0, so Open(21, true) adds sessions 0 to 20 and only
    // session 0 can moderate.
    for (int i = 0; i < AAttendees; ++i)
      Rights->Attendees.push_back(MakeAs<IQ3XAttendee, TQ3XLocalAttendee>(
          i, "User " + std::to_string(i), "u" + std::to_string(i) + "@example.test",
          i == 0 && AModerator ? TQ3XInMeetingRights{crCanModerate} : TQ3XInMeetingRights{}, false));
    auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
    model->AddSceneModel("meetingName", MakeAs<IQ3XString, TQ3XString>("Weekly review"));
    model->AddSceneModel("meetingCreator", MakeAs<IQ3XString, TQ3XString>("Ann Lee"));
    model->AddSceneModel("serverName", MakeAs<IQ3XString, TQ3XString>("meet.example.test"));
    // The label shows this in lower case: the first test expects "quic".
    model->AddSceneModel("NetworkLayer", MakeAs<IQ3XString, TQ3XString>("QUIC"));
    auto dialogs = MakeAs<IQ3XFmxSceneDialogManager, TQ3XSceneDialogManager>(
        MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>());
    // The raw pointer gives the tests access to the concrete controls and owns nothing. The tests
    // here stop using it before they finalize the controller.
    auto* view =
        TInterfacedFrame::Create<TQ3XInMeetingInfosFmxSceneView>(nullptr, dialogs, AFusion, AWebinar, model);
    Ptr<IQ3XInMeetingInfosView> viewIntf(static_cast<IQ3XInMeetingInfosView*>(view));
    // Stage goes in twice, so both stage arguments are one object here. The pushed-panel test
    // separates them: a real stage carries the panel and Stage is only the "hostStageController".
    auto controller = Make<TQ3XInMeetingInfosController>(
        Ptr<IQ3XStageController>(Stage), viewIntf, Ptr<IQ3XInMeetingRightsManager>(Rights),
        Ptr<IQ3XConnectedUserList>(Users), Ptr<IQ3XLocalCommunicationManager>(Comm),
        Ptr<IQ3XInviteInMeetingHelper>(Make<TInvite>()), Ptr<IQ3XStageController>(Stage),
        Ptr<IQ3XKeysProvider>(Keys), Ptr<IQ3XAudioVideoMeetingSettings>(Settings));
    // The controller takes the view in its constructor, so the link back can only be set
    // afterwards. It has to be in place before Initialize and Activate start working with the
    // view.
    view->SetController(Ptr<IQ3XInMeetingInfosController>(controller));
    controller->Initialize();
    controller->Activate();
    Controller = Ptr<IQ3XSceneController>(controller);
    // Not an owner: it points into the object that Controller holds and is valid only until
    // Controller is reset or replaced by another Open.
    Infos = controller.get();
    ShowPanel(view->GetFmxScene(), 400, 760);
    return view;
  }
  // Reaches the concrete manager that Open created, because the tests need its Dialog() and
  // CloseDialog(). The result is borrowed from the view.
  TQ3XSceneDialogManager* Dialogs(TQ3XInMeetingInfosFmxSceneView* AView) {
    return dynamic_cast<TQ3XSceneDialogManager*>(AView->DialogManager().get());
  }

  Ptr<test::TTestStageController> Stage = Make<test::TTestStageController>();
  Ptr<TRights> Rights = Make<TRights>();
  Ptr<TNoUsers> Users = Make<TNoUsers>();
  Ptr<TModeComm> Comm = Make<TModeComm>();
  Ptr<TKeys> Keys = Make<TKeys>();
  Ptr<TRecordingSettings> Settings = Make<TRecordingSettings>();
  Ptr<IQ3XSceneController> Controller;
  TQ3XInMeetingInfosController* Infos = nullptr;
};

TEST_F(InMeetingInfosSceneTest, AModeratorIsWarnedAboveTwentyAttendeesAndNoKeepsTheKind) {
  // 21 is the smallest count that brings the warning; the next test opens with 20 and gets none.
  TQ3XInMeetingInfosFmxSceneView* view = Open(21, true);
  EXPECT_TRUE(Infos->IsModerator());
  EXPECT_TRUE(view->MeetingKindEditLayout->enabled());
  EXPECT_TRUE(view->FusionRdButton->isChecked());
  EXPECT_EQ(view->MeetingNameValueLabel->text(), "Weekly review");
  EXPECT_EQ(view->NetworkLayerValueLabel->text(), "quic");
  EXPECT_TRUE(drv::SaveShot(*FForm, "meeting-infos-moderator"));

  drv::Click(*view->StandardRdButton);
  // The click travels through the window's input, so its effect is waited for on the running loop
  // instead of being checked right after Click.
  ASSERT_TRUE(drv::PumpUntil([&] { return Dialogs(view)->Dialog() != nullptr; }));
  EXPECT_TRUE(Comm->Switches.empty());
  ASSERT_TRUE(drv::WaitFrame(*FForm));
  EXPECT_TRUE(drv::SaveShot(*FForm, "meeting-infos-warning"));
  std::vector<std::string> texts;
  // A named std::function, because the lambda calls itself for each child. It gathers the text of
  // every label below the dialog, at any depth.
  std::function<void(const ui::Object&)> collect = [&](const ui::Object& AObject) {
    if (auto* l = dynamic_cast<const ui::Label*>(&AObject)) texts.push_back(l->text());
    for (const ui::Object* c : AObject.children()) collect(*c);
  };
  collect(*Dialogs(view)->Dialog());
  EXPECT_NE(
      std::find(texts.begin(), texts.end(),
                "For more than 20 connected attendees, prefer the Conference mode. Do you want to continue "
                "anyway ?"),
      texts.end());
  // No: the buttons go back to the kind in force.
  Infos->OnCloseMeetingDialog(mrNo);
  // The answer went straight to the controller, so the dialog is closed by hand. If it stayed, the
  // wait after the next click would be met by this old dialog.
  Dialogs(view)->CloseDialog();
  EXPECT_TRUE(view->FusionRdButton->isChecked());
  EXPECT_FALSE(view->StandardRdButton->isChecked());
  EXPECT_TRUE(Comm->Switches.empty());
  // Yes switches, and the kind comes back to the buttons.
  drv::Click(*view->StandardRdButton);
  ASSERT_TRUE(drv::PumpUntil([&] { return Dialogs(view)->Dialog() != nullptr; }));
  Dialogs(view)->CloseDialog();
  Infos->OnCloseMeetingDialog(mrYes);
  // Exactly one entry: neither opening the dialog nor answering No added a switch.
  EXPECT_EQ(Comm->Switches, std::vector<TQ3XMeetingKind>{cMkStandard});
  EXPECT_TRUE(view->StandardRdButton->isChecked());
  // To "Conference" no question is asked.
  drv::Click(*view->WebinarRdButton);
  // The second switch comes with no dialog answered in between, although the 21 attendees are
  // still there.
  ASSERT_TRUE(drv::PumpUntil([&] { return Comm->Switches.size() == 2; }));
  EXPECT_EQ(Comm->Switches.back(), cMkWebinar);
}

TEST_F(InMeetingInfosSceneTest, TwentyAttendeesSwitchAtOnceAndAnAttendeeCannotEdit) {
  {
    TQ3XInMeetingInfosFmxSceneView* view = Open(20, true);
    drv::Click(*view->StandardRdButton);
    ASSERT_TRUE(drv::PumpUntil([&] { return !Comm->Switches.empty(); }));
    // Looked at only after the switch has arrived; right after the click, a null dialog would
    // prove nothing.
    EXPECT_EQ(Dialogs(view)->Dialog(), nullptr);
    EXPECT_EQ(Comm->Switches, std::vector<TQ3XMeetingKind>{cMkStandard});
    // The next Open overwrites Controller, and TearDown finalizes only the panel held there, so
    // this first one must be finalized now.
    FinalizeIntf(Controller);
    Controller.reset();
  }
  // An attendee: the editor is there but disabled, the modes drawn disabled.
  Rights->Attendees.clear();
  // The clear above is needed because Open appends: without it there would be 23 entries, and the
  // old session 0 would still be a moderator.
  TQ3XInMeetingInfosFmxSceneView* view = Open(3, false);
  EXPECT_FALSE(Infos->IsModerator());
  EXPECT_FALSE(view->MeetingKindEditLayout->enabled());
  // Open allows every mode by default, so the disabled style here comes from the missing moderator
  // right and not from the options.
  EXPECT_EQ(view->FusionRdButton->styleName(), "disabled_dark_meeting_mode_radiobuttonstyle");
  EXPECT_EQ(view->WebinarRdButton->styleName(), "disabled_dark_meeting_mode_radiobuttonstyle");
  EXPECT_TRUE(drv::SaveShot(*FForm, "meeting-infos-attendee"));
  drv::Click(*view->StandardRdButton);
  // No effect is expected, so there is no condition to wait for; a fixed pause gives a wrongly
  // accepted click time to show.
  drv::SettleInput(50);
  // One and not zero: Comm is shared with the first half, and this entry is the moderator's
  // switch.
  EXPECT_EQ(Comm->Switches.size(), 1u);
}

TEST_F(InMeetingInfosSceneTest, AudioOnlyGoesThroughTheSettingsAndTheBoxFollowsThem) {
  TQ3XInMeetingInfosFmxSceneView* view = Open(2, false);
  EXPECT_FALSE(view->MeetingAudioOnlyCheckbox->isChecked());
  drv::Click(*view->MeetingAudioOnlyCheckbox);
  // One click makes both calls. Waiting for two keeps the order check from reading a half-filled
  // list.
  ASSERT_TRUE(drv::PumpUntil([&] { return Settings->Calls.size() == 2; }));
  EXPECT_EQ(Settings->Calls, (std::vector<std::string>{"send off", "receive off"}));
  EXPECT_TRUE(Settings->GetNoSendVideo());
  EXPECT_TRUE(Settings->GetNoReceiveVideo());
  // The box follows the settings' announcement, which comes on the main loop.
  Settings->SetNoReceiveVideo(EQ3XAudioVideoMeetingSettingsScope::Meeting, false);
  GetBus()->Send(cBusChannel_ServerMeetingSettingsUpdated, nullptr);
  // Still checked right after Send, which shows that the message is delivered later and not inside
  // the call.
  EXPECT_TRUE(view->MeetingAudioOnlyCheckbox->isChecked());
  // Only receiving was turned back on and sending is still off, so the box stands for both being
  // off: one of them coming back is enough to clear it.
  ASSERT_TRUE(drv::PumpUntil([&] { return !view->MeetingAudioOnlyCheckbox->isChecked(); }));
  EXPECT_FALSE(Infos->AudioOnly());
  // Following the settings is not the user's change.
  EXPECT_EQ(Settings->Calls.size(), 2u);
}

TEST_F(InMeetingInfosSceneTest, TheKeyCodeStaysSecretFromTheEditToTheKeysProvider) {
  // Declared before the panel opens, so the capture covers its whole life.
  test::TLogCapture log;
  const std::string code = "Orchid-42 blue";
  TQ3XInMeetingInfosFmxSceneView* view = Open(2, false);
  EXPECT_EQ(view->EncryptionKeyEdit->text(), "");
  drv::Click(*view->EncryptionKeyEdit);
  drv::Type(code);
  // text() returns the plain characters; the masking concerns only what is drawn, which is why it
  // is kept as a screenshot below.
  ASSERT_TRUE(drv::PumpUntil([&] { return view->EncryptionKeyEdit->text() == code; }));
  drv::Key(XK_Return);
  // The count must be exactly 1, so an edit that applied the code at each typed character would
  // run past it and fail here.
  ASSERT_TRUE(drv::PumpUntil([&] { return Keys->Changes == 1; }));
  EXPECT_TRUE(Keys->Modifier == code);
  ASSERT_TRUE(drv::WaitFrame(*FForm));
  EXPECT_TRUE(drv::SaveShot(*FForm, "meeting-infos-key-masked"));
  // Leaving the panel empties the edit; coming back shows the code in force.
  Controller->Deactivate();
  EXPECT_EQ(view->EncryptionKeyEdit->text(), "");
  Controller->Activate();
  // The edit was emptied by Deactivate, so this text can only have come back from the keys
  // provider.
  EXPECT_EQ(view->EncryptionKeyEdit->text(), code);
  // The clear button applies the empty code.
  drv::Click(*view->ClearKeyButton);
  // From 1 to 2 by the clear button alone: leaving the panel and coming back applied nothing.
  ASSERT_TRUE(drv::PumpUntil([&] { return Keys->Changes == 2; }));
  EXPECT_TRUE(Keys->Modifier.IsEmpty());
  EXPECT_EQ(view->EncryptionKeyEdit->text(), "");
  // Finalized before the log is read, so lines written while the panel goes down are searched as
  // well.
  FinalizeIntf(Controller);
  Controller.reset();
  for (const std::string& line : log->Texts()) EXPECT_EQ(line.find(code), std::string::npos) << line;
  // Also catches a line holding only the first part of the code, which the search for the whole
  // code would miss.
  for (const std::string& line : log->Texts()) EXPECT_EQ(line.find("Orchid"), std::string::npos) << line;
}

}  // namespace q3x::in_meeting_infos_test

namespace q3x::in_meeting_infos_test {

// The panel pushed by name on a stage, the way the meeting window's side
// stage does: its factory reads the context and the scene model, and the
// network quality panel comes up in the sub-stage below the audio-only
// block.
TEST_F(InMeetingInfosSceneTest, ThePushedPanelHostsTheNetworkQualityPanelBelowTheAudioOnlyBlock) {
  auto context = MakeAs<IQ3XApplicationContext, TQ3XApplicationContext>();
  auto features = Make<TQ3XUserFeaturesManager>(false);
  IQ3XStrStrMapPtr options = NewUStrUStrMap();
  // Only "true" exactly allows a mode.
  options->AddOrSetValue("AdvancedCollaboration", "True");
  // "AdvancedCollaboration" governs FusionRdButton and "Webinar" governs WebinarRdButton, so below
  // the first is disabled and the second enabled.
  options->AddOrSetValue("Webinar", "true");
  features->SetFeatures(options);
  context->AddContextObject(cCtxFeaturesManager, IInterfacePtr(Ptr<IQ3XUserFeaturesManager>(features)));
  // Here the network layer comes from the context, while Open puts it in the scene model; the
  // label again shows it in lower case.
  context->AddContextObject(cCtxNetworkLayer, MakeAs<IQ3XString, TQ3XString>("TCP"));
  context->AddContextObject(cCtxKeysProvider, IInterfacePtr(Ptr<IQ3XKeysProvider>(Keys)));
  context->AddContextObject(cCtxConnectedUserList, IInterfacePtr(Ptr<IQ3XConnectedUserList>(Users)));
  auto qos = Make<test::TQoSManagerDouble>();
  context->AddContextObject(cCtxQoSManager, IInterfacePtr(qos));
  context->AddContextObject(cCtxCPUManager, MakeAs<IQ3XCPUManager, TQ3XCPUManager>([] { return 12; }));
  context->AddContextObject(cCtxCPUUsageManager, MakeAs<IQ3XCPUUsageManager, TQ3XCPUUsageManager>());
  // One registry serves both levels: the test pushes "inmeetingInfosScene" by name, and the
  // panel's sub-stage ends up with "QoSScene" from the same registry.
  auto registry = Make<TQ3XGenericSceneFactory>();
  registry->RegisterFactory("inmeetingInfosScene",
                            MakeAs<IQ3XSceneFactory, TQ3XInMeetingInfosFactory>(context));
  registry->RegisterFactory("QoSScene",
                            MakeAs<IQ3XSceneFactory, TQ3XQosSceneFactory>(
                                Ptr<IQ3XUINotificationManager>(Make<test::TNoUINotifications>()), context));
  FForm = std::make_unique<ui::Form>();
  FForm->setBounds(60, 60, 420, 780);
  auto* panel = new ui::Rectangle(FForm.get());
  panel->setParent(FForm.get());
  panel->setAlign(ui::Align::Client);
  Ptr<IQ3XFmxStageView> stageView = MakeAs<IQ3XFmxStageView, TQ3XFMXSubStageView>(panel);
  auto stage = Make<TQ3XStageController>(
      Ptr<IQ3XStageView>(stageView), Make<TQ3XSceneStack>(), Ptr<IQ3XGenericSceneFactory>(registry),
      Make<TQ3XSimpleSceneTransitioner>(Make<TQ3XFmxSceneNoneTransitionAnimator>(stageView),
                                        Make<TQ3XSceneToShowQueue>(Make<TQ3XSceneToShowFactory>())),
      false);
  // Added before the push, because the panel is built inside PushScene and its moderator look is
  // checked without any later change of rights.
  Rights->Attendees.push_back(MakeAs<IQ3XAttendee, TQ3XLocalAttendee>(
      0, "Ann", "ann@example.test", TQ3XInMeetingRights{crCanModerate}, false));
  auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
  model->AddSceneModel("inviteInMeetingHelper", MakeAs<IQ3XInviteInMeetingHelper, TInvite>());
  model->AddSceneModel("hostStageController", IInterfacePtr(Ptr<IQ3XStageController>(Stage)));
  model->AddSceneModel("meetingRightsManager", IInterfacePtr(Ptr<IQ3XInMeetingRightsManager>(Rights)));
  model->AddSceneModel("localCommunicationManager", IInterfacePtr(Ptr<IQ3XLocalCommunicationManager>(Comm)));
  model->AddSceneModel("meetingName", MakeAs<IQ3XString, TQ3XString>("Weekly review"));
  ASSERT_TRUE(drv::ShowAndFocus(*FForm));
  const Ptr<IQ3XSceneController> scene = stage->PushScene("inmeetingInfosScene", model, false);
  ASSERT_NE(scene, nullptr);
  auto* infos = dynamic_cast<TQ3XInMeetingInfosController*>(scene.get());
  ASSERT_NE(infos, nullptr);
  auto* view =
      dynamic_cast<TQ3XInMeetingInfosFmxSceneView*>(Query<IQ3XFmxSceneView>(scene->GetSceneView()).get());
  ASSERT_NE(view, nullptr);
  // ASSERT stops the test here, since the next line dereferences the sub-stage.
  ASSERT_NE(infos->QosStage(), nullptr);
  EXPECT_EQ(infos->QosStage()->GetLastSceneName(), "QoSScene");
  ASSERT_TRUE(drv::WaitFrame(*FForm));
  EXPECT_EQ(view->NetworkLayerValueLabel->text(), "tcp");
  // The quality panel starts one unit below the audio-only block: with that block at y 300 and 40
  // high, it would be at 341.
  EXPECT_FLOAT_EQ(view->QOSSceneLayout->position().y,
                  view->MeetingAudioOnlyLayout->position().y + view->MeetingAudioOnlyLayout->height() + 1);
  // A moderator whose options allow only "Conference".
  EXPECT_TRUE(view->MeetingKindEditLayout->enabled());
  EXPECT_FALSE(view->FusionRdButton->enabled());
  EXPECT_EQ(view->FusionRdButton->styleName(), "disabled_dark_meeting_mode_radiobuttonstyle");
  EXPECT_TRUE(view->WebinarRdButton->enabled());
  EXPECT_TRUE(drv::SaveShot(*FForm, "meeting-infos-with-qos"));
  // This panel was never stored in Controller, so TearDown does not finalize it. The scenes go
  // first, then the stage, and the queue is run last so that work posted on the way is done while
  // the test's local objects still exist.
  stage->FlushAllScenes();
  stage->Finalize();
  ProcessMainThreadQueue();
}

}  // namespace q3x::in_meeting_infos_test
