// "MfSharingReceiver": what a viewer runs for each share it watches. Its
// input is the announcement output of one remote sharing sender; from each
// "DesktopSharing" announcement it learns the share's style and the
// published name of its picture and rebuilds, on the main thread, the
// matching graph:
// - document style: decryption → VP8 decoder → asynchronous hand-off →
//   RGB converter → renderer, with the encrypted-video view on the
//   renderer's second input; the decoded size goes to the usage statistics
//   and to the viewer scene;
// - multimedia style: a conference relay and a conference receiver.
// The announcing sender's site is given at creation ("SiteID"): a picture
// of another site is refused, so that a participant cannot present
// another's picture as its share.
#pragma once

#include <mutex>

#include "Common/Media/MediaGraphEngine/MediaFilters/Q3XEngineFilterFactory.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/Q3XStreamFilter.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/SharingReceiver/Q3XSharingReceiverMediaFilter.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/SharingSender/Q3XSharingSenderMediaFilter.h"
#include "Packages/MediaGraph/Q3XMediaFilterFactory.h"
#include "Packages/MediaGraph/Q3XMediaGraphEngine.h"
#include "Packages/MediaGraph/Q3XVP8Filters.h"
#include "Packages/Network/Qos/Q3XBandwidthManager.h"
#include "Packages/Utils/Q3XAsyncCallReceiver.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XCadencer.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XWeakRef.h"

namespace q3x {

struct IQ3XApplicationContext;

// What both receiving builders share: the viewer scene (assertion "sv").
class TQ3XDocSharingReceiverBase : public TFinalizableInterfacedObject,
                                   public IQ3XSharingMediaFilterGraphBuilder {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XSharingMediaFilterGraphBuilder)
  explicit TQ3XDocSharingReceiverBase(Ptr<IQ3XSharingReceiverSceneView> ASceneView);
  IInterfacePtr ExtractScreencastFilter() override { return nullptr; }
  virtual IInterfacePtr GetVideoRenderer() = 0;

 protected:
  Ptr<IQ3XSharingReceiverSceneView> FSharingReceiverSceneView;
};

class TQ3XDocSharingReceiverMediaFilterDesktopContent : public TQ3XDocSharingReceiverBase,
                                                        public IQ3XAsyncCallReceiver,
                                                        public IQ3XOutputSizeChangeListener {
 public:
  Q3X_IMPLEMENTS(TQ3XDocSharingReceiverBase, IQ3XAsyncCallReceiver, IQ3XOutputSizeChangeListener)
  // Assertions "sv", "mge", "b".
  TQ3XDocSharingReceiverMediaFilterDesktopContent(Ptr<IQ3XMediaGraphEngine> AMediaGraphEngine,
                                                  Ptr<IQ3XSharingReceiverSceneView> ASceneView,
                                                  std::string AShareToPresentationBusID,
                                                  std::string AGraphAddress, Ptr<IQ3XBus> ABus);
  // Main thread only (the bare assertion otherwise).
  void BuildGraph() override;
  bool AudioEnabled() override { return false; }
  IInterfacePtr GetVideoRenderer() override;
  // Disconnects and finalizes the inner filters.
  void Finalize() override;

  // The decoder, on its thread.
  void SetOutputSize(int32_t AWidth, int32_t AHeight) override;
  // The main thread: (1, width, height) tells the viewer scene.
  void ReceiveAsyncCall(const TVariantArray& AParams) override;

  // For tests.
  IInterfacePtr Decoder() { return FClientDecoderFilter; }
  IInterfacePtr Decryption() { return FClientDecryptionFilter; }
  IInterfacePtr AsyncHandOff() { return FClientRenderAsyncFilter; }
  IInterfacePtr Converter() { return FClientConverterFilter; }

 private:
  Ptr<IQ3XMediaGraphEngine> FMediaGraphEngine;
  std::string FShareToPresentationBusID;
  IInterfacePtr FClientDecryptionFilter;
  IInterfacePtr FClientDecoderFilter;
  IInterfacePtr FClientRenderAsyncFilter;
  IInterfacePtr FClientConverterFilter;
  IInterfacePtr FClientVideoRendererFilter;
  IInterfacePtr FEncVidTransformFilter;
  std::string FGraphAddress;
  Ptr<IQ3XBus> FBus;
};

class TQ3XDocSharingReceiverMediaFilterMultimediaContent : public TQ3XDocSharingReceiverBase {
 public:
  // Assertions "sv", "mge", "bw"; starts a 100 ms main-thread cadencer.
  // ASiteID is the announcing sender's, for the relay's check.
  TQ3XDocSharingReceiverMediaFilterMultimediaContent(Ptr<IQ3XMediaGraphEngine> AMediaGraphEngine,
                                                     Ptr<IQ3XSharingReceiverSceneView> ASceneView,
                                                     std::string AGraphAddress,
                                                     Ptr<IQ3XBandwidthManager> ABandwidth, bool AHasSound,
                                                     Ptr<IQ3XBus> ABus, int32_t ASiteID);
  void BuildGraph() override;
  bool AudioEnabled() override { return FHasSound; }
  IInterfacePtr GetVideoRenderer() override;
  void Finalize() override;

  // The share's sound on or off, when the receiver plays a shared
  // document's audio.
  void SharedAudioOnOff(bool AAudioEnabled);
  // For tests.
  IInterfacePtr Relay() { return FVideoConferenceRelay; }
  IInterfacePtr Receiver() { return FVideoConferenceReceiver; }

 private:
  IInterfacePtr FVideoConferenceRelay;
  IInterfacePtr FVideoConferenceReceiver;
  Ptr<IQ3XMediaGraphEngine> FMediaGraphEngine;
  std::string FMMGraphAddress;
  Ptr<IQ3XBandwidthManager> FBandwidth;
  IInterfacePtr FQoSMgr;
  IInterfacePtr FVideoRendererSizeChangeNotifierCadencer;
  Ptr<IQ3XBus> FBus;
  Ptr<IQ3XMulticastCadencer> FCadencer;
  Ptr<IQ3XMulticastCadencerController> FCadencerController;
  bool FHasSound;
  int32_t FSiteID;
};

class TQ3XSharingReceiverMediaFilter : public TQ3XStreamSink<TQ3XFinalizableWeakInterfacedObject>,
                                       public IQ3XSharingReceiverMediaFilter {
 public:
  Q3X_IMPLEMENTS(TQ3XStreamSink<TQ3XFinalizableWeakInterfacedObject>, IQ3XSharingReceiverMediaFilter)
  // Assertions "namd", "namge", "mbs"; reads "userId", "shareId",
  // "shareView" and "SiteID" (the site of the announcing sender).
  TQ3XSharingReceiverMediaFilter(const Ptr<IQ3XProperties>& AFilterProperties,
                                 Ptr<IQ3XMediaGraphEngine> AMediaGraphEngine,
                                 Ptr<IQ3XBandwidthManager> ABandwidthManager, Ptr<IQ3XBus> ABus);
  ~TQ3XSharingReceiverMediaFilter() override;

  TQ3XSharingStyle GetSharingStyle();
  void SharedAudioOnOff(bool aAudioEnabled);

  IInterfacePtr GetVideoRenderer() override;
  // An announcement of the sender: false, with a warning, for another
  // format or a picture that is not the announcing site's.
  bool ChangeMedia(int32_t InputID, const Ptr<IQ3XProperties>& AMediaDescription,
                   const Ptr<IQ3XMediaSampleQueue>& AInitMediaSamples) override;
  void Receive(int32_t, const Ptr<IQ3XMediaSample>&) override {}
  // Drops the graph; graph work still queued then does nothing.
  void Finalize() override;

  // For tests: the current builder.
  IInterfacePtr GraphTool();

 private:
  void AsyncStopGraph();
  void AsyncSetupGraph();

  int32_t FUserID;
  int32_t FSiteID;
  std::string FShareToPresentationBusID;
  Ptr<IQ3XSharingReceiverSceneView> FSceneView;
  Ptr<IQ3XSharingMediaFilterGraphBuilder> FGraphTool;
  TQ3XSharingStyle FCurrentSharingStyle = ssDocument;
  Ptr<IQ3XMediaGraphEngine> FMediaGraphEngine;
  Ptr<IQ3XBandwidthManager> FBandWidthManager;
  std::string FGraphAddress;
  Ptr<IQ3XBus> FBus;
  bool FHasSoundRecv = false;
};

class TQ3XSharingReceiverMediaFilterFactory : public TQ3XEngineFilterFactory {
 public:
  using TQ3XEngineFilterFactory::TQ3XEngineFilterFactory;
  // Nil once the engine is gone.
  IQ3XMediaFilterPtr CreateFilter(const Ptr<IQ3XProperties>& AFilterProperties) override;
};

}  // namespace q3x
