// One repaint of the network quality panel's three gauges (download and
// upload with their capacity marks, the processor without), their spans
// worked out from one QoS result as the panel does, beside three bare cairo
// arcs stroked on the same image surface. Both draw into a 3 x 150 by 150
// ARGB image surface, so the figures compare the ring sectors' cost with
// the least a gauge could cost.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <glib.h>

#include <cmath>
#include <cstdint>

#include "Client/Src/UI/Scene/QoS/Impl/Q3XQosFmxSceneViewImpl.h"

namespace {

using TSector = q3x::TQ3XQosGauge::TSector;
constexpr int kQosBenchSide = 150;

// The three sectors of a bandwidth gauge for a current value and capacity,
// as the view sets them.
void QosBenchBandwidthSectors(int32_t ACurrent, long double ACapacity, TSector (&AOut)[3]) {
  const double span = static_cast<double>(std::fabs(q3x::qos_gauge::ValueSpan(ACurrent)));
  AOut[0] = {q3x::qos_gauge::kStartAngle + span, q3x::qos_gauge::kRingSpan - span, 0.3, 0xFF262C3C};
  AOut[1] = {q3x::qos_gauge::kStartAngle, span, 0.3, 0xFF87C13C};
  AOut[2] = {405, static_cast<double>(q3x::qos_gauge::CapacitySpan(ACapacity)), 0.05, 0xFFF9471E};
}

void BM_QosGaugesRepaint(benchmark::State& AState) {
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3 * kQosBenchSide, kQosBenchSide);
  cairo_t* cr = cairo_create(surface);
  int32_t current = 0;
  for (auto _ : AState) {
    current = (current + 7919) % 1200000;
    TSector download[3], upload[3], cpu[3];
    QosBenchBandwidthSectors(current, q3x::qos_gauge::Capacity(900000, 500), download);
    QosBenchBandwidthSectors(current / 2, q3x::qos_gauge::Capacity(200000, 1000), upload);
    QosBenchBandwidthSectors(0, 0, cpu);
    const double cpuSpan = q3x::qos_gauge::CpuPercent(current % 101) * q3x::qos_gauge::kRingSpan / 100;
    cpu[0] = {q3x::qos_gauge::kStartAngle + cpuSpan, q3x::qos_gauge::kRingSpan - cpuSpan, 0.3, 0xFF262C3C};
    cpu[1] = {q3x::qos_gauge::kStartAngle, cpuSpan, 0.3, 0xFF87C13C};
    cairo_save(cr);
    q3x::TQ3XQosGauge::PaintSectors(cr, kQosBenchSide, kQosBenchSide, download, 3);
    cairo_translate(cr, kQosBenchSide, 0);
    q3x::TQ3XQosGauge::PaintSectors(cr, kQosBenchSide, kQosBenchSide, upload, 3);
    cairo_translate(cr, kQosBenchSide, 0);
    q3x::TQ3XQosGauge::PaintSectors(cr, kQosBenchSide, kQosBenchSide, cpu, 2);
    cairo_restore(cr);
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_QosGaugesRepaint);

// The obvious alternative: one stroked arc per gauge.
void BM_QosBareArcs(benchmark::State& AState) {
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3 * kQosBenchSide, kQosBenchSide);
  cairo_t* cr = cairo_create(surface);
  int32_t current = 0;
  for (auto _ : AState) {
    current = (current + 7919) % 1200000;
    const double span = static_cast<double>(q3x::qos_gauge::ValueSpan(current));
    cairo_set_line_width(cr, kQosBenchSide * 0.15);
    cairo_set_source_rgb(cr, 0.53, 0.76, 0.24);
    for (int i = 0; i < 3; ++i) {
      cairo_new_path(cr);
      cairo_arc(cr, kQosBenchSide * (i + 0.5), kQosBenchSide / 2.0, kQosBenchSide * 0.425, 135 * G_PI / 180,
                (135 + span) * G_PI / 180);
      cairo_stroke(cr);
    }
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_QosBareArcs);

}  // namespace

BENCHMARK_MAIN();
