// The network quality panel's view: a title, three columns (download,
// upload, processor) each with a title, a state word, a ring gauge and, in
// expert mode, a limit slider with its label, and the expert button.
#pragma once

#include <cstddef>
#include <string>

#include "Client/Src/UI/Scene/QoS/Q3XQosScene.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/Utils/Q3XClassName.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XInterfacedFrame.h"

namespace q3x {

// One gauge: the background ring, the value ring and, for the bandwidths,
// the capacity mark on top, as ring sectors (start angle and span in
// degrees, clockwise; thickness as a share of the radius).
class TQ3XQosGauge : public ui::DrawnControl {
 public:
  struct TSector {
    double Start = 0, Span = 0, Thickness = 0;
    ui::AlphaColor Color = 0;
  };
  explicit TQ3XQosGauge(ui::Object* AOwner = nullptr, bool AWithCapacity = false);
  // The value ring of ASpan degrees from 135 and the background after it.
  void SetValueSpan(double ASpan);
  void SetValueColor(ui::AlphaColor AColor);
  void SetCapacitySpan(double ASpan);
  const TSector& Background() const { return FBackground; }
  const TSector& Value() const { return FValue; }
  const TSector& CapacityMark() const { return FCapacity; }
  bool WithCapacity() const { return FWithCapacity; }
  // Paints the gauge on a cairo_t* of AWidth x AHeight pixels (the
  // control's paint, and the benchmark's image surface).
  void PaintTo(void* ACairo, float AWidth, float AHeight) const;
  // Fills the sectors in order, as ring sectors centred in AWidth x AHeight.
  static void PaintSectors(void* ACairo, float AWidth, float AHeight, const TSector* ASectors, size_t ACount);
  ui::Label* ValueLabel;

 protected:
  void paint(void* ACairo, float AWidth, float AHeight) override { PaintTo(ACairo, AWidth, AHeight); }

 private:
  TSector FBackground, FValue, FCapacity;
  bool FWithCapacity;
};

// A horizontal slider: the thumb follows a press and a drag; a value set by
// program raises onChange like a drag does.
class TQ3XQosSlider : public ui::DrawnControl {
 public:
  explicit TQ3XQosSlider(ui::Object* AOwner = nullptr);
  double value() const { return FValue; }
  // Clamped to the range; onChange when it changed.
  void setValue(double AValue);
  double minimum() const { return FMin; }
  double maximum() const { return FMax; }
  void setRange(double AMin, double AMax);
  // The inset of the track at both ends, in pixels.
  static constexpr float kInset = 8;
  ui::NotifyHandler onChange;

 protected:
  void paint(void* ACairo, float AWidth, float AHeight) override;

 private:
  void valueFromPoint(float AX);
  double FValue = 0, FMin = 0, FMax = 100;
  bool FDragging = false;
};

class TQ3XQosFmxSceneView : public TInterfacedFrame,
                            public IQ3XQosSceneView,
                            public IQ3XCPUAware,
                            public IQ3XFmxSceneView {
 public:
  Q3X_IMPLEMENTS(TInterfacedFrame, IQ3XQosSceneView, IQ3XSceneView, IQ3XCPUAware, IQ3XFmxSceneView)
  Q3X_CLASS_NAME(TQ3XQosFmxSceneView)
  // Asserts the translation dispatcher ("gld"); shows the CPU manager's
  // current status.
  explicit TQ3XQosFmxSceneView(const Ptr<IQ3XCPUManager>& ACPUManager);
  ~TQ3XQosFmxSceneView() override;

  // Kept weakly (assertion "mlc"); the sliders show as the expert flag says.
  void SetController(const Ptr<IQ3XQosSceneController>& AController);
  ui::Rectangle* GetFmxScene() override { return FMXScene; }

  void HandleQoSResults(const TQ3XNetworkFlowAnalysis& AUpload, const TQ3XNetworkFlowAnalysis& ADownload,
                        int32_t ACurrentUpload, int32_t ACurrentDownload) override;
  void SetCPULimit(Q3XCPUUsageLimit ACpuLimit) override;
  void SetMaxBw(TQ3XBandwidthDirection AType, uint32_t ABw) override;
  void HandleCpuResults(const TQ3XCPUStatus& AStatus) override;

  // The expert button's click.
  void ExpertModeClick();

  struct TColumn {
    ui::Layout* Layout = nullptr;
    ui::Label* TitleLabel = nullptr;
    ui::Label* StateLabel = nullptr;
    TQ3XQosGauge* Gauge = nullptr;
    TQ3XQosSlider* Slider = nullptr;
    ui::Label* LimitLabel = nullptr;
  };

  ui::Rectangle* FMXScene;
  ui::Layout* Root;
  ui::Label* TitleLabel;
  ui::Layout* ColumnsLayout;
  TColumn Download, Upload, Cpu;
  ui::Button* ExpertModeButton;

 private:
  void BuildForm();
  void BuildColumn(TColumn& AColumn, const std::string& AName, bool AWithCapacity);
  void ShowNetworkColumn(TColumn& AColumn, const char* ATitleKey, const TQ3XNetworkFlowAnalysis& AFlow,
                         int32_t ACurrent);
  void BandwidthSliderChange(TColumn& AColumn, TQ3XBandwidthDirection ADirection);
  void CpuSliderChange();
  void ApplyExpertVisibility(bool AOn);
  Ptr<IQ3XQosSceneController> Controller();

  Ptr<IQ3XWeakRef> FQosController;
};

}  // namespace q3x
