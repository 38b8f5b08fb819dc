// The pointer drawer filter: one input, one output, behind the screen
// capture source, whose callback it also is (BeforeScreenCapture lets the
// drawer fetch the pointer before each picture). Each picture goes out as a
// new sample of the output format and size, drawn by the drawer, with the
// sync flag set. No graph of the program creates it and the engine's
// catalogue does not list it.
#pragma once

#include <mutex>

#include "Common/Media/MediaGraphEngine/MediaFilters/MouseCursorDrawer/Q3XMouseCursorDrawer.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/Q3XStreamFilter.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/ScreenCapture/Q3XScreenCapture.h"
#include "Packages/MediaGraph/Q3XMediaFilterFactory.h"
#include "Packages/MediaGraph/Q3XMediaSample.h"
#include "Packages/MediaGraph/Q3XMediaStreams.h"
#include "Packages/RemoteInterfaceCall/Q3XPropertiesFactory.h"
#include "Packages/Utils/Q3XWeakRef.h"

namespace q3x {

class TQ3XMouseCursorDrawerMediaFilter : public TQ3XStreamFilter<TQ3XWeakInterfacedObject>,
                                         public IQ3XScreenCaptureCallback {
 public:
  Q3X_IMPLEMENTS(TQ3XStreamFilter<TQ3XWeakInterfacedObject>, IQ3XScreenCaptureCallback)
  // Assertions: queue factory "qf", sample factory "msf", properties
  // factory "f", drawer "id".
  TQ3XMouseCursorDrawerMediaFilter(Ptr<IQ3XMouseCursorDrawer> AMouseCursorDrawer,
                                   Ptr<IQ3XMediaSampleQueueFactory> AMediaSampleQueueFactory,
                                   Ptr<IQ3XMediaSampleFactory> AMediaSampleFactory,
                                   Ptr<IQ3XPropertiesFactory> APropertiesFactory,
                                   TQ3XColorFormat AOutputFormat, int32_t AOutputWidth,
                                   int32_t AOutputHeight);

  void BeforeScreenCapture() override;
  void CaptureAreaChanged(int32_t, int32_t, int32_t, int32_t) override {}

  // True, with the new size stored and announced, when the drawer supports
  // the input format into the output format and takes the size; otherwise
  // false and nothing changes.
  bool ChangeMedia(int32_t AInputID, const Ptr<IQ3XProperties>& AMediaDescription,
                   const Ptr<IQ3XMediaSampleQueue>& AInitMediaSamples) override;
  // An RTP packet or a sample without data is dropped (the drawer's icon
  // released); so is a sample that holds less than one picture of the
  // current size, which the drawer would read past.
  void Receive(int32_t AInputID, const Ptr<IQ3XMediaSample>& AMediaSample) override;

 private:
  // The output format and size.
  void Announce() override;

  TQ3XColorFormat FOutputFormat;
  int32_t FOutputWidth;
  int32_t FOutputHeight;
  Ptr<IQ3XMediaSampleFactory> FMediaSampleFactory;
  Ptr<IQ3XMediaSampleQueueFactory> FMediaSampleQueueFactory;
  Ptr<IQ3XPropertiesFactory> FPropertiesFactory;
  Ptr<IQ3XMouseCursorDrawer> FMouseCursorDrawer;
};

class TQ3XMouseCursorDrawerMediaFilterFactory : public TInterfacedObject, public IQ3XMediaFilterFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMediaFilterFactory)
  // Required (assertion "ssf").
  explicit TQ3XMouseCursorDrawerMediaFilterFactory(Ptr<IQ3XStreamServerFactory> AStreamServerFactory);
  // "Format", "Width" and "Height" are required: the output's description.
  IQ3XMediaFilterPtr CreateFilter(const Ptr<IQ3XProperties>& AMediaDescription) override;

 private:
  Ptr<IQ3XStreamServerFactory> FStreamServerFactory;
};

}  // namespace q3x
