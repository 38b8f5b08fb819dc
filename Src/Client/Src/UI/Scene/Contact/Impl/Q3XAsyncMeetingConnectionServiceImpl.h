// The meeting connection service the program knows as
// "meetingConnectionService": it wraps the meeting connection service and
// adds joining by unique id from the user's list of meetings to attend
// (waiting for a later refresh of the list when the meeting is not in it
// yet), and AsyncConnect/Retry, which start a connection outside the
// caller's call stack and repeat the last one. Every other operation goes
// to the wrapped service unchanged.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Client/Src/Q3XClientConfig.h"
#include "Client/Src/Q3XMeetingConnectionService.h"
#include "Client/Src/Q3XMeetingListHelper.h"
#include "Client/Src/Q3XPopsEvaluator.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "WebServices/Async/Q3XAsyncService.h"

namespace q3x {

class TQ3XAsyncMeetingConnectionService : public TQ3XWeakInterfacedObject,
                                          public IQ3XMeetingConnectionService {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XMeetingConnectionService)
  // Asserts the service ("mcs"), the helper ("mlh"), the periodic operation
  // ("mta"), the service's PoP evaluator ("pe") and the configuration
  // ("cc"); observes the operation, taking its current list at once.
  TQ3XAsyncMeetingConnectionService(Ptr<IQ3XMeetingConnectionService> AMeetingConnectionService,
                                    Ptr<IQ3XMeetingListHelper> AMeetingListHelper,
                                    Ptr<IQ3XAsyncServicePeriodicOperation> AMeetingToAttend,
                                    Ptr<IQ3XClientConfig> AClientConfig);
  ~TQ3XAsyncMeetingConnectionService() override;

  void RegisterObserver(const Ptr<IQ3XObserver>& AObserver) override {
    FMeetingConnectionService->RegisterObserver(AObserver);
  }
  void UnregisterObserver(const Ptr<IQ3XObserver>& AObserver) override {
    FMeetingConnectionService->UnregisterObserver(AObserver);
  }
  void AsyncConnect(const Ptr<IQ3XMeetingConnectionEssentialInfos>& AInfos) override;
  void AsyncConnect(const std::string& AUniqueMeetingId, const std::string& APinCode) override;
  void SetConnectInfos(const Ptr<IQ3XConnectInfos>& AConnectInfos) override {
    FMeetingConnectionService->SetConnectInfos(AConnectInfos);
  }
  Ptr<IQ3XConnectInfos> GetConnectInfos() override { return FMeetingConnectionService->GetConnectInfos(); }
  void Connect(const std::string& AUniqueMeetingId, const std::string& APinCode) override;
  void Connect(const Ptr<IQ3XMeetingConnectionEssentialInfos>& AInfos) override {
    FMeetingConnectionService->Connect(AInfos);
  }
  bool Disconnect() override { return FMeetingConnectionService->Disconnect(); }
  void SetUINotificationManager(const Ptr<IQ3XUINotificationManager>& AManager) override {
    FMeetingConnectionService->SetUINotificationManager(AManager);
  }
  void SetMeetingInfos(int64_t AMeetingId, const std::string& AMeetingName,
                       const std::string& AMeetingCreator, const std::vector<std::string>& AOrganizersEmails,
                       const std::string& AServerAddress, const std::string& AServerRelayAddress,
                       bool AIsCall, bool AAudioOnly) override {
    FMeetingConnectionService->SetMeetingInfos(AMeetingId, AMeetingName, AMeetingCreator, AOrganizersEmails,
                                               AServerAddress, AServerRelayAddress, AIsCall, AAudioOnly);
  }
  bool GetConnected() override { return FMeetingConnectionService->GetConnected(); }
  bool GetConnecting() override { return FMeetingConnectionService->GetConnecting(); }
  int64_t GetMeetingId() override { return FMeetingConnectionService->GetMeetingId(); }
  std::string GetMeetingName() override { return FMeetingConnectionService->GetMeetingName(); }
  std::string GetMeetingCreator() override { return FMeetingConnectionService->GetMeetingCreator(); }
  std::string GetUniqueMeetingId() override { return FMeetingConnectionService->GetUniqueMeetingId(); }
  bool GetIsOrganizer() override { return FMeetingConnectionService->GetIsOrganizer(); }
  bool GetIsCall() override { return FMeetingConnectionService->GetIsCall(); }
  bool GetAudioOnly() override { return FMeetingConnectionService->GetAudioOnly(); }
  void SetOutputWriter(const Ptr<IQ3XOutputWriter>& AWriter) override {
    FMeetingConnectionService->SetOutputWriter(AWriter);
  }
  void SetMeetingConnector(const Ptr<IQ3XMeetingConnector>& AConnector) override {
    FMeetingConnectionService->SetMeetingConnector(AConnector);
  }
  Ptr<IQ3XMeetingConnector> GetMeetingConnector() override {
    return FMeetingConnectionService->GetMeetingConnector();
  }
  void Retry() override;

  // The wrapped service.
  const Ptr<IQ3XMeetingConnectionService>& Wrapped() const { return FMeetingConnectionService; }
  // The meeting id waiting for the list to hold it; empty when none.
  const std::string& WaitingMeetingId() const { return FUniqueMeetingId; }

 private:
  class TListObserver;

  void UpdateMeetingList(const IInterfacePtr& ASubject);
  void StartBackgroundJoin(const std::string& AMeetingId);
  void ReapJoinThreads();

  Ptr<IQ3XMeetingConnectionService> FMeetingConnectionService;
  Ptr<IQ3XMeetingListHelper> FMeetingListHelper;
  Ptr<IQ3XAsyncServicePeriodicOperation> FMeetingToAttend;
  Ptr<IQ3XObserver> FListObserver;
  Ptr<IInterfaceList> FMeetingList;
  std::string FUniqueMeetingId;
  Ptr<IQ3XClientConfig> FClientConfig;
  Ptr<IQ3XPopsEvaluator> FPopsEvaluator;
  std::function<void()> FAsyncConnectProc;
  std::vector<TQ3XJoinableThread> FJoinThreads;
};

}  // namespace q3x
