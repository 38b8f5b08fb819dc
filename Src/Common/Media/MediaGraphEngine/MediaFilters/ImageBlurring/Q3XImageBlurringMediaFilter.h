// The media filter "MfImageBlurring": one I420 input, one I420 output.
// While active every frame goes through the process's background engine
// (which blurs or replaces the background behind the person, or copies the
// frame when it cannot); while inactive frames pass untouched. Settings
// come from the interface below, from four bus channels and from the
// [MediaPipe] section (through the engine). All settings act on every
// blur filter at once, since they share the engine.
//
// The bus holds only a weak receiver that forwards to the filter, so it
// never keeps a filter alive; the filter leaves the bus when it goes.
#pragma once

#include <atomic>
#include <memory>

#include "Common/Q3XMediaPipeConfig.h"
#include "Packages/MediaGraph/Q3XMediaFilterFactory.h"
#include "Packages/MediaGraph/Q3XVideoFilterBase.h"
#include "Packages/Utils/Q3XBus.h"

namespace q3x {

class TMediapipe;
struct IQ3XApplicationContext;

struct IQ3XImageBlurringMediaFilter : virtual IInterface {
  Q3X_INTERFACE(IQ3XImageBlurringMediaFilter, IInterface, "{5B2E7C91-4A6D-4F13-9C8E-2D7A1B6F0E54}")
  virtual void SetBluringOption(bool AActiveFilter, bool AInputBluringMode, int32_t AInputRadius,
                                const std::string& AFileBackground, int32_t ABFilterMinUserValue,
                                int32_t ABFilterMAxBackgroundValue, int32_t ABFilterMinUserValueLightBlurring,
                                int32_t ABFilterMAxBackgroundValueLightBlurring) = 0;
  virtual void SetSize(int32_t width, int32_t height) = 0;
  virtual bool GetActiveFilter() = 0;
  virtual void SetActiveFilter(bool AActiveFilter) = 0;
  virtual bool GetBlurringMode() = 0;
  virtual void SetBlurringMode(bool AActiveBlurringMode) = 0;
  virtual int32_t GetBlurringRadius() = 0;
  virtual void SetBlurringRadius(int32_t ARadiusBlrring) = 0;
  virtual std::string GetBackgroundFile() = 0;
  virtual void SetBackgroundFile(const std::string& AFileBackground) = 0;
  virtual bool GetBlurBeforeCrop() = 0;
  virtual void UnsubscribeBus() = 0;
};

class TQ3XImageBlurringMediaFilter : public TQ3XSingleVideoFilter,
                                     public IQ3XBusReceiver,
                                     public IQ3XImageBlurringMediaFilter {
 public:
  Q3X_IMPLEMENTS(TQ3XSingleVideoFilter, IQ3XBusReceiver, IQ3XImageBlurringMediaFilter)
  // Creates the process's engine with AConfig when none exists yet
  // (assertions "icr", "msf", "msqf" for a missing factory or wrapper).
  TQ3XImageBlurringMediaFilter(Ptr<ILibYuvWrapper> ALibYuvWrapper,
                               Ptr<IQ3XMediaSampleFactory> AMediaSampleFactory,
                               Ptr<IQ3XMediaSampleQueueFactory> AMediaSampleQueueFactory, Ptr<IQ3XBus> ABus,
                               const TMediaPipeConfig& AConfig);
  // Turns the engine off for every blur filter until one enables it again.
  ~TQ3XImageBlurringMediaFilter() override;
  // Joins the four channels through a weak receiver; called once the
  // filter is held.
  void SubscribeBus();

  bool ChangeMedia(int32_t AInputID, const Ptr<IQ3XProperties>& AMediaDescription,
                   const Ptr<IQ3XMediaSampleQueue>& AInitMediaSamples) override;
  void Receive(int32_t AInputID, const Ptr<IQ3XMediaSample>& AMediaSample) override;
  void BusMessageReceived(const IInterfacePtr& APayLoad, const std::string& ASourceChannel) override;

  void SetBluringOption(bool AActiveFilter, bool AInputBluringMode, int32_t AInputRadius,
                        const std::string& AFileBackground, int32_t ABFilterMinUserValue,
                        int32_t ABFilterMAxBackgroundValue, int32_t ABFilterMinUserValueLightBlurring,
                        int32_t ABFilterMAxBackgroundValueLightBlurring) override;
  void SetSize(int32_t width, int32_t height) override;
  bool GetActiveFilter() override { return FActiveFilter; }
  void SetActiveFilter(bool AActiveFilter) override;
  bool GetBlurringMode() override;
  void SetBlurringMode(bool AActiveBlurringMode) override;
  int32_t GetBlurringRadius() override;
  void SetBlurringRadius(int32_t ARadiusBlrring) override;
  std::string GetBackgroundFile() override;
  void SetBackgroundFile(const std::string& AFileBackground) override;
  bool GetBlurBeforeCrop() override;
  void UnsubscribeBus() override;

  // The engine this filter uses.
  const std::shared_ptr<TMediapipe>& Engine() const { return FEngine; }

 protected:
  void GetOutputGeometry(TQ3XColorFormat& AFormat, int32_t& AWidth, int32_t& AHeight) override;

 private:
  std::atomic<bool> FActiveFilter{true};
  Ptr<IQ3XBus> FBus;
  Ptr<IQ3XBusReceiver> FBusReceiver;
  int32_t FInputWidth = 640, FInputHeight = 480;
  int32_t FOutputSize;
  Ptr<ILibYuvWrapper> FLibYuvWrapper;
  std::shared_ptr<TMediapipe> FEngine;
};

// Makes "MfImageBlurring" filters with input 0 bound and output 0 from the
// stream server factory (assertion "s" when it is missing). The [MediaPipe]
// settings come from the context's configuration, when there is one.
class TQ3XImageBlurringMediaFilterFactoryImpl : public TInterfacedObject, public IQ3XMediaFilterFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMediaFilterFactory)
  TQ3XImageBlurringMediaFilterFactoryImpl(Ptr<IQ3XStreamServerFactory> AStreamServerFactory,
                                          Ptr<IQ3XBus> ABus, Ptr<IQ3XApplicationContext> AAppCtx = nullptr);
  // Assertion "d" without a description.
  IQ3XMediaFilterPtr CreateFilter(const Ptr<IQ3XProperties>& AMediaDescription) override;

 private:
  Ptr<IQ3XStreamServerFactory> FStreamServerFactory;
  Ptr<IQ3XBus> FBus;
  Ptr<IQ3XApplicationContext> FAppCtx;
};

}  // namespace q3x
