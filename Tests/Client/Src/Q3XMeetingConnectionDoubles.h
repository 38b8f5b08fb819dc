// Doubles around the meeting connector and the meeting connection service:
// a scripted client communicator and its factory, the splash screen, the
// PoP evaluator, the dialog manager, the toasts and a listener that writes
// down what it hears.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Client/Src/Q3XAnimatedSplashScreen.h"
#include "Client/Src/Q3XMeetingConnectionService.h"
#include "Client/Src/Q3XNotificationContracts.h"
#include "Client/Src/Q3XPopsEvaluator.h"
#include "Communicator/Q3XClientCommunicatorFactory.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Packages/Utils/impl/Q3XLangUI.h"
#include "UI/Q3XSceneDialogManager.h"

namespace q3x::test {

// A communicator whose events the test raises; it writes down what it is
// asked for.
class TScriptedCommunicator final : public TInterfacedObject,
                                    public IQ3XClientCommunicator,
                                    public IQ3XFinalizable,
                                    public IQ3XClientCommunicatorError {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XClientCommunicator, IQ3XFinalizable, IQ3XClientCommunicatorError)
  void Connect(const std::string& ANickName, const TQ3XServer& AServer, const std::string& AMeetingID,
               bool AForceConnect) override {
    Calls.push_back("Connect(" + ANickName + ", " + AServer.Address() + ":" +
                    std::to_string(AServer.TCPPort()) + ", " + AMeetingID +
                    ", force=" + (AForceConnect ? "1" : "0") + ")");
    Password = std::string(AServer.Password());
    NickName = ANickName;
    Login = AServer.Login();
    MeetingId = AMeetingID;
    if (!ThrowOnConnect.empty()) throw std::runtime_error(ThrowOnConnect);
  }
  void Disconnect() override { Calls.push_back("Disconnect"); }
  std::string GetMyNickname() override { return {}; }
  void SetOnConnected(TNotifyEvent AValue) override { OnConnected = std::move(AValue); }
  TNotifyEvent GetOnConnected() override { return OnConnected; }
  void SetOnConnectRejected(TQ3XOnRejectEvent AValue) override { OnRejected = std::move(AValue); }
  TQ3XOnRejectEvent GetOnConnectRejected() override { return OnRejected; }
  void SetOnDisconnected(TQ3XOnDisconnectedEvent AValue) override { OnDisconnected = std::move(AValue); }
  TQ3XOnDisconnectedEvent GetOnDisconnected() override { return OnDisconnected; }
  void SetOnConnectionError(TNotifyEvent AValue) override { OnConnectionError = std::move(AValue); }
  TNotifyEvent GetOnConnectionError() override { return OnConnectionError; }
  void SetBus(const Ptr<IQ3XBus>&) override {}
  Ptr<IQ3XBus> GetBus() override { return nullptr; }
  void Finalize() override {
    Finalized = true;
    Calls.push_back("Finalize");
  }
  TQ3XConnectionError GetConnectionError() override { return Error; }
  std::string TakeConnectionErrorMsg() override { return std::exchange(ErrorMsg, std::string()); }

  // Raise an event as the transport would (a copy of the handler: the
  // connector may rebind it meanwhile).
  void RaiseConnected() {
    if (TNotifyEvent h = OnConnected) h(this);
  }
  void RaiseRejected(int32_t ACode) {
    if (TQ3XOnRejectEvent h = OnRejected) h(ACode);
  }
  void RaiseDisconnected(const std::string& AReason) {
    if (TQ3XOnDisconnectedEvent h = OnDisconnected) h(AReason);
  }
  void RaiseConnectionError(TQ3XConnectionError AError, std::string AMsg) {
    Error = AError;
    ErrorMsg = std::move(AMsg);
    if (TNotifyEvent h = OnConnectionError) h(this);
  }

  std::vector<std::string> Calls;
  // What the last Connect was given.
  std::string Password, NickName, Login, MeetingId;
  std::string ThrowOnConnect;
  bool Finalized = false;
  TQ3XConnectionError Error = TQ3XConnectionError::ceTimeout;
  std::string ErrorMsg;
  TNotifyEvent OnConnected, OnConnectionError;
  TQ3XOnRejectEvent OnRejected;
  TQ3XOnDisconnectedEvent OnDisconnected;
};

class TScriptedCommunicatorFactory final : public TInterfacedObject, public IQ3XClientCommunicatorFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XClientCommunicatorFactory)
  Ptr<IQ3XClientCommunicator> CreateCommunicator() override {
    Made.push_back(Make<TScriptedCommunicator>());
    Made.back()->ThrowOnConnect = ThrowOnConnect;
    return Ptr<IQ3XClientCommunicator>(Made.back());
  }
  TScriptedCommunicator& Last() { return *Made.back(); }
  std::vector<Ptr<TScriptedCommunicator>> Made;
  std::string ThrowOnConnect;
};

class TCountingSplash final : public TInterfacedObject, public IQ3XAnimatedSplashScreen {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAnimatedSplashScreen)
  void Show() override { ++Shown; }
  void Hide() override { ++Hidden; }
  int Shown = 0, Hidden = 0;
};

class TCountingPops final : public TInterfacedObject, public IQ3XPopsEvaluator {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XPopsEvaluator)
  std::string GetPreferredPop() override { return {}; }
  void UpdatePops() override { ++Updates; }
  void WaitForUpdatePopsCompletion() override { ++Waits; }
  std::string GetReachablePop(const std::string& AMeetingPop) override { return AMeetingPop; }
  std::atomic<int> Updates{0}, Waits{0};
};

// Keeps the last dialog's text and callback; the test answers it.
class TRecordingDialogs final : public TInterfacedObject, public IQ3XFmxSceneDialogManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XFmxSceneDialogManager, IQ3XSceneDialogManager)
  void ShowDialog(const std::string& AMessage, TQ3XMessageType AType, TQ3XMessageButtons AButtons,
                  const Ptr<IQ3XSceneDialogCallback>& ACallBack) override {
    Messages.push_back(AMessage);
    Type = AType;
    Buttons = AButtons;
    Callback = ACallBack;
  }
  void ShowCustomDialog(const std::string&, const std::string&, TQ3XMessageType, TQ3XMessageButtons,
                        const Ptr<IQ3XSceneDialogCallback>&, const TQ3XMessageButtonsText&) override {}
  void CloseDialog() override {}
  void SetParent(ui::Control*) override { ++ParentSet; }
  void Answer(TModalResult AResult) {
    Ptr<IQ3XSceneDialogCallback> callback = std::move(Callback);
    if (callback) callback->OnDialogClose(AResult);
  }
  std::vector<std::string> Messages;
  TQ3XMessageType Type = sdMessageWarning;
  TQ3XMessageButtons Buttons;
  Ptr<IQ3XSceneDialogCallback> Callback;
  int ParentSet = 0;
};

class TRecordingToasts final : public TInterfacedObject, public IQ3XVisualNotification {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XVisualNotification)
  void Show(const std::string& AMessage, const std::string& ATitle, TQ3XVisualNotificationType AType,
            bool APlaySound, const Ptr<IQ3XThreadPoolTask>&, const Ptr<IQ3XThreadPoolTask>&) override {
    Messages.push_back(AMessage);
    Titles.push_back(ATitle);
    Types.push_back(AType);
    Sounds.push_back(APlaySound);
  }
  std::vector<std::string> Messages, Titles;
  std::vector<TQ3XVisualNotificationType> Types;
  std::vector<bool> Sounds;
};

// "Connected", "Disconnected <kind>", "Error", in order.
class TRecordingConnectorListener final : public TQ3XWeakInterfacedObject,
                                          public IQ3XMeetingConnectorListener {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XMeetingConnectorListener)
  void OnMeetingConnected(const Ptr<IQ3XMeetingConnector>&) override { Events.push_back("Connected"); }
  void OnMeetingDisconnected(const Ptr<IQ3XMeetingConnector>&, TQ3XDisconnectionKind AKind) override {
    static const char* const names[] = {"StopMeeting", "NormalDisconnection", "UnWantedDisconnection"};
    Events.push_back(std::string("Disconnected ") + names[static_cast<int>(AKind)]);
  }
  void OnMeetingConnectionError(const Ptr<IQ3XMeetingConnector>&) override { Events.push_back("Error"); }
  std::vector<std::string> Events;
};

// The English texts of the translation table and recording toasts, for the
// life of a test.
struct TEnglishTextsAndToasts {
  TEnglishTextsAndToasts() {
    Loaded = Strings.DataModuleCreate();
    SetLanguage(wlEn);
    SetVisualNotification(Ptr<IQ3XVisualNotification>(Toasts));
  }
  ~TEnglishTextsAndToasts() { SetVisualNotification(nullptr); }
  TStringsModule Strings;
  bool Loaded = false;
  Ptr<TRecordingToasts> Toasts = Make<TRecordingToasts>();
};

}  // namespace q3x::test
