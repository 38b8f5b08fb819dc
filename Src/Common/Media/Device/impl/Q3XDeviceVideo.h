// A camera of the device manager: runs a local preview of the camera
// (capture, background filter, aspect cropping, conversion to RGB, renderer)
// on the private engine of its factory, and opens the camera's own settings
// dialog.
#pragma once

#include "Common/Media/Device/impl/Q3XDevice.h"
#include "Common/Q3XApplicationContext.h"
#include "Packages/MediaGraph/Q3XMediaGraphEngine.h"
#include "Packages/MediaGraph/Q3XVideoCapture.h"

namespace q3x {

class TQ3XDeviceVideo : public TQ3XDevice, public virtual IQ3XDeviceVideo {
 public:
  Q3X_IMPLEMENTS(TQ3XDevice, IQ3XDeviceVideo)
  // Assertions "mg" and "vc" without engine or camera object; the context
  // (may be nil) gives the background settings.
  TQ3XDeviceVideo(const std::string& AFriendlyName, const std::string& AID,
                  Ptr<IQ3XMediaGraphEngine> AMediaGraphEngine, Ptr<IQztVideoCapture> AQztVideoCapture,
                  Ptr<IQ3XApplicationContext> AAppCtx = nullptr);
  ~TQ3XDeviceVideo() override;

  void OpenOSProperties() override;

  // Builds and starts the preview unless it plays; what a filter raises
  // reaches the caller and leaves no preview.
  void StartVideo() override;
  void StopVideo() override;
  Ptr<IQ3XCrossVideoRendererMediaFilter> GetVideoRenderer() override;

  bool IsPlaying() const { return FPlayingVideo; }
  // The preview's background filter; nil while stopped.
  const IQ3XMediaFilterPtr& ImageBlurring() const { return FImageBlurring; }

 private:
  void ReleaseFilters();

  int32_t FVideoWidth = 640;
  int32_t FVideoHeight = 480;
  Ptr<IQ3XMediaGraphEngine> FMediaGraphEngine;
  IQ3XMediaFilterPtr FVideoCapture;
  IQ3XMediaFilterPtr FColorConverter;
  IQ3XMediaFilterPtr FVideoRenderer;
  IQ3XMediaFilterPtr FImageBlurring;
  Ptr<IQztVideoCapture> FQztVideoCapture;
  IQ3XMediaFilterPtr FImageCropper;
  bool FPlayingVideo = false;
  Ptr<IQ3XApplicationContext> FAppCtx;
};

// Makes the camera objects over one private engine with the preview's five
// filters and one camera object.
class TQ3XDeviceVideoFactory : public TInterfacedObject, public IQ3XDeviceFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XDeviceFactory)
  // The context gives the bus of the background filter and the settings
  // (assertion "a" without one).
  explicit TQ3XDeviceVideoFactory(Ptr<IQ3XApplicationContext> AAppCtx);
  Ptr<IQ3XDevice> CreateDevice(const std::string& AFriendlyName, const std::string& AID) override;
  const Ptr<IQ3XMediaGraphEngine>& Engine() const { return FMediaGraphEngine; }

 private:
  Ptr<IQ3XMediaGraphEngine> FMediaGraphEngine;
  Ptr<IQztVideoCapture> FQztVideoCapture;
  Ptr<IQ3XApplicationContext> FAppCtx;
};

}  // namespace q3x
