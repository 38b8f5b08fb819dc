// A QoS listener adapter that moves every QoS result into the main thread.
// It registers itself in a QoS listener list for its whole life; finalizing
// it takes it out and cuts it from its delegate.
#pragma once

#include "Packages/Network/Qos/Q3XQoSAware.h"
#include "Packages/Utils/Q3XFinalizable.h"

namespace q3x {

struct IQ3XQoSAwareInMainThread : virtual IQ3XFinalizable {
  Q3X_INTERFACE(IQ3XQoSAwareInMainThread, IQ3XFinalizable, "{FE5A6A52-7DFF-4FDB-826A-E5F641EC6757}")
};

struct IQ3XQoSAwareInMainThreadFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XQoSAwareInMainThreadFactory, IInterface, "{D48617B5-3BE7-4907-A0E2-AE376345AE29}")
  // Assertions "l" (no list) and "d" (no delegate); ADelegate must be an
  // IQ3XQoSAware (else the interface-cast error).
  virtual Ptr<IQ3XQoSAwareInMainThread> CreateQoSAware(const IInterfacePtr& ADelegate,
                                                       const Ptr<IQ3XQoSAwareList>& AQoSAwareList) = 0;
};

}  // namespace q3x
