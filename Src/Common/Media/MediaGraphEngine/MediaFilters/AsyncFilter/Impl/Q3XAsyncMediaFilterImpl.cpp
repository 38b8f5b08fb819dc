/*
 * Moves samples from the producer's call to the output through one slot that FLock guards.
 * ChangeMedia and Receive only fill that state, then either queue this object as a pool task or
 * call Execute themselves. Execute empties the slot under FLock and calls the output with that
 * lock released, while FExecLock keeps deliveries one at a time and in order.
 */
#include "Common/Media/MediaGraphEngine/MediaFilters/AsyncFilter/Impl/Q3XAsyncMediaFilterImpl.h"

#include "Common/Media/MediaGraphEngine/MediaFilters/Q3XSingleFilterWiring.h"
#include "Packages/Network/Qos/Q3XCPUManager.h"
#include "Packages/Utils/Q3XAssertions.h"

namespace q3x {

TQ3XAsyncMediaFilter::TQ3XAsyncMediaFilter(double AAsyncAboveCpuUsage, Ptr<IQ3XThreadPool> AThreadPool)
    : TQ3XStreamFilter<TQ3XWeakInterfacedObject>({"id", "id", "id"}),
      FThreadPool(std::move(AThreadPool)),
      FAsyncAboveCpuUsage(AAsyncAboveCpuUsage) {}

void TQ3XAsyncMediaFilter::SetOutput(int32_t AOutputId, const Ptr<IQ3XStreamClient>& AOutput) {
  std::lock_guard g(FLock);
  Q3X_ASSERT(AOutputId != 0 || FOutputs[0] == nullptr, "o");
  TQ3XStreamOutputsOf::SetOutput(AOutputId, AOutput);
}

// The comparison is strict: with a threshold of 50, a usage of 50 stays on the caller's thread and
// 50.5 goes to the pool. A threshold of 0 or less skips the usage reading.
bool TQ3XAsyncMediaFilter::HandOff() const {
  return FAsyncAboveCpuUsage <= 0 || GetCurrentCPUUsage() > FAsyncAboveCpuUsage;
}

bool TQ3XAsyncMediaFilter::ChangeMedia(int32_t AInputID, const Ptr<IQ3XProperties>& AMediaDescription,
                                       const Ptr<IQ3XMediaSampleQueue>& AInitMediaSamples) {
  Q3X_ASSERT(AInputID == 0, "id");
  Q3X_ASSERT(AMediaDescription != nullptr, "md");
  bool handOff;
  {
    std::lock_guard g(FLock);
    FNewDesc = TQ3XMediaDesc::Create(AMediaDescription, AInitMediaSamples);
    handOff = HandOff();
    if (handOff) FThreadPool->QueueTask(Ptr<IQ3XThreadPoolTask>(this));
  }
  // Runs after FLock is released, because Execute takes FExecLock first; calling it under FLock
  // would reverse that order and could deadlock with a worker.
  if (!handOff) Execute();
  return true;
}

void TQ3XAsyncMediaFilter::Receive(int32_t AInputID, const Ptr<IQ3XMediaSample>& AMediaSample) {
  Q3X_ASSERT(AInputID == 0, "id");
  Q3X_ASSERT(AMediaSample != nullptr, "ms");
  bool handOff;
  {
    std::lock_guard g(FLock);
    const bool pending = FSample != nullptr;
    if (pending) ++FNbSampleDropped;
    ++FNbSampleReceived;
    FSample = AMediaSample;
    // FNewDesc is kept as well, so if this sample is replaced before delivery, its successor still
    // carries the description.
    FSampleDesc = FNewDesc;
    handOff = HandOff();
    // A task queued for the replaced sample picks this one up.
    if (handOff && !pending) FThreadPool->QueueTask(Ptr<IQ3XThreadPoolTask>(this));
  }
  if (!handOff) Execute();
}

void TQ3XAsyncMediaFilter::Execute() {
  std::lock_guard exec(FExecLock);
  Ptr<IQ3XStreamClient> output;
  Ptr<IQ3XMediaSample> sample;
  TQ3XMediaDesc desc;
  {
    std::lock_guard g(FLock);
    Q3X_ASSERT(FOutputs[0] != nullptr, "out");
    output = FOutputs[0];
    sample = std::move(FSample);
    FSample = nullptr;
    desc = FSampleDesc;
    FSampleDesc.Clear();
    // A description set after this sample arrived differs from desc and stays for the next sample.
    if (FNewDesc.Eq(desc)) FNewDesc.Clear();
  }
  // A description without its queue of initial samples is not delivered.
  if (desc.Desc && desc.Init) output->ChangeMedia(desc.Desc, desc.Init);
  if (sample) output->Receive(sample);
}

void TQ3XAsyncMediaFilter::GetReceivedSamplesStat(int32_t& ANbSampleReceived, int32_t& ANbSampleDropped) {
  // Reading and resetting under one lock loses no count. Three Receive calls before one Execute
  // give 3 received and 2 dropped.
  std::lock_guard g(FLock);
  ANbSampleReceived = FNbSampleReceived;
  ANbSampleDropped = FNbSampleDropped;
  FNbSampleReceived = 0;
  FNbSampleDropped = 0;
}

IQ3XMediaFilterPtr TQ3XAsyncMediaFilterFactory::CreateFilter(const Ptr<IQ3XProperties>& AFilterProperties) {
  double threshold = 0;
  if (AFilterProperties)
    threshold = PropertyToFloat(AFilterProperties->GetOptionalParam(RawByteString("CpuUsage"), 0));
  auto filter = Make<TQ3XAsyncMediaFilter>(threshold, GetAsyncFilterThreadPool());
  return WireSingleFilter(filter, FStreamServerFactory,
                          [&](const Ptr<IQ3XStreamClient>& AIn) { filter->InitInput(AIn); });
}

}  // namespace q3x
