// The upload diagnosis of a connection: compares, per priority, what the
// client pushed (recorded under each message's sequence number) with what
// the server says it received, and judges the upload's state and the
// throughput it may use.
#pragma once

#include <cstdint>

#include "Packages/Network/Qos/Q3XNetworkFlow.h"
#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XNetworkDiagnosis : virtual IInterface {
  Q3X_INTERFACE(IQ3XNetworkDiagnosis, IInterface, "{6B3E9F14-2C7A-4D85-B1E6-9F0A3C5D7E28}")
  virtual void AddIdealHighPriorityUploadMeasure(int32_t AIdealHighPriorityUploadBandwidth,
                                                 int64_t AHighPrioritySequenceNumber) = 0;
  virtual void AddIdealNormalPriorityUploadMeasure(int32_t AIdealNormalPriorityUploadBandwidth,
                                                   int64_t ANormalPrioritySequenceNumber) = 0;
  virtual void SetLastHighPriorityRemoteDownload(int32_t AHighPriorityRemoteDownload,
                                                 int64_t ARemoteHighPrioritySequenceNumber) = 0;
  virtual void SetLastNormalPriorityRemoteDownload(int32_t AHighNormalRemoteDownload,
                                                   int64_t ANormalHighPrioritySequenceNumber) = 0;
  virtual TNetworkState Diagnose() = 0;
  // Bytes per second; 2147483647 before the first serious congestion.
  virtual uint32_t GetMaxEstimatedAcceptedUpload() = 0;
};

}  // namespace q3x
