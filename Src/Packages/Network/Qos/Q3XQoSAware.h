// Components told of every QoS result of a connection, and the list that
// tells them.
#pragma once

#include "Packages/Network/Qos/Q3XNetworkFlow.h"
#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XQoSAware : virtual IInterface {
  Q3X_INTERFACE(IQ3XQoSAware, IInterface, "{5C055908-19CA-44D5-90E5-560484A07F3C}")
  virtual void HandleQoSResults(const TQ3XNetworkFlowAnalysis& AUpload,
                                const TQ3XNetworkFlowAnalysis& ADownload, int32_t ACurrentUpload,
                                int32_t ACurrentDownload) = 0;
};

struct IQ3XQoSAwareList : virtual IInterface {
  Q3X_INTERFACE(IQ3XQoSAwareList, IInterface, "{E7237EEE-09E5-4BE5-A8E7-6063F94F1089}")
  // Appends and holds the listener; one added twice is told twice.
  virtual void Add(const Ptr<IQ3XQoSAware>& AQoSAware) = 0;
  virtual void Remove(const Ptr<IQ3XQoSAware>& AQoSAware) = 0;
  virtual void Clear() = 0;
  // Calls every listener, in list order, on a copy of the list taken first.
  virtual void NotifyAll(const TQ3XNetworkFlowAnalysis& AUpload, const TQ3XNetworkFlowAnalysis& ADownload,
                         int32_t ACurrentUpload, int32_t ACurrentDownload) = 0;
};

}  // namespace q3x
