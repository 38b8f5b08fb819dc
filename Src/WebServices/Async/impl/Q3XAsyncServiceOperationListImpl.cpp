#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"

#include <memory>
#include <vector>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClock.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XWeakRefImpl.h"
#include "WebServices/Async/impl/Q3XAsyncServiceImpl.h"

namespace q3x {

void TQ3XAsyncStopwatch::Start() {
  if (FRunning) return;
  FStartedAt = ClockNow();
  FRunning = true;
}

void TQ3XAsyncStopwatch::Stop() {
  if (!FRunning) return;
  FElapsed += ClockNow() - FStartedAt;
  FRunning = false;
}

int64_t TQ3XAsyncStopwatch::ElapsedMilliseconds() const {
  const int64_t ticks = FElapsed + (FRunning ? ClockNow() - FStartedAt : 0);
  return ticks / TicksPerMillisecond;
}

std::string AsyncCallLogName(const Ptr<IQ3XAsyncServiceOperation>& AOperation) {
  auto* operation = dynamic_cast<TQ3XAsyncServiceOperation*>(AOperation.get());
  if (!operation) return {};
  const std::string name = operation->CallClassName();
  const size_t cut = name.find('_');
  return cut == std::string::npos ? name : name.substr(cut + 1);
}

std::string AsyncAnswerLogText(const std::string& ACallName, const IInterfacePtr& AAnswer, int64_t ANetworkMs,
                               int64_t ACallbackMs, int64_t ATotalMs) {
  std::string answer =
      AAnswer ? ClassNameOf(dynamic_cast<const TObject*>(AAnswer.get())) : std::string("nil");
  if (Ptr<IQ3XWebServiceError> error; Supports<IQ3XWebServiceError>(AAnswer, error))
    answer += ": \"" + error->GetExceptionMsg(wseNone) + "\"";
  const std::string head = Format("%s(): %s;", ACallName, answer);
  return Format("[ASYNC] %s\nNetwork:  %5d ms\nCallback: %5d ms\nTotal:    %5d ms", head, ANetworkMs,
                ACallbackMs, ATotalMs);
}

TQ3XAsyncServiceOperationList::TQ3XAsyncServiceOperationList()
    : FOps(Ptr<IQ3XWeakRefList>(Make<TQ3XWeakRefList>())) {}

void TQ3XAsyncServiceOperationList::BeforeDestruction() noexcept {
  try {
    Unlink();
  } catch (...) {
  }
  TInterfacedObject::BeforeDestruction();
}

namespace {

// One answer on its way: the observer's call timed and logged.
struct TAsyncAnswerRecord {
  TQ3XAsyncServiceOperationList* List;  // kept alive by the observer
  std::string CallName;
  Ptr<IQ3XObserver> ResultCallback;
  TQ3XAsyncStopwatch Stopwatch;

  void Answer(const IInterfacePtr& AAnswer) {
    Stopwatch.Stop();
    const int64_t network = Stopwatch.ElapsedMilliseconds();
    Stopwatch.Start();
    const auto log = [&] {
      Stopwatch.Stop();
      const int64_t total = Stopwatch.ElapsedMilliseconds();
      const std::string text = AsyncAnswerLogText(CallName, AAnswer, network, total - network, total);
      if (IsWebServiceError(AAnswer))
        LogHook()->LogError(List, text);
      else
        LogHook()->LogDebug(List, text);
    };
    try {
      if (ResultCallback) ResultCallback->Update(AAnswer);
    } catch (...) {
      log();
      throw;
    }
    log();
  }
};

}  // namespace

void TQ3XAsyncServiceOperationList::Start(const Ptr<IQ3XAsyncServiceOperation>& AOperation,
                                          const Ptr<IQ3XObserver>& AResultCallback) {
  auto record = std::make_shared<TAsyncAnswerRecord>();
  record->List = this;
  record->ResultCallback = AResultCallback;
  Q3X_ASSERT(AOperation, "o");
  record->Stopwatch.Start();
  record->CallName = AsyncCallLogName(AOperation);
  const Ptr<IQ3XObserver> observer =
      closure::IQ3XObserver([record](const IInterfacePtr& AAnswer) { record->Answer(AAnswer); },
                            {IInterfacePtr(static_cast<IQ3XAsyncServiceOperationList*>(this))});
  const Ptr<IQ3XAsyncServiceOperation> started = AOperation->Start(observer);
  FOps->Add(IInterfacePtr(started));
}

void TQ3XAsyncServiceOperationList::Unlink() {
  // The operations are held until the list is unlocked: unlinking one may
  // release what keeps another alive, and its entry would go meanwhile.
  std::vector<Ptr<IQ3XAsyncServiceOperation>> live;
  FOps->Lock();
  try {
    for (int32_t i = 0; i < FOps->Count(); ++i)
      if (Ptr<IQ3XAsyncServiceOperation> operation = FOps->GetAs<IQ3XAsyncServiceOperation>(i))
        live.push_back(std::move(operation));
    for (const Ptr<IQ3XAsyncServiceOperation>& operation : live) operation->Unlink();
    FOps->Clear();
  } catch (...) {
    FOps->Unlock();
    throw;
  }
  FOps->Unlock();
}

}  // namespace q3x
