#include "Common/Media/MediaGraphEngine/MediaFilters/AnimatedLogo/Q3XAnimatedLogoMediaFilterImpl.h"

#include <cairo.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "Packages/MediaGraph/Q3XColorFormat.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XChronometer.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/impl/Q3XCadencerImpl.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"

namespace q3x {

namespace {
constexpr int32_t KLogoRGB32 = static_cast<int32_t>(TQ3XColorFormat::RGB32);
// Frame sides beyond this are refused by the surface (cairo's own limit).
constexpr int32_t KLogoMaxSide = 32767;
}  // namespace

TQ3XAnimatedLogoMediaFilterSource::TQ3XAnimatedLogoMediaFilterSource(
    const Ptr<IQ3XProperties>& AFilterProperties, Ptr<IQ3XMediaSampleTimeStamper> ATimeStamper)
    : FTimeStamper(std::move(ATimeStamper)) {
  Q3X_ASSERT(FTimeStamper != nullptr, "ts");
  Q3X_ASSERT(AFilterProperties != nullptr, "md");
  FFormat = AFilterProperties->GetParam(RawByteString("Format")).ToInteger();
  if (!AFilterProperties->ContainsParam(RawByteString("FileName"))) return;
  FFileName = AFilterProperties->GetParam(RawByteString("FileName")).ToString();
  FSourceBitmap = cairo_image_surface_create_from_png(FFileName.c_str());
  if (cairo_surface_status(FSourceBitmap) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(FSourceBitmap);
    FSourceBitmap = nullptr;
    throw EFOpenError("Cannot open file \"" + FFileName + "\"");
  }
  Update(AFilterProperties);
}

TQ3XAnimatedLogoMediaFilterSource::~TQ3XAnimatedLogoMediaFilterSource() {
  if (FBitmap) cairo_surface_destroy(FBitmap);
  if (FSourceBitmap) cairo_surface_destroy(FSourceBitmap);
}

void TQ3XAnimatedLogoMediaFilterSource::ResizeSurface() {
  if (FBitmap) cairo_surface_destroy(FBitmap);
  FBitmap = nullptr;
  if (FWidth < 1 || FHeight < 1 || FWidth > KLogoMaxSide || FHeight > KLogoMaxSide) return;
  FBitmap = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, FWidth, FHeight);
}

void TQ3XAnimatedLogoMediaFilterSource::Update(const Ptr<IQ3XProperties>& AFilterProperties) {
  std::lock_guard g(FLock);
  FWidth = AFilterProperties->GetParam(RawByteString("Width")).ToInteger();
  FHeight = AFilterProperties->GetParam(RawByteString("Height")).ToInteger();
  if (FFormat == KLogoRGB32) ResizeSurface();
}

Ptr<IQ3XProperties> TQ3XAnimatedLogoMediaFilterSource::GetMediaDescription(int32_t,
                                                                           const Ptr<IQ3XMediaSampleQueue>&) {
  std::lock_guard g(FLock);
  auto bag = Make<TQ3XProperties>();
  bag->SetParam(RawByteString("Format"), FFormat);
  bag->SetParam(RawByteString("Width"), FWidth);
  bag->SetParam(RawByteString("Height"), FHeight);
  return Ptr<IQ3XProperties>(bag);
}

Ptr<IQ3XMediaSample> TQ3XAnimatedLogoMediaFilterSource::GenerateSample(int32_t AOutputId) {
  Q3X_ASSERT(AOutputId == 0, "Assertion failure");
  std::lock_guard g(FLock);
  const int64_t bytes = int64_t(FWidth) * FHeight * 4;
  if (bytes < 1 || bytes > INT32_MAX) return nullptr;
  auto sample = MakeAs<IQ3XMediaSample, TQ3XMediaSampleObj>(static_cast<int32_t>(bytes), 0, 0,
                                                            MediaSampleFlags(true, false, false));
  FTimeStamper->TimeStamp(sample);
  FAngle += 2;
  if (FAngle > 360) FAngle = 0;
  std::memset(sample->Buffer(), 0, size_t(bytes));
  if (!FBitmap || !FSourceBitmap) return sample;

  const int w = cairo_image_surface_get_width(FBitmap);
  const int h = cairo_image_surface_get_height(FBitmap);
  cairo_t* cr = cairo_create(FBitmap);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, 0, 0, 0, 0);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  // About the centre, counter-clockwise on a screen whose y points down; a
  // whole turn is drawn as no turn.
  cairo_translate(cr, w / 2.0, h / 2.0);
  cairo_rotate(cr, -double(FAngle % 360) * std::numbers::pi / 180.0);
  cairo_translate(cr, -w / 2.0, -h / 2.0);
  const int sw = cairo_image_surface_get_width(FSourceBitmap);
  const int sh = cairo_image_surface_get_height(FSourceBitmap);
  if (sw > 0 && sh > 0) {
    cairo_scale(cr, double(w) / sw, double(h) / sh);
    cairo_set_source_surface(cr, FSourceBitmap, 0, 0);
    cairo_paint(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(FBitmap);
  const uint8_t* data = cairo_image_surface_get_data(FBitmap);
  const int stride = cairo_image_surface_get_stride(FBitmap);
  const int rows = std::min(h, FHeight);
  const size_t rowBytes = size_t(std::min(w, FWidth)) * 4;
  for (int y = 0; y < rows; ++y)
    std::memcpy(sample->Buffer() + size_t(y) * FWidth * 4, data + size_t(y) * stride, rowBytes);
  return sample;
}

TQ3XAnimatedLogoMediaFilterFactory::TQ3XAnimatedLogoMediaFilterFactory(
    Ptr<IQ3XMediaFilterSourceFactory> AMediaFilterSourceFactory)
    : FMediaFilterSourceFactory(std::move(AMediaFilterSourceFactory)) {
  Q3X_ASSERT(FMediaFilterSourceFactory != nullptr, "f");
}

IQ3XMediaFilterPtr TQ3XAnimatedLogoMediaFilterFactory::CreateFilter(
    const Ptr<IQ3XProperties>& AFilterProperties) {
  auto stamper = MakeAs<IQ3XMediaSampleTimeStamper, TQ3XMediaSampleTimeStamper>(
      MakeAs<IQ3XChronometer, TQ3XChronometer>(), 16);
  auto source = MakeAs<IQ3XMediaFilterPullSourceImplementor, TQ3XAnimatedLogoMediaFilterSource>(
      AFilterProperties, stamper);
  return FMediaFilterSourceFactory->CreatePullSourceFilter(source, MakeAs<IQ3XCadencer, TQ3XCadencer>());
}

}  // namespace q3x
