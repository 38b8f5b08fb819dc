// The bridges from a source implementor to a filter: one output per
// implementor output, each described once when it is set; samples go out
// in the thread that pushes them, or, in pull mode, in the cadencer's
// thread, one call of GenerateSample per output and tick.
#pragma once

#include <vector>

#include "Packages/MediaGraph/Q3XMediaFilterSourceFactory.h"
#include "Packages/Utils/Q3XCadencer.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"

namespace q3x {

class TQ3XMediaFilterSourceBridge : public TQ3XFinalizableWeakInterfacedObject,
                                    public IQ3XMediaFilterSourceImplementorGetter,
                                    public IQ3XMediaFilterSourceImplementorCallback,
                                    public IQ3XMediaStreamsSource {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XMediaFilterSourceImplementorGetter,
                 IQ3XMediaFilterSourceImplementorCallback, IQ3XMediaStreamSource, IQ3XMediaStreamsSource)
  // Both required (assertions "f", "ms"); as many outputs as the
  // implementor has.
  TQ3XMediaFilterSourceBridge(Ptr<IQ3XMediaFilterSourceImplementor> AImplementorFilter,
                              Ptr<IQ3XMediaSampleQueueFactory> AMediaSampleQueueFactory);

  int32_t GetOutputCount() override { return FImplementor->GetOutputCount(); }
  Ptr<IQ3XStreamClient> GetOuput(int32_t AOutputId) override;
  // Keeps the output and announces the implementor's description on it.
  void SetOutput(int32_t AOutputId, const Ptr<IQ3XStreamClient>& AOutput) override;
  void AskSyncPoint(int32_t AOutputId) override;
  void Push(int32_t AOutputId, const Ptr<IQ3XMediaSample>& ASample) override;
  Ptr<IQ3XMediaFilterSourceImplementor> GetImplementor() override { return FImplementor; }

 protected:
  // Assertions "z" below 0 and "l" at or beyond the output count.
  void CheckOutput(int32_t AOutputId) const;

  Ptr<IQ3XMediaSampleQueueFactory> FMediaSampleQueueFactory;
  Ptr<IQ3XMediaFilterSourceImplementor> FImplementor;
  std::vector<Ptr<IQ3XStreamClient>> FOutputs;
};

class TQ3XMediaFilterPullSourceBridge : public TQ3XMediaFilterSourceBridge,
                                        public IQ3XCadencerGetter,
                                        public IQ3XCadencerEvent {
 public:
  Q3X_IMPLEMENTS(TQ3XMediaFilterSourceBridge, IQ3XCadencerGetter, IQ3XCadencerEvent)
  // ACadencer required (assertion "c").
  TQ3XMediaFilterPullSourceBridge(Ptr<IQ3XMediaFilterSourceImplementor> AImplementorFilter,
                                  Ptr<IQ3XMediaSampleQueueFactory> AMediaSampleQueueFactory,
                                  Ptr<IQ3XCadencer> ACadencer);

  Ptr<IQ3XCadencer> GetCadencer() override { return FCadencer; }
  // One sample per output, in output order; a nil one is skipped.
  void CadencerEvent() override;
  // Stops the cadencer.
  void Finalize() override;

 private:
  Ptr<IQ3XCadencer> FCadencer;
};

class TQ3XMediaFilterSourceFactory : public TInterfacedObject, public IQ3XMediaFilterSourceFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMediaFilterSourceFactory)
  // Required (assertion "na").
  explicit TQ3XMediaFilterSourceFactory(Ptr<IQ3XStreamServerFactory> AStreamServerFactory);
  IQ3XMediaFilterPtr CreateSourceFilter(const Ptr<IQ3XMediaFilterSourceImplementor>& AImplementor) override;
  IQ3XMediaFilterPtr CreatePullSourceFilter(const Ptr<IQ3XMediaFilterPullSourceImplementor>& AImplementor,
                                            const Ptr<IQ3XCadencer>& ACadencer) override;

 private:
  void ConnectOutputs(const Ptr<TQ3XMediaFilterSourceBridge>& ABridge);
  Ptr<IQ3XStreamServerFactory> FStreamServerFactory;
};

}  // namespace q3x
