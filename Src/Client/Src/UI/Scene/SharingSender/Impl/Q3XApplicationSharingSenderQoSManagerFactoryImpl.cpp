/*
 * Builds the bandwidth consumer that steers a shared screen's encoder, and installs a factory
 * through which the sharing sender obtains it. The factory only forwards to the free function,
 * which chooses the bitrate ceiling, creates the consumer around the encoder and wraps it for
 * registration with the bandwidth manager.
 */
#include "Client/Src/UI/Scene/SharingSender/Impl/Q3XApplicationSharingSenderQoSManagerImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/SharingSender/Q3XSharingSenderQoSManagerFactory.h"
#include "Common/Media/impl/Q3XVideoBitrateCalculatorImpl.h"
#include "Packages/Network/Qos/Q3XAutoRegBandwidthConsumer.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XChronometer.h"

namespace q3x {

IInterfacePtr CreateApplicationSharingSenderQoSManager(const Ptr<IQ3XVP8EncoderMediaFilter>& AEncoder,
                                                       const Ptr<IQ3XBandwidthManager>& ABandwidthManager,
                                                       int32_t AFixedBitrateKb) {
  Q3X_ASSERT(AEncoder != nullptr, "enc");
  Ptr<IQ3XVideoBitrateCalculator> calculator;
  // Zero and negative values count as no fixed bitrate. With 800, the calculator answers 800 for
  // every picture size; with 0, the size decides.
  if (AFixedBitrateKb < 1) {
    calculator = MakeAs<IQ3XVideoBitrateCalculator, TQ3XVideoBitrateCalculator>(0.111f);
  } else {
    calculator = MakeAs<IQ3XVideoBitrateCalculator, TQ3XFixedVideoBitrateCalculator>(AFixedBitrateKb);
    // Set at once, so the encoder does not wait for the first network analysis; the other branch
    // leaves its target untouched.
    AEncoder->SetTargetBitrate(AFixedBitrateKb);
  }
  // The chronometer is handed over unstarted, as the consumer requires.
  auto consumer = MakeAs<IQ3XBandwidthConsumer, TQ3XApplicationSharingSenderQoSManager>(
      AEncoder, MakeAs<IQ3XChronometer, TQ3XChronometer>(), calculator);
  return IInterfacePtr(
      MakeAs<IQ3XBandwidthConsumer, TQ3XAutoRegBandwidthConsumer>(ABandwidthManager, consumer, bwUpload));
}

namespace {

// Holds no state, so one installed instance can serve any number of senders.
class TQ3XApplicationSharingSenderQoSManagerFactory : public TInterfacedObject,
                                                      public IQ3XSharingSenderQoSManagerFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSharingSenderQoSManagerFactory)
  IInterfacePtr CreateQoSManager(const Ptr<IQ3XVP8EncoderMediaFilter>& AEncoder,
                                 const Ptr<IQ3XBandwidthManager>& ABandwidthManager,
                                 int32_t AFixedBitrateKb) override {
    return CreateApplicationSharingSenderQoSManager(AEncoder, ABandwidthManager, AFixedBitrateKb);
  }
};

}  // namespace

void RegisterApplicationSharingSenderQoSManagerFactory() {
  SetSharingSenderQoSManagerFactory(
      MakeAs<IQ3XSharingSenderQoSManagerFactory, TQ3XApplicationSharingSenderQoSManagerFactory>());
}

}  // namespace q3x
