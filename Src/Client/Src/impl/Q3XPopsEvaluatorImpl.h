// The point-of-presence evaluator: asks the management server for the PoP
// list, pings every new PoP in parallel, ends the evaluation on a
// main-thread timer 2500 ms later, keeps the fastest PoP that answered as
// the preferred one and reports the reachable ones with their times. All its
// steps but the waits run on the main thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "Client/Src/Q3XPopsEvaluator.h"
#include "Packages/Network/Core/Q3XProxySettingsRetriever.h"
#include "Packages/Utils/Q3XCadencer.h"
#include "Packages/Utils/Q3XClassName.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XSyncObjs.h"
#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"
#include "WebServices/Async/Q3XAsyncServerService.h"
#include "WebServices/Q3XConnectInfos.h"

namespace q3x {

// The bounds of an update.
struct TQ3XPopsEvaluatorLimits {
  // New pingers started at most per PoP list; the PoPs past them are not
  // pinged and count as unreachable.
  int32_t MaxPingers = 64;
  // How long WaitForUpdatePopsCompletion waits at most for an update to
  // end, in ms.
  uint32_t UpdateWaitMs = 35000;
};

class TQ3XPopsEvaluator final : public TQ3XFinalizableWeakInterfacedObject,
                                public IQ3XCadencerEvent,
                                public IQ3XObservable,
                                public IQ3XPopsEvaluator {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XCadencerEvent, IQ3XObservable, IQ3XPopsEvaluator)
  Q3X_CLASS_NAME(TQ3XPopsEvaluator)

  static constexpr const char* KPingScheme = "https";
  static constexpr const char* KPingPath = "/ping.html";
  static constexpr int32_t KEvaluationTimeoutMs = 2500;

  // Every argument is required (assertions "ci", "ss", "po", "psr"); the
  // server service is set up with AConnectInfos at once.
  TQ3XPopsEvaluator(Ptr<IQ3XConnectInfos> AConnectInfos, Ptr<IQ3XAsyncServerService> AServerService,
                    Ptr<IQ3XAsyncServiceOperationList> APendingOperations,
                    Ptr<IQ3XProxySettingsRetriever> AProxySettingsRetriever,
                    TQ3XPopsEvaluatorLimits ALimits = {});

  std::string GetPreferredPop() override;
  void UpdatePops() override;
  void WaitForUpdatePopsCompletion() override;
  std::string GetReachablePop(const std::string& AMeetingPop) override;

  void RegisterObserver(const Ptr<IQ3XObserver>& AObserver) override;
  void UnregisterObserver(const Ptr<IQ3XObserver>& AObserver) override;

  // The end of an evaluation, on the main thread.
  void CadencerEvent() override;
  // Unlinks the pending answers and releases the callers waiting for an
  // update.
  void Finalize() override;

  // The answers of the server, on the main thread.
  void PopListReceived(const IInterfacePtr& ASubject);
  void OnSetListPingableQSVReturn(const IInterfacePtr& ASubject);
  // Evaluates a PoP list, on the main thread.
  void EvaluatePops(const std::vector<std::string>& AList);

  const TQ3XPopsEvaluatorLimits& Limits() const { return FLimits; }

 private:
  using TTable = TQ3XThreadSafeDictionary<std::string, IInterfacePtr>;

  // Guards FPreferredPop and the reachable table's reference, which worker
  // threads read.
  std::mutex FStateLock;
  std::string FPreferredPop;
  Ptr<IQ3XDictionary<std::string, IInterfacePtr>> FReachablePopList;
  Ptr<IQ3XDictionary<std::string, IInterfacePtr>> FPopPingerList;
  Ptr<IQ3XConnectInfos> FConnectInfos;
  Ptr<IQ3XAsyncServerService> FServerService;
  Ptr<IQ3XAsyncServiceOperationList> FPendingOperations;
  Ptr<IQ3XObserversNotifier> FObserversNotifier;
  Ptr<IQ3XCadencer> FPopsPingerTimeout;
  bool FEvaluationStarted = false;
  Ptr<IQ3XProxySettingsRetriever> FProxySettingsRetriever;
  TEvent FUpdatePopsCompleted{true, false};
  TQ3XPopsEvaluatorLimits FLimits;

  void SetPreferredPop(const std::string& APop);
  void SetReachablePopList(const Ptr<IQ3XDictionary<std::string, IInterfacePtr>>& AList);
  void NotifyObservers();
};

// Registers IQ3XPopsEvaluator's type information.
void RegisterPopsEvaluatorInterfaces();

}  // namespace q3x
