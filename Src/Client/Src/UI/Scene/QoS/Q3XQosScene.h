// The network quality panel "QoSScene": three round gauges (download,
// upload, processor load) with their state words, and in expert mode three
// sliders that cap what the media senders may use. The view and controller
// contracts, and the arithmetic of the gauges and sliders. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "Packages/Network/Qos/Q3XBandwidthManager.h"
#include "Packages/Network/Qos/Q3XCPUManager.h"
#include "Packages/Network/Qos/Q3XCPUUsageManager.h"
#include "Packages/Network/Qos/Q3XQoSAware.h"
#include "UI/Q3XSceneController.h"

namespace q3x {

inline constexpr const char* kQosSceneName = "QoSScene";

struct IQ3XQosSceneView : virtual IQ3XSceneView {
  Q3X_INTERFACE(IQ3XQosSceneView, IQ3XSceneView, "{0E6B7A52-3C1D-4F8E-A927-5B4D8C1E6F30}")
  virtual void HandleQoSResults(const TQ3XNetworkFlowAnalysis& AUpload,
                                const TQ3XNetworkFlowAnalysis& ADownload, int32_t ACurrentUpload,
                                int32_t ACurrentDownload) = 0;
  // Puts the CPU slider on the level (the slider runs 4 - level).
  virtual void SetCPULimit(Q3XCPUUsageLimit ACpuLimit) = 0;
  // Puts the slider of the direction on the cap (0: no limit, the top).
  virtual void SetMaxBw(TQ3XBandwidthDirection AType, uint32_t ABw) = 0;
};

struct IQ3XQosSceneController : virtual IQ3XSceneController {
  Q3X_INTERFACE(IQ3XQosSceneController, IQ3XSceneController, "{7F1C2D3E-8A4B-4C5D-9E6F-0A1B2C3D4E5F}")
  // The process-wide expert flag (the video debug switch).
  virtual void SetExpertMode(bool AValue) = 0;
  virtual bool GetExpertMode() = 0;
  virtual void SetCPULimit(Q3XCPUUsageLimit ALimit) = 0;
  virtual void SetMaxBw(TQ3XBandwidthDirection AType, uint32_t ABw) = 0;
};

namespace qos_gauge {

// The ring starts at 135 degrees (measured clockwise from three o'clock)
// and spans 270 degrees; 1000 KB/s fills it.
inline constexpr double kStartAngle = 135;
inline constexpr double kRingSpan = 270;

// x / 1000.
long double Thousandths(long double AValue);
// min(x / 1000, 1000) x 270 / 1000 degrees.
long double ValueSpan(long double AValue);
// ValueSpan(x) - 270, negative: it reaches back from the end of the ring;
// exactly 0 becomes 0.001 so that something is drawn.
long double CapacitySpan(long double AValue);
// "%.0n KB/s" (translated "RSQoSBandwidth") of x / 1000 below 1000, else
// AAlternative.
std::string BandwidthText(long double AValue, const std::string& AAlternative);
// The capacity mark's bandwidth: min(estimate, slider x 1000).
long double Capacity(uint32_t AMax, double ASliderValue);
// The percentage shown for a processor load: rounded, within 0 ... 100.
int32_t CpuPercent(double AUsage);
// What a bandwidth slider at AValue asks of the bandwidth manager:
// Round(value) x 1000, and 0 (no limit) above 999999.
uint32_t SliderBandwidth(double AValue);
// The bandwidth slider's position for a cap: bw div 1000, 1000 for 0.
double SliderPosition(uint32_t ABw);
// The CPU slider's position for a level (4 - level), and back.
double CpuSliderPosition(Q3XCPUUsageLimit ALimit);
Q3XCPUUsageLimit CpuSliderLimit(double AValue);

}  // namespace qos_gauge

}  // namespace q3x
