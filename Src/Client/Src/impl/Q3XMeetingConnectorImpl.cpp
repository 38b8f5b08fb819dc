/*
 * Runs one connection attempt at a time and reports its outcome to listeners. Connect stores the
 * request, and Open builds a communicator, wires its four events to the Communicator... handlers
 * and starts it. The handlers then broadcast success or clean up, tell the user and broadcast the
 * failure; a rejection may lead back into Open with the stored request. FConnected marks an
 * established connection, while FClientCommunicator is also set during a pending attempt. Handlers
 * and broadcasts hold a reference to the connector, because a listener may drop the last other
 * one.
 */
#include "Client/Src/impl/Q3XMeetingConnectorImpl.h"

#include <chrono>
#include <thread>
#include <utility>

#include "Client/Src/Q3XNotificationContracts.h"
#include "Client/Src/Q3XUICompositionRoot.h"
#include "Communicator/Q3XClientCommunicator.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XErrors.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XLogging.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "UI/Q3XFmxStageView.h"

namespace q3x {

namespace {

// Rejection codes the connector treats on their own.
constexpr int32_t cRejectNickNameTaken = 1;
// Ends the attempt with the listeners' error notification only; no error text is shown here.
constexpr int32_t cRejectAuthentication = 2;
constexpr int32_t cRejectAuthServerUnreachable = 6;
// Leads to the question whether to connect anyway; a yes opens again with the force flag set.
constexpr int32_t cRejectAlreadyConnected = 8;

// How long a close lets the communicator's last messages go out.
constexpr std::chrono::milliseconds cCloseWait{200};

// Yields null when the main stage view is missing or does not offer IQ3XFmxStageView.
ui::Control* MainStageRoot() {
  Ptr<IQ3XFmxStageView> stage = Query<IQ3XFmxStageView>(IInterfacePtr(MainStageView()));
  return stage ? stage->GetFmxRoot() : nullptr;
}

}  // namespace

// The answer of the "already connected" question reaches the connector while
// it lives; the dialog manager holding the callback keeps it alive no longer.
class TQ3XMeetingConnector::TDialogCallback : public TInterfacedObject, public IQ3XSceneDialogCallback {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneDialogCallback)
  explicit TDialogCallback(Ptr<IQ3XWeakRef> AOwner) : FOwner(std::move(AOwner)) {}
  void OnDialogClose(TModalResult AResult) override {
    Ptr<IQ3XMeetingConnector> owner;
    // The connector may be gone by the time the user answers; the answer is then dropped.
    if (!WeakRefGetAs(FOwner, owner)) return;
    // The cast holds because CommunicatorRejected, which creates this callback, passes a weak
    // reference to a TQ3XMeetingConnector.
    static_cast<TQ3XMeetingConnector*>(owner.get())->OnAlreadyConnectedAnswer(AResult);
  }

 private:
  Ptr<IQ3XWeakRef> FOwner;
};

TQ3XMeetingConnector::TQ3XMeetingConnector(Ptr<IQ3XAnimatedSplashScreen> AAnimatedSplashScreen,
                                           Ptr<IQ3XPopsEvaluator> APopsEvaluator,
                                           Ptr<IQ3XFmxSceneDialogManager> ADialogManager,
                                           Ptr<IQ3XClientCommunicatorFactory> ACommunicatorFactory)
    : FAnimatedSplashScreen(std::move(AAnimatedSplashScreen)),
      FDialogManager(std::move(ADialogManager)),
      FPopsEvaluator(std::move(APopsEvaluator)),
      FCommunicatorFactory(std::move(ACommunicatorFactory)),
      FDialogParent(MainStageRoot) {
  // The communicator factory is not asserted: Open makes a default one when it is null.
  Q3X_ASSERT(FAnimatedSplashScreen != nullptr, "naass");
  Q3X_ASSERT(FPopsEvaluator != nullptr, "pe");
  Q3X_ASSERT(FDialogManager != nullptr, "nadm");
}

TQ3XMeetingConnector::~TQ3XMeetingConnector() {
  Shutdown();
  // The dialog manager is finalizable; the connector is its only owner.
  FinalizeAndNil(FDialogManager);
  FAnimatedSplashScreen = nullptr;
}

// Can be called repeatedly: Close releases the communicator, so a second call, such as the
// destructor's after an explicit one, returns at once. Standard exceptions are logged and not
// passed on, since the destructor must not throw.
void TQ3XMeetingConnector::Shutdown() {
  if (!FClientCommunicator) return;
  try {
    Close();
  } catch (const std::exception& e) {
    LogHook()->LogError(this, "closing the meeting connection failed: %s", {std::string(e.what())});
  }
}

void TQ3XMeetingConnector::Connect(const TQ3XServer& AServer, const std::string& AMeetingId,
                                   const std::string& ANickName, const std::string& AAltNickName,
                                   const std::string& APinCode) {
  // The request is kept because later steps need it after this call returns: the nickname retry,
  // the forced connect and the server line of the error text.
  FAlternateNickName = AAltNickName;
  FMeetingId = AMeetingId;
  FPinCode = APinCode;
  FServerInfo = TQ3XServer();
  FServerInfo.Assign(AServer);
  FServerInfo.SetOnlySSO(AServer.OnlySSO());
  // Gives each Connect its own single retry; Open leaves the flag alone, so the retry cannot
  // trigger another one.
  FNickNameRetried = false;
  Open(AMeetingId, ANickName, false);
}

// Acts only on an established connection; with none it reports true at once.
bool TQ3XMeetingConnector::Disconnect() {
  if (FConnected) {
    LogHook()->LogDebug(this, "Disconnect");
    Close();
  }
  return !FConnected;
}

void TQ3XMeetingConnector::StopMeeting() {
  LogHook()->LogDebug(this, "Q3XMeetingConnector.StopMeeting");
  // A meeting that has already ended (the connector idle) has nothing left
  // to stop: the meeting window's own leave, made as it closes after the
  // connection dropped, must not replace the disconnection notice and its
  // retry by the home scene.
  if (!FConnected && !FClientCommunicator) return;
  // Only notifies the listeners; the connection itself is closed by Disconnect or Shutdown.
  BroadcastDisconnected(TQ3XDisconnectionKind::StopMeeting);
}

void TQ3XMeetingConnector::AddListener(const Ptr<IQ3XMeetingConnectorListener>& AListener) {
  Q3X_ASSERT(AListener != nullptr, "l");
  // Removing first keeps a listener from being called twice per event; adding it again moves it to
  // the end of the order.
  RemoveListener(AListener);
  FListenerList.push_back(WeakRef(AListener));
}

void TQ3XMeetingConnector::RemoveListener(const Ptr<IQ3XMeetingConnectorListener>& AListener) {
  // Also prunes entries whose listener no longer exists, so the weak list does not grow with dead
  // references.
  std::erase_if(FListenerList, [&](const Ptr<IQ3XWeakRef>& ARef) {
    Ptr<IQ3XMeetingConnectorListener> l;
    return !WeakRefGetAs(ARef, l) || SameObject(l, AListener);
  });
}

// Returns a snapshot of strong references in registration order. Listeners may therefore add or
// remove entries during a broadcast without disturbing the loop; one removed midway still gets the
// current event.
std::vector<Ptr<IQ3XMeetingConnectorListener>> TQ3XMeetingConnector::Listeners() {
  std::vector<Ptr<IQ3XMeetingConnectorListener>> result;
  for (const Ptr<IQ3XWeakRef>& ref : FListenerList) {
    Ptr<IQ3XMeetingConnectorListener> l;
    if (WeakRefGetAs(ref, l)) result.push_back(l);
  }
  return result;
}

void TQ3XMeetingConnector::BroadcastConnected() {
  const Ptr<IQ3XMeetingConnector> self(this);
  for (const Ptr<IQ3XMeetingConnectorListener>& l : Listeners()) l->OnMeetingConnected(self);
}

void TQ3XMeetingConnector::BroadcastDisconnected(TQ3XDisconnectionKind AKind) {
  const Ptr<IQ3XMeetingConnector> self(this);
  for (const Ptr<IQ3XMeetingConnectorListener>& l : Listeners()) l->OnMeetingDisconnected(self, AKind);
}

void TQ3XMeetingConnector::BroadcastConnectionError() {
  const Ptr<IQ3XMeetingConnector> self(this);
  for (const Ptr<IQ3XMeetingConnectorListener>& l : Listeners()) l->OnMeetingConnectionError(self);
}

void TQ3XMeetingConnector::Open(const std::string& AMeetingId, const std::string& ANickName,
                                bool AForceConnect) {
  // A connection still open is closed, not left running behind the new one.
  if (FConnected) Close();
  // Also drops a communicator whose attempt is still pending, which FConnected alone does not
  // show.
  ReleaseCommunicator();
  Ptr<IQ3XClientCommunicatorFactory> factory = FCommunicatorFactory;
  // The default factory stays local and is not stored, so the next attempt makes a new one unless
  // SetCommunicatorFactory has supplied one.
  if (!factory) factory = MakeAs<IQ3XClientCommunicatorFactory, TQ3XClientCommunicatorFactory>(FAppCtx);
  Ptr<IQ3XClientCommunicator> communicator = factory->CreateCommunicator();
  Q3X_ASSERT(communicator != nullptr, "cc");
  // The events of a released communicator no longer arrive (its attempt is
  // torn down), so the handlers may refer to the connector directly.
  communicator->SetOnDisconnected([this](const std::string& AReason) { CommunicatorDisconnected(AReason); });
  communicator->SetOnConnectionError([this](TObject*) { CommunicatorConnectionError(); });
  communicator->SetOnConnected([this](TObject*) { CommunicatorConnected(); });
  communicator->SetOnConnectRejected([this](int32_t ACode) { CommunicatorRejected(ACode); });
  // Stored, with the handlers already set, before Connect starts: an event raised during that call
  // then finds the communicator in place.
  FClientCommunicator = communicator;
  const Ptr<IQ3XMeetingConnector> keep(this);
  try {
    // The attempt gets its own server object, while FServerInfo stays with the connector for a
    // retry and for the error text.
    TQ3XServer server;
    server.Assign(FServerInfo);
    server.SetOnlySSO(FServerInfo.OnlySSO());
    communicator->Connect(ANickName, server, AMeetingId, AForceConnect);
  } catch (const std::exception& e) {
    // A Connect that throws ends like a reported connection error: release, message to the user,
    // then the listeners' notification.
    CloseAndHideSplash();
    ShowConnectionError(&FServerInfo, e.what(), ExceptionClassName(e));
    BroadcastConnectionError();
  }
}

void TQ3XMeetingConnector::Close() {
  if (FConnected) {
    // Cleared first and the handler detached before Disconnect, so a deliberate close is not
    // reported to the listeners as a lost connection.
    FConnected = false;
    if (FClientCommunicator) {
      FClientCommunicator->SetOnDisconnected(nullptr);
      FClientCommunicator->Disconnect();
    }
  }
  // Waits before the release, because finalizing the communicator ends its chance to send. The
  // calling thread blocks meanwhile, also when only a failed attempt is being cleaned up.
  std::this_thread::sleep_for(cCloseWait);
  ReleaseCommunicator();
}

void TQ3XMeetingConnector::CloseAndHideSplash() {
  Close();
  HideSplash();
}

void TQ3XMeetingConnector::ReleaseCommunicator() {
  // The member is emptied before the communicator is finalized, so code reached from the
  // finalizing already sees no current communicator.
  Ptr<IQ3XClientCommunicator> communicator = std::move(FClientCommunicator);
  FClientCommunicator = nullptr;
  FinalizeIntf(communicator);
}

void TQ3XMeetingConnector::HideSplash() {
  if (FAnimatedSplashScreen) FAnimatedSplashScreen->Hide();
}

// Builds the toast text. With a server, the reason "timeout" and the detail "no answer", it reads:
// the RSError text, ": timeout (no answer)", a blank line and the line with address and port. A
// null AServer starts with the RS_ERR_CON_FAILED text and leaves out the address line.
void TQ3XMeetingConnector::ShowConnectionError(const TQ3XServer* AServer, std::string AReason,
                                               std::string ADetail) {
  std::string text = AServer ? GetRSText("RSError") + ": " : GetRSText("RS_ERR_CON_FAILED");
  // The detail takes the reason's place when there is none, and is cleared so that it does not
  // appear again in parentheses.
  if (AReason.empty()) {
    AReason = std::move(ADetail);
    ADetail.clear();
  }
  text += AReason;
  if (!ADetail.empty()) text += " (" + ADetail + ")";
  if (AServer)
    text += "\n\n" + Format(GetRSText("RSCantConnectToServer"), AServer->Address(), AServer->TCPPort());
  try {
    GetVisualNotification()->Show(text, "", TQ3XVisualNotificationType::vntError, true, nullptr, nullptr);
  } catch (...) {
    // The splash screen must go even if the message cannot be shown, or it would stay over the
    // application.
    HideSplash();
    throw;
  }
  HideSplash();
}

void TQ3XMeetingConnector::CommunicatorConnected() {
  LogHook()->LogDebug(this, "Connected");
  // Set before the broadcast, so a listener that calls Disconnect from its notification really
  // closes the connection.
  FConnected = true;
  LogHook()->LogDebug(this, "ConnectionComplete");
  const Ptr<IQ3XMeetingConnector> keep(this);
  try {
    BroadcastConnected();
  } catch (...) {
    HideSplash();
    throw;
  }
  // Hidden only after the listeners have run, so the splash covers their work on the connected
  // event.
  HideSplash();
}

void TQ3XMeetingConnector::CommunicatorConnectionError() {
  const Ptr<IQ3XMeetingConnector> keep(this);
  FPopsEvaluator->UpdatePops();
  std::string detail, reason;
  bool withServer = true;
  // The error must be read here, before CloseAndHideSplash releases the communicator that holds
  // it.
  if (Ptr<IQ3XClientCommunicatorError> error = Query<IQ3XClientCommunicatorError>(FClientCommunicator)) {
    detail = error->TakeConnectionErrorMsg();
    if (error->GetConnectionError() == TQ3XConnectionError::ceTimeout) reason = GetRSText("RSTimeout");
    // A certificate error is shown without the line that says the server at this address cannot be
    // reached.
    if (error->GetConnectionError() == TQ3XConnectionError::ceCertificate) withServer = false;
  }
  CloseAndHideSplash();
  ShowConnectionError(withServer ? &FServerInfo : nullptr, reason, detail);
  BroadcastConnectionError();
}

void TQ3XMeetingConnector::CommunicatorRejected(int32_t ACode) {
  const Ptr<IQ3XMeetingConnector> keep(this);
  LogHook()->LogDebug(this, "Connection rejected %d", {ACode});
  // The rejected communicator is released before any branch runs, so a retry starts from an idle
  // connector.
  CloseAndHideSplash();
  // With the retry already used, a second code 1 falls through to the general error text below.
  if (ACode == cRejectNickNameTaken && !FNickNameRetried) {
    // Once per Connect: the alternative name may be taken too.
    FNickNameRetried = true;
    Open(FMeetingId, FAlternateNickName, false);
    return;
  }
  if (ACode == cRejectAlreadyConnected) {
    try {
      // The parent is asked for at each question, since the window to centre on may have changed
      // or be missing.
      if (FDialogParent) FDialogManager->SetParent(FDialogParent());
      FDialogManager->ShowDialog(GetRSText("RS_ALREADY_CONNECTED_TO_A_MEETING"), sdMessageConfirmation,
                                 {sdButtonYes, sdButtonNo},
                                 Make<TDialogCallback>(WeakRef(Ptr<IQ3XMeetingConnector>(this))));
    } catch (...) {
      // Without a window to ask in, the attempt still ends as failed.
      BroadcastConnectionError();
      throw;
    }
    // The attempt counts as failed whatever the user answers; a yes starts a new one through the
    // callback.
    BroadcastConnectionError();
    return;
  }
  if (ACode == cRejectAuthentication) {
    BroadcastConnectionError();
    return;
  }
  std::string reason = ConnectionErrorText(ACode);
  // This code has no text of its own: its key is shown.
  if (reason.empty() && ACode == cRejectAuthServerUnreachable) reason = "RS_ERR_CON_AUTH_SERV_UNREACH";
  // Errors that IsUserConnectionError attributes to the user are shown without the server's
  // address, as the server was reachable.
  ShowConnectionError(IsUserConnectionError(ACode) ? nullptr : &FServerInfo, reason, std::string());
  BroadcastConnectionError();
}

void TQ3XMeetingConnector::OnAlreadyConnectedAnswer(TModalResult AResult) {
  if (AResult != mrYes) return;
  // Goes to Open and not Connect, so the stored server, meeting and pin stay, and a retry already
  // used remains used.
  Open(FMeetingId, FAlternateNickName, true);
}

void TQ3XMeetingConnector::CommunicatorDisconnected(const std::string& AReason) {
  const Ptr<IQ3XMeetingConnector> keep(this);
  LogHook()->LogDebug(this, "Disconnected");
  // Without an established connection there is nothing to close here: the listeners hear of an
  // unwanted disconnection and no notice is shown.
  if (!FConnected) {
    BroadcastDisconnected(TQ3XDisconnectionKind::UnWantedDisconnection);
    return;
  }
  // Cleared before the broadcast: a listener that calls Disconnect gets true back without starting
  // a second close.
  FConnected = false;
  if (AReason == cDisconnectionUnwanted) {
    FPopsEvaluator->UpdatePops();
    BroadcastDisconnected(TQ3XDisconnectionKind::UnWantedDisconnection);
  } else {
    GetVisualNotification()->Show(GetRSText("RSCommunicationEnd"), "",
                                  TQ3XVisualNotificationType::vntInformation, true, nullptr, nullptr);
    BroadcastDisconnected(TQ3XDisconnectionKind::NormalDisconnection);
  }
  // FConnected is already false, so this only waits and releases the communicator, without another
  // Disconnect to the server.
  Close();
}

}  // namespace q3x
