/*
 * Turns paint calls into size notices. Painting only stores the rectangle under a lock; the
 * cadencer's tick later copies it, rounds its sides and compares them with the last size told.
 * Many paints between two ticks therefore give at most one notice, and the listener is called from
 * the tick, not from painting or the bus.
 */
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoRenderer/impl/Q3XVideoRendererSizeChangeNotifierImpl.h"

#include <cmath>

#include "Packages/Utils/Q3XAssertions.h"

namespace q3x {

namespace {

// Nearest whole number, halves to even; below 0 gives 0.
int32_t RoundedSide(float ASide) {
  // In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
  const float rounded = std::nearbyint(ASide);
  // Written as a negated test so that NaN, which fails every comparison, also gives 0.
  if (!(rounded > 0)) return 0;
  return rounded >= float(INT32_MAX) ? INT32_MAX : int32_t(rounded);
}

}  // namespace

void TQ3XVideoRendererInfoCallback::BeforePaint(const TQ3XBitmapData&, const TRectF& ASrcInDstRect) {
  std::lock_guard g(FLock);
  FSrcInDstRect = ASrcInDstRect;
}

TRectF TQ3XVideoRendererInfoCallback::GetSrcInDstRect() {
  std::lock_guard g(FLock);
  return FSrcInDstRect;
}

TQ3XVideoRendererSizeChangeNotifier::TQ3XVideoRendererSizeChangeNotifier(
    Ptr<IQ3XBus> ABus, Ptr<IQ3XMulticastCadencer> ACadencer,
    const Ptr<IQ3XCrossVideoRendererCallbackAdder>& AVideoRenderer,
    Ptr<IQ3XVideoRendererSizeChangeListener> AListener)
    : FCadencer(std::move(ACadencer)), FListener(std::move(AListener)), FBus(std::move(ABus)) {
  Q3X_ASSERT(FBus != nullptr, "b");
  Q3X_ASSERT(FCadencer != nullptr, "c");
  Q3X_ASSERT(AVideoRenderer != nullptr, "vr");
  Q3X_ASSERT(FListener != nullptr, "l");
  auto info = Make<TQ3XVideoRendererInfoCallback>();
  FVideoRendererInfo = info;
  AVideoRenderer->AddCallback(Ptr<IQ3XCrossVideoRendererCallback>(info));
  // Joined after the info callback is set, because a tick may come at once and CadencerEvent reads
  // it unchecked.
  FCadencer->AddListener(Ptr<IQ3XCadencerEvent>(this));
  FBus->Subscribe(Ptr<IQ3XBusReceiver>(this), cRefreshVideoRendererChannel, true);
}

void TQ3XVideoRendererSizeChangeNotifier::BusMessageReceived(const IInterfacePtr&,
                                                             const std::string& ASourceChannel) {
  // Several requests before a tick merge into one forced report.
  if (ASourceChannel == cRefreshVideoRendererChannel) FForceRefresh = true;
}

void TQ3XVideoRendererSizeChangeNotifier::CadencerEvent() {
  const TRectF r = FVideoRendererInfo->GetSrcInDstRect();
  const int32_t width = RoundedSide(r.Right - r.Left);
  const int32_t height = RoundedSide(r.Bottom - r.Top);
  // Taken and cleared at once, so that a request arriving meanwhile is not
  // lost.
  const bool forced = FForceRefresh.exchange(false);
  // The last size starts at 0 by 0, so an empty rectangle is not reported at first unless a
  // refresh was asked.
  if (width == FWidth && height == FHeight && !forced) return;
  FWidth = width;
  FHeight = height;
  FListener->VideoRendererSizeChanged(width, height);
}

void TQ3XVideoRendererSizeChangeNotifier::Finalize() {
  TFinalizableInterfacedObject::Finalize();
  FBus->UnSubscribe(Ptr<IQ3XBusReceiver>(this));
  FCadencer->RemoveListener(Ptr<IQ3XCadencerEvent>(this));
}

}  // namespace q3x
