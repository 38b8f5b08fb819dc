// What the voice tests share: a recorder of a filter's output, a recorder
// of the activity notices on the bus, the voice description and the
// Goertzel power of one frequency.
#pragma once

#include <chrono>
#include <cmath>
#include <mutex>
#include <utility>
#include <vector>

#include "Packages/MediaGraph/Q3XMediaStreams.h"
#include "Packages/MediaGraph/Q3XStreamServer.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"

namespace q3x::test {

// The filter's output as a test sees it.
class TRecorder : public TQ3XWeakInterfacedObject, public IQ3XMediaStreamsReceiver {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XMediaStreamsReceiver)
  TRecorder() { FInput = Make<TQ3XStreamClient>(0, this); }
  ~TRecorder() override { As<IQ3XConnectableStreamClient>(FInput)->Disconnect(); }
  bool ChangeMedia(int32_t, const Ptr<IQ3XProperties>& D, const Ptr<IQ3XMediaSampleQueue>&) override {
    std::lock_guard g(Lock);
    Formats.push_back(D->GetParam(RawByteString("Format")).ToInteger());
    return true;
  }
  void Receive(int32_t, const Ptr<IQ3XMediaSample>& S) override {
    std::lock_guard g(Lock);
    Samples.push_back(S);
    Arrivals.push_back(std::chrono::steady_clock::now());
  }
  Ptr<IQ3XStreamClient> GetInput(int32_t) override { return FInput; }
  std::vector<Ptr<IQ3XMediaSample>> Taken() {
    std::lock_guard g(Lock);
    return Samples;
  }

  std::mutex Lock;
  std::vector<int32_t> Formats;
  std::vector<Ptr<IQ3XMediaSample>> Samples;
  std::vector<std::chrono::steady_clock::time_point> Arrivals;

 private:
  Ptr<IQ3XStreamClient> FInput;
};

// What "VoiceEngineSender.AudioInfoToShow" carried.
class TNoticeRecorder : public TInterfacedObject, public IQ3XBusReceiver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBusReceiver)
  void BusMessageReceived(const IInterfacePtr& APayLoad, const std::string&) override {
    const Ptr<IQ3XSceneModelList> m = Query<IQ3XSceneModelList>(APayLoad);
    std::lock_guard g(Lock);
    Notices.push_back({Query<IQ3XBoolean>(m->GetSceneModel("VoiceActivity"))->GetValue(),
                       Query<IQ3XInteger>(m->GetSceneModel("AudioLevel"))->GetValue()});
  }
  std::vector<std::pair<bool, int32_t>> Taken() {
    std::lock_guard g(Lock);
    return Notices;
  }
  std::mutex Lock;
  std::vector<std::pair<bool, int32_t>> Notices;
};

inline Ptr<IQ3XProperties> Format10() {
  Ptr<IQ3XProperties> p(Make<TQ3XProperties>());
  p->SetParam(RawByteString("Format"), 10);
  return p;
}

// Goertzel power of AFrequency in 48 kHz samples.
inline double Goertzel(const std::vector<int16_t>& ASamples, double AFrequency) {
  const double w = 2 * M_PI * AFrequency / 48000.0, c = 2 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (int16_t x : ASamples) {
    const double s0 = x + c * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return s1 * s1 + s2 * s2 - c * s1 * s2;
}

}  // namespace q3x::test
