// The names under which the client publishes its shared services in the
// application context. The texts are the contract between the components
// that register a service and those that fetch it. All are interface entries
// except cCtxLaunchParameters, an object entry.
#pragma once

namespace q3x {

// Registered at start-up, never removed (the launch parameters are freed by
// the context's Clear).
inline constexpr char cCtxLaunchParameters[] = "LaunchParameters";

// The client context build, in this order; never removed.
inline constexpr char cCtxOSTools[] = "OSTools";
inline constexpr char cCtxOSUITools[] = "OSUITools";
inline constexpr char cCtxOutputWriter[] = "outputWriter";
inline constexpr char cCtxGatewayRemoteProxies[] = "GatewayRemoteProxies";
inline constexpr char cCtxRandomDataGenerator[] = "RandomDataGeneratorCtxObj";
inline constexpr char cCtxProxySettingsCache[] = "proxySettingsCache";
inline constexpr char cCtxIniConfig[] = "IniConfig";
inline constexpr char cCtxConnectInfos[] = "connectInfos";
inline constexpr char cCtxFeaturesManager[] = "FeaturesManager";
inline constexpr char cCtxTokenManager[] = "TokenManager";
inline constexpr char cCtxHelpService[] = "helpService";
inline constexpr char cCtxFullScreenManager[] = "fullScreenManager";
inline constexpr char cCtxInternalAppBus[] = "InternalAppBus";
inline constexpr char cCtxPassiveRemoteRoom[] = "PassiveRemoteRoom";

// Its second step, in this order; the server communication manager goes at
// the UI teardown, the others stay.
inline constexpr char cCtxProxySettingsRetrieverFactory[] = "ProxySettingsRetrieverFactory";
inline constexpr char cCtxClientConnectHelperFactory[] = "ClientConnectHelperFactory";
inline constexpr char cCtxQMDSComMgr[] = "QMDSComMgr";
inline constexpr char cCtxPopsEvaluator[] = "PopsEvaluator";
inline constexpr char cCtxMeetingConnectionService[] = "meetingConnectionService";

// The audio context build, in this order; never removed.
inline constexpr char cCtxDeviceManager[] = "DeviceManager";
inline constexpr char cCtxAudioDeviceManagerNameEnumerator[] = "AudioDeviceManagerNameEnumerator";
inline constexpr char cCtxVoEPlayDeviceSelector[] = "VoEPlayDeviceSelector";
inline constexpr char cCtxAudioVideoConfig[] = "AudioVideoConfig";
inline constexpr char cCtxDeviceCadencer[] = "DeviceCadencer";

// The UI composition root; removed at the UI teardown.
inline constexpr char cCtxMainStageController[] = "MainStageController";
inline constexpr char cCtxUINotificationManager[] = "UINotificationManager";
inline constexpr char cCtxNotificationStageController[] = "NotificationStageController";
inline constexpr char cCtxBubbleGroupColors[] = "BubbleGroupColors";
inline constexpr char cCtxApplicationTerminator[] = "applicationTerminator";
inline constexpr char cCtxModalityManager[] = "modalityManager";
// The UI composition root; never removed.
inline constexpr char cCtxThemeChanger[] = "ThemeChanger";
inline constexpr char cCtxWindowedStageFactory[] = "windowedStageFactory";

// The connection host scene's controller, while it lives.
inline constexpr char cCtxServerSelectionStageController[] = "ServerSelectionStageController";

// Silent mode, while it runs.
inline constexpr char cCtxInputReader[] = "inputReader";
inline constexpr char cCtxCommandLineMap[] = "commandLineMap";
inline constexpr char cCtxInMeetingCommandLineManager[] = "cInMeetingCommandLineManagerName";
inline constexpr char cCtxConnectByPinCommandLineManager[] = "cConnectByPinCommandLineManagerName";

// The client communicator's CPU managers, while it lives.
inline constexpr char cCtxCPUManager[] = "CPUManager";
inline constexpr char cCtxCPUUsageManager[] = "CPUUsageManager";

// The connection's framework and QoS manager (from the first connection
// attempt) and network layer (once connected), until the communicator
// releases the connection.
inline constexpr char cCtxCommFrameWork[] = "CommFrameWork";
inline constexpr char cCtxQoSManager[] = "QoSManager";
inline constexpr char cCtxNetworkLayer[] = "NetworkLayer";

// Made with the communication framework; never removed.
inline constexpr char cCtxCommEndPointFactory[] = "CommEndPointFactory";

// The meeting's objects, while framework communication runs.
inline constexpr char cCtxCommunicationManager[] = "CommunicationManager";
inline constexpr char cCtxConnectedUserList[] = "ConnectedUserListName";
inline constexpr char cCtxKeysProvider[] = "KeysProvider";
inline constexpr char cCtxMediaGraphEngine[] = "MediaGraphEngine";
inline constexpr char cCtxServerKey[] = "ServerKey";

// The in-meeting content manager, while it lives.
inline constexpr char cCtxInMeetingContentManager[] = "InMeetingContentManagerName";

// Application sharing, renewed with each sharing sender scene.
inline constexpr char cCtxSharingData[] = "SharingData";
inline constexpr char cCtxInputPerformer[] = "InputPerformer";

}  // namespace q3x
