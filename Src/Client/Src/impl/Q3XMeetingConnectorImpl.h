// The one object that opens and closes the client's connection to a meeting
// server. Every attempt gets a fresh client communicator whose four events
// become the listeners' connected, disconnected and connection-error
// notifications. A failed attempt is shown to the user here: the error
// text as a toast, the splash screen hidden, the question whether to take
// over a seat the account already holds, and one retry with the
// alternative nickname when the server reports the name as taken.
// Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Client/Src/Q3XAnimatedSplashScreen.h"
#include "Client/Src/Q3XMeetingConnectionService.h"
#include "Client/Src/Q3XPopsEvaluator.h"
#include "Common/Q3XApplicationContextAware.h"
#include "Communicator/Q3XClientCommunicatorFactory.h"
#include "Packages/Network/Core/Q3XServerDefinition.h"
#include "UI/Q3XSceneDialogManager.h"

namespace q3x {

// The control the connector's dialogs are centred over; none when there is
// no window to show them in.
using TQ3XDialogParentProvider = std::function<ui::Control*()>;

class TQ3XMeetingConnector : public TQ3XInterfacedApplicationContextAware, public IQ3XMeetingConnector {
 public:
  Q3X_IMPLEMENTS(TQ3XInterfacedApplicationContextAware, IQ3XMeetingConnector)
  // Asserts the three ("naass", "pe", "nadm"). Without ACommunicatorFactory
  // each attempt asks a new communicator factory over the connector's
  // application context.
  TQ3XMeetingConnector(Ptr<IQ3XAnimatedSplashScreen> AAnimatedSplashScreen,
                       Ptr<IQ3XPopsEvaluator> APopsEvaluator, Ptr<IQ3XFmxSceneDialogManager> ADialogManager,
                       Ptr<IQ3XClientCommunicatorFactory> ACommunicatorFactory = nullptr);
  ~TQ3XMeetingConnector() override;

  void Connect(const TQ3XServer& AServer, const std::string& AMeetingId, const std::string& ANickName,
               const std::string& AAltNickName, const std::string& APinCode) override;
  bool Disconnect() override;
  void StopMeeting() override;
  Ptr<IQ3XClientCommunicator> GetClientCommunicator() override { return FClientCommunicator; }
  std::string CurrentMeetingId() override { return FMeetingId; }
  std::string CurrentPinId() override { return FPinCode; }
  void AddListener(const Ptr<IQ3XMeetingConnectorListener>& AListener) override;
  void RemoveListener(const Ptr<IQ3XMeetingConnectorListener>& AListener) override;
  void BroadcastConnected() override;
  void BroadcastDisconnected(TQ3XDisconnectionKind AKind) override;
  void BroadcastConnectionError();

  const Ptr<IQ3XAnimatedSplashScreen>& SplashScreen() const { return FAnimatedSplashScreen; }
  // Where the next attempts' communicators come from (none: a new
  // communicator factory over the application context per attempt).
  void SetCommunicatorFactory(Ptr<IQ3XClientCommunicatorFactory> AFactory) {
    FCommunicatorFactory = std::move(AFactory);
  }
  // Where the "already connected" question is shown (default: the root of
  // the main window's stage).
  void SetDialogParentProvider(TQ3XDialogParentProvider AProvider) { FDialogParent = std::move(AProvider); }
  // Closes the connection and releases the communicator; the program's
  // teardown calls it.
  void Shutdown();

 private:
  class TDialogCallback;

  void Open(const std::string& AMeetingId, const std::string& ANickName, bool AForceConnect);
  void Close();
  void CloseAndHideSplash();
  void ReleaseCommunicator();
  void HideSplash();
  void ShowConnectionError(const TQ3XServer* AServer, std::string AReason, std::string ADetail);
  std::vector<Ptr<IQ3XMeetingConnectorListener>> Listeners();
  void OnAlreadyConnectedAnswer(TModalResult AResult);

  // The communicator's events.
  void CommunicatorConnected();
  void CommunicatorConnectionError();
  void CommunicatorRejected(int32_t ACode);
  void CommunicatorDisconnected(const std::string& AReason);

  std::string FAlternateNickName;
  std::string FMeetingId;
  std::string FPinCode;
  TQ3XServer FServerInfo;
  Ptr<IQ3XClientCommunicator> FClientCommunicator;
  bool FConnected = false;
  // The taken-name retry was used for the current Connect.
  bool FNickNameRetried = false;
  Ptr<IQ3XAnimatedSplashScreen> FAnimatedSplashScreen;
  Ptr<IQ3XFmxSceneDialogManager> FDialogManager;
  Ptr<IQ3XPopsEvaluator> FPopsEvaluator;
  Ptr<IQ3XClientCommunicatorFactory> FCommunicatorFactory;
  TQ3XDialogParentProvider FDialogParent;
  std::vector<Ptr<IQ3XWeakRef>> FListenerList;
};

}  // namespace q3x
