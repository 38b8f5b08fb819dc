// The names of the bus channels in use. Each constant is the channel name
// with every "." written "_" (and "(true)"/"(false)" written "_True"/"_False").
// Three names are prefixes: the sender appends a decimal number (a site id or
// another index) and the receivers test the start of the channel name:
// cBusChannel_EncryptedMedia_IsEncrypted_For_,
// cBusChannel_VoiceEngineReceiver_AudioInfoToShow_For_ and
// cBusChannel_Mediafilter_SharingReceiverMediaFitler_Changemedia.
#pragma once

namespace q3x {

inline constexpr char cBusChannel_QMDSComMgr_Websocket_UPDATE_ACTIVITY[] =
    "QMDSComMgr.Websocket.UPDATE_ACTIVITY";
inline constexpr char cBusChannel_QMDSComMgr_Websocket_READ_ACTIVITY[] = "QMDSComMgr.Websocket.READ_ACTIVITY";
inline constexpr char cBusChannel_QMDSComMgr_Websocket_ANALYSE_ACTIVITY[] =
    "QMDSComMgr.Websocket.ANALYSE_ACTIVITY";
inline constexpr char cBusChannel_QMDSComMgr_Websocket_IsConnected[] = "QMDSComMgr.Websocket.IsConnected";
inline constexpr char cBusChannel_QMDSComMgr_SET_CONVERSATION_REFRESH[] =
    "QMDSComMgr.SET_CONVERSATION_REFRESH";
inline constexpr char cBusChannel_QMDSComMgr_UpdateWorkspaceMembers[] = "QMDSComMgr.UpdateWorkspaceMembers";
inline constexpr char cBusChannel_UserActivation[] = "UserActivation";
inline constexpr char cBusChannel_Activity_Infos[] = "Activity.Infos";
inline constexpr char cBusChannel_Activity_Delete[] = "Activity.Delete";
inline constexpr char cBusChannel_Activity_SetRead_True[] = "Activity.SetRead(true)";
inline constexpr char cBusChannel_Activity_SetRead_False[] = "Activity.SetRead(false)";
inline constexpr char cBusChannel_Activity_ResetCount[] = "Activity.ResetCount";
inline constexpr char cBusChannel_NativeNotificationAction[] = "NativeNotificationAction";
inline constexpr char cBusChannel_Ready4NativeNotificationAction[] = "Ready4NativeNotificationAction";
inline constexpr char cBusChannel_Ws_AuthError[] = "Ws.AuthError";
inline constexpr char cBusChannel_Force_Logout[] = "Force.Logout";
inline constexpr char cBusChannel_Credentials_Expired[] = "Credentials.Expired";
inline constexpr char cBusChannel_User_Account_Deleted[] = "User.Account.Deleted";
inline constexpr char cBusChannel_Gpdr_Policy_Accepted[] = "Gpdr.Policy.Accepted";
inline constexpr char cBusChannel_CommUserManager_ImminentDisconnection[] =
    "CommUserManager.ImminentDisconnection";
inline constexpr char cBusChannel_MeetingConnectionProcess_Started[] = "MeetingConnectionProcess.Started";
inline constexpr char cBusChannel_MeetingConnectionProcess_Ended[] = "MeetingConnectionProcess.Ended";
inline constexpr char cBusChannel_MeetingConnectionProcess_AnimationStarted[] =
    "MeetingConnectionProcess.AnimationStarted";
inline constexpr char cBusChannel_ServerMeetingSettingsUpdated[] = "ServerMeetingSettingsUpdated";
inline constexpr char cBusChannel_ClientMeetingSettingsUpdated[] = "ClientMeetingSettingsUpdated";
inline constexpr char cBusChannel_RequestHandRemoval[] = "RequestHandRemoval";
inline constexpr char cBusChannel_SendReaction[] = "SendReaction";
inline constexpr char cBusChannel_Key_Escape[] = "Key.Escape";
inline constexpr char cBusChannel_Refresh_Video_Renderer[] = "Refresh.Video.Renderer";
inline constexpr char cBusChannel_EncryptedMedia_IsEncrypted_For_[] = "EncryptedMedia.IsEncrypted.For_";
inline constexpr char cBusChannel_VoiceEngineReceiver_AudioInfoToShow_For_[] =
    "VoiceEngineReceiver.AudioInfoToShow.For_";
inline constexpr char cBusChannel_VoiceEngineSender_AudioInfoToShow[] = "VoiceEngineSender.AudioInfoToShow";
inline constexpr char cBusChannel_Mediafilter_Blurring_Active[] = "Mediafilter.Blurring.Active";
inline constexpr char cBusChannel_Mediafilter_Blurring_Mode[] = "Mediafilter.Blurring.Mode";
inline constexpr char cBusChannel_Mediafilter_Blurring_Radius[] = "Mediafilter.Blurring.Radius";
inline constexpr char cBusChannel_Mediafilter_Blurring_Background[] = "Mediafilter.Blurring.Background";
inline constexpr char cBusChannel_Mediafilter_SharingReceiverMediaFitler_Changemedia[] =
    "Mediafilter.SharingReceiverMediaFitler.Changemedia";
inline constexpr char cBusChannel_Gui_SharingNameChanged[] = "Gui.SharingNameChanged";
inline constexpr char cBusChannel_Gui_UserAttachWindow[] = "Gui.UserAttachWindow";
inline constexpr char cBusChannel_Gui_UserDetachWindow[] = "Gui.UserDetachWindow";
inline constexpr char cBusChannel_Gui_UserGatherAllWindows[] = "Gui.UserGatherAllWindows";
inline constexpr char cBusChannel_Gui_UserSelectionChangeForSharingControl[] =
    "Gui.UserSelectionChangeForSharingControl";
inline constexpr char cBusChannel_Gui_Q3XSharingSelectionFMXSceneView_ChangeDocumentSharingType[] =
    "Gui.Q3XSharingSelectionFMXSceneView.ChangeDocumentSharingType";
inline constexpr char cBusChannel_CloseSharing[] = "CloseSharing";
inline constexpr char cBusChannel_WebView_Initialized[] = "WebView.Initialized";
inline constexpr char cBusChannel_WebView_Navigate_Complete_First[] = "WebView.Navigate.Complete.First";
inline constexpr char cBusChannel_WebView_Navigate_Complete_Http[] = "WebView.Navigate.Complete.Http";
inline constexpr char cBusChannel_WebView_Navigate_Complete_Blank[] = "WebView.Navigate.Complete.Blank";

}  // namespace q3x
