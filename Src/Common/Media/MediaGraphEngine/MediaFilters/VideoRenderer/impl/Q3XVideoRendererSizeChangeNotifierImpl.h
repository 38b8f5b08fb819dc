// The paint callback that keeps a renderer's latest source-in-destination
// rectangle, and the notifier that reads it at every tick of a cadencer and
// tells its listener the rounded size when it changed, or when a refresh
// was asked on the bus since the last tick.
#pragma once

#include <atomic>
#include <mutex>

#include "Common/Media/MediaGraphEngine/MediaFilters/VideoRenderer/Q3XVideoRendererSizeChangeNotifier.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XCadencer.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"

namespace q3x {

class TQ3XVideoRendererInfoCallback : public TInterfacedObject,
                                      public IQ3XVideoRendererInfo,
                                      public IQ3XCrossVideoRendererCallback {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XVideoRendererInfo, IQ3XCrossVideoRendererCallback)
  // Keeps the rectangle; the bitmap is not used.
  void BeforePaint(const TQ3XBitmapData& ABitmapData, const TRectF& ASrcInDstRect) override;
  TRectF GetSrcInDstRect() override;

 private:
  std::mutex FLock;
  TRectF FSrcInDstRect;
};

class TQ3XVideoRendererSizeChangeNotifier : public TFinalizableInterfacedObject,
                                            public IQ3XBusReceiver,
                                            public IQ3XCadencerEvent {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XBusReceiver, IQ3XCadencerEvent)
  // All required. Adds its own info callback to the renderer, joins the
  // cadencer and subscribes to "Refresh.Video.Renderer" for delivery on the
  // main thread; the renderer itself is not kept.
  TQ3XVideoRendererSizeChangeNotifier(Ptr<IQ3XBus> ABus, Ptr<IQ3XMulticastCadencer> ACadencer,
                                      const Ptr<IQ3XCrossVideoRendererCallbackAdder>& AVideoRenderer,
                                      Ptr<IQ3XVideoRendererSizeChangeListener> AListener);

  // A message on "Refresh.Video.Renderer" (exact name) asks the next tick to
  // report; the payload is ignored.
  void BusMessageReceived(const IInterfacePtr& APayLoad, const std::string& ASourceChannel) override;
  // Tells the listener the rounded size (halves to even, negatives as 0)
  // when it differs from the last one told or a refresh was asked.
  void CadencerEvent() override;
  // Leaves the bus and the cadencer, which hold it until then.
  void Finalize() override;

 private:
  Ptr<IQ3XMulticastCadencer> FCadencer;
  Ptr<IQ3XVideoRendererInfo> FVideoRendererInfo;
  Ptr<IQ3XVideoRendererSizeChangeListener> FListener;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  // Set on the main thread, read and cleared on the cadencer's.
  std::atomic<bool> FForceRefresh{false};
  Ptr<IQ3XBus> FBus;
};

}  // namespace q3x
