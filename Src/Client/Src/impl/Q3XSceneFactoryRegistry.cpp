#include "Client/Src/Q3XSceneFactoryRegistry.h"

#include <map>
#include <string>
#include <vector>

#include "Client/Src/Q3XPlaceholderSceneFactory.h"
#include "Client/Src/UI/Scene/ActivityList/Impl/Q3XActivityListSceneFactoryImpl.h"
#include "Client/Src/UI/Scene/AddContact/impl/Q3XAddContactFactoryImpl.h"
#include "Client/Src/UI/Scene/AudioVideoClient/Impl/Q3XAudioVideoClientSceneControllerImpl.h"
#include "Client/Src/UI/Scene/AudioVideoServer/Impl/Q3XAudioVideoServerSceneControllerFactoryImpl.h"
#include "Client/Src/UI/Scene/Chat/Impl/Q3XChatSceneFactoryImpl.h"
#include "Client/Src/UI/Scene/Contact/Impl/Q3XContactSceneFactoryImpl.h"
#include "Client/Src/UI/Scene/ContactList/Impl/Q3XContactListSceneFactoryImpl.h"
#include "Client/Src/UI/Scene/ContactRequest/Impl/Q3XContactRequestSceneFactoryImpl.h"
#include "Client/Src/UI/Scene/ConversationList/Impl/Q3XConversationAttendeesSelectionFactoryImpl.h"
#include "Client/Src/UI/Scene/ConversationList/Impl/Q3XConversationEditionGeneralSceneFactoryImpl.h"
#include "Client/Src/UI/Scene/ConversationList/Impl/Q3XConversationListSceneFactoryImpl.h"
#include "Client/Src/UI/Scene/CustomFileDialog/impl/Q3XCustomFileDialogSceneFactory.h"
#include "Client/Src/UI/Scene/GatewayRemote/Impl/Q3XGatewayRemoteControllerFactoryImpl.h"
#include "Client/Src/UI/Scene/InMeeting/impl/Q3XInMeetingFactory.h"
#include "Client/Src/UI/Scene/InMeetingInfos/Impl/Q3XInMeetingInfosControllerImpl.h"
#include "Client/Src/UI/Scene/JoinRequest/Impl/Q3XJoinRequestScenesImpl.h"
#include "Client/Src/UI/Scene/Main/Impl/Q3XMainPINSceneFactoryImpl.h"
#include "Client/Src/UI/Scene/Main/Impl/Q3XMainSceneFactoryImpl.h"
#include "Client/Src/UI/Scene/Meeting/Impl/Q3XMeetingSceneFactory.h"
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionAttendeesFactoryImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionFactoryImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionModeFactoryImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionSecurityFactoryImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingRecurrenceFactoryImpl.h"
#include "Client/Src/UI/Scene/MeetingList/Impl/Q3XMeetingListFactoryImpl.h"
#include "Client/Src/UI/Scene/MeetingSetup/Impl/Q3XMeetingSetupFactoryImpl.h"
#include "Client/Src/UI/Scene/MessageList/Impl/Q3XMessageListDisplayerImpl.h"
#include "Client/Src/UI/Scene/MessageList/Impl/Q3XMessageListSceneFactory.h"
#include "Client/Src/UI/Scene/Moderate/Impl/Q3XModerateFactoryImpl.h"
#include "Client/Src/UI/Scene/MultiScreenControl/impl/Q3XMultiScreenControlFactoryImpl.h"
#include "Client/Src/UI/Scene/OnlineStatus/Impl/Q3XOnlineStatusSceneFactoryImpl.h"
#include "Client/Src/UI/Scene/QoS/Impl/Q3XQosSceneImpl.h"
#include "Client/Src/UI/Scene/Reactions/Panel/Impl/Q3XReactionsSceneImpl.h"
#include "Client/Src/UI/Scene/ServerSelection/Q3XConnectionSceneFactories.h"
#include "Client/Src/UI/Scene/Settings/Impl/Q3XSettingsFactoryImpl.h"
#include "Client/Src/UI/Scene/SettingsVideoBackground/Impl/Q3XSettingsVideoBackgroundFactoryImpl.h"
#include "Client/Src/UI/Scene/SharingReceiver/Impl/Q3XSharingReceiverSceneControllerImpl.h"
#include "Client/Src/UI/Scene/SharingSelection/Impl/Q3XSharingSelectionSceneFactoryImpl.h"
#include "Client/Src/UI/Scene/SharingSender/Impl/Q3XApplicationSharingSenderSceneFactoryImpl.h"
#include "Client/Src/UI/Scene/ShortCut/impl/Q3XShortCutFactoryImpl.h"
#include "Client/Src/UI/Scene/Signup/Q3XOnboardingSceneFactories.h"
#include "Client/Src/UI/Scene/WaitingCall/Impl/Q3XWaitingCallFactoryImpl.h"
#include "Client/Src/UI/Scene/WaitingForCallees/Impl/Q3XWaitingForCalleesSceneFactoryImpl.h"
#include "Client/Src/UI/Scene/Web/Impl/Q3XWebSceneFactoryImpl.h"
#include "Client/Src/UI/Scene/WorkspaceInfos/Impl/Q3XWorkspaceInfosDetailSceneFactoryImpl.h"
#include "Client/Src/UI/Scene/WorkspaceInfos/Impl/Q3XWorkspaceInfosSceneFactoryImpl.h"
#include "Client/Src/UI/Scene/WorkspaceList/Impl/Q3XWorkspaceAttendeesSelectionFactoryImpl.h"
#include "Client/Src/UI/Scene/WorkspaceList/Impl/Q3XWorkspaceEditionGeneralSceneFactoryImpl.h"
#include "Client/Src/UI/Scene/WorkspaceList/Impl/Q3XWorkspaceListSceneFactoryImpl.h"
#include "Client/Src/impl/Q3XInformationNotificationImpl.h"
#include "Packages/RemoteInterfaceCall/Q3XPropertiesFactory.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "WebServices/Async/Q3XAsyncNimbrelService.h"
#include "WebServices/Async/Q3XAsyncUserServiceEx.h"

namespace q3x {

namespace {

// The values a factory can be built with, by the names of the table.
enum class ESceneFactoryValue {
  Context,
  Mcs,
  Ci,
  Bus,
  Help,
  OSTools,
  QMDS,
  Notifications,
  WarningNotifier,
  Wsf,
  Gsf,
  Mfm,
  Mmm,
  MainStageView,
  MainStageViewer,
  Displayer,
  Terminator,
  ConnectionParameters,
  RestSignUp,
  RestLogin,
  RestCaptcha,
  RestUser,
  Silent,
  StartHidden,
  NoGatewayRemoteControls,
  Debug,
  AutoAnswer,
  FtRate,
  KioskRefresh,
  CaptureCard,
  AudioCaptureCard,
  ForceFullScreen,
  FullScreenNumber,
  DisableFileTransfer,
  DisableSimplifiedUI,
  SoundsDir,
  StageSound,
  NewPropertiesFactory,
  EmbeddedViewTrue,
  EmbeddedViewFalse,
  NimbrelService,
  UserServiceEx,
  FMeeting,
  FUser,
  FUserREST,
  FContact,
  FContactREST,
  FConversation,
  FMessage,
  FAttendee,
  FActivities,
  FWorkspace,
  FVersion,
  FRegistration,
  FPinCode,
  PMeetings,
  PPendingContacts,
  PMessages,
  PUnreadActivities,
  PContacts,
  PWorkspaces,
  PVersion,
};

// A scene's own factory, made from the values; nil while the scene is not
// built yet (the placeholder then stands for it).
using TSceneFactoryMaker = Ptr<IQ3XSceneFactory> (*)(const TQ3XSceneFactoryValues& AValues);

struct TSceneFactoryRow {
  const char* SceneName;
  const char* FactoryClass;
  std::vector<ESceneFactoryValue> Arguments;
  TSceneFactoryMaker Maker = nullptr;
};

Ptr<IQ3XSceneFactory> MakeInformationNotificationFactory(const TQ3XSceneFactoryValues& AValues) {
  return MakeAs<IQ3XSceneFactory, TQ3XInformationNotificationFactory>(AValues.SoundsDir, AValues.StageSound,
                                                                      AValues.MainStageView, AValues.Bus);
}

// The recurrence editor takes the meeting record from its scene model.
Ptr<IQ3XSceneFactory> NewMeetingRecurrenceFactory(const TQ3XSceneFactoryValues&) {
  return MakeAs<IQ3XSceneFactory, TQ3XMeetingRecurrenceFactoryImpl>();
}

// The web view scene with the application bus and the debug switch.
Ptr<IQ3XSceneFactory> MakeWebSceneFactory(const TQ3XSceneFactoryValues& AValues) {
  return MakeAs<IQ3XSceneFactory, TQ3XWebSceneFactory>(AValues.Bus, AValues.Debug);
}

// The file explorer dialog takes its back end from the modal parameters.
Ptr<IQ3XSceneFactory> NewCustomFileDialogFactory(const TQ3XSceneFactoryValues&) {
  return MakeAs<IQ3XSceneFactory, TQ3XCustomFileDialogSceneFactory>();
}

// The local participant's tile: everything comes with its scene model.
Ptr<IQ3XSceneFactory> NewAudioVideoServerControllerFactory(const TQ3XSceneFactoryValues&) {
  return MakeAs<IQ3XSceneFactory, TQ3XAudioVideoServerControllerFactory>();
}

// A remote participant's tile reads everything from its scene model.
Ptr<IQ3XSceneFactory> NewAudioVideoClientControllerFactory(const TQ3XSceneFactoryValues&) {
  return MakeAs<IQ3XSceneFactory, TQ3XAudioVideoClientControllerFactory>();
}

// The registrations, in order; the arguments in constructor order.
const std::vector<TSceneFactoryRow>& SceneFactoryRows() {
  using enum ESceneFactoryValue;
  // The message lists of a workspace (embedded) and of a conversation.
  auto messageList = [](ESceneFactoryValue AEmbedded) {
    return std::vector<ESceneFactoryValue>{FMeeting,        FMessage,      Mcs,           PMeetings, QMDS,
                                           WarningNotifier, Notifications, FConversation, FContact,  Help,
                                           AEmbedded};
  };
  static const std::vector<TSceneFactoryRow> rows = {
      {"connectionHostScene", "TQ3XConnectionHostFactory", {Context}},
      {"serverSelectionScene",
       "TQ3XServerSelectionSceneFactory",
       {Context, FVersion, ConnectionParameters, Terminator, StartHidden, Silent, Notifications, Mfm}},
      {"authSelectionScene", "TQ3XAuthSelectionSceneFactory", {Help, Context, RestLogin}},
      {"authenticateScene",
       "TQ3XAuthenticateSceneFactory",
       {RestLogin, RestCaptcha, RestUser, PVersion, Help, Mcs, Context, Mmm}},
      {"signupScene", "TQ3XSignupSceneFactory", {FUser, Context, RestSignUp}},
      {"gdprPolicySCene", "TQ3XGdprPolicySceneFactory", {Ci, FUser}},
      {"waitingForUserActivationScene",
       "TQ3XWaitingForUserActivationSceneFactory",
       {Context, RestSignUp, RestLogin, RestCaptcha}},
      {"waitingForUserActivationRetroScene",
       "TQ3XWaitingForUserActivationRetroSceneFactory",
       {FRegistration, Context}},
      {"askForMeetingParticipationScene", "TQ3XAskForMeetingParticipationSceneFactory", {FAttendee, Context}},
      {"waitingForMeetingParticipationScene",
       "TQ3XWaitingForMeetingParticipationSceneFactory",
       {FAttendee, Context, Notifications, NewPropertiesFactory}},
      {"meetingListScene", "TQ3XMeetingListFactory", {Mcs, PMeetings, Wsf, FMeeting, FUser}},
      {"informationNotificationScene",
       "TQ3XInformationNotificationFactory",
       {SoundsDir, StageSound, MainStageView, Bus},
       &MakeInformationNotificationFactory},
      {"mainScene",
       "TQ3XMainSceneFactory",
       {Mcs, Notifications, PMeetings, PPendingContacts, PMessages, PUnreadActivities, Displayer,
        MainStageViewer, Mmm, Silent, AutoAnswer, QMDS, Context}},
      {"mainPINScene", "TQ3XMainPINSceneFactory", {Context, Mcs, PMeetings, MainStageViewer, QMDS, Ci}},
      {"meetingScene",
       "TQ3XMeetingSceneFactory",
       {Mcs, FMeeting, Wsf, WarningNotifier, Notifications, PMeetings, FAttendee, Bus, FUser}},
      {"contactListScene",
       "TQ3XContactListSceneFactory",
       {PContacts, PPendingContacts, FConversation, FContactREST, FMeeting, WarningNotifier, Notifications,
        Mcs, PMeetings, Displayer, Wsf, Mmm, Context}},
      {"onlineStatusScene", "TQ3XOnlineStatusSceneFactory", {Wsf, Mmm, Context}},
      {"conversationListScene",
       "TQ3XConversationListSceneFactory",
       {PMessages, Wsf, FMessage, FContact, FConversation}},
      {"workspaceListScene", "TQ3XWorkspaceListSceneFactory", {PWorkspaces, Wsf, Mcs, FWorkspace, FUser}},
      {"workspaceGeneralEdition", "TQ3XWorkspaceEditionGeneralSceneFactory", {}},
      {"workspaceEditionInviteScene",
       "TQ3XWorkspaceAttendeesSelectionFactoryImpl",
       {Context, FContact, FUser, FWorkspace, FMessage, WarningNotifier, FContactREST}},
      {"WorkspaceMessageListScene", "TQ3XMessageListSceneFactory", messageList(EmbeddedViewTrue)},
      {"workspaceInfosScene", "TQ3XWorkspaceInfosSceneFactory", {Mcs, Wsf, FMeeting, FUser, Context}},
      {"workspaceDetailsScene",
       "TQ3XWorkspaceInfosDetailSceneFactory",
       {PPendingContacts, FConversation, FContactREST, FMeeting, WarningNotifier, Notifications, Mcs,
        PMeetings, Displayer, Wsf, Mmm, Context}},
      {"ActivityListScene",
       "TQ3XActivityListSceneFactory",
       {FActivities, FContact, FAttendee, FMeeting, WarningNotifier, Notifications, Mcs, PMeetings, Context,
        Mfm}},
      {"conversationGeneralEdition", "TQ3XConversationEditionGeneralSceneFactory", {}},
      {"conversationEditionInviteScene",
       "TQ3XConversationAttendeesSelectionFactoryImpl",
       {Context, FContact, FUser, FConversation, FMessage, WarningNotifier, FContactREST}},
      {"addContactScene", "TQ3XAddContactFactory", {FUser, FContact, Notifications, WarningNotifier, Help}},
      {"shortCutScene",
       "TQ3XShortCutFactory",
       {FMeeting, FActivities, FContact, FAttendee, PMeetings, Mcs, Context, DisableSimplifiedUI,
        WarningNotifier, Notifications, Mfm}},
      {"meetingDisconnectionScene",
       "TQ3XMeetingDisonnectionFactoryImpl",
       {FMeeting, PMeetings, Mcs, Context}},
      {"connectSwitchScene", "TQ3XConnectSwitchSceneFactory", {Context}},
      {"connectByPinScene",
       "TQ3XConnectByPinSceneFactory",
       {FUser, FPinCode, FAttendee, Help, Mcs, Context, Silent}},
      {"inMeetingScene",
       "TQ3XInMeetingFactory",
       {Context, Gsf, Mfm, Mmm, FMeeting, Silent, DisableFileTransfer, ForceFullScreen, FullScreenNumber,
        FtRate, NoGatewayRemoteControls}},
      {"attendeesScene", "TQ3XModerateFactory", {Context}},
      {"inmeetingInfosScene", "TQ3XInMeetingInfosFactory", {Context}},
      {"sharingSelectionScene", "TQ3XSharingSelectionSceneFactory", {Context, CaptureCard, AudioCaptureCard}},
      {"applicationSharingSenderScene",
       "TQ3XApplicationSharingSenderSceneFactory",
       {Context, Mfm, OSTools, CaptureCard, AudioCaptureCard, Mmm, ForceFullScreen}},
      {"sharingReceiverScene", "TQ3XSharingReceiverSceneFactory", {Context}},
      {"contactRequestScene", "TQ3XContactRequestSceneFactory", {FContact, PPendingContacts}},
      {"meetingEditionScene", "TQ3XMeetingEditionFactoryImpl", {Context, FMeeting}},
      {"meetingEditionGeneralScene", "TQ3XMeetingEditionGeneralFactoryImpl", {Context, FMeeting}},
      {"meetingEditionModeScene", "TQ3XMeetingEditionModeFactoryImpl", {Context, FMeeting}},
      {"meetingEditionSecurityScene", "TQ3XMeetingEditionSecurityFactoryImpl", {Context, FMeeting}},
      {"meetingRecurrenceScene", "TQ3XMeetingRecurrenceFactoryImpl", {}, &NewMeetingRecurrenceFactory},
      {"meetingEditionInviteScene",
       "TQ3XMeetingEditionAttendeesFactoryImpl",
       {Context, FMeeting, FContact, FContactREST, FUser, WarningNotifier}},
      {"contactScene",
       "TQ3XContactSceneFactory",
       {Context, FContact, FMeeting, FMessage, Mcs, PMeetings, WarningNotifier, Notifications, Displayer,
        FConversation}},
      {"messageListScene", "TQ3XMessageListSceneFactory", messageList(EmbeddedViewFalse)},
      {"audioVideoServerScene",
       "TQ3XAudioVideoServerControllerFactory",
       {},
       &NewAudioVideoServerControllerFactory},
      {"gatewayRemoteScene", "TQ3XGatewayRemoteControllerFactory", {Context, Silent}},
      {"audioVideoClientScene",
       "TQ3XAudioVideoClientControllerFactory",
       {},
       &NewAudioVideoClientControllerFactory},
      {"settingsScene", "TQ3XSettingsFactory", {Context, FUserREST}},
      {"meetingSetupScene", "TQ3XMeetingSetupFactory", {Context}},
      {"settingsBackGroundScene", "TQ3XSettingsVideoBackgroundFactory", {Context}},
      {"chatScene",
       "TQ3XChatSceneFactory",
       {Context, Notifications, Help, DisableFileTransfer, NimbrelService, UserServiceEx, RestUser}},
      {"QoSScene", "TQ3XQosSceneFactory", {Notifications, Context}},
      {"reactionsScene", "TQ3XReactionsSceneFactory", {}},
      {"waitingCall", "TQ3XWaitingCallFactory", {SoundsDir}},
      {"waitingForCalleesScene", "TQ3XWaitingForCalleesSceneFactory", {FMeeting, Mcs, PMeetings, SoundsDir}},
      {"multiScreenControlScene", "TQ3XMultiScreenControlFactory", {KioskRefresh}},
      {"customFileDialogScene", "TQ3XCustomFileDialogSceneFactory", {}, &NewCustomFileDialogFactory},
      {"webViewScene", "TQ3XWebSceneFactory", {Bus, Debug}, &MakeWebSceneFactory},
  };
  return rows;
}

// The workspace list from its row's values: the periodic list of the
// user's workspaces, the windowed stage factory, the meeting connection
// service and the workspace service factory (the user service factory is
// not used).
Ptr<IQ3XSceneFactory> MakeWorkspaceListSceneFactory(const std::vector<TQ3XSceneFactoryArgument>& A) {
  return MakeAs<IQ3XSceneFactory, TQ3XWorkspaceListSceneFactory>(
      A.at(0).ObjectAs<IQ3XAsyncServicePeriodicOperation>(), A.at(1).ObjectAs<IQ3XWindowedStageFactory>(),
      A.at(2).ObjectAs<IQ3XMeetingConnectionService>(), A.at(3).ObjectAs<IQ3XAsyncServiceFactory>());
}

// The workspace infos scene from its row's values, in constructor order.
Ptr<IQ3XSceneFactory> MakeWorkspaceInfosSceneFactory(const std::vector<TQ3XSceneFactoryArgument>& A) {
  return MakeAs<IQ3XSceneFactory, TQ3XWorkspaceInfosSceneFactory>(
      A.at(0).ObjectAs<IQ3XMeetingConnectionService>(), A.at(1).ObjectAs<IQ3XWindowedStageFactory>(),
      A.at(2).ObjectAs<IQ3XAsyncServiceFactory>(), A.at(3).ObjectAs<IQ3XAsyncServiceFactory>(),
      A.at(4).ObjectAs<IQ3XApplicationContext>());
}

// The workspace members scene from its row's values, in constructor order
// (only the application context is used).
Ptr<IQ3XSceneFactory> MakeWorkspaceInfosDetailSceneFactory(const std::vector<TQ3XSceneFactoryArgument>& A) {
  auto any = [&A](size_t AIndex) { return A.at(AIndex).GetObject(); };
  return MakeAs<IQ3XSceneFactory, TQ3XWorkspaceInfosDetailSceneFactory>(
      any(0), any(1), any(2), any(3), any(4), any(5), any(6), any(7), any(8), any(9), any(10),
      A.at(11).ObjectAs<IQ3XApplicationContext>());
}

// The workspace wizard's first page takes everything from its scene model.
Ptr<IQ3XSceneFactory> MakeWorkspaceEditionGeneralSceneFactory(const std::vector<TQ3XSceneFactoryArgument>&) {
  return MakeAs<IQ3XSceneFactory, TQ3XWorkspaceEditionGeneralSceneFactory>();
}

// The workspace members page from its row's values, in constructor order.
Ptr<IQ3XSceneFactory> MakeWorkspaceAttendeesSelectionFactory(const std::vector<TQ3XSceneFactoryArgument>& A) {
  return MakeAs<IQ3XSceneFactory, TQ3XWorkspaceAttendeesSelectionFactoryImpl>(
      A.at(0).ObjectAs<IQ3XApplicationContext>(), A.at(1).ObjectAs<IQ3XAsyncServiceFactory>(),
      A.at(2).ObjectAs<IQ3XAsyncServiceFactory>(), A.at(3).ObjectAs<IQ3XAsyncServiceFactory>(),
      A.at(4).ObjectAs<IQ3XAsyncServiceFactory>(), A.at(5).ObjectAs<IQ3XWebServiceWarningNotifier>(),
      A.at(6).ObjectAs<IQ3XAsyncServiceFactory>());
}

// The meeting list from its row's values: the meeting connection service,
// the periodic list of the meetings to attend and the meeting service
// factory (the windowed stage factory and the user service factory are not
// used).
Ptr<IQ3XSceneFactory> MakeMeetingListFactory(const std::vector<TQ3XSceneFactoryArgument>& A) {
  return MakeAs<IQ3XSceneFactory, TQ3XMeetingListFactory>(
      A.at(0).ObjectAs<IQ3XMeetingConnectionService>(), A.at(1).ObjectAs<IQ3XAsyncServicePeriodicOperation>(),
      A.at(3).ObjectAs<IQ3XAsyncServiceFactory>());
}

// The meeting details from its row's values, in constructor order (the
// user service factory is not used).
Ptr<IQ3XSceneFactory> MakeMeetingSceneFactory(const std::vector<TQ3XSceneFactoryArgument>& A) {
  return MakeAs<IQ3XSceneFactory, TQ3XMeetingSceneFactory>(
      A.at(0).ObjectAs<IQ3XMeetingConnectionService>(), A.at(1).ObjectAs<IQ3XAsyncServiceFactory>(),
      A.at(2).ObjectAs<IQ3XWindowedStageFactory>(), A.at(3).ObjectAs<IQ3XWebServiceWarningNotifier>(),
      A.at(4).ObjectAs<IQ3XUINotificationManager>(), A.at(5).ObjectAs<IQ3XAsyncServicePeriodicOperation>(),
      A.at(6).ObjectAs<IQ3XAsyncServiceFactory>(), A.at(7).ObjectAs<IQ3XBus>());
}

// The meeting edition wizard and its general, mode and security pages from
// their rows' values:
// the application context and the meeting service factory.
Ptr<IQ3XSceneFactory> MakeMeetingEditionFactory(const std::vector<TQ3XSceneFactoryArgument>& A) {
  return MakeAs<IQ3XSceneFactory, TQ3XMeetingEditionFactoryImpl>(A.at(0).ObjectAs<IQ3XApplicationContext>(),
                                                                 A.at(1).ObjectAs<IQ3XAsyncServiceFactory>());
}
Ptr<IQ3XSceneFactory> MakeMeetingEditionGeneralFactory(const std::vector<TQ3XSceneFactoryArgument>& A) {
  return MakeAs<IQ3XSceneFactory, TQ3XMeetingEditionGeneralFactoryImpl>(
      A.at(0).ObjectAs<IQ3XApplicationContext>(), A.at(1).ObjectAs<IQ3XAsyncServiceFactory>());
}

Ptr<IQ3XSceneFactory> MakeMeetingEditionModeFactory(const std::vector<TQ3XSceneFactoryArgument>& A) {
  return MakeAs<IQ3XSceneFactory, TQ3XMeetingEditionModeFactoryImpl>(
      A.at(0).ObjectAs<IQ3XApplicationContext>(), A.at(1).ObjectAs<IQ3XAsyncServiceFactory>());
}
Ptr<IQ3XSceneFactory> MakeMeetingEditionSecurityFactory(const std::vector<TQ3XSceneFactoryArgument>& A) {
  return MakeAs<IQ3XSceneFactory, TQ3XMeetingEditionSecurityFactoryImpl>(
      A.at(0).ObjectAs<IQ3XApplicationContext>(), A.at(1).ObjectAs<IQ3XAsyncServiceFactory>());
}

// The meeting invite page from its row's values, in constructor order.
Ptr<IQ3XSceneFactory> MakeMeetingEditionAttendeesFactory(const std::vector<TQ3XSceneFactoryArgument>& A) {
  return MakeAs<IQ3XSceneFactory, TQ3XMeetingEditionAttendeesFactoryImpl>(
      A.at(0).ObjectAs<IQ3XApplicationContext>(), A.at(1).ObjectAs<IQ3XAsyncServiceFactory>(),
      A.at(2).ObjectAs<IQ3XAsyncServiceFactory>(), A.at(3).ObjectAs<IQ3XAsyncServiceFactory>(),
      A.at(4).ObjectAs<IQ3XAsyncServiceFactory>(), A.at(5).ObjectAs<IQ3XWebServiceWarningNotifier>());
}

// The activity list from its row's values, in constructor order.
Ptr<IQ3XSceneFactory> MakeActivityListSceneFactory(const std::vector<TQ3XSceneFactoryArgument>& A) {
  return MakeAs<IQ3XSceneFactory, TQ3XActivityListSceneFactory>(
      A.at(0).ObjectAs<IQ3XAsyncServiceFactory>(), A.at(1).ObjectAs<IQ3XAsyncServiceFactory>(),
      A.at(2).ObjectAs<IQ3XAsyncServiceFactory>(), A.at(3).ObjectAs<IQ3XAsyncServiceFactory>(),
      A.at(4).ObjectAs<IQ3XWebServiceWarningNotifier>(), A.at(5).ObjectAs<IQ3XUINotificationManager>(),
      A.at(6).ObjectAs<IQ3XMeetingConnectionService>(), A.at(7).ObjectAs<IQ3XAsyncServicePeriodicOperation>(),
      A.at(8).ObjectAs<IQ3XApplicationContext>(), A.at(9).ObjectAs<IQ3XMainFormManager>());
}

// The home scene from its row's values, in constructor order.
Ptr<IQ3XSceneFactory> MakeShortCutFactory(const std::vector<TQ3XSceneFactoryArgument>& A) {
  return MakeAs<IQ3XSceneFactory, TQ3XShortCutFactory>(
      A.at(0).ObjectAs<IQ3XAsyncServiceFactory>(), A.at(1).ObjectAs<IQ3XAsyncServiceFactory>(),
      A.at(2).ObjectAs<IQ3XAsyncServiceFactory>(), A.at(3).ObjectAs<IQ3XAsyncServiceFactory>(),
      A.at(4).ObjectAs<IQ3XAsyncServicePeriodicOperation>(), A.at(5).ObjectAs<IQ3XMeetingConnectionService>(),
      A.at(6).ObjectAs<IQ3XApplicationContext>(), A.at(7).AsBoolean(),
      A.at(8).ObjectAs<IQ3XWebServiceWarningNotifier>(), A.at(9).ObjectAs<IQ3XUINotificationManager>(),
      A.at(10).ObjectAs<IQ3XMainFormManager>());
}

// The online status scene from its row's values, in constructor order.
Ptr<IQ3XSceneFactory> MakeOnlineStatusSceneFactory(const std::vector<TQ3XSceneFactoryArgument>& A) {
  return MakeAs<IQ3XSceneFactory, TQ3XOnlineStatusSceneFactory>(A.at(0).ObjectAs<IQ3XWindowedStageFactory>(),
                                                                A.at(1).ObjectAs<IQ3XMainMenuManager>(),
                                                                A.at(2).ObjectAs<IQ3XApplicationContext>());
}

// The signed-in main scene from its row's values, in constructor order.
Ptr<IQ3XSceneFactory> MakeMainSceneFactory(const std::vector<TQ3XSceneFactoryArgument>& A) {
  return MakeAs<IQ3XSceneFactory, TQ3XMainSceneFactory>(
      A.at(0).ObjectAs<IQ3XMeetingConnectionService>(), A.at(1).ObjectAs<IQ3XDelayedUINotificationManager>(),
      A.at(2).ObjectAs<IQ3XAsyncServicePeriodicOperation>(),
      A.at(3).ObjectAs<IQ3XAsyncServicePeriodicOperation>(),
      A.at(4).ObjectAs<IQ3XAsyncServicePeriodicOperation>(),
      A.at(5).ObjectAs<IQ3XAsyncServicePeriodicOperation>(), A.at(6).ObjectAs<IQ3XMessageListDisplayer>(),
      A.at(7).ObjectAs<IQ3XWindowedFmxStageView>(), A.at(8).ObjectAs<IQ3XMainMenuManager>(),
      A.at(9).AsBoolean(), A.at(10).AsBoolean(), A.at(11).ObjectAs<IQ3XQMDSComMgr>(),
      A.at(12).ObjectAs<IQ3XApplicationContext>());
}

// The PIN-mode main scene from its row's values, in constructor order.
Ptr<IQ3XSceneFactory> MakeMainPINSceneFactory(const std::vector<TQ3XSceneFactoryArgument>& A) {
  return MakeAs<IQ3XSceneFactory, TQ3XMainPINSceneFactory>(
      A.at(0).ObjectAs<IQ3XApplicationContext>(), A.at(1).ObjectAs<IQ3XMeetingConnectionService>(),
      A.at(2).ObjectAs<IQ3XAsyncServicePeriodicOperation>(), A.at(3).ObjectAs<IQ3XWindowedFmxStageView>(),
      A.at(4).ObjectAs<IQ3XQMDSComMgr>(), A.at(5).ObjectAs<IQ3XConnectInfos>());
}

// The settings scene from its row's values: the application context and
// the user REST service factory.
Ptr<IQ3XSceneFactory> MakeSettingsFactory(const std::vector<TQ3XSceneFactoryArgument>& A) {
  return MakeAs<IQ3XSceneFactory, TQ3XSettingsFactory>(A.at(0).ObjectAs<IQ3XApplicationContext>(),
                                                       A.at(1).ObjectAs<IQ3XAsyncServiceFactory>());
}

// The meeting setup scene from its row's value: the application context.
Ptr<IQ3XSceneFactory> MakeMeetingSetupFactory(const std::vector<TQ3XSceneFactoryArgument>& A) {
  return MakeAs<IQ3XSceneFactory, TQ3XMeetingSetupFactory>(A.at(0).ObjectAs<IQ3XApplicationContext>());
}

// The video background scene from its row's value: the application context.
Ptr<IQ3XSceneFactory> MakeSettingsVideoBackgroundFactory(const std::vector<TQ3XSceneFactoryArgument>& A) {
  return MakeAs<IQ3XSceneFactory, TQ3XSettingsVideoBackgroundFactory>(
      A.at(0).ObjectAs<IQ3XApplicationContext>());
}

// The contact scene from its row's values, in constructor order.
Ptr<IQ3XSceneFactory> MakeContactSceneFactory(const std::vector<TQ3XSceneFactoryArgument>& A) {
  return MakeAs<IQ3XSceneFactory, TQ3XContactSceneFactory>(
      A.at(0).ObjectAs<IQ3XApplicationContext>(), A.at(1).ObjectAs<IQ3XAsyncServiceFactory>(),
      A.at(2).ObjectAs<IQ3XAsyncServiceFactory>(), A.at(3).ObjectAs<IQ3XAsyncServiceFactory>(),
      A.at(4).ObjectAs<IQ3XMeetingConnectionService>(), A.at(5).ObjectAs<IQ3XAsyncServicePeriodicOperation>(),
      A.at(6).ObjectAs<IQ3XWebServiceWarningNotifier>(), A.at(7).ObjectAs<IQ3XUINotificationManager>(),
      A.at(8).ObjectAs<IQ3XMessageListDisplayer>(), A.at(9).ObjectAs<IQ3XAsyncServiceFactory>());
}

// The join request and its waiting room from their rows' values, in
// constructor order.
Ptr<IQ3XSceneFactory> MakeAskForMeetingParticipationSceneFactory(
    const std::vector<TQ3XSceneFactoryArgument>& A) {
  return MakeAs<IQ3XSceneFactory, TQ3XAskForMeetingParticipationSceneFactory>(
      A.at(0).ObjectAs<IQ3XAsyncServiceFactory>(), A.at(1).ObjectAs<IQ3XApplicationContext>());
}
Ptr<IQ3XSceneFactory> MakeWaitingForMeetingParticipationSceneFactory(
    const std::vector<TQ3XSceneFactoryArgument>& A) {
  return MakeAs<IQ3XSceneFactory, TQ3XWaitingForMeetingParticipationSceneFactory>(
      A.at(0).ObjectAs<IQ3XAsyncServiceFactory>(), A.at(1).ObjectAs<IQ3XApplicationContext>(),
      A.at(2).ObjectAs<IQ3XDelayedUINotificationManager>(), A.at(3).ObjectAs<IQ3XPropertiesFactory>());
}

// The add contact scene from its row's values, in constructor order.
Ptr<IQ3XSceneFactory> MakeAddContactFactory(const std::vector<TQ3XSceneFactoryArgument>& A) {
  return MakeAs<IQ3XSceneFactory, TQ3XAddContactFactory>(
      A.at(0).ObjectAs<IQ3XAsyncServiceFactory>(), A.at(1).ObjectAs<IQ3XAsyncServiceFactory>(),
      A.at(2).ObjectAs<IQ3XUINotificationManager>(), A.at(3).ObjectAs<IQ3XWebServiceWarningNotifier>(),
      A.at(4).ObjectAs<IQ3XHelpService>());
}

// The contact list from its row's values, in constructor order (the
// windowed stage factory is not used).
Ptr<IQ3XSceneFactory> MakeContactListSceneFactory(const std::vector<TQ3XSceneFactoryArgument>& A) {
  return MakeAs<IQ3XSceneFactory, TQ3XContactListSceneFactory>(
      A.at(0).ObjectAs<IQ3XAsyncServicePeriodicOperation>(),
      A.at(1).ObjectAs<IQ3XAsyncServicePeriodicOperation>(), A.at(2).ObjectAs<IQ3XAsyncServiceFactory>(),
      A.at(3).ObjectAs<IQ3XAsyncServiceFactory>(), A.at(4).ObjectAs<IQ3XAsyncServiceFactory>(),
      A.at(5).ObjectAs<IQ3XWebServiceWarningNotifier>(), A.at(6).ObjectAs<IQ3XUINotificationManager>(),
      A.at(7).ObjectAs<IQ3XMeetingConnectionService>(), A.at(8).ObjectAs<IQ3XAsyncServicePeriodicOperation>(),
      A.at(9).ObjectAs<IQ3XMessageListDisplayer>(), A.at(11).ObjectAs<IQ3XMainMenuManager>(),
      A.at(12).ObjectAs<IQ3XApplicationContext>());
}

// The contact request scene from its row's values, in constructor order.
Ptr<IQ3XSceneFactory> MakeContactRequestSceneFactory(const std::vector<TQ3XSceneFactoryArgument>& A) {
  return MakeAs<IQ3XSceneFactory, TQ3XContactRequestSceneFactory>(
      A.at(0).ObjectAs<IQ3XAsyncServiceFactory>(), A.at(1).ObjectAs<IQ3XAsyncServicePeriodicOperation>());
}

// The conversation list from its row's values, in constructor order.
Ptr<IQ3XSceneFactory> MakeConversationListSceneFactory(const std::vector<TQ3XSceneFactoryArgument>& A) {
  return MakeAs<IQ3XSceneFactory, TQ3XConversationListSceneFactory>(
      A.at(0).ObjectAs<IQ3XAsyncServicePeriodicOperation>(), A.at(1).ObjectAs<IQ3XWindowedStageFactory>(),
      A.at(2).ObjectAs<IQ3XAsyncServiceFactory>(), A.at(3).ObjectAs<IQ3XAsyncServiceFactory>(),
      A.at(4).ObjectAs<IQ3XAsyncServiceFactory>());
}

// The message list (both rows) from its row's values, in constructor order.
Ptr<IQ3XSceneFactory> MakeMessageListSceneFactory(const std::vector<TQ3XSceneFactoryArgument>& A) {
  return MakeAs<IQ3XSceneFactory, TQ3XMessageListSceneFactory>(
      A.at(0).ObjectAs<IQ3XAsyncServiceFactory>(), A.at(1).ObjectAs<IQ3XAsyncServiceFactory>(),
      A.at(2).ObjectAs<IQ3XMeetingConnectionService>(), A.at(3).ObjectAs<IQ3XAsyncServicePeriodicOperation>(),
      A.at(4).ObjectAs<IQ3XQMDSComMgr>(), A.at(5).ObjectAs<IQ3XWebServiceWarningNotifier>(),
      A.at(6).ObjectAs<IQ3XUINotificationManager>(), A.at(7).ObjectAs<IQ3XAsyncServiceFactory>(),
      A.at(8).ObjectAs<IQ3XAsyncServiceFactory>(), A.at(9).ObjectAs<IQ3XHelpService>(), A.at(10).AsBoolean());
}

// A discussion group's name and topic (no values), and its participants
// from their row's values, in constructor order.
Ptr<IQ3XSceneFactory> MakeConversationEditionGeneralSceneFactory(
    const std::vector<TQ3XSceneFactoryArgument>&) {
  return MakeAs<IQ3XSceneFactory, TQ3XConversationEditionGeneralSceneFactory>();
}
Ptr<IQ3XSceneFactory> MakeConversationAttendeesSelectionFactory(
    const std::vector<TQ3XSceneFactoryArgument>& A) {
  return MakeAs<IQ3XSceneFactory, TQ3XConversationAttendeesSelectionFactoryImpl>(
      A.at(0).ObjectAs<IQ3XApplicationContext>(), A.at(1).ObjectAs<IQ3XAsyncServiceFactory>(),
      A.at(2).ObjectAs<IQ3XAsyncServiceFactory>(), A.at(3).ObjectAs<IQ3XAsyncServiceFactory>(),
      A.at(4).ObjectAs<IQ3XAsyncServiceFactory>(), A.at(5).ObjectAs<IQ3XWebServiceWarningNotifier>(),
      A.at(6).ObjectAs<IQ3XAsyncServiceFactory>());
}

// The waiting-call tile from its row's value: the sounds folder.
Ptr<IQ3XSceneFactory> MakeWaitingCallFactory(const std::vector<TQ3XSceneFactoryArgument>& A) {
  return MakeAs<IQ3XSceneFactory, TQ3XWaitingCallFactory>(A.at(0).AsText());
}

// The attendees panel from its row's value: the application context.
Ptr<IQ3XSceneFactory> MakeModerateFactory(const std::vector<TQ3XSceneFactoryArgument>& A) {
  return MakeAs<IQ3XSceneFactory, TQ3XModerateFactory>(A.at(0).ObjectAs<IQ3XApplicationContext>());
}

// The outgoing call screen from its row's values: the meeting service
// factory, the meeting connection service, the periodic meetings to attend
// and the sounds folder.
Ptr<IQ3XSceneFactory> MakeWaitingForCalleesSceneFactory(const std::vector<TQ3XSceneFactoryArgument>& A) {
  return MakeAs<IQ3XSceneFactory, TQ3XWaitingForCalleesSceneFactory>(
      A.at(0).ObjectAs<IQ3XAsyncServiceFactory>(), A.at(1).ObjectAs<IQ3XMeetingConnectionService>(),
      A.at(2).ObjectAs<IQ3XAsyncServicePeriodicOperation>(), A.at(3).AsText());
}

// The sharing selection panel from its row's values: the application
// context and the capture card settings.
Ptr<IQ3XSceneFactory> MakeSharingSelectionSceneFactory(const std::vector<TQ3XSceneFactoryArgument>& A) {
  return MakeAs<IQ3XSceneFactory, TQ3XSharingSelectionSceneFactory>(
      A.at(0).ObjectAs<IQ3XApplicationContext>(), A.at(1).AsText(), A.at(2).AsText());
}

// The sharer's scene from its row's values, in constructor order.
Ptr<IQ3XSceneFactory> MakeApplicationSharingSenderSceneFactory(
    const std::vector<TQ3XSceneFactoryArgument>& A) {
  return MakeAs<IQ3XSceneFactory, TQ3XApplicationSharingSenderSceneFactory>(
      A.at(0).ObjectAs<IQ3XApplicationContext>(), A.at(1).ObjectAs<IQ3XMainFormManager>(),
      A.at(2).ObjectAs<IQ3XOSTools>(), A.at(3).AsText(), A.at(4).AsText(),
      A.at(5).ObjectAs<IQ3XMainMenuManager>(), A.at(6).AsBoolean());
}

// The meeting's chat panel from its row's values, in constructor order;
// without one of its services the placeholder stands for it.
Ptr<IQ3XSceneFactory> MakeChatSceneFactory(const std::vector<TQ3XSceneFactoryArgument>& A) {
  const auto context = A.at(0).ObjectAs<IQ3XApplicationContext>();
  const auto notifications = A.at(1).ObjectAs<IQ3XUINotificationManager>();
  const auto help = A.at(2).ObjectAs<IQ3XHelpService>();
  const auto nimbrel = A.at(4).ObjectAs<IQ3XAsyncNimbrelService>();
  const auto userEx = A.at(5).ObjectAs<IQ3XAsyncUserServiceEx>();
  const auto userRest = A.at(6).ObjectAs<IQ3XAsyncUserServiceREST>();
  if (!context || !notifications || !help || !nimbrel || !userEx || !userRest) return nullptr;
  return MakeAs<IQ3XSceneFactory, TQ3XChatSceneFactory>(context, notifications, help, A.at(3).AsBoolean(),
                                                        nimbrel, userEx, userRest);
}

// The meeting scene from its row's values, in constructor order.
Ptr<IQ3XSceneFactory> MakeInMeetingFactory(const std::vector<TQ3XSceneFactoryArgument>& A) {
  return MakeAs<IQ3XSceneFactory, TQ3XInMeetingFactory>(
      A.at(0).ObjectAs<IQ3XApplicationContext>(), A.at(1).ObjectAs<IQ3XGenericSceneFactory>(),
      A.at(2).ObjectAs<IQ3XMainFormManager>(), A.at(3).ObjectAs<IQ3XMainMenuManager>(),
      A.at(4).ObjectAs<IQ3XAsyncServiceFactory>(), A.at(5).AsBoolean(), A.at(6).AsBoolean(),
      A.at(7).AsBoolean(), A.at(8).AsInteger(), A.at(9).AsInteger(), A.at(10).AsBoolean());
}

// The meeting panels: the network quality panel from the notifications
// and the context, the information panel from the context, and the
// reactions popup, which takes everything from its scene model.
Ptr<IQ3XSceneFactory> MakeQosSceneFactory(const std::vector<TQ3XSceneFactoryArgument>& A) {
  return MakeAs<IQ3XSceneFactory, TQ3XQosSceneFactory>(A.at(0).ObjectAs<IQ3XUINotificationManager>(),
                                                       A.at(1).ObjectAs<IQ3XApplicationContext>());
}
Ptr<IQ3XSceneFactory> MakeInMeetingInfosFactory(const std::vector<TQ3XSceneFactoryArgument>& A) {
  return MakeAs<IQ3XSceneFactory, TQ3XInMeetingInfosFactory>(A.at(0).ObjectAs<IQ3XApplicationContext>());
}
Ptr<IQ3XSceneFactory> MakeReactionsSceneFactory(const std::vector<TQ3XSceneFactoryArgument>&) {
  return MakeAs<IQ3XSceneFactory, TQ3XReactionsSceneFactory>();
}

// The gateway remote overlay from its row's values: the application
// context and the silent-mode flag.
Ptr<IQ3XSceneFactory> MakeGatewayRemoteControllerFactory(const std::vector<TQ3XSceneFactoryArgument>& A) {
  return MakeAs<IQ3XSceneFactory, TQ3XGatewayRemoteControllerFactory>(
      A.at(0).ObjectAs<IQ3XApplicationContext>(), A.at(1).AsBoolean());
}

// The multi-screen control from its row's value: the kiosk refresh period.
Ptr<IQ3XSceneFactory> MakeMultiScreenControlFactory(const std::vector<TQ3XSceneFactoryArgument>& A) {
  return MakeAs<IQ3XSceneFactory, TQ3XMultiScreenControlFactory>(A.at(0).AsInteger());
}

// The viewer of a share from its row's value: the application context.
Ptr<IQ3XSceneFactory> MakeSharingReceiverSceneFactory(const std::vector<TQ3XSceneFactoryArgument>& A) {
  return MakeAs<IQ3XSceneFactory, TQ3XSharingReceiverSceneFactory>(
      A.at(0).ObjectAs<IQ3XApplicationContext>());
}

// The scenes built so far, by factory class; every other row stands as a
// placeholder.
const std::map<std::string, TQ3XSceneFactoryMaker, std::less<>>& SceneFactoryMakers() {
  static const std::map<std::string, TQ3XSceneFactoryMaker, std::less<>> makers = {
      // The connection and pre-login scenes.
      {"TQ3XConnectionHostFactory", &MakeConnectionHostFactory},
      {"TQ3XServerSelectionSceneFactory", &MakeServerSelectionSceneFactory},
      {"TQ3XAuthSelectionSceneFactory", &MakeAuthSelectionSceneFactory},
      {"TQ3XAuthenticateSceneFactory", &MakeAuthenticateSceneFactory},
      {"TQ3XConnectSwitchSceneFactory", &MakeConnectSwitchSceneFactory},
      {"TQ3XConnectByPinSceneFactory", &MakeConnectByPinSceneFactory},
      {"TQ3XMeetingDisonnectionFactoryImpl", &MakeMeetingDisconnectionFactory},
      {"TQ3XGdprPolicySceneFactory", &MakeGdprPolicySceneFactory},
      // The onboarding scenes.
      {"TQ3XSignupSceneFactory", &MakeSignupSceneFactory},
      {"TQ3XWaitingForUserActivationSceneFactory", &MakeWaitingForUserActivationSceneFactory},
      {"TQ3XWaitingForUserActivationRetroSceneFactory", &MakeWaitingForUserActivationRetroSceneFactory},
      // The join-request scenes.
      {"TQ3XAskForMeetingParticipationSceneFactory", &MakeAskForMeetingParticipationSceneFactory},
      {"TQ3XWaitingForMeetingParticipationSceneFactory", &MakeWaitingForMeetingParticipationSceneFactory},
      // The workspace scenes.
      {"TQ3XWorkspaceListSceneFactory", &MakeWorkspaceListSceneFactory},
      {"TQ3XWorkspaceInfosSceneFactory", &MakeWorkspaceInfosSceneFactory},
      {"TQ3XWorkspaceInfosDetailSceneFactory", &MakeWorkspaceInfosDetailSceneFactory},
      {"TQ3XWorkspaceEditionGeneralSceneFactory", &MakeWorkspaceEditionGeneralSceneFactory},
      {"TQ3XWorkspaceAttendeesSelectionFactoryImpl", &MakeWorkspaceAttendeesSelectionFactory},
      // The meeting scenes.
      {"TQ3XMeetingListFactory", &MakeMeetingListFactory},
      {"TQ3XMeetingSceneFactory", &MakeMeetingSceneFactory},
      {"TQ3XMeetingEditionFactoryImpl", &MakeMeetingEditionFactory},
      {"TQ3XMeetingEditionGeneralFactoryImpl", &MakeMeetingEditionGeneralFactory},
      {"TQ3XMeetingEditionModeFactoryImpl", &MakeMeetingEditionModeFactory},
      {"TQ3XMeetingEditionSecurityFactoryImpl", &MakeMeetingEditionSecurityFactory},
      {"TQ3XMeetingEditionAttendeesFactoryImpl", &MakeMeetingEditionAttendeesFactory},
      // The activity and presence scenes.
      {"TQ3XActivityListSceneFactory", &MakeActivityListSceneFactory},
      {"TQ3XOnlineStatusSceneFactory", &MakeOnlineStatusSceneFactory},
      // The signed-in main scene.
      {"TQ3XMainSceneFactory", &MakeMainSceneFactory},
      {"TQ3XMainPINSceneFactory", &MakeMainPINSceneFactory},
      // The home scene.
      {"TQ3XShortCutFactory", &MakeShortCutFactory},
      // The contact scene.
      {"TQ3XContactSceneFactory", &MakeContactSceneFactory},
      // The settings scene.
      {"TQ3XSettingsFactory", &MakeSettingsFactory},
      {"TQ3XMeetingSetupFactory", &MakeMeetingSetupFactory},
      {"TQ3XSettingsVideoBackgroundFactory", &MakeSettingsVideoBackgroundFactory},
      // The contact scenes.
      {"TQ3XAddContactFactory", &MakeAddContactFactory},
      {"TQ3XContactListSceneFactory", &MakeContactListSceneFactory},
      {"TQ3XContactRequestSceneFactory", &MakeContactRequestSceneFactory},
      // The conversation scenes.
      {"TQ3XConversationListSceneFactory", &MakeConversationListSceneFactory},
      {"TQ3XMessageListSceneFactory", &MakeMessageListSceneFactory},
      // The discussion group scenes.
      {"TQ3XConversationEditionGeneralSceneFactory", &MakeConversationEditionGeneralSceneFactory},
      {"TQ3XConversationAttendeesSelectionFactoryImpl", &MakeConversationAttendeesSelectionFactory},
      // The call scenes.
      {"TQ3XWaitingCallFactory", &MakeWaitingCallFactory},
      {"TQ3XWaitingForCalleesSceneFactory", &MakeWaitingForCalleesSceneFactory},
      {"TQ3XGatewayRemoteControllerFactory", &MakeGatewayRemoteControllerFactory},
      {"TQ3XMultiScreenControlFactory", &MakeMultiScreenControlFactory},
      // The sharing scenes.
      {"TQ3XSharingSelectionSceneFactory", &MakeSharingSelectionSceneFactory},
      // The meeting panels.
      {"TQ3XModerateFactory", &MakeModerateFactory},
      // The sharer's scene.
      {"TQ3XApplicationSharingSenderSceneFactory", &MakeApplicationSharingSenderSceneFactory},
      // The meeting's chat panel.
      {"TQ3XChatSceneFactory", &MakeChatSceneFactory},
      // The meeting scene.
      {"TQ3XInMeetingFactory", &MakeInMeetingFactory},
      // The meeting panels.
      {"TQ3XQosSceneFactory", &MakeQosSceneFactory},
      {"TQ3XInMeetingInfosFactory", &MakeInMeetingInfosFactory},
      {"TQ3XReactionsSceneFactory", &MakeReactionsSceneFactory},
      // The viewer of a share.
      {"TQ3XSharingReceiverSceneFactory", &MakeSharingReceiverSceneFactory},
  };
  return makers;
}

// The message-list displayer is made right before this row.
constexpr const char* kDisplayerFirstNeededBy = "mainScene";

// A new service of AFactory as I; nil without a factory or when the
// service is not an I.
template <Interface I>
IInterfacePtr NewServiceOf(const Ptr<IQ3XAsyncServiceFactory>& AFactory) {
  if (!AFactory) return nullptr;
  return Query<I>(AFactory->CreateAsyncService());
}

// Fetches each value when a factory needs it, in the factory's argument
// order: the service factories and periodic operations from QMDSComMgr.
class TSceneFactoryArguments {
 public:
  TSceneFactoryArguments(const TQ3XSceneFactoryValues& AValues,
                         const Ptr<IQ3XPluggableGenericSceneFactory>& ARegistry)
      : V(AValues), FRegistry(ARegistry) {}

  void MakeDisplayer() {
    FDisplayer = MakeAs<IQ3XMessageListDisplayer, TQ3XMessageListDisplayer>(V.ConnectInfos);
  }

  TQ3XSceneFactoryArgument Fetch(ESceneFactoryValue AValue) {
    using A = TQ3XSceneFactoryArgument;
    using enum ESceneFactoryValue;
    IQ3XQMDSComMgr& q = *V.QMDSComMgr;
    switch (AValue) {
      case Context:
        return A::Object("context", V.Context);
      case Mcs:
        return A::Object("mcs", V.MeetingConnectionService);
      case Ci:
        return A::Object("ci", V.ConnectInfos);
      case Bus:
        return A::Object("bus", V.Bus);
      case Help:
        return A::Object("help", V.HelpService);
      case OSTools:
        return A::Object("OS tools", V.OSTools);
      case QMDS:
        return A::Object("QMDS", V.QMDSComMgr);
      case Notifications:
        return A::Object("notifications", V.Notifications);
      case WarningNotifier:
        return A::Object("warning notifier", V.WarningNotifier);
      case Wsf:
        return A::Object("wsf", V.WindowedStageFactory);
      case Gsf:
        // The registry holds the factory that is handed it.
        return A::WeakObject("gsf", Query<IQ3XGenericSceneFactory>(FRegistry));
      case Mfm:
        return A::Object("mfm", V.MainFormManager);
      case Mmm:
        return A::Object("mmm", V.MainMenuManager);
      case MainStageView:
        return A::Object("main stage view", V.MainStageView);
      case MainStageViewer:
        return A::Object("main stage viewer", V.MainStageViewer);
      case Displayer:
        return A::Object("displayer", FDisplayer);
      case Terminator:
        return A::Object("terminator", V.Terminator);
      case ConnectionParameters:
        return A::Object("connection parameters", V.ConnectParamManager);
      case RestSignUp:
        return A::Object("REST sign-up", V.SignUpServiceREST);
      case RestLogin:
        return A::Object("REST login", V.LoginServiceREST);
      case RestCaptcha:
        return A::Object("REST captcha", V.CaptchaServiceREST);
      case RestUser:
        return A::Object("REST user", V.UserServiceREST);
      case Silent:
        return A::Boolean("silent", V.SilentMode);
      case StartHidden:
        return A::Boolean("start hidden", V.StartHidden);
      case NoGatewayRemoteControls:
        return A::Boolean("no gateway remote controls", V.NoGatewayRemoteControls);
      case Debug:
        return A::Boolean("debug", V.Debug);
      case AutoAnswer:
        return A::Boolean("auto answer", V.AutoAnswer);
      case FtRate:
        return A::Integer("ft rate", V.FileTransferByteRateMax);
      case KioskRefresh:
        return A::Integer("kiosk refresh", V.KioskRefreshMS);
      case CaptureCard:
        return A::Text("capture card", V.CaptureCard);
      case AudioCaptureCard:
        return A::Text("audio capture card", V.AudioCaptureCard);
      case ForceFullScreen:
        return A::Boolean("force full screen", V.ForceFullScreen);
      case FullScreenNumber:
        return A::Integer("full screen number", V.FullScreenNumber);
      case DisableFileTransfer:
        return A::Boolean("disable file transfer", V.DisableFileTransfer);
      case DisableSimplifiedUI:
        return A::Boolean("disable simplified UI", V.DisableSimplifiedUI);
      case SoundsDir:
        return A::Text("sounds dir", V.SoundsDir);
      case StageSound:
        return A::Object("stage sound", V.StageSound);
      case NewPropertiesFactory:
        return A::Object("properties factory", MakeAs<IQ3XPropertiesFactory, TQ3XPropertiesFactory>());
      case EmbeddedViewTrue:
        return A::Boolean("embedded view", true);
      case EmbeddedViewFalse:
        return A::Boolean("embedded view", false);
      case NimbrelService:
        return A::Object("nimbrel service",
                         NewServiceOf<IQ3XAsyncNimbrelService>(q.GetAsyncNimbrelServiceFactory()));
      case UserServiceEx:
        return A::Object("user service ex",
                         NewServiceOf<IQ3XAsyncUserServiceEx>(q.GetAsyncUserServiceFactory()));
      case FMeeting:
        return A::Object("F-Meeting", q.GetAsyncMeetingServiceFactory());
      case FUser:
        return A::Object("F-User", q.GetAsyncUserServiceFactory());
      case FUserREST:
        return A::Object("F-UserREST", q.GetAsyncUserServiceRESTFactory());
      case FContact:
        return A::Object("F-Contact", q.GetAsyncContactServiceFactory());
      case FContactREST:
        return A::Object("F-ContactREST", q.GetAsyncContactRESTServiceFactory());
      case FConversation:
        return A::Object("F-Conversation", q.GetAsyncConversationServiceFactory());
      case FMessage:
        return A::Object("F-Message", q.GetAsyncMessageServiceFactory());
      case FAttendee:
        return A::Object("F-Attendee", q.GetAsyncMeetingAttendeeServiceFactory());
      case FActivities:
        return A::Object("F-Activities", q.GetAsyncActivitiesServiceFactory());
      case FWorkspace:
        return A::Object("F-Workspace", q.GetAsyncWorkspaceServiceFactory());
      case FVersion:
        return A::Object("F-Version", q.GetAsyncVersionServiceFactory());
      case FRegistration:
        return A::Object("F-Registration", q.GetAsyncUserRegistrationServiceFactory());
      case FPinCode:
        return A::Object("F-PinCode", q.GetAsyncPinCodeServiceFactory());
      case PMeetings:
        return A::Object("P-Meetings", q.GetPeriodicOp_GetMyMeetingsToAttend());
      case PPendingContacts:
        return A::Object("P-PendingContacts", q.GetPeriodicOp_GetMyPendingReceivedContact());
      case PMessages:
        return A::Object("P-Messages", q.GetPeriodicOp_GetMyLastMessages());
      case PUnreadActivities:
        return A::Object("P-UnreadActivities", q.GetPeriodicOp_GetMyUnreadActivities());
      case PContacts:
        return A::Object("P-Contacts", q.GetPeriodicOp_GetMyContactList());
      case PWorkspaces:
        return A::Object("P-Workspaces", q.GetPeriodicOp_GetMyWorkspaces());
      case PVersion:
        return A::Object("P-Version", q.GetPeriodicOp_GetVersion());
    }
    return A::Object("?", nullptr);
  }

 private:
  const TQ3XSceneFactoryValues& V;
  Ptr<IQ3XPluggableGenericSceneFactory> FRegistry;
  Ptr<IQ3XMessageListDisplayer> FDisplayer;
};

}  // namespace

TQ3XSceneFactoryMaker SceneFactoryMakerOf(const std::string& AFactoryClass) {
  const auto& makers = SceneFactoryMakers();
  const auto it = makers.find(AFactoryClass);
  return it == makers.end() ? nullptr : it->second;
}

void RegisterClientSceneFactories(const TQ3XSceneFactoryValues& AValues,
                                  const Ptr<IQ3XPluggableGenericSceneFactory>& ARegistry) {
  Q3X_ASSERT(ARegistry != nullptr, "registry");
  Q3X_ASSERT(AValues.QMDSComMgr != nullptr, "QMDS");
  TSceneFactoryArguments arguments(AValues, ARegistry);
  for (const TSceneFactoryRow& row : SceneFactoryRows()) {
    if (std::string_view(row.SceneName) == kDisplayerFirstNeededBy) arguments.MakeDisplayer();
    if (row.Maker) {
      ARegistry->RegisterFactory(row.SceneName, row.Maker(AValues));
      continue;
    }
    std::vector<TQ3XSceneFactoryArgument> values;
    values.reserve(row.Arguments.size());
    for (ESceneFactoryValue v : row.Arguments) values.push_back(arguments.Fetch(v));
    // The row's record holds the made factory, when the scene is built.
    const TQ3XSceneFactoryMaker maker = SceneFactoryMakerOf(row.FactoryClass);
    Ptr<IQ3XSceneFactory> made = maker ? maker(values) : nullptr;
    ARegistry->RegisterFactory(row.SceneName, MakeAs<IQ3XSceneFactory, TQ3XPlaceholderSceneFactory>(
                                                  row.SceneName, row.FactoryClass, std::move(values), made));
  }
}

}  // namespace q3x
