// Test kit of the generic filters: a sink that records, in order and with
// the thread they ran on, the descriptions (with their queues) and the
// samples it is given, and a thread pool whose tasks wait until the test
// runs them.
#pragma once

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "MediaGraph/Q3XMediaTestFilters.h"
#include "Packages/Task/Q3XThreadPool.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"

namespace q3x::test {

struct TSinkEvent {
  bool IsSample;
  IInterfacePtr Object;  // the description or the sample
  Ptr<IQ3XMediaSampleQueue> Queue;
  std::thread::id Thread;
};

class TRecordingSink : public TQ3XWeakInterfacedObject, public IQ3XMediaStreamsReceiver {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XMediaStreamsReceiver)
  TRecordingSink() : FInput(Make<TQ3XStreamClient>(0, this)) {}
  ~TRecordingSink() override { As<IQ3XConnectableStreamClient>(FInput)->Disconnect(); }
  bool ChangeMedia(int32_t, const Ptr<IQ3XProperties>& AMediaDescription,
                   const Ptr<IQ3XMediaSampleQueue>& AInitMediaSamples) override {
    std::lock_guard g(FLock);
    FEvents.push_back(
        {false, IInterfacePtr(AMediaDescription), AInitMediaSamples, std::this_thread::get_id()});
    return true;
  }
  void Receive(int32_t, const Ptr<IQ3XMediaSample>& AMediaSample) override {
    std::lock_guard g(FLock);
    FEvents.push_back({true, IInterfacePtr(AMediaSample), nullptr, std::this_thread::get_id()});
  }
  Ptr<IQ3XStreamClient> GetInput(int32_t) override { return FInput; }
  std::vector<TSinkEvent> Events() {
    std::lock_guard g(FLock);
    return FEvents;
  }
  std::vector<Ptr<IQ3XMediaSample>> Samples() {
    std::vector<Ptr<IQ3XMediaSample>> r;
    for (auto& e : Events())
      if (e.IsSample) r.push_back(As<IQ3XMediaSample>(e.Object));
    return r;
  }
  std::vector<Ptr<IQ3XProperties>> Descriptions() {
    std::vector<Ptr<IQ3XProperties>> r;
    for (auto& e : Events())
      if (!e.IsSample) r.push_back(As<IQ3XProperties>(e.Object));
    return r;
  }
  void Clear() {
    std::lock_guard g(FLock);
    FEvents.clear();
  }

 private:
  Ptr<IQ3XStreamClient> FInput;
  std::mutex FLock;
  std::vector<TSinkEvent> FEvents;
};

// Queued tasks run only when the test says so.
class THeldThreadPool : public TInterfacedObject, public IQ3XThreadPool {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XThreadPool)
  void QueueTask(const Ptr<IQ3XThreadPoolTask>& ATask) override { Tasks.push_back(ATask); }
  void RunAll() {
    auto tasks = std::move(Tasks);
    Tasks.clear();
    for (auto& t : tasks) t->Execute();
  }
  std::vector<Ptr<IQ3XThreadPoolTask>> Tasks;
};

inline Ptr<IQ3XProperties> Bag(std::initializer_list<std::pair<const char*, TQ3XVariant>> AValues = {}) {
  auto bag = Make<TQ3XProperties>();
  for (const auto& [name, value] : AValues) bag->SetParam(RawByteString(name), value);
  return Ptr<IQ3XProperties>(bag);
}

inline Ptr<IQ3XMediaSample> SampleAt(int64_t ATime, uint8_t AFlags = 0, int32_t ALength = 4) {
  return TQ3XMediaSampleFactory().CreateMediaSample(ALength, ATime, ATime + 400000, AFlags);
}

inline Ptr<IQ3XMediaSampleQueue> Queue(int AItems = 0) {
  Ptr<IQ3XMediaSampleQueue> q = TQ3XMediaSampleQueueFactory().CreateMediaSampleQueue();
  for (int i = 0; i < AItems; ++i) q->Push(SampleAt(i));
  return q;
}

// Output 0 of AFilter to the sink's input.
inline void ConnectToSink(const IQ3XMediaFilterPtr& AFilter, TRecordingSink& ASink) {
  ASink.GetInput(0);
  As<IQ3XConnectableStreamClient>(ASink.GetInput(0))
      ->ConnectTo(As<IQ3XStreamServer>(As<IQ3XMediaStreamsSource>(AFilter)->GetOuput(0)));
}

}  // namespace q3x::test
