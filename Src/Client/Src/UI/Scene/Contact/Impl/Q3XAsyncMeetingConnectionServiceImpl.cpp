/*
 * Joins by unique id without a PIN wait on a join thread for the PoP update, then go back to the
 * main thread, drop the cached list, ask for a new one and look the meeting up. An id that is not
 * in the list stays in FUniqueMeetingId, and the observer's next list tries it again. Requests
 * with a PIN or with ready infos need no list and are only queued. Queued work holds the service
 * by weak reference, so it does nothing once the service is gone. FMeetingList and
 * FUniqueMeetingId have no lock and belong to the main thread.
 */
#include "Client/Src/UI/Scene/Contact/Impl/Q3XAsyncMeetingConnectionServiceImpl.h"

#include <utility>

#include "Common/Media/Q3XAudioVideoSettings.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XLogging.h"

namespace q3x {

// Hands each list of meetings to attend to the service while it lives; the
// periodic operation holding it keeps the service no longer alive.
class TQ3XAsyncMeetingConnectionService::TListObserver : public TInterfacedObject, public IQ3XObserver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XObserver)
  explicit TListObserver(Ptr<IQ3XWeakRef> AOwner) : FOwner(std::move(AOwner)) {}
  // The strong reference lasts for the call, so the service cannot go away while it handles the
  // list. The cast holds because the constructor makes the weak reference from an object of this
  // class.
  void Update(const IInterfacePtr& ASubject) override {
    Ptr<IQ3XMeetingConnectionService> owner;
    if (WeakRefGetAs(FOwner, owner))
      static_cast<TQ3XAsyncMeetingConnectionService*>(owner.get())->UpdateMeetingList(ASubject);
  }

 private:
  Ptr<IQ3XWeakRef> FOwner;
};

TQ3XAsyncMeetingConnectionService::TQ3XAsyncMeetingConnectionService(
    Ptr<IQ3XMeetingConnectionService> AMeetingConnectionService,
    Ptr<IQ3XMeetingListHelper> AMeetingListHelper, Ptr<IQ3XAsyncServicePeriodicOperation> AMeetingToAttend,
    Ptr<IQ3XClientConfig> AClientConfig)
    : FMeetingConnectionService(std::move(AMeetingConnectionService)),
      FMeetingListHelper(std::move(AMeetingListHelper)),
      FMeetingToAttend(std::move(AMeetingToAttend)),
      FClientConfig(std::move(AClientConfig)) {
  Q3X_ASSERT(FMeetingConnectionService != nullptr, "mcs");
  Q3X_ASSERT(FMeetingListHelper != nullptr, "mlh");
  Q3X_ASSERT(FMeetingToAttend != nullptr, "mta");
  FListObserver = MakeAs<IQ3XObserver, TListObserver>(WeakRef(Ptr<IQ3XMeetingConnectionService>(this)));
  // The list can arrive before the constructor ends. FUniqueMeetingId is still empty then, so
  // UpdateMeetingList stores the list and connects nothing.
  FMeetingToAttend->AddObserver(FListObserver, true);
  // The evaluator is another interface of the wrapped service, so a service without it is refused
  // here.
  FPopsEvaluator = Query<IQ3XPopsEvaluator>(FMeetingConnectionService);
  Q3X_ASSERT(FPopsEvaluator != nullptr, "pe");
  Q3X_ASSERT(FClientConfig != nullptr, "cc");
}

TQ3XAsyncMeetingConnectionService::~TQ3XAsyncMeetingConnectionService() {
  // Unsubscribing comes before the wait for the threads, so no further list is asked for on behalf
  // of a service being destroyed.
  if (FMeetingToAttend && FListObserver) FMeetingToAttend->RemoveObserver(FListObserver);
  // Each join thread waits a bounded time for the PoP update; what it then
  // hands to the main thread finds the service gone.
  for (TQ3XJoinableThread& thread : FJoinThreads) thread.Join();
}

void TQ3XAsyncMeetingConnectionService::AsyncConnect(const Ptr<IQ3XMeetingConnectionEssentialInfos>& AInfos) {
  Ptr<IQ3XWeakRef> self = WeakRef(Ptr<IQ3XMeetingConnectionService>(this));
  auto connect = [self, AInfos] {
    Ptr<IQ3XMeetingConnectionService> owner;
    if (WeakRefGetAs(self, owner)) owner->Connect(AInfos);
  };
  // The stored procedure calls AsyncConnect, not Connect, so a retry is queued like the first
  // attempt and stores itself again for the next one.
  FAsyncConnectProc = [self, AInfos] {
    Ptr<IQ3XMeetingConnectionService> owner;
    if (WeakRefGetAs(self, owner)) owner->AsyncConnect(AInfos);
  };
  ForceQueue(connect);
}

void TQ3XAsyncMeetingConnectionService::AsyncConnect(const std::string& AUniqueMeetingId,
                                                     const std::string& APinCode) {
  Ptr<IQ3XWeakRef> self = WeakRef(Ptr<IQ3XMeetingConnectionService>(this));
  FAsyncConnectProc = [self, AUniqueMeetingId, APinCode] {
    Ptr<IQ3XMeetingConnectionService> owner;
    if (WeakRefGetAs(self, owner)) owner->AsyncConnect(AUniqueMeetingId, APinCode);
  };
  // With a PIN, Connect passes straight to the wrapped service, so neither the PoP wait nor the
  // list is needed.
  if (!APinCode.empty()) {
    ForceQueue([self, AUniqueMeetingId, APinCode] {
      Ptr<IQ3XMeetingConnectionService> owner;
      if (WeakRefGetAs(self, owner)) owner->Connect(AUniqueMeetingId, APinCode);
    });
    return;
  }
  StartBackgroundJoin(AUniqueMeetingId);
}

void TQ3XAsyncMeetingConnectionService::StartBackgroundJoin(const std::string& AMeetingId) {
  // Finished threads are removed first, so repeated joins do not pile them up.
  ReapJoinThreads();
  Ptr<IQ3XWeakRef> self = WeakRef(Ptr<IQ3XMeetingConnectionService>(this));
  // The thread gets its own reference to the evaluator and can wait on it without touching the
  // service.
  Ptr<IQ3XPopsEvaluator> evaluator = FPopsEvaluator;
  FJoinThreads.emplace_back([self, evaluator, AMeetingId] {
    evaluator->WaitForUpdatePopsCompletion();
    // The weak reference is resolved inside the synchronized part, so the thread itself never
    // holds the service and cannot be the one that destroys it.
    Synchronize([self, AMeetingId] {
      Ptr<IQ3XMeetingConnectionService> owner;
      if (!WeakRefGetAs(self, owner)) return;
      auto* service = static_cast<TQ3XAsyncMeetingConnectionService*>(owner.get());
      // A stale list must not decide: the refresh brings the current one.
      service->FMeetingList = nullptr;
      // The refresh may deliver its list only later. Connect then searches a null list, and an id
      // reported as not available waits for UpdateMeetingList.
      service->FMeetingToAttend->Refresh();
      service->Connect(AMeetingId, std::string());
    });
  });
}

void TQ3XAsyncMeetingConnectionService::ReapJoinThreads() {
  std::erase_if(FJoinThreads, [](TQ3XJoinableThread& AThread) {
    // Only ended threads are joined, so the caller does not wait for one still at work.
    if (!AThread.Ended()) return false;
    AThread.Join();
    return true;
  });
}

void TQ3XAsyncMeetingConnectionService::Connect(const std::string& AUniqueMeetingId,
                                                const std::string& APinCode) {
  if (!APinCode.empty()) {
    FMeetingConnectionService->Connect(AUniqueMeetingId, APinCode);
    return;
  }
  // The helper may overwrite this value; left as it is, it makes the id wait for a later list.
  TQ3XMeetingListHelperErrorCase noResult = TQ3XMeetingListHelperErrorCase::ecNoMeetingAvailable;
  if (Ptr<IQ3XMeetingListingInfos> meeting =
          FMeetingListHelper->GetMeetingIfStarted(FMeetingList, AUniqueMeetingId, noResult)) {
    // Either side can ask for audio only: a meeting with false and user settings with true connect
    // with true. The settings are not read when the meeting already demands it.
    bool audioOnly = meeting->GetAudioOnly();
    if (!audioOnly)
      if (Ptr<IQ3XAudioVideoSettings> settings = FClientConfig->GetAudioVideoSettings())
        audioOnly = settings->GetAudioOnly();
    FMeetingConnectionService->SetMeetingInfos(meeting->GetMeetingId(), meeting->GetSubject(),
                                               meeting->GetCreatorEmail(), meeting->GetOrganizersEmails(),
                                               meeting->GetServerAddress(), meeting->GetServerRelayAddress(),
                                               meeting->GetCall(), audioOnly);
    FMeetingConnectionService->Connect(meeting->GetUniqueMeetingId(), std::string());
  }
  // The helper's code, not the returned meeting, decides whether the id goes on waiting, so this
  // runs after a connection was started too.
  switch (noResult) {
    case TQ3XMeetingListHelperErrorCase::ecNone:
      FUniqueMeetingId.clear();
      break;
    case TQ3XMeetingListHelperErrorCase::ecNoMeetingAvailable:
      // A waiting id comes through here again with each list that lacks it; the comparison keeps
      // that to one log line per id.
      if (FUniqueMeetingId != AUniqueMeetingId)
        LogHook()->LogInfo(this, "The meeting %s is not in the list yet: it is joined when it shows up",
                           {AUniqueMeetingId});
      FUniqueMeetingId = AUniqueMeetingId;
      break;
    // A meeting that is listed but not started ends the wait, so a later list does not join it by
    // itself.
    case TQ3XMeetingListHelperErrorCase::ecMeetingAvailableButNotStartedYet:
      FUniqueMeetingId.clear();
      break;
  }
}

void TQ3XAsyncMeetingConnectionService::UpdateMeetingList(const IInterfacePtr& ASubject) {
  Q3X_ASSERT(IsMainThread(), "TQ3XAsyncMeetingConnectionService.UpdateMeetingList");
  // The list is stored before Connect, which searches FMeetingList.
  FMeetingList = Query<IInterfaceList>(ASubject);
  if (!FUniqueMeetingId.empty()) Connect(FUniqueMeetingId, std::string());
}

// Repeats the last AsyncConnect with its arguments. Direct Connect calls are not recorded, and
// before the first AsyncConnect this does nothing.
void TQ3XAsyncMeetingConnectionService::Retry() {
  if (FAsyncConnectProc) {
    // The procedure replaces itself with a copy of its own.
    std::function<void()> proc = FAsyncConnectProc;
    proc();
  }
}

}  // namespace q3x
