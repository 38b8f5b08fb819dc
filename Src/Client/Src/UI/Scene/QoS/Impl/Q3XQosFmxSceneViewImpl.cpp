/*
 * Draws the network quality panel and turns its slider moves into limits. Measurements come in
 * through HandleQoSResults and HandleCpuResults, pass through the pure functions of qos_gauge,
 * which turn them into angles and texts, and end as sectors that cairo fills. In the other
 * direction a slider's onChange rounds the position and hands a limit to the controller. The
 * controller is held weakly and fetched anew for every call, so each handler must cope with its
 * absence. Bandwidths are counted in units, while sliders and gauge texts show thousands of them.
 */
#include "Client/Src/UI/Scene/QoS/Impl/Q3XQosFmxSceneViewImpl.h"

#include <cairo.h>
#include <glib.h>

#include <algorithm>
#include <cmath>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/impl/Q3XLangUI.h"
#include "UI/Q3XFmxSceneUtil.h"

namespace q3x {

namespace {

// Colours are 0xAARRGGBB, the layout that QosSetSource takes apart.
constexpr ui::AlphaColor kQosGreen = 0xFF87C13C;
constexpr ui::AlphaColor kQosRed = 0xFFD02217;
constexpr ui::AlphaColor kQosRingBackground = 0xFF262C3C;
constexpr ui::AlphaColor kQosCapacityMark = 0xFFF9471E;
// Shares of the outer radius: with a radius of 50 the ring reaches inward to 35 and the capacity
// mark only to 47.5.
constexpr double kQosRingThickness = 0.3;
constexpr double kQosMarkThickness = 0.05;
// The gauges are drawn at 0.7 of their column's width.
constexpr float kQosGaugeScale = 0.7f;
// Height the frame gains when expert mode goes on and loses when it goes off.
constexpr float kQosExpertGrowth = 20;

// Cairo wants each channel from 0 to 1: for 0xFF87C13C the red byte 0x87 is 135, which gives 135 /
// 255 = 0.53, and the alpha byte gives 1.
void QosSetSource(cairo_t* ACr, ui::AlphaColor AColor) {
  cairo_set_source_rgba(ACr, ((AColor >> 16) & 0xFF) / 255.0, ((AColor >> 8) & 0xFF) / 255.0,
                        (AColor & 0xFF) / 255.0, ((AColor >> 24) & 0xFF) / 255.0);
}

// A ring sector around (AX, AY): outer radius AR, inner AR x (1 - thickness).
void QosFillSector(cairo_t* ACr, double AX, double AY, double AR, const TQ3XQosGauge::TSector& AS) {
  // An empty sector is skipped, so a value of 0 or a capacity mark that was never set leaves no
  // trace.
  if (AS.Span == 0 || AR <= 0) return;
  const double a0 = AS.Start * G_PI / 180, a1 = (AS.Start + AS.Span) * G_PI / 180;
  const double inner = AR * (1 - AS.Thickness);
  // Without a fresh path cairo_arc would first draw a line from whatever current point the context
  // still has.
  cairo_new_path(ACr);
  // The outer arc runs from start to end and the inner one back, which closes the sector. A
  // negative span needs the two cairo calls swapped: cairo_arc raises an end angle that lies below
  // its start by full turns, so it would fill the rest of the circle instead.
  if (AS.Span > 0) {
    cairo_arc(ACr, AX, AY, AR, a0, a1);
    cairo_arc_negative(ACr, AX, AY, inner, a1, a0);
  } else {
    cairo_arc_negative(ACr, AX, AY, AR, a0, a1);
    cairo_arc(ACr, AX, AY, inner, a1, a0);
  }
  cairo_close_path(ACr);
  QosSetSource(ACr, AS.Color);
  cairo_fill(ACr);
}

}  // namespace

// ------------------------------------------------------------ the arithmetic

namespace qos_gauge {

long double Thousandths(long double AValue) { return AValue / 1000; }

// The share of the ring for a bandwidth, full from 1000000 up: 250000 becomes 250 thousandths and
// a quarter of kRingSpan. Only the top is capped; a negative value gives a negative span.
long double ValueSpan(long double AValue) {
  return std::min<long double>(Thousandths(AValue), 1000) * kRingSpan / 1000;
}

// The span is measured backwards from the ring's end, where the mark starts: a capacity of 250000
// gives a quarter minus a whole ring, so the mark covers the three quarters above the capacity. At
// full capacity the span would be 0, which QosFillSector skips; the tiny positive span is used in
// its place.
long double CapacitySpan(long double AValue) {
  const long double span = ValueSpan(AValue) - kRingSpan;
  return span == 0 ? 0.001L : span;
}

// The alternative replaces the number from 1000000 up: 999999 is still 999.999 thousandths and is
// formatted, 1000000 is not.
std::string BandwidthText(long double AValue, const std::string& AAlternative) {
  if (Thousandths(AValue) < 1000)
    return Format(GetRSText("RSQoSBandwidth"), static_cast<double>(Thousandths(AValue)));
  return AAlternative;
}

// The lower of the measured maximum and the slider's limit: a maximum of 800000 with the slider at
// 500 gives 500000.
long double Capacity(uint32_t AMax, double ASliderValue) {
  return std::min<long double>(AMax, std::nearbyint(ASliderValue) * 1000.0L);
}

// A NaN or infinite usage counts as 0; the test must come first because neither converts to an
// integer in a defined way.
int32_t CpuPercent(double AUsage) {
  if (!std::isfinite(AUsage)) return 0;
  return static_cast<int32_t>(std::clamp(std::nearbyint(AUsage), 0.0, 100.0));
}

// The right end of the slider stands for 0: 512.4 gives 512000, but 999.6 rounds to 1000, exceeds
// 999999 and gives 0. Clamping to 4.0e6 first keeps the product at 4000000000 or less, within
// uint32_t.
uint32_t SliderBandwidth(double AValue) {
  const double v = std::nearbyint(std::clamp(AValue, 0.0, 4.0e6)) * 1000;
  return v > 999999 ? 0 : static_cast<uint32_t>(v);
}

// The inverse of SliderBandwidth, with 0 at the right end. The integer division drops the part
// below a thousand, so 512900 lands on 512.
double SliderPosition(uint32_t ABw) { return ABw == 0 ? 1000 : ABw / 1000; }

// The scale is reversed: the limit whose enum value is 0 sits at the right end, 4, and the limit
// of value 4 at the left end.
double CpuSliderPosition(Q3XCPUUsageLimit ALimit) { return 4 - static_cast<int>(ALimit); }

// Rounds to the nearest step and undoes the reversal: a position of 1.2 gives 2.8, hence limit 3.
// The clamp keeps the cast within 0 to 4.
Q3XCPUUsageLimit CpuSliderLimit(double AValue) {
  return static_cast<Q3XCPUUsageLimit>(std::clamp(static_cast<int>(std::nearbyint(4 - AValue)), 0, 4));
}

}  // namespace qos_gauge

// ------------------------------------------------------------ TQ3XQosGauge

TQ3XQosGauge::TQ3XQosGauge(ui::Object* AOwner, bool AWithCapacity)
    : ui::DrawnControl(AOwner), FWithCapacity(AWithCapacity) {
  // The gauge starts empty: the background takes the whole ring, the value has no span, and the
  // mark waits at the ring's end, from which its negative spans run back.
  FBackground = {qos_gauge::kStartAngle, qos_gauge::kRingSpan, kQosRingThickness, kQosRingBackground};
  FValue = {qos_gauge::kStartAngle, 0, kQosRingThickness, kQosGreen};
  FCapacity = {qos_gauge::kStartAngle + qos_gauge::kRingSpan, 0, kQosMarkThickness, kQosCapacityMark};
  ValueLabel = NewControl<ui::Label>(AOwner, this, "ValueLabel", ui::Align::Center);
  ValueLabel->setSize({80, 24});
  ValueLabel->setFontSize(14);
  ValueLabel->setFontColor(kQosGreen);
  ValueLabel->setText("-");
}

// Both sectors change together so that they always add up to kRingSpan: a span of 90 moves the
// background's start to 135 + 90 = 225 and shortens it by 90.
void TQ3XQosGauge::SetValueSpan(double ASpan) {
  FValue.Span = ASpan;
  FBackground.Start = qos_gauge::kStartAngle + ASpan;
  FBackground.Span = qos_gauge::kRingSpan - ASpan;
  repaint();
}

void TQ3XQosGauge::SetValueColor(ui::AlphaColor AColor) {
  FValue.Color = AColor;
  repaint();
}

void TQ3XQosGauge::SetCapacitySpan(double ASpan) {
  FCapacity.Span = ASpan;
  repaint();
}

// The capacity mark must stay last in the array: it is painted over the rings, and a count of 2 is
// what leaves it out.
void TQ3XQosGauge::PaintTo(void* ACairo, float AWidth, float AHeight) const {
  const TSector sectors[] = {FBackground, FValue, FCapacity};
  PaintSectors(ACairo, AWidth, AHeight, sectors, FWithCapacity ? 3 : 2);
}

void TQ3XQosGauge::PaintSectors(void* ACairo, float AWidth, float AHeight, const TSector* ASectors,
                                size_t ACount) {
  auto* cr = static_cast<cairo_t*>(ACairo);
  // The smaller side sets the radius, so the ring stays round: 200 x 100 gives radius 50 around
  // (100, 50).
  const double r = std::min(AWidth, AHeight) / 2.0;
  for (size_t i = 0; i < ACount; ++i) QosFillSector(cr, AWidth / 2.0, AHeight / 2.0, r, ASectors[i]);
}

// ------------------------------------------------------------ TQ3XQosSlider

TQ3XQosSlider::TQ3XQosSlider(ui::Object* AOwner) : ui::DrawnControl(AOwner) {
  setHitTest(true);
  setSize({140, 20});
  // A press with the left button jumps to the point and starts the drag; the moves that follow
  // count only while FDragging is set. Disabling the slider in mid-drag stops the changes, though
  // the flag stays set until a button is released.
  onMouseDown = [this](ui::Control*, ui::MouseButton AButton, ui::ShiftState, ui::PointF APoint) {
    if (AButton != ui::MouseButton::Left || !enabled()) return;
    FDragging = true;
    valueFromPoint(APoint.x);
  };
  onMouseMove = [this](ui::Control*, ui::ShiftState, ui::PointF APoint) {
    if (FDragging && enabled()) valueFromPoint(APoint.x);
  };
  onMouseUp = [this](ui::Control*, ui::MouseButton, ui::ShiftState, ui::PointF) { FDragging = false; };
}

// A NaN or infinite value becomes the minimum. An unchanged value returns early, which ends any
// echo when a handler sets the same value again. FValue is stored before onChange because the
// handlers read value().
void TQ3XQosSlider::setValue(double AValue) {
  const double v = std::isfinite(AValue) ? std::clamp(AValue, FMin, FMax) : FMin;
  if (v == FValue) return;
  FValue = v;
  repaint();
  if (onChange) onChange(this);
}

// A maximum below the minimum is raised to it, as std::clamp needs ordered bounds. The current
// value is then clamped anew, which can raise onChange.
void TQ3XQosSlider::setRange(double AMin, double AMax) {
  FMin = AMin;
  FMax = std::max(AMin, AMax);
  setValue(FValue);
}

// Maps a pixel to a value along the track without its insets: at width 140 the track is 124 long,
// so x = 70 gives 62 / 124 = 0.5, which in the range 10 to 1000 is 505. Points beyond the ends
// give the minimum or maximum.
void TQ3XQosSlider::valueFromPoint(float AX) {
  const float span = width() - 2 * kInset;
  if (span <= 0) return;
  const double ratio = std::clamp((AX - kInset) / span, 0.f, 1.f);
  setValue(FMin + ratio * (FMax - FMin));
}

void TQ3XQosSlider::paint(void* ACairo, float AWidth, float AHeight) {
  auto* cr = static_cast<cairo_t*>(ACairo);
  const double span = std::max(0.f, AWidth - 2 * kInset);
  // An empty range puts the thumb at the left end instead of dividing by zero.
  const double ratio = FMax > FMin ? (FValue - FMin) / (FMax - FMin) : 0;
  cairo_rectangle(cr, kInset, AHeight / 2 - 2, span, 4);
  QosSetSource(cr, kQosRingBackground);
  cairo_fill(cr);
  cairo_rectangle(cr, kInset, AHeight / 2 - 2, span * ratio, 4);
  QosSetSource(cr, kQosGreen);
  cairo_fill(cr);
  // The thumb's radius is at most 7, below the inset of 8, so it is not cut off at either end.
  cairo_arc(cr, kInset + span * ratio, AHeight / 2, std::min(7.f, AHeight / 2), 0, 2 * G_PI);
  QosSetSource(cr, 0xFFFFFFFF);
  cairo_fill(cr);
}

// ------------------------------------------------------------ TQ3XQosFmxSceneView

TQ3XQosFmxSceneView::TQ3XQosFmxSceneView(const Ptr<IQ3XCPUManager>& ACPUManager) : TInterfacedFrame(nullptr) {
  Q3X_ASSERT(LangDispatcher() != nullptr, "gld");
  // The controls must exist before the ranges and the status are set. Raising the minimum to 10
  // moves the two bandwidth sliders off 0 and raises onChange, but no controller is set yet, so
  // the handlers return without writing a limit.
  BuildForm();
  for (TColumn* c : {&Download, &Upload}) c->Slider->setRange(10, 1000);
  Cpu.Slider->setRange(0, 4);
  if (ACPUManager) HandleCpuResults(ACPUManager->GetStatus());
}

TQ3XQosFmxSceneView::~TQ3XQosFmxSceneView() {
  // The handlers capture this, and the sliders are owned by the frame, so they are detached before
  // the view's own parts go.
  for (TColumn* c : {&Download, &Upload, &Cpu}) c->Slider->onChange = nullptr;
  FQosController.reset();
}

void TQ3XQosFmxSceneView::BuildForm() {
  using ui::Align;
  setName("TQ3XQosFmxSceneView");
  setSize({482, 250});
  FMXScene = NewControl<ui::Rectangle>(this, this, "FMXScene", Align::Client);
  FMXScene->setFillColor(0x00000000);
  // A stage shows the first control of the scene's rectangle: everything
  // the panel shows lives in that one root.
  Root = NewControl<ui::Layout>(this, FMXScene, "Root", Align::Client);
  TitleLabel = NewControl<ui::Label>(this, Root, "TitleLabel", Align::Top);
  TitleLabel->setStyleName("h3_white_leading_bold");
  TitleLabel->setHeight(26);
  TitleLabel->setMargins({8, 4, 8, 0});
  TitleLabel->setText("Network");
  ExpertModeButton = NewControl<ui::Button>(this, Root, "ExpertModeButton", Align::Bottom);
  ExpertModeButton->setStyleName("expert_mode_buttonstyle");
  ExpertModeButton->setHeight(28);
  ExpertModeButton->setMargins({8, 4, 8, 4});
  ExpertModeButton->setText("Expert mode");
  ExpertModeButton->onClick = [this](ui::Control*) { ExpertModeClick(); };
  ColumnsLayout = NewControl<ui::Layout>(this, Root, "ColumnsLayout", Align::Client);
  BuildColumn(Download, "Download", true);
  BuildColumn(Upload, "Upload", true);
  BuildColumn(Cpu, "CPU", false);
  // The three columns share the width evenly at every resize; the 160 set in BuildColumn is only a
  // starting width.
  ColumnsLayout->onResize = [this](ui::Control*) {
    const float w = ColumnsLayout->width() / 3;
    for (TColumn* c : {&Download, &Upload, &Cpu}) c->Layout->setWidth(w);
  };
  Download.Slider->onChange = [this](ui::Control*) { BandwidthSliderChange(Download, bwDownload); };
  Upload.Slider->onChange = [this](ui::Control*) { BandwidthSliderChange(Upload, bwUpload); };
  Cpu.Slider->onChange = [this](ui::Control*) { CpuSliderChange(); };
}

// Creates one column's controls and fills in AColumn. Slider and limit label start hidden until
// ApplyExpertVisibility shows them.
void TQ3XQosFmxSceneView::BuildColumn(TColumn& AColumn, const std::string& AName, bool AWithCapacity) {
  using ui::Align;
  AColumn.Layout = NewControl<ui::Layout>(this, ColumnsLayout, AName + "Layout", Align::Left);
  AColumn.Layout->setWidth(160);
  AColumn.TitleLabel = NewControl<ui::Label>(this, AColumn.Layout, AName + "TitleLabel", Align::Top);
  AColumn.TitleLabel->setStyleName("InMeetingRadiantTitleLabel");
  AColumn.TitleLabel->setFontSize(14);
  AColumn.TitleLabel->setHeight(22);
  AColumn.TitleLabel->setMargins({8, 0, 0, 0});
  AColumn.StateLabel = NewControl<ui::Label>(this, AColumn.Layout, AName + "StateLabel", Align::Top);
  AColumn.StateLabel->setStyleName("InMeetingRadiantStateLabel");
  AColumn.StateLabel->setFontColor(kQosGreen);
  AColumn.StateLabel->setHeight(20);
  AColumn.StateLabel->setMargins({8, 0, 0, 0});
  AColumn.StateLabel->setText("Optimal");
  AColumn.LimitLabel = NewControl<ui::Label>(this, AColumn.Layout, AName + "LimitLabel", Align::Bottom);
  AColumn.LimitLabel->setHeight(18);
  AColumn.LimitLabel->setMargins({8, 0, 0, 0});
  AColumn.LimitLabel->setVisible(false);
  AColumn.Slider = new TQ3XQosSlider(this);
  AColumn.Slider->setName(AName + "Slider");
  AColumn.Slider->setParent(AColumn.Layout);
  AColumn.Slider->setAlign(Align::Bottom);
  AColumn.Slider->setVisible(false);
  AColumn.Gauge = new TQ3XQosGauge(this, AWithCapacity);
  AColumn.Gauge->setName(AName + "Gauge");
  AColumn.Gauge->setParent(AColumn.Layout);
  AColumn.Gauge->setAlign(Align::Client);
  // The side margins leave 0.7 of the width to the gauge, counted on at most 150: a column of 100
  // gets 15 on each side, one of 160 gets 150 x 0.3 / 2 = 22.5.
  AColumn.Layout->onResize = [g = AColumn.Gauge](ui::Control* ASender) {
    const float side = std::min(ASender->width(), 150.f) * (1 - kQosGaugeScale) / 2;
    g->setMargins({side, 4, side, 4});
  };
}

void TQ3XQosFmxSceneView::SetController(const Ptr<IQ3XQosSceneController>& AController) {
  Q3X_ASSERT(AController != nullptr, "mlc");
  // The controller owns the view, so a strong reference back would keep both alive for good.
  FQosController = WeakRef(AController);
  ApplyExpertVisibility(AController->GetExpertMode());
}

// Null before SetController and once the controller is gone. The returned pointer keeps the
// controller alive for the length of the caller's work.
Ptr<IQ3XQosSceneController> TQ3XQosFmxSceneView::Controller() {
  Ptr<IQ3XQosSceneController> c;
  if (FQosController) WeakRefGetAs(FQosController, c);
  return c;
}

void TQ3XQosFmxSceneView::ShowNetworkColumn(TColumn& AColumn, const char* ATitleKey,
                                            const TQ3XNetworkFlowAnalysis& AFlow, int32_t ACurrent) {
  AColumn.TitleLabel->setText(GetRSText(ATitleKey));
  // A state beyond the known values is shown as bad.
  const auto state = static_cast<uint8_t>(AFlow.State) <= 2 ? AFlow.State : nsBad;
  AColumn.StateLabel->setText(GetRSText(NetworkStateToLangKey(state)));
  const long double capacity = qos_gauge::Capacity(AFlow.Max, AColumn.Slider->value());
  AColumn.Gauge->SetCapacitySpan(static_cast<double>(qos_gauge::CapacitySpan(capacity)));
  AColumn.Gauge->ValueLabel->setText(qos_gauge::BandwidthText(ACurrent, "Max"));
  // A negative reading is drawn by its size, which keeps the value ring running forward and the
  // background no longer than the ring.
  AColumn.Gauge->SetValueSpan(static_cast<double>(std::fabs(qos_gauge::ValueSpan(ACurrent))));
}

// Upload comes first in both pairs of parameters, while the columns are filled download first;
// take care not to swap them.
void TQ3XQosFmxSceneView::HandleQoSResults(const TQ3XNetworkFlowAnalysis& AUpload,
                                           const TQ3XNetworkFlowAnalysis& ADownload, int32_t ACurrentUpload,
                                           int32_t ACurrentDownload) {
  ShowNetworkColumn(Download, "RSQoSDownload", ADownload, ACurrentDownload);
  ShowNetworkColumn(Upload, "RSQoSUpload", AUpload, ACurrentUpload);
}

// Called by the constructor and, through IQ3XCPUAware, for later results. A usage of 25 fills a
// quarter of the ring. Only cpuBad turns it red; every other state reads as optimal.
void TQ3XQosFmxSceneView::HandleCpuResults(const TQ3XCPUStatus& AStatus) {
  const int32_t p = qos_gauge::CpuPercent(AStatus.CPUUsage);
  Cpu.Gauge->ValueLabel->setText(Format("%d %%", p));
  Cpu.TitleLabel->setText(GetRSText("RSCPUUsage"));
  Cpu.Gauge->SetValueSpan(p * qos_gauge::kRingSpan / 100);
  const bool bad = AStatus.CPUState == cpuBad;
  Cpu.Gauge->SetValueColor(bad ? kQosRed : kQosGreen);
  Cpu.StateLabel->setText(GetRSText(bad ? "RSQoSBad" : "RSQoSOptimal"));
}

void TQ3XQosFmxSceneView::SetCPULimit(Q3XCPUUsageLimit ACpuLimit) {
  Cpu.Slider->setValue(qos_gauge::CpuSliderPosition(ACpuLimit));
}

// Every direction other than bwDownload goes to the upload column. If the thumb moves, onChange
// passes the limit back through the controller.
void TQ3XQosFmxSceneView::SetMaxBw(TQ3XBandwidthDirection AType, uint32_t ABw) {
  TColumn& column = AType == bwDownload ? Download : Upload;
  column.Slider->setValue(qos_gauge::SliderPosition(ABw));
}

// The slider moves without steps, so a drag can send the same limit repeatedly: 1.2 and 0.9 both
// give limit 3.
void TQ3XQosFmxSceneView::CpuSliderChange() {
  const Q3XCPUUsageLimit l = qos_gauge::CpuSliderLimit(Cpu.Slider->value());
  const Ptr<IQ3XQosSceneController> c = Controller();
  if (!c) return;
  c->SetCPULimit(l);
  Cpu.LimitLabel->setText(CPUUsageLimitToLangKey(l));
}

void TQ3XQosFmxSceneView::BandwidthSliderChange(TColumn& AColumn, TQ3XBandwidthDirection ADirection) {
  const Ptr<IQ3XQosSceneController> c = Controller();
  if (!c) return;
  // Rounded just as SliderBandwidth does, so that the label and the limit sent agree: at 999.6 the
  // text is the automatic one and the limit is 0.
  const double v = std::nearbyint(AColumn.Slider->value()) * 1000;
  AColumn.LimitLabel->setText(GetRSText("RSLimit") + qos_gauge::BandwidthText(v, GetRSText("RSAuto")));
  c->SetMaxBw(ADirection, qos_gauge::SliderBandwidth(AColumn.Slider->value()));
}

void TQ3XQosFmxSceneView::ApplyExpertVisibility(bool AOn) {
  for (TColumn* c : {&Download, &Upload, &Cpu}) {
    c->Slider->setVisible(AOn);
    c->LimitLabel->setVisible(AOn);
  }
}

void TQ3XQosFmxSceneView::ExpertModeClick() {
  const Ptr<IQ3XQosSceneController> c = Controller();
  if (!c) return;
  c->SetExpertMode(!c->GetExpertMode());
  // The flag is read back after the write, so the controls follow the mode in force and not the
  // one asked for.
  const bool on = c->GetExpertMode();
  ApplyExpertVisibility(on);
  setHeight(height() + (on ? kQosExpertGrowth : -kQosExpertGrowth));
}

}  // namespace q3x
