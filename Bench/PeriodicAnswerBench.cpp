// The main-thread time of delivering one periodic answer to its observers:
// the client's periodic operation, fed the answer as the main thread gets it
// from the pool, with 1, 5 and 10 observers. Each observer gets its own
// clone of the answer (what the client does, so that no observer sees
// another one change the list; the clones of a list share its items),
// beside one object shared by all. Answers: a conversation's last 200
// messages and a contact list of 1000 contacts. The operation, its helper
// and its cadencer never run: only the delivery is timed.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Packages/Utils/impl/Q3XObserverListImpl.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"
#include "WebServices/Async/impl/Q3XAsyncServicePeriodicOperationImpl.h"
#include "WebServices/impl/Q3XConversationInfosImpl.h"
#include "WebServices/impl/Q3XUserInfosImpl.h"

namespace q3x {
namespace {

class TIdleHelper final : public TInterfacedObject, public IQ3XAsyncWebServiceManagerHelper {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncWebServiceManagerHelper)
  void SetUp(const std::string&, const TQ3XSecureString&, const std::string&) override {}
  void SetUp(const Ptr<IQ3XBaseConnectInfos>&) override {}
  void ExecuteWS(const Ptr<IQ3XAsyncWSCall>&, const Ptr<IQ3XObserver>&) override {}
};

class TIdleOperation final : public TInterfacedObject, public IQ3XAsyncServiceOperation {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncServiceOperation)
  Ptr<IQ3XAsyncServiceOperation> Start(const Ptr<IQ3XObserver>&) override { return this; }
  void Unlink() override {}
};

class TIdleCadencer final : public TInterfacedObject, public IQ3XMulticastCadencer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMulticastCadencer)
  void AddListener(const Ptr<IQ3XCadencerEvent>&) override {}
  void RemoveListener(const Ptr<IQ3XCadencerEvent>&) override {}
};

// What the main thread gets: the helper's copy of the call's result. The
// copy of a list whose items are cloned is a plain list of those clones.
IInterfacePtr AsDelivered(const Ptr<IQ3XInterfaceList>& AResult) {
  return As<IQ3XCloneable>(AResult)->Clone();
}

IInterfacePtr LastMessages() {
  Ptr<IQ3XInterfaceList> list = MakeAs<IQ3XInterfaceList, TQ3XCloneItemsList>();
  for (int i = 0; i < 200; ++i)
    list->Add(Ptr<IQ3XCloneable>(Make<TQ3XConversationMessageInfosImpl>(
        42, 1000 + i,
        "Message " + std::to_string(i) + ": see you at the weekly review, the agenda is attached.",
        TDateTime(46000.5 + i / 1440.0), i % 3 == 0, "member" + std::to_string(i % 7) + "@example.org",
        "Member " + std::to_string(i % 7), "Alice, Bob, Carol", "Weekly review")));
  return AsDelivered(list);
}

IInterfacePtr Contacts() {
  Ptr<IQ3XInterfaceList> list = MakeAs<IQ3XInterfaceList, TQ3XCloneItemsList>();
  for (uint32_t i = 0; i < 1000; ++i) {
    const std::string n = std::to_string(i);
    const IQ3XUserBaseInfosPtr base(Make<TQ3XUserBaseInfos>(EQ3XUserType::REGISTERED,
                                                            "contact" + n + "@example.org", "First" + n,
                                                            "Last" + n, "en", "Europe/Paris"));
    list->Add(
        Ptr<IQ3XContactInfos>(Make<TQ3XContactInfos>(base, i + 1, UserOnlineStatusType::ONLINE, nullptr,
                                                     ContactInfosSource::SUBSCRIPTION, true, false, false)));
  }
  return AsDelivered(list);
}

// Args: the observer count, then 1 for a clone per observer or 0 for one
// object shared by all.
void PeriodicAnswer(benchmark::State& AState, const IInterfacePtr& AAnswer) {
  const int observers = static_cast<int>(AState.range(0));
  const bool cloned = AState.range(1) != 0;
  const Ptr<TQ3XAsyncServicePeriodicOperation> periodic = Make<TQ3XAsyncServicePeriodicOperation>(
      MakeAs<IQ3XAsyncServiceOperation, TIdleOperation>(),
      MakeAs<IQ3XAsyncWebServiceManagerHelper, TIdleHelper>(), MakeAs<IQ3XMulticastCadencer, TIdleCadencer>(),
      MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(),
      MakeAs<IQ3XObserverList, TQ3XObserverList>(cloned));
  int64_t delivered = 0;
  std::vector<Ptr<IQ3XObserver>> kept;
  for (int i = 0; i < observers; ++i) {
    kept.push_back(closure::IQ3XObserver([&delivered](const IInterfacePtr& AObservable) {
      benchmark::DoNotOptimize(AObservable.get());
      ++delivered;
    }));
    periodic->AddObserver(kept.back(), false);
  }
  const Ptr<IQ3XObserver> asObserver(periodic);
  for (auto _ : AState) asObserver->Update(AAnswer);
  if (delivered != AState.iterations() * observers) AState.SkipWithError("an observer was not told");
  AState.SetItemsProcessed(delivered);
  periodic->Finalize();
}

void BM_PeriodicAnswer_200Messages(benchmark::State& AState) {
  static const IInterfacePtr answer = LastMessages();
  PeriodicAnswer(AState, answer);
}

void BM_PeriodicAnswer_1000Contacts(benchmark::State& AState) {
  static const IInterfacePtr answer = Contacts();
  PeriodicAnswer(AState, answer);
}

void PeriodicAnswerArgs(benchmark::internal::Benchmark* ABench) {
  ABench->ArgNames({"observers", "cloned"});
  for (int cloned : {1, 0})
    for (int observers : {1, 5, 10}) ABench->Args({observers, cloned});
}

BENCHMARK(BM_PeriodicAnswer_200Messages)->Apply(PeriodicAnswerArgs);
BENCHMARK(BM_PeriodicAnswer_1000Contacts)->Apply(PeriodicAnswerArgs);

}  // namespace
}  // namespace q3x
