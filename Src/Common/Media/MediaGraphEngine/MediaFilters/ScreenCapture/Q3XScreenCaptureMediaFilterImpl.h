// "MfScreenCapture": the first stage of a screen-sharing graph. A cadencer
// tick on the scheduler thread takes a picture from the capture object and
// pushes it downstream as one RGB32 sample (a sync point), after a media
// change whenever the picture's size differs from the size last announced.
// One lock covers every operation, the whole tick and the downstream
// Receive included.
#pragma once

#include <mutex>

#include "Common/Media/MediaGraphEngine/MediaFilters/ScreenCapture/Q3XScreenCapture.h"
#include "Common/Q3XApplicationContext.h"
#include "Packages/MediaGraph/Q3XMediaFilterFactory.h"
#include "Packages/MediaGraph/Q3XMediaSample.h"
#include "Packages/MediaGraph/Q3XMediaStreams.h"
#include "Packages/Utils/Q3XCadencer.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"

namespace q3x {

// The "WindowHandle" taken when the properties have none: it names no
// monitor, so such a filter captures nothing on X11.
inline constexpr int32_t cNoCaptureWindowHandle = -2147483647;

// The tick interval of Start(AFps): 1000 div AFps, at least 1; 41 for
// AFps <= 0.
int32_t ScreenCaptureInterval(int32_t AFps);

class TQ3XScreenCaptureMediaFilterSource : public TQ3XFinalizableWeakInterfacedObject,
                                           public IQ3XCadencerEvent,
                                           public IQ3XScreenCaptureMediaFilter,
                                           public IQ3XMediaStreamsSource {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XCadencerEvent, IQ3XScreenCaptureMediaFilter,
                 IQ3XMediaStreamSource, IQ3XMediaStreamsSource)
  // Assertions in order: stamper "ts", capture "na", width and height > 0
  // "nn", sample factory "na", queue factory "msqf", cadencer "cd".
  TQ3XScreenCaptureMediaFilterSource(int32_t AOutputWidth, int32_t AOutputHeight,
                                     Ptr<IQ3XMediaSampleTimeStamper> ATimeStamper,
                                     Ptr<IQ3XScreenCapture> AScreenCapture,
                                     Ptr<IQ3XMediaSampleFactory> AMediaSampleFactory,
                                     Ptr<IQ3XMediaSampleQueueFactory> AMediaSampleQueueFactory,
                                     Ptr<IQ3XCadencer> ACadencer);

  void AskSyncPoint(int32_t) override {}
  int32_t GetOutputCount() override { return 1; }
  Ptr<IQ3XStreamClient> GetOuput(int32_t AOutputId) override;
  // The index is not checked; announces the description.
  void SetOutput(int32_t AOutputId, const Ptr<IQ3XStreamClient>& AOutput) override;

  void SetEnabled(bool AEnabled) override;
  // Every call but the first re-announces the description when ACallback
  // is given.
  void SetCallback(const Ptr<IQ3XScreenCaptureCallback>& ACallback) override;
  // A second Start changes only the samples' duration: the cadencer keeps
  // its first interval.
  void Start(int32_t AFps) override;
  void CadencerEvent() override;
  // Stops the ticks, then finalizes the capture.
  void Finalize() override;

 private:
  // Under FLock.
  void SendMediaChange();
  // Under FLock: announces a new size first, then sends the sample.
  void SendPicture(const Ptr<IQ3XMediaSample>& ASample, int32_t AWidth, int32_t AHeight);

  int32_t FCallBackSetCount = 0;
  Ptr<IQ3XMediaSampleTimeStamper> FTimeStamper;
  Ptr<IQ3XCadencer> FCadencer;
  Ptr<IQ3XScreenCapture> FScreenCapture;
  // The same capture when it can grab into a sample, else nil.
  Ptr<IQ3XScreenCaptureInto> FScreenCaptureInto;
  Ptr<IQ3XMediaSampleFactory> FMediaSampleFactory;
  Ptr<IQ3XMediaSampleQueueFactory> FMediaSampleQueueFactory;
  int32_t FOutputWidth;
  int32_t FOutputHeight;
  uint8_t FMediaSampleFlags = 1;
  bool FEnabled = true;
  Ptr<IQ3XStreamClient> FOutput;
  // Recursive: a downstream stage may call back into the filter while a
  // media change or a sample is handed to it.
  std::recursive_mutex FLock;
};

// The capture of Wayland sessions (over the screen-cast library); ABus is
// where the end of a cast is announced.
Ptr<IQ3XScreenCapture> CreateWaylandScreenCapture(const IInterfacePtr& ABus, bool ADesktopSharing,
                                                  bool AApplicationSharing);

class TQ3XScreenCaptureMediaFilterFactory : public TInterfacedObject, public IQ3XMediaFilterFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMediaFilterFactory)
  // Stream server factory "ssf" and cadencer factory "c" are required; the
  // bus ("bus") only in a Wayland session.
  TQ3XScreenCaptureMediaFilterFactory(Ptr<IQ3XStreamServerFactory> AStreamServerFactory,
                                      Ptr<IQ3XCadencerFactory> ACadencerFactory, IInterfacePtr ABus,
                                      Ptr<IQ3XApplicationContext> AApplicationContext);
  // Reads "Width" and "Height" (required) and, on X11, "WindowHandle".
  IQ3XMediaFilterPtr CreateFilter(const Ptr<IQ3XProperties>& AFilterProperties) override;

 private:
  Ptr<IQ3XScreenCapture> CreateScreenCapture(const Ptr<IQ3XProperties>& AFilterProperties);

  Ptr<IQ3XStreamServerFactory> FStreamServerFactory;
  Ptr<IQ3XCadencerFactory> FCadencerFactory;
  Ptr<IQ3XApplicationContext> FApplicationContext;
  IInterfacePtr FBus;
};

}  // namespace q3x
