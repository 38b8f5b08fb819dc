// The process-wide queue of animations held back while a meeting connection
// is being set up (see Q3XFMXUtils.h).
#pragma once

#include <atomic>
#include <deque>
#include <string>

#include "Packages/UI/Q3XUIAnimation.h"
#include "Packages/UI/Q3XUIObject.h"
#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XBus.h"

namespace q3x {

struct IQ3XAnimationQueue : virtual IInterface {
  Q3X_INTERFACE(IQ3XAnimationQueue, IInterface, "{C81E4B27-5D93-4A0F-B6E2-9A3F07D1C654}")
  virtual void EnqueueAnimation(ui::Object* Target, const std::string& APropertyName, float NewValue,
                                float Duration, ui::AnimationType AType, ui::Interpolation AInterpolation,
                                bool AIsLooping) = 0;
};

struct TQ3XAnimationQueueItem {
  // Not owned: reads nil once the target is freed.
  ui::WeakRef<ui::Object> Target;
  std::string PropertyName;
  float NewValue = 0;
  float Duration = 0;
  ui::AnimationType AnimationType = ui::AnimationType::In;
  ui::Interpolation Interpolation = ui::Interpolation::Linear;
  bool IsLooping = false;
};

class TQ3XAnimationQueue : public TInterfacedObject, public IQ3XAnimationQueue, public IQ3XBusReceiver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAnimationQueue, IQ3XBusReceiver)
  // Takes the bus "InternalAppBus" of the application context; holding.
  TQ3XAnimationQueue();

  void EnqueueAnimation(ui::Object* Target, const std::string& APropertyName, float NewValue, float Duration,
                        ui::AnimationType AType, ui::Interpolation AInterpolation, bool AIsLooping) override;
  void BusMessageReceived(const IInterfacePtr& APayLoad, const std::string& ASourceChannel) override;
  // Leaves the bus, which holds the queue while it is subscribed.
  void Unsubscribe();
  size_t Count() const { return FAnimationQueue.size(); }

 protected:
  void AfterConstruction() override;

 private:
  void PlayQueuedAnimations();

  std::deque<TQ3XAnimationQueueItem> FAnimationQueue;
  Ptr<IQ3XBus> FBus;
  // Written on the thread that sends "Started", read on the main thread.
  std::atomic<bool> FConnectionProgessEnded{false};
};

namespace detail {
// The process-wide queue (nil until the first animation when connected).
Ptr<TQ3XAnimationQueue> AnimationQueue();
}  // namespace detail

}  // namespace q3x
