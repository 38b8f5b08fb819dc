// "MfAnimatedLogo": a pull source that draws a picture turning about the
// centre of its frame, 2 degrees a frame, a full turn every 181 frames.
// Each frame is an RGB32 sync point 16 ms long.
#pragma once

#include <memory>
#include <mutex>

#include "Packages/MediaGraph/Q3XMediaFilterFactory.h"
#include "Packages/MediaGraph/Q3XMediaFilterSource.h"
#include "Packages/MediaGraph/Q3XMediaFilterSourceFactory.h"
#include "Packages/MediaGraph/Q3XMediaSample.h"

using cairo_surface_t = struct _cairo_surface;

namespace q3x {

class TQ3XAnimatedLogoMediaFilterSource : public TInterfacedObject,
                                          public IQ3XMediaFilterPullSourceImplementor {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMediaFilterPullSourceImplementor)
  // Assertions "md" and "ts" without properties or stamper. "Format" is the
  // colour format; with "FileName" the picture is loaded (EFOpenError when it
  // cannot be) and sized by "Width" and "Height".
  TQ3XAnimatedLogoMediaFilterSource(const Ptr<IQ3XProperties>& AFilterProperties,
                                    Ptr<IQ3XMediaSampleTimeStamper> ATimeStamper);
  ~TQ3XAnimatedLogoMediaFilterSource() override;

  // The new "Width" and "Height"; the surface follows for RGB32.
  void Update(const Ptr<IQ3XProperties>& AFilterProperties);
  void AskSyncPoint(int32_t) override {}
  int32_t GetOutputCount() override { return 1; }
  Ptr<IQ3XProperties> GetMediaDescription(int32_t AOutputId,
                                          const Ptr<IQ3XMediaSampleQueue>& AInitSamples) override;
  Ptr<IQ3XMediaSample> GenerateSample(int32_t AOutputId) override;

  int32_t Angle() const { return FAngle; }

 private:
  void ResizeSurface();

  Ptr<IQ3XMediaSampleTimeStamper> FTimeStamper;
  cairo_surface_t* FSourceBitmap = nullptr;
  cairo_surface_t* FBitmap = nullptr;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  std::recursive_mutex FLock;
  std::string FFileName;
  int32_t FFormat = 0;
  int32_t FAngle = 0;
};

class TQ3XAnimatedLogoMediaFilterFactory : public TInterfacedObject, public IQ3XMediaFilterFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMediaFilterFactory)
  // Assertion "f" without a source factory.
  explicit TQ3XAnimatedLogoMediaFilterFactory(Ptr<IQ3XMediaFilterSourceFactory> AMediaFilterSourceFactory);
  // A pull source on a new scheduler cadencer, not started.
  IQ3XMediaFilterPtr CreateFilter(const Ptr<IQ3XProperties>& AFilterProperties) override;

 private:
  Ptr<IQ3XMediaFilterSourceFactory> FMediaFilterSourceFactory;
};

}  // namespace q3x
