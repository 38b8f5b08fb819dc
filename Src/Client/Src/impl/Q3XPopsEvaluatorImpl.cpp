/*
 * Finds out which of the server's PoPs answer and which is fastest, and offers the result as the
 * preferred PoP and a table of reachable ones. UpdatePops asks for the list, EvaluatePops starts a
 * pinger per name and a timer, and the timer's event compares the results, reports them to the
 * server and notifies the observers. These steps run on the main thread, while another thread may
 * wait on FUpdatePopsCompleted until the update ends. FStateLock guards the preferred PoP and the
 * table reference, which can be read from outside the main thread.
 */
#include "Client/Src/impl/Q3XPopsEvaluatorImpl.h"

#include <set>

#include "Client/Src/Q3XPingableQSV.h"
#include "Client/Src/impl/Q3XPopPingerImpl.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XCadencerUI.h"
#include "Packages/Utils/Q3XInvokeRegistry.h"
#include "Packages/Utils/Q3XMethod2Observer.h"
#include "Packages/Utils/Q3XObserversNotifierWeakImpl.h"
#include "Packages/Utils/Q3XSceneModel.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "WebServices/Q3XWebServiceResult.h"

namespace q3x {

namespace {

// Orders PoP names without regard to ASCII case; two names that differ only
// in case are one.
struct TPopNameLess {
  bool operator()(const std::string& A, const std::string& B) const { return CompareTextAscii(A, B) < 0; }
};

std::string JoinPops(const std::vector<std::string>& AList) {
  std::string r;
  for (const std::string& p : AList) r += (r.empty() ? "" : ", ") + p;
  return r;
}

}  // namespace

void RegisterPopsEvaluatorInterfaces() {
  InvokeRegistry().RegisterInterface(InterfaceTypeInfo<IQ3XPopsEvaluator>("Q3XPopsEvaluator"));
}

TQ3XPopsEvaluator::TQ3XPopsEvaluator(Ptr<IQ3XConnectInfos> AConnectInfos,
                                     Ptr<IQ3XAsyncServerService> AServerService,
                                     Ptr<IQ3XAsyncServiceOperationList> APendingOperations,
                                     Ptr<IQ3XProxySettingsRetriever> AProxySettingsRetriever,
                                     TQ3XPopsEvaluatorLimits ALimits)
    : FLimits(ALimits) {
  Q3X_ASSERT(AConnectInfos != nullptr, "ci");
  FConnectInfos = std::move(AConnectInfos);
  Q3X_ASSERT(AServerService != nullptr, "ss");
  FServerService = std::move(AServerService);
  // The service gets its connection data here, before UpdatePops can send a request through it.
  FServerService->SetUp(FConnectInfos);
  Q3X_ASSERT(APendingOperations != nullptr, "po");
  FPendingOperations = std::move(APendingOperations);
  FObserversNotifier = MakeAs<IQ3XObserversNotifier, TQ3XObserversNotifierWeak>();
  FPreferredPop.clear();
  // Starts as an empty table rather than nil, because GetReachablePop uses it unchecked and takes
  // an empty table to mean that nothing is ruled out.
  FReachablePopList = Make<TTable>();
  FPopPingerList = Make<TTable>();
  Q3X_ASSERT(AProxySettingsRetriever != nullptr, "psr");
  FProxySettingsRetriever = std::move(AProxySettingsRetriever);
  FEvaluationStarted = false;
}

std::string TQ3XPopsEvaluator::GetPreferredPop() {
  std::lock_guard guard(FStateLock);
  return FPreferredPop;
}

void TQ3XPopsEvaluator::SetPreferredPop(const std::string& APop) {
  std::lock_guard guard(FStateLock);
  FPreferredPop = APop;
}

// The table is replaced as a whole, not edited in place, so a reader that has already taken the
// reference goes on with a consistent older table.
void TQ3XPopsEvaluator::SetReachablePopList(const Ptr<IQ3XDictionary<std::string, IInterfacePtr>>& AList) {
  std::lock_guard guard(FStateLock);
  FReachablePopList = AList;
}

void TQ3XPopsEvaluator::RegisterObserver(const Ptr<IQ3XObserver>& AObserver) {
  FObserversNotifier->RegisterObserver(AObserver);
}

void TQ3XPopsEvaluator::UnregisterObserver(const Ptr<IQ3XObserver>& AObserver) {
  FObserversNotifier->UnregisterObserver(AObserver);
}

void TQ3XPopsEvaluator::NotifyObservers() {
  FObserversNotifier->NotifyObservers(IInterfacePtr(static_cast<IQ3XPopsEvaluator*>(this)));
}

// Needs a QMDS address in the connection data. Returns at once; the outcome arrives through the
// observers and the completed event.
void TQ3XPopsEvaluator::UpdatePops() {
  Q3X_ASSERT(!FConnectInfos->GetQMDSAddress().empty());
  // Reset before the request starts, so that a wait begun after this call is not ended by the
  // signal of an earlier update, and the signal of this one is not wiped out.
  FUpdatePopsCompleted.ResetEvent();
  // An answer still awaited from an earlier update is dropped.
  FPendingOperations->Unlink();
  FPendingOperations->Start(FServerService->GetServers(),
                            Method2Observer(this, &TQ3XPopsEvaluator::PopListReceived));
}

// Must run off the main thread: the answers and the timer event that set the event are handled
// there, so waiting on it would hold them up. Running out of time is no failure for the caller,
// who goes on with the state known so far.
void TQ3XPopsEvaluator::WaitForUpdatePopsCompletion() {
  Q3X_ASSERT(!IsMainThread(), "TQ3XPopsEvaluator.WaitForUpdatePopsCompletion event is set in main thread!");
  if (FUpdatePopsCompleted.WaitFor(FLimits.UpdateWaitMs) != wrSignaled)
    LogHook()->LogWarning(
        this, "PopsEvaluator: the Pop update did not end within %d ms, going on with the Pops known",
        {static_cast<int>(FLimits.UpdateWaitMs)});
}

// A list goes on to EvaluatePops, a nil array counting as an empty list. On a web service error
// the preferred PoP and the table keep their earlier values, but observers are told and the
// waiting thread is released.
void TQ3XPopsEvaluator::PopListReceived(const IInterfacePtr& ASubject) {
  Q3X_ASSERT(IsMainThread(), "TQ3XPopsEvaluator.PopListReceived");
  if (const Ptr<IQ3XStringDynArray> names = Query<IQ3XStringDynArray>(ASubject)) {
    const TStringDynArray list = names->GetValue();
    EvaluatePops(list ? *list : std::vector<std::string>());
  } else if (const Ptr<IQ3XWebServiceError> error = Query<IQ3XWebServiceError>(ASubject)) {
    LogHook()->LogWarning(this, "PopsEvaluator: webservice error when trying get Pop list from QMDS: %s - %s",
                          {error->GetExceptionClass(), error->GetExceptionMsg(wseNone)});
    NotifyObservers();
    FUpdatePopsCompleted.SetEvent();
  }
}

// None or one name ends the update at once without a ping. Two or more start pingers, and the
// update then ends only after the timer event and the server's reply to the report.
void TQ3XPopsEvaluator::EvaluatePops(const std::vector<std::string>& AList) {
  Q3X_ASSERT(IsMainThread(), "TQ3XPopsEvaluator.EvaluatePops");
  // Sorted ignoring case; of two names alike but for case the first stays.
  std::set<std::string, TPopNameLess> unique;
  for (const std::string& pop : AList) unique.insert(pop);
  // "Paris", "berlin", "PARIS" become "berlin", "Paris". The first PoP below is thus the first in
  // this order, not the first the server sent.
  const std::vector<std::string> pops(unique.begin(), unique.end());
  LogHook()->LogInfo(this, "PopsEvaluator: evaluate Pops: " + JoinPops(pops));

  if (pops.empty()) {
    LogHook()->LogWarning(this, "PopsEvaluator: QMDS sent an empty Pop list");
    // The preferred PoP stays as it was; the empty table makes GetReachablePop return the
    // meeting's own PoP.
    SetReachablePopList(Make<TTable>());
    NotifyObservers();
    FUpdatePopsCompleted.SetEvent();
    return;
  }
  if (pops.size() == 1) {
    SetPreferredPop(pops.front());
    LogHook()->LogInfo(
        this, "PopsEvaluator: QMDS sent only one Pop (" + pops.front() + "), don't evaluate connectivity");
    // With nothing measured the table must be empty: one left from an earlier list would make
    // GetReachablePop turn down PoPs on old results.
    SetReachablePopList(Make<TTable>());
    NotifyObservers();
    FUpdatePopsCompleted.SetEvent();
    return;
  }

  // The first PoP stays preferred when none answers.
  SetPreferredPop(pops.front());
  // A new list during an evaluation gets a timer of its own with the full time. The pingers
  // already started stay in the list and are judged together with the new ones.
  if (FEvaluationStarted && FPopsPingerTimeout) {
    FPopsPingerTimeout->AskToTerminate();
    LogHook()->LogDebug(this, "PopsEvaluator stop evaluation already started");
  }
  FEvaluationStarted = true;
  // Each new entry starts a thread: at most FLimits.MaxPingers of them.
  int32_t started = 0;
  // With MaxPingers at 2 and three new names, the first two in sorted order are pinged and skipped
  // becomes 1. Names that already have a pinger count towards neither number.
  int32_t skipped = 0;
  for (const std::string& pop : pops) {
    if (FPopPingerList->ContainsKey(pop)) continue;
    if (started >= FLimits.MaxPingers) {
      ++skipped;
      continue;
    }
    const std::string url = std::string(KPingScheme) + "://" + pop + KPingPath;
    const Ptr<IQ3XPopPinger> pinger = MakeAs<IQ3XPopPinger, TQ3XPopPinger>(url);
    // The proxy has to be set before PingPop, which starts the thread that uses the downloader
    // these settings are copied into.
    pinger->SetProxySettings(FProxySettingsRetriever->ProxySettingsForURL(url));
    FPopPingerList->Add(pop, IInterfacePtr(pinger));
    pinger->PingPop();
    ++started;
  }
  if (skipped > 0)
    LogHook()->LogWarning(this,
                          "PopsEvaluator: %d Pops past the first %d are not pinged and count as unreachable",
                          {skipped, FLimits.MaxPingers});

  FPopsPingerTimeout = MakeAs<IQ3XCadencer, TQ3XTimerCadencer>();
  // The results are compared when this time is up, not when the last pinger finishes, so quick
  // answers do not shorten the update.
  FPopsPingerTimeout->Start(Ptr<IQ3XCadencerEvent>(this), KEvaluationTimeoutMs);
}

// Ends the evaluation: collects the finished pingers, publishes the table and the fastest PoP,
// sends the report, and then clears the pingers and the timer for the next list.
void TQ3XPopsEvaluator::CadencerEvent() {
  Q3X_ASSERT(IsMainThread(), "TQ3XPopsEvaluator.CadencerEvent");
  // With no pingers there is nothing to compare; the state stays untouched, but a waiting thread
  // must still be released.
  if (FPopPingerList->GetCount() == 0) {
    LogHook()->LogWarning(this, "PopsEvaluator FPopPingerList empty");
    FUpdatePopsCompleted.SetEvent();
    return;
  }
  std::vector<Ptr<IQ3XPopPinger>> pingers;
  for (const auto& [pop, intf] : FPopPingerList->ToArray())
    if (const Ptr<IQ3XPopPinger> pinger = Query<IQ3XPopPinger>(intf)) pingers.push_back(pinger);

  // A pinger not finished by now counts as unreachable, even when its
  // request still runs.
  for (const Ptr<IQ3XPopPinger>& pinger : pingers) {
    if (pinger->GetPingState() == psFinished)
      LogHook()->LogInfo(this, "PopsEvaluator " + pinger->GetPopFQDN() + " = " +
                                   std::to_string(pinger->GetPingTimeMs()) + " ms");
    else
      LogHook()->LogWarning(this, "PopsEvaluator " + pinger->GetPopFQDN() + " not reachable");
  }

  // The same result objects go into the list for the server and into the table, which is keyed by
  // host for the lookup in GetReachablePop.
  const Ptr<IQ3XInterfaceList> reachable = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  const Ptr<TTable> table = Make<TTable>();
  std::string report;
  for (const Ptr<IQ3XPopPinger>& pinger : pingers) {
    if (pinger->GetPingState() != psFinished) continue;
    const std::string host = pinger->GetPopFQDN();
    const int32_t time = pinger->GetPingTimeMs();
    const Ptr<IQ3XPingableQSV> qsv = MakeAs<IQ3XPingableQSV, TQ3XPingableQSV>(host, time);
    reachable->Add(IInterfacePtr(qsv));
    table->AddOrSetValue(host, IInterfacePtr(qsv));
    report += host + "=" + std::to_string(time) + "ms, ";
  }
  SetReachablePopList(table);

  // The strictly fastest; of two alike the one met first.
  int32_t best = 2147483647;
  for (const Ptr<IQ3XPopPinger>& pinger : pingers) {
    if (pinger->GetPingState() != psFinished) continue;
    const int32_t time = pinger->GetPingTimeMs();
    // Times of 40, 25 and 25 ms choose the second pinger, as the third is not below 25. When none
    // has finished, the PoP set by EvaluatePops stays.
    if (time < best) {
      best = time;
      SetPreferredPop(pinger->GetPopFQDN());
    }
  }
  LogHook()->LogInfo(this, "PopsEvaluator PreferredPop: " + GetPreferredPop());
  LogHook()->LogInfo(this, "PopsEvaluator: send reachable QSV list: " + report);

  // The report is sent even when no PoP answered. The completed event is left unset here, so a
  // waiting thread goes on only after the server has replied, whereas observers are notified right
  // away.
  FPendingOperations->Start(FServerService->SetListPingableQSV(reachable),
                            Method2Observer(this, &TQ3XPopsEvaluator::OnSetListPingableQSVReturn));
  NotifyObservers();

  // The pingers still running end on their own.
  FPopPingerList->Clear();
  if (FPopsPingerTimeout) FPopsPingerTimeout->AskToTerminate();
  FEvaluationStarted = false;
}

// Success and error both end the update. A failed report is only logged, since the preferred PoP
// and the table are already in place and stay valid for this client.
void TQ3XPopsEvaluator::OnSetListPingableQSVReturn(const IInterfacePtr& ASubject) {
  Q3X_ASSERT(IsMainThread(), "TQ3XPopsEvaluator.OnSetListPingableQSVReturn");
  FUpdatePopsCompleted.SetEvent();
  if (const Ptr<IQ3XWebServiceError> error = Query<IQ3XWebServiceError>(ASubject))
    LogHook()->LogWarning(this, "PopsEvaluator: webservice error on SetListPingableQSV service: %s - %s",
                          {error->GetExceptionClass(), error->GetExceptionMsg(wseNone)});
}

// Returns the PoP to use for a meeting. With A and B reachable and B preferred, a meeting on A
// keeps A, and one on C is relayed through B.
std::string TQ3XPopsEvaluator::GetReachablePop(const std::string& AMeetingPop) {
  Ptr<IQ3XDictionary<std::string, IInterfacePtr>> reachable;
  {
    // Only the reference is copied under the lock, which is released before GetPreferredPop takes
    // it again.
    std::lock_guard guard(FStateLock);
    reachable = FReachablePopList;
  }
  // An empty table means that no ping was made or none was answered, which says nothing against
  // the meeting's PoP, so it is used as given.
  if (reachable->GetCount() == 0 || reachable->ContainsKey(AMeetingPop)) {
    LogHook()->LogInfo(this, "PopsEvaluator: using meeting's Pop %s", {AMeetingPop});
    return AMeetingPop;
  }
  const std::string preferred = GetPreferredPop();
  LogHook()->LogInfo(this, "PopsEvaluator: meeting's Pop %s not reachable, choose relay Pop %s instead",
                     {AMeetingPop, preferred});
  return preferred;
}

// Pending answers are unlinked first so that none reaches the finalized object; then the timer is
// stopped and the pingers are let go. A pinger still running holds a reference to itself, so
// clearing the list does not free it mid-request.
void TQ3XPopsEvaluator::Finalize() {
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  FPendingOperations->Unlink();
  // No answer comes any more: a caller waiting for the update goes on.
  if (FPopsPingerTimeout) FPopsPingerTimeout->AskToTerminate();
  FPopPingerList->Clear();
  FUpdatePopsCompleted.SetEvent();
}

namespace {
// At start-up, beside the other interfaces of the meeting session.
[[maybe_unused]] const bool KPopsEvaluatorRegistered = (RegisterPopsEvaluatorInterfaces(), true);
}  // namespace

}  // namespace q3x
