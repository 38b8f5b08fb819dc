#include "Client/Src/UI/Scene/StartMeeting/Impl/Q3XMeetingConnectionServiceImpl.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <utility>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XObserversNotifierWeakImpl.h"

namespace q3x {

namespace {

constexpr int32_t cMeetingServerPort = 443;

int32_t ClockSeededSuffix() {
  std::minstd_rand generator(
      static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  return std::uniform_int_distribution<int32_t>(0, 999)(generator);
}

}  // namespace

// The service's face towards the connector: it forwards the three
// notifications to the service without keeping the service alive.
class TQ3XMeetingConnectionService::TMeetingConnectorListener : public TQ3XWeakInterfacedObject,
                                                                public IQ3XMeetingConnectorListener {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XMeetingConnectorListener)
  explicit TMeetingConnectorListener(TQ3XMeetingConnectionService* AOwner) : FOwner(AOwner) {}
  void Detach() { FOwner = nullptr; }
  void OnMeetingConnected(const Ptr<IQ3XMeetingConnector>&) override {
    if (FOwner) FOwner->SetConnected(true, false);
  }
  void OnMeetingDisconnected(const Ptr<IQ3XMeetingConnector>&, TQ3XDisconnectionKind) override {
    if (FOwner) FOwner->SetConnected(false, false);
  }
  void OnMeetingConnectionError(const Ptr<IQ3XMeetingConnector>&) override {
    if (FOwner) FOwner->SetConnected(false, true);
  }

 private:
  TQ3XMeetingConnectionService* FOwner;
};

// What one connection goes to.
struct TQ3XMeetingConnectionService::TTarget {
  int64_t MeetingId = 0;
  std::string UniqueMeetingId, MeetingName, MeetingCreator;
  // The organizer flag comes from the stored organizers' list when set,
  // else it is IsOrganizer.
  bool OrganizerFromList = false;
  bool IsOrganizer = false;
  std::string ServerAddress, ServerRelayAddress;
  bool IsCall = false, AudioOnly = false;
  std::string PinCode;
};

TQ3XMeetingConnectionService::TQ3XMeetingConnectionService(
    Ptr<IQ3XLocalUserMeetingContext> ALocalUserMeetingContext, Ptr<IQ3XSecurePasswordStore> APasswordStore,
    Ptr<IQ3XPopsEvaluator> APopsEvaluator, Ptr<IQ3XMeetingListHelper> AMeetingListHelper)
    : FContext(std::move(ALocalUserMeetingContext)),
      FPasswordStore(std::move(APasswordStore)),
      FPopsEvaluator(std::move(APopsEvaluator)),
      FMeetingListHelper(std::move(AMeetingListHelper)),
      FSuffixSource(ClockSeededSuffix) {
  Q3X_ASSERT(FContext != nullptr, "lumc");
  Q3X_ASSERT(FPasswordStore != nullptr, "ps");
  Q3X_ASSERT(FPopsEvaluator != nullptr, "pe");
  Q3X_ASSERT(FMeetingListHelper != nullptr, "meethlp");
  FObservers = MakeAs<IQ3XObserversNotifier, TQ3XObserversNotifierWeak>();
  FConnectorListener = MakeAs<IQ3XMeetingConnectorListener, TMeetingConnectorListener>(this);
}

TQ3XMeetingConnectionService::~TQ3XMeetingConnectionService() {
  static_cast<TMeetingConnectorListener*>(FConnectorListener.get())->Detach();
  if (FMeetingConnector) FMeetingConnector->RemoveListener(FConnectorListener);
  FMeetingConnector = nullptr;
  FContext = nullptr;
  FPasswordStore = nullptr;
  FOutputWriter = nullptr;
}

HRESULT TQ3XMeetingConnectionService::QueryInterface(const TGUID& iid, void** obj) noexcept {
  if (iid == IQ3XPopsEvaluator::IID && FPopsEvaluator) return FPopsEvaluator->QueryInterface(iid, obj);
  if (detail::QueryInterfaces<IQ3XMeetingConnectionService>(this, iid, obj)) return S_OK;
  return TQ3XWeakInterfacedObject::QueryInterface(iid, obj);
}

void TQ3XMeetingConnectionService::RegisterObserver(const Ptr<IQ3XObserver>& AObserver) {
  FObservers->RegisterObserver(AObserver);
}

void TQ3XMeetingConnectionService::UnregisterObserver(const Ptr<IQ3XObserver>& AObserver) {
  FObservers->UnregisterObserver(AObserver);
}

void TQ3XMeetingConnectionService::SetConnectInfos(const Ptr<IQ3XConnectInfos>& AConnectInfos) {
  Q3X_ASSERT(AConnectInfos != nullptr, "ci");
  FConnectInfos = AConnectInfos;
}

void TQ3XMeetingConnectionService::SetUINotificationManager(const Ptr<IQ3XUINotificationManager>& AManager) {
  // The shell's teardown hands nil to let the manager go before the
  // service.
  FUINotificationManager = AManager;
}

void TQ3XMeetingConnectionService::SetMeetingInfos(int64_t AMeetingId, const std::string& AMeetingName,
                                                   const std::string& AMeetingCreator,
                                                   const std::vector<std::string>& AOrganizersEmails,
                                                   const std::string& AServerAddress,
                                                   const std::string& AServerRelayAddress, bool AIsCall,
                                                   bool AAudioOnly) {
  FMeetingId = AMeetingId;
  FMeetingName = AMeetingName;
  FMeetingCreator = AMeetingCreator;
  FOrganizersEmails = AOrganizersEmails;
  FServerAddress = AServerAddress;
  FServerRelayAddress = AServerRelayAddress;
  FIsCall = AIsCall;
  FAudioOnly = AAudioOnly;
}

void TQ3XMeetingConnectionService::SetMeetingConnector(const Ptr<IQ3XMeetingConnector>& AConnector) {
  Q3X_ASSERT(AConnector != nullptr, "mc");
  if (FMeetingConnector) FMeetingConnector->RemoveListener(FConnectorListener);
  FMeetingConnector = AConnector;
  FMeetingConnector->AddListener(FConnectorListener);
}

Ptr<IQ3XMeetingConnector> TQ3XMeetingConnectionService::GetMeetingConnector() {
  Q3X_ASSERT(FMeetingConnector != nullptr, "mcg");
  return FMeetingConnector;
}

bool TQ3XMeetingConnectionService::IsOrganizerByList() {
  // The connection compares the addresses letter case and all (the list
  // helper's test ignores the case).
  const std::string email = FConnectInfos ? FConnectInfos->GetEmail() : std::string();
  return std::find(FOrganizersEmails.begin(), FOrganizersEmails.end(), email) != FOrganizersEmails.end();
}

void TQ3XMeetingConnectionService::Connect(const std::string& AUniqueMeetingId, const std::string& APinCode) {
  Q3X_ASSERT(IsMainThread(), "TQ3XMeetingConnectionService.Connect");
  TTarget target;
  target.MeetingId = FMeetingId;
  target.UniqueMeetingId = AUniqueMeetingId;
  target.MeetingName = FMeetingName;
  target.MeetingCreator = FMeetingCreator;
  target.ServerAddress = FServerAddress;
  target.ServerRelayAddress = FServerRelayAddress;
  target.IsCall = FIsCall;
  target.AudioOnly = FAudioOnly;
  target.PinCode = APinCode;
  target.OrganizerFromList = true;
  ConnectTo(target);
}

void TQ3XMeetingConnectionService::Connect(const Ptr<IQ3XMeetingConnectionEssentialInfos>& AInfos) {
  Q3X_ASSERT(IsMainThread(), "TQ3XMeetingConnectionService.Connect");
  Q3X_ASSERT(AInfos != nullptr, "mcei");
  TTarget target;
  target.MeetingId = AInfos->GetMeetingId();
  target.UniqueMeetingId = AInfos->GetMeetingUid();
  target.MeetingName = AInfos->GetMeetingName();
  target.MeetingCreator = AInfos->GetMeetingCreator();
  target.IsOrganizer = AInfos->GetLoggedUserIsOrganizer();
  target.ServerAddress = AInfos->GetServerAddress();
  target.ServerRelayAddress = AInfos->GetServerRelayAddress();
  target.IsCall = AInfos->GetIsCall();
  target.AudioOnly = AInfos->GetAudioOnly();
  target.PinCode = AInfos->GetPinCode();
  ConnectTo(target);
}

void TQ3XMeetingConnectionService::ConnectTo(const TTarget& ATarget) {
  if (FContext->GetConnecting()) return;
  if (FContext->GetConnected()) Disconnect();
  if (!FMeetingConnector) return;
  FContext->SetConnecting(true);
  if (FUINotificationManager) FUINotificationManager->Stop();
  FContext->SetMeetingId(ATarget.MeetingId);
  FContext->SetUniqueMeetingId(ATarget.UniqueMeetingId);
  FContext->SetMeetingName(ATarget.MeetingName);
  FContext->SetMeetingCreator(ATarget.MeetingCreator);
  FContext->SetIsOrganizer(ATarget.OrganizerFromList ? IsOrganizerByList() : ATarget.IsOrganizer);
  FContext->SetIsCall(ATarget.IsCall);
  FContext->SetAudioOnly(ATarget.AudioOnly);

  TQ3XServer server;
  server.SetAddress(ATarget.ServerRelayAddress.empty() ? ATarget.ServerAddress : ATarget.ServerRelayAddress);
  server.SetTCPPort(cMeetingServerPort);
  server.SetUDPPort(cMeetingServerPort);
  if (FConnectInfos) {
    server.SetLogin(FConnectInfos->GetLogin());
    server.SetPassword(FPasswordStore->EncodeBase64(FConnectInfos->GetPassword()));
  }

  FObservers->NotifyObservers(IInterfacePtr(static_cast<IQ3XMeetingConnectionService*>(this)));

  const std::string address = Format("%s@%s", ATarget.UniqueMeetingId, ATarget.ServerAddress);
  const std::string nickName = FConnectInfos ? FConnectInfos->GetFullname() : std::string();
  const std::string altNickName = nickName + " (" + std::to_string(FSuffixSource()) + ")";
  // An observer may have dropped the connector meanwhile.
  if (Ptr<IQ3XMeetingConnector> connector = FMeetingConnector)
    connector->Connect(server, address, nickName, altNickName, ATarget.PinCode);
}

void TQ3XMeetingConnectionService::WriteState(const char* AText, bool AError) {
  if (!FOutputWriter) return;
  if (AError)
    FOutputWriter->WriteError(AText, true);
  else
    FOutputWriter->Write(AText, true);
}

void TQ3XMeetingConnectionService::SetConnected(bool AValue, bool AError) {
  Q3X_ASSERT(IsMainThread(), "TQ3XMeetingConnectionService.SetConnected");
  const Ptr<IQ3XMeetingConnectionService> keep(this);
  FContext->SetConnected(AValue);
  if (AValue) {
    FContext->SetIsOrganizer(IsOrganizerByList());
    WriteState("connected-to-meeting", false);
  } else if (AError) {
    WriteState("meeting-connection-failure", true);
  } else {
    WriteState("not-connected-to-meeting", false);
  }
  if (FUINotificationManager) FUINotificationManager->Start();
  FObservers->NotifyObservers(IInterfacePtr(static_cast<IQ3XMeetingConnectionService*>(this)));
}

bool TQ3XMeetingConnectionService::Disconnect() {
  Q3X_ASSERT(IsMainThread(), "TQ3XMeetingConnectionService.Disconnect");
  if (FContext->GetConnecting()) return false;
  if (!FContext->GetConnected() || !FMeetingConnector) return true;
  const Ptr<IQ3XMeetingConnectionService> keep(this);
  if (!FMeetingConnector->Disconnect()) return false;
  // The connector closes without a disconnected notification: the end is
  // recorded here, or the context would still say connected.
  if (FContext->GetConnected()) SetConnected(false, false);
  return true;
}

}  // namespace q3x
