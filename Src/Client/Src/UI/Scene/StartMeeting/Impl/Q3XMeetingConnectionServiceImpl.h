// The object through which the program joins and leaves meetings. From a
// meeting's unique id (with the stored meeting infos) or from a record of a
// meeting's essential infos it fills the local user's meeting context,
// builds the server definition and the connection address and asks the
// meeting connector to connect with the signed-in user's name. The
// connector's notifications become the context's connection state, a state
// line on the output writer (runs without a window) and a notification of
// the observers. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Client/Src/Q3XLocalUserMeetingContext.h"
#include "Client/Src/Q3XMeetingConnectionService.h"
#include "Client/Src/Q3XMeetingListHelper.h"
#include "Client/Src/Q3XPopsEvaluator.h"
#include "Packages/Network/Security/Q3XSecurePasswordStore.h"
#include "Packages/Utils/Q3XWeakRef.h"

namespace q3x {

// The random part of the alternative nickname: 0 to 999.
using TQ3XNickNameSuffixSource = std::function<int32_t()>;

class TQ3XMeetingConnectionService : public TQ3XWeakInterfacedObject, public IQ3XMeetingConnectionService {
 public:
  // Asserts the four ("lumc", "ps", "pe", "meethlp").
  TQ3XMeetingConnectionService(Ptr<IQ3XLocalUserMeetingContext> ALocalUserMeetingContext,
                               Ptr<IQ3XSecurePasswordStore> APasswordStore,
                               Ptr<IQ3XPopsEvaluator> APopsEvaluator,
                               Ptr<IQ3XMeetingListHelper> AMeetingListHelper);
  ~TQ3XMeetingConnectionService() override;
  // Asked for IQ3XPopsEvaluator, the service hands out its evaluator.
  HRESULT QueryInterface(const TGUID& iid, void** obj) noexcept override;

  void RegisterObserver(const Ptr<IQ3XObserver>& AObserver) override;
  void UnregisterObserver(const Ptr<IQ3XObserver>& AObserver) override;
  // Both do nothing here: the asynchronous service gives them their meaning.
  void AsyncConnect(const Ptr<IQ3XMeetingConnectionEssentialInfos>&) override {}
  void AsyncConnect(const std::string&, const std::string&) override {}
  void SetConnectInfos(const Ptr<IQ3XConnectInfos>& AConnectInfos) override;
  Ptr<IQ3XConnectInfos> GetConnectInfos() override { return FConnectInfos; }
  void Connect(const std::string& AUniqueMeetingId, const std::string& APinCode) override;
  void Connect(const Ptr<IQ3XMeetingConnectionEssentialInfos>& AInfos) override;
  bool Disconnect() override;
  void SetUINotificationManager(const Ptr<IQ3XUINotificationManager>& AManager) override;
  void SetMeetingInfos(int64_t AMeetingId, const std::string& AMeetingName,
                       const std::string& AMeetingCreator, const std::vector<std::string>& AOrganizersEmails,
                       const std::string& AServerAddress, const std::string& AServerRelayAddress,
                       bool AIsCall, bool AAudioOnly) override;
  bool GetConnected() override { return FContext->GetConnected(); }
  bool GetConnecting() override { return FContext->GetConnecting(); }
  int64_t GetMeetingId() override { return FContext->GetMeetingId(); }
  std::string GetMeetingName() override { return FContext->GetMeetingName(); }
  std::string GetMeetingCreator() override { return FContext->GetMeetingCreator(); }
  std::string GetUniqueMeetingId() override { return FContext->GetUniqueMeetingId(); }
  bool GetIsOrganizer() override { return FContext->GetIsOrganizer(); }
  bool GetIsCall() override { return FContext->GetIsCall(); }
  bool GetAudioOnly() override { return FContext->GetAudioOnly(); }
  void SetOutputWriter(const Ptr<IQ3XOutputWriter>& AWriter) override { FOutputWriter = AWriter; }
  void SetMeetingConnector(const Ptr<IQ3XMeetingConnector>& AConnector) override;
  Ptr<IQ3XMeetingConnector> GetMeetingConnector() override;
  void Retry() override {}

  // Test seam: where the alternative nickname's number comes from (default:
  // a generator seeded from the clock at each call).
  void SetNickNameSuffixSource(TQ3XNickNameSuffixSource ASource) { FSuffixSource = std::move(ASource); }

 private:
  class TMeetingConnectorListener;
  struct TTarget;

  void ConnectTo(const TTarget& ATarget);
  void SetConnected(bool AValue, bool AError);
  bool IsOrganizerByList();
  void WriteState(const char* AText, bool AError);

  Ptr<IQ3XMeetingConnector> FMeetingConnector;
  Ptr<IQ3XMeetingConnectorListener> FConnectorListener;
  Ptr<IQ3XUINotificationManager> FUINotificationManager;
  Ptr<IQ3XLocalUserMeetingContext> FContext;
  Ptr<IQ3XConnectInfos> FConnectInfos;
  Ptr<IQ3XSecurePasswordStore> FPasswordStore;
  Ptr<IQ3XOutputWriter> FOutputWriter;
  Ptr<IQ3XObserversNotifier> FObservers;
  Ptr<IQ3XPopsEvaluator> FPopsEvaluator;
  Ptr<IQ3XMeetingListHelper> FMeetingListHelper;
  int64_t FMeetingId = 0;
  std::string FMeetingName, FMeetingCreator;
  std::string FServerAddress, FServerRelayAddress;
  std::vector<std::string> FOrganizersEmails;
  bool FIsCall = false, FAudioOnly = false;
  TQ3XNickNameSuffixSource FSuffixSource;
};

}  // namespace q3x
