// The block comparer and "MfImageComparer", the pass-through filter that
// compares each picture with the previous one on the way and tells the
// result to its callback only (the VP8 encoder of the sharing graph).
#pragma once

#include <mutex>

#include "Common/Media/MediaGraphEngine/MediaFilters/ImageComparer/Q3XImageComparer.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/Q3XStreamFilter.h"
#include "Packages/MediaGraph/Q3XColorFormat.h"
#include "Packages/MediaGraph/Q3XMediaFilterFactory.h"
#include "Packages/MediaGraph/Q3XMediaSample.h"
#include "Packages/MediaGraph/Q3XMediaStreams.h"
#include "Packages/Utils/Q3XWeakRef.h"

namespace q3x {

class TQ3XImageComparer : public TInterfacedObject, public IQ3XImageComparer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XImageComparer)
  // Each block stops at its first differing row; the grid is reallocated
  // only when its size changes.
  bool Compare(const void* AImg1, const void* AImg2, int32_t AWidth, int32_t AHeight, int32_t AStride,
               const Ptr<IQ3XImageComparerCallback>& AResultCallback) override;
  bool CompareAndKeep(void* APrevious, const void* ANew, int32_t AWidth, int32_t AHeight, int32_t AStride,
                      const Ptr<IQ3XImageComparerCallback>& AResultCallback) override;

 private:
  // Compares AImg1 with AImg2; with AKeep (AImg1 itself) the rows of the
  // changed blocks are copied from AImg2 into it.
  bool Scan(const uint8_t* AImg1, uint8_t* AKeep, const void* AImg2, int32_t AWidth, int32_t AHeight,
            int32_t AStride, const Ptr<IQ3XImageComparerCallback>& AResultCallback);

  TQ3XImageCompareResult FCmpResult;
};

class TQ3XImageComparerMediaFilter : public TQ3XStreamFilter<TQ3XWeakInterfacedObject>,
                                     public IQ3XImageComparerCallbackSetter {
 public:
  Q3X_IMPLEMENTS(TQ3XStreamFilter<TQ3XWeakInterfacedObject>, IQ3XImageComparerCallbackSetter)
  // Assertions: queue factory "qf", sample factory "msf", comparer "ic".
  TQ3XImageComparerMediaFilter(Ptr<IQ3XImageComparer> AImageComparer,
                               Ptr<IQ3XMediaSampleQueueFactory> AMediaSampleQueueFactory,
                               Ptr<IQ3XMediaSampleFactory> AMediaSampleFactory);

  void SetCallback(const Ptr<IQ3XImageComparerCallback>& ACallback) override;

  // RGB32 and ABGR only; a new size forgets the previous picture and is
  // announced.
  bool ChangeMedia(int32_t AInputID, const Ptr<IQ3XProperties>& AMediaDescription,
                   const Ptr<IQ3XMediaSampleQueue>& AInitMediaSamples) override;
  // Compares only when the kept and the new sample both hold exactly one
  // picture of the announced size; any other sample makes the filter forget
  // the previous picture. The sample itself goes on unchanged.
  void Receive(int32_t AInputID, const Ptr<IQ3XMediaSample>& AMediaSample) override;

 private:
  // The picture format and size.
  void Announce() override;

  TQ3XColorFormat FColorFormat = TQ3XColorFormat::RGB32;
  int32_t FWidth = 160;
  int32_t FHeight = 120;
  Ptr<IQ3XMediaSampleFactory> FMediaSampleFactory;
  Ptr<IQ3XMediaSampleQueueFactory> FMediaSampleQueueFactory;
  Ptr<IQ3XImageComparer> FImageComparer;
  Ptr<IQ3XImageComparerCallback> FCallback;
  Ptr<IQ3XMediaSample> FPreviousSample;
};

class TQ3XImageComparerMediaFilterFactory : public TInterfacedObject, public IQ3XMediaFilterFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMediaFilterFactory)
  // Required (assertion "ssf").
  explicit TQ3XImageComparerMediaFilterFactory(Ptr<IQ3XStreamServerFactory> AStreamServerFactory);
  // The description is not read.
  IQ3XMediaFilterPtr CreateFilter(const Ptr<IQ3XProperties>& AMediaDescription) override;

 private:
  Ptr<IQ3XStreamServerFactory> FStreamServerFactory;
};

}  // namespace q3x
