#include "Packages/Network/Qos/impl/Q3XQoSAwareInMainThreadImpl.h"

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XAsyncCallManager.h"

namespace q3x {

TQ3XQoSAwareInMainThread::TQ3XQoSAwareInMainThread(const Ptr<IQ3XQoSAware>& AQosAware,
                                                   const Ptr<IQ3XQoSAwareList>& AQoSAwareList)
    : TQ3XAutoRegQoSAware(AQoSAwareList) {
  Q3X_ASSERT(AQosAware, "d");
  FQoSAware = AQosAware;
}

void TQ3XQoSAwareInMainThread::HandleQoSResults(const TQ3XNetworkFlowAnalysis& AUpload,
                                                const TQ3XNetworkFlowAnalysis& ADownload,
                                                int32_t ACurrentUpload, int32_t ACurrentDownload) {
  GetAsyncCallSender()->SendAsyncCall(
      Ptr<IQ3XAsyncCallReceiver>(this),
      {static_cast<int32_t>(AUpload.Max), static_cast<int32_t>(AUpload.State),
       static_cast<int32_t>(ADownload.Max), static_cast<int32_t>(ADownload.State), ACurrentUpload,
       ACurrentDownload});
}

void TQ3XQoSAwareInMainThread::ReceiveAsyncCall(const TVariantArray& Values) {
  Q3X_ASSERT(Values.size() == 6);
  const auto up = TQ3XNetworkFlowAnalysis::Create(static_cast<uint32_t>(Values[0].ToInteger()),
                                                  static_cast<TNetworkState>(Values[1].ToInteger()));
  const auto down = TQ3XNetworkFlowAnalysis::Create(static_cast<uint32_t>(Values[2].ToInteger()),
                                                    static_cast<TNetworkState>(Values[3].ToInteger()));
  std::lock_guard g(FLock);
  if (FQoSAware) FQoSAware->HandleQoSResults(up, down, Values[4].ToInteger(), Values[5].ToInteger());
}

void TQ3XQoSAwareInMainThread::Unregister() {
  {
    Ptr<IQ3XQoSAware> dropped;
    std::lock_guard g(FLock);
    dropped = std::move(FQoSAware);
    FQoSAware.reset();
  }
  TQ3XAutoRegQoSAware::Unregister();
}

Ptr<IQ3XQoSAwareInMainThread> TQ3XQoSAwareInMainThreadFactory::CreateQoSAware(
    const IInterfacePtr& ADelegate, const Ptr<IQ3XQoSAwareList>& AQoSAwareList) {
  Q3X_ASSERT(AQoSAwareList, "l");
  Q3X_ASSERT(ADelegate, "d");
  return Ptr<IQ3XQoSAwareInMainThread>(
      Make<TQ3XQoSAwareInMainThread>(As<IQ3XQoSAware>(ADelegate), AQoSAwareList));
}

}  // namespace q3x
