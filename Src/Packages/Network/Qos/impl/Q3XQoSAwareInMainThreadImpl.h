#pragma once

#include "Packages/Network/Qos/Q3XQoSAwareInMainThread.h"
#include "Packages/Network/Qos/impl/Q3XQoSAwareAutoRegImpl.h"
#include "Packages/Utils/Q3XAsyncCallReceiver.h"

namespace q3x {

class TQ3XQoSAwareInMainThread final : public TQ3XAutoRegQoSAware,
                                       public IQ3XAsyncCallReceiver,
                                       public IQ3XQoSAwareInMainThread {
 public:
  Q3X_IMPLEMENTS(TQ3XAutoRegQoSAware, IQ3XAsyncCallReceiver, IQ3XQoSAwareInMainThread)
  TQ3XQoSAwareInMainThread(const Ptr<IQ3XQoSAware>& AQosAware, const Ptr<IQ3XQoSAwareList>& AQoSAwareList);
  // The list's thread: queues the six figures for the main thread.
  void HandleQoSResults(const TQ3XNetworkFlowAnalysis& AUpload, const TQ3XNetworkFlowAnalysis& ADownload,
                        int32_t ACurrentUpload, int32_t ACurrentDownload) override;
  // Main thread: calls the delegate, unless the adapter was finalized.
  void ReceiveAsyncCall(const TVariantArray& Values) override;
  void Finalize() override { TQ3XAutoRegQoSAware::Finalize(); }

 protected:
  void Unregister() override;

 private:
  Ptr<IQ3XQoSAware> FQoSAware;
};

class TQ3XQoSAwareInMainThreadFactory final : public TInterfacedObject,
                                              public IQ3XQoSAwareInMainThreadFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XQoSAwareInMainThreadFactory)
  Ptr<IQ3XQoSAwareInMainThread> CreateQoSAware(const IInterfacePtr& ADelegate,
                                               const Ptr<IQ3XQoSAwareList>& AQoSAwareList) override;
};

}  // namespace q3x
