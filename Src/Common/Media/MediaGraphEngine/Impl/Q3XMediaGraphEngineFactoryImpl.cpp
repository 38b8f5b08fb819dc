#include "Common/Media/MediaGraphEngine/Impl/Q3XMediaGraphEngineFactoryImpl.h"

#include <atomic>

#include "Common/Media/MediaGraphEngine/MediaFilters/AsyncFilter/Impl/Q3XAsyncMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/ByPass/Q3XByPassMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/Chat/ChatReceiver/Q3XChatReceiverMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/Chat/ChatSender/Q3XChatSenderMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/Decryption/Q3XDecryptionMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/EncryptedVideoTransform/Q3XEncryptedVideoTransformMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/Encryption/Q3XEncryptionMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/File/Q3XFileReceiverMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/File/Q3XFileSenderMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/FrameRateLimiter/Impl/Q3XFrameRateLimiterMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/ImageBlurring/Q3XImageBlurringMediaFilter.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/ImageComparer/Q3XImageComparerImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/Input/Q3XInputMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/Input/Q3XRemoteInput.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/SVCVP8Coder/Q3XSvcVp8EncoderMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/ScreenCapture/Q3XScreenCaptureMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoAudioSync/Q3XVideoAudioSyncMediaFilter.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoCapture/Impl/Q3XVideoCaptureMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoConferenceReceiver/Q3XVideoConferenceReceiverMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoConferenceRelay/Q3XVideoConferenceRelayMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoConferenceSender/Q3XVideoConferenceSenderMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VoiceEngineReceiver/Q3XVoiceEngineReceiverMediaFilter.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VoiceEngineSender/Q3XVoiceEngineSenderMediaFilter.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/MediaGraph/Q3XPublishedMediaFilterListRemote.h"
#include "Packages/MediaGraph/Q3XVP8Filters.h"
#include "Packages/MediaGraph/Q3XVideoFilters.h"
#include "Packages/MediaGraph/impl/Q3XMediaFilterSourceBridge.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XInvokeRegistry.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XCadencerImpl.h"
#include "WebRTC/Impl/QztVoiceEngineThread.h"

namespace q3x {

namespace {

using TParts = TQ3XFilterCatalogueParts;

// A factory over the local stream server factory.
template <class F>
Ptr<IQ3XMediaFilterFactory> OverLSSF(const TParts& AParts) {
  return MakeAs<IQ3XMediaFilterFactory, F>(AParts.LocalStreamServerFactory);
}

// A factory over the local stream server factory and the context.
template <class F>
Ptr<IQ3XMediaFilterFactory> OverLSSFAndContext(const TParts& AParts) {
  return MakeAs<IQ3XMediaFilterFactory, F>(AParts.LocalStreamServerFactory, AParts.AppCtx);
}

// A factory over the local stream server factory and the engine.
template <class F>
Ptr<IQ3XMediaFilterFactory> OverLSSFAndEngine(const TParts& AParts) {
  return MakeAs<IQ3XMediaFilterFactory, F>(AParts.LocalStreamServerFactory, AParts.Engine);
}

// A factory over the local stream server factory, the engine and the
// context.
template <class F>
Ptr<IQ3XMediaFilterFactory> OverLSSFEngineAndContext(const TParts& AParts) {
  return MakeAs<IQ3XMediaFilterFactory, F>(AParts.LocalStreamServerFactory, AParts.Engine, AParts.AppCtx);
}

// A factory over the context.
template <class F>
Ptr<IQ3XMediaFilterFactory> OverContext(const TParts& AParts) {
  return MakeAs<IQ3XMediaFilterFactory, F>(AParts.AppCtx);
}

// A factory that takes nothing.
template <class F>
Ptr<IQ3XMediaFilterFactory> OverNothing(const TParts&) {
  return MakeAs<IQ3XMediaFilterFactory, F>();
}

// The file sender's factory over a new source factory on the local stream
// server factory.
Ptr<IQ3XMediaFilterFactory> FileSenderFactory(const TParts& AParts) {
  return MakeAs<IQ3XMediaFilterFactory, TQ3XFileSenderMediaFilterFactory>(
      MakeAs<IQ3XMediaFilterSourceFactory, TQ3XMediaFilterSourceFactory>(AParts.LocalStreamServerFactory));
}

// The screen capture's factory over the local stream server factory, a new
// cadencer factory, the context's bus and the context.
Ptr<IQ3XMediaFilterFactory> ScreenCaptureFactory(const TParts& AParts) {
  return MakeAs<IQ3XMediaFilterFactory, TQ3XScreenCaptureMediaFilterFactory>(
      AParts.LocalStreamServerFactory, MakeAs<IQ3XCadencerFactory, TQ3XCadencerFactory>(), AParts.Bus(),
      AParts.AppCtx);
}

// The blur filter's factory over the local stream server factory, the
// context's bus and the context (its [MediaPipe] settings).
Ptr<IQ3XMediaFilterFactory> ImageBlurringFactory(const TParts& AParts) {
  return MakeAs<IQ3XMediaFilterFactory, TQ3XImageBlurringMediaFilterFactoryImpl>(
      AParts.LocalStreamServerFactory, Query<IQ3XBus>(AParts.Bus()), AParts.AppCtx);
}

std::atomic<TQ3XFilterFactoryMaker> GVideoRendererFactoryMaker{nullptr};

Ptr<IQ3XMediaFilterFactory> VideoRendererFactory(const TParts& AParts) {
  const TQ3XFilterFactoryMaker maker = GVideoRendererFactoryMaker.load();
  return maker ? maker(AParts) : nullptr;
}

std::atomic<TQ3XFilterFactoryMaker> GSharingSenderFactoryMaker{nullptr};
std::atomic<TQ3XFilterFactoryMaker> GSharingReceiverFactoryMaker{nullptr};

Ptr<IQ3XMediaFilterFactory> SharingSenderFactory(const TParts& AParts) {
  const TQ3XFilterFactoryMaker maker = GSharingSenderFactoryMaker.load();
  return maker ? maker(AParts) : nullptr;
}

Ptr<IQ3XMediaFilterFactory> SharingReceiverFactory(const TParts& AParts) {
  const TQ3XFilterFactoryMaker maker = GSharingReceiverFactoryMaker.load();
  return maker ? maker(AParts) : nullptr;
}

}  // namespace

void SetVideoRendererFactoryMaker(TQ3XFilterFactoryMaker AMaker) { GVideoRendererFactoryMaker = AMaker; }

void SetSharingFilterFactoryMakers(TQ3XFilterFactoryMaker ASender, TQ3XFilterFactoryMaker AReceiver) {
  GSharingSenderFactoryMaker = ASender;
  GSharingReceiverFactoryMaker = AReceiver;
}

IInterfacePtr TQ3XFilterCatalogueParts::Bus() const {
  return IInterfacePtr(Query<IQ3XBus>(AppCtx->GetContextObjectIntf(cCtxInternalAppBus)));
}

// One line per filter, in the order of the full table (its numbers kept).
const std::vector<TQ3XFilterCatalogueRow>& FilterCatalogue() {
  static const std::vector<TQ3XFilterCatalogueRow> rows = {
      {1, "MfScreenCapture", &ScreenCaptureFactory},
      {2, "MfVideoRenderer", &VideoRendererFactory},
      {3, "MfConverterResizer", &OverLSSF<TQ3XImageConverterResizerMediaFilterFactory>},
      {4, "MfImageCropper", &OverLSSF<TQ3XImageCropperMediaFilterFactory>},
      {5, "MfImageBlurring", &ImageBlurringFactory},
      {6, "MfVP8Encoder", &OverLSSF<TQ3XVP8EncoderMediaFilterFactory>},
      {7, "MfByPass", &OverLSSF<TQ3XByPassMediaFilterFactory>},
      {8, "MfVP8Decoder", &OverLSSF<TQ3XVP8DecoderMediaFilterFactory>},
      {9, "MfImageToGray", &OverLSSF<TQ3XImageToGrayMediaFilterFactory>},
      {10, "MfInputSender", &OverLSSF<TQ3XInputSenderMediaFilterFactory>},
      {11, "MfInputReceiver", &OverNothing<TQ3XInputReceiverMediaFilterFactory>},
      {12, "MfImageComparer", &OverLSSF<TQ3XImageComparerMediaFilterFactory>},
      {13, "MfVoiceEngineSender", &OverLSSFAndContext<TQ3XVoiceEngineSenderMediaFilterFactory>},
      {14, "MfVoiceEngineReceiver", &OverContext<TQ3XVoiceEngineReceiverMediaFilterFactory>},
      {15, "MfSvcVp8Encoder", &OverLSSFAndEngine<TQ3XSvcVp8EncoderMediaFilterFactory>},
      {16, "MfSvcVp8BitrateAdjuster", &OverLSSFAndEngine<TQ3XSvcVp8VideoBitrateAdjusterMediaFilterFactory>},
      {17, "MfVideoCapture", &OverLSSF<TQ3XVideoCaptureMediaFilterFactory>},
      {18, "MfVideoAudioSync", &OverLSSF<TQ3XVideoAudioSyncMediaFilterFactory>},
      {19, "MfVideoConfSender", &OverLSSFEngineAndContext<TQ3XVideoConferenceSenderMediaFilterFactory>},
      {20, "MfVideoConfRelay", &OverLSSFEngineAndContext<TQ3XVideoConferenceRelayMediaFilterFactory>},
      {21, "MfVideoConfReceiver", &OverLSSFAndEngine<TQ3XVideoConferenceReceiverMediaFilterFactory>},
      {22, "MfAsyncFilter", &OverLSSF<TQ3XAsyncMediaFilterFactory>},
      {23, "MfFRLimitFilter", &OverLSSF<TQ3XFrameRateLimiterMediaFilterFactory>},
      {24, "MfEncryptionFilter", &OverLSSFAndContext<TQ3XEncryptionMediaFilterFactory>},
      {25, "MfDecryptionFilter", &OverLSSFAndContext<TQ3XDecryptionMediaFilterFactory>},
      {26, "MfChatSenderFilter", &OverLSSF<TQ3XChatSenderMediaFilterFactory>},
      {27, "MfChatReceiverFilter", &OverNothing<TQ3XChatReceiverMediaFilterFactory>},
      {28, "MfFileSenderFilter", &FileSenderFactory},
      {29, "MfFileReceiverFilter", &OverNothing<TQ3XFileReceiverMediaFilterFactory>},
      {30, "MfSharingSender", &SharingSenderFactory},
      {31, "MfSharingReceiver", &SharingReceiverFactory},
      {32, "MfEncryptedVideoTransform", &OverLSSF<TQ3XEncryptedVideoTransformMediaFilterFactory>},
  };
  return rows;
}

void RegisterFilterCatalogue(const Ptr<IQ3XPluggableGenericFilterFactory>& AFilterFactory,
                             const TQ3XFilterCatalogueParts& AParts, const TObject* ASender) {
  bool blurringNoted = false;
  auto noteBlurring = [&] {
    blurringNoted = true;
    LogHook()->LogDebug(ASender, "mediapipe\tbefore register filtre MfImageBlurring");
  };
  for (const TQ3XFilterCatalogueRow& row : FilterCatalogue()) {
    if (!blurringNoted && row.Position >= 5) noteBlurring();
    if (const Ptr<IQ3XMediaFilterFactory> factory = row.MakeFactory(AParts))
      AFilterFactory->RegisterFactory(row.Name, factory);
  }
  if (!blurringNoted) noteBlurring();
}

TQ3XMediaGraphEngineFactory::TQ3XMediaGraphEngineFactory(
    int32_t ASiteID, Ptr<IQ3XCommServiceRegistry> ACommServiceRegistry,
    Ptr<IQ3XInterfaceProxyCommServerFactory> AInterfaceProxyCommServerFactory,
    Ptr<IQ3XInterfaceProxyCommClientFactory> AInterfaceProxyCommClientFactory,
    Ptr<IQ3XConnectedUserList> AConnectedUserList, Ptr<IQ3XApplicationContext> AAppCtx)
    : FSiteId(ASiteID),
      FCommServiceRegistry(std::move(ACommServiceRegistry)),
      FInterfaceProxyCommServerFactory(std::move(AInterfaceProxyCommServerFactory)),
      FInterfaceProxyCommClientFactory(std::move(AInterfaceProxyCommClientFactory)),
      FConnectedUserList(std::move(AConnectedUserList)),
      FAppCtx(std::move(AAppCtx)) {
  Q3X_ASSERT(FCommServiceRegistry != nullptr, "na");
  Q3X_ASSERT(FInterfaceProxyCommServerFactory != nullptr, "na2");
  Q3X_ASSERT(FInterfaceProxyCommClientFactory != nullptr, "na3");
  Q3X_ASSERT(FConnectedUserList != nullptr, "ul");
  Q3X_ASSERT(FAppCtx != nullptr, "fap");
}

Ptr<IQ3XMediaGraphEngine> TQ3XMediaGraphEngineFactory::CreateMediaGraphEngine() {
  auto localServers = MakeAs<IQ3XStreamServerFactory, TQ3XLocalStreamServerFactory>();
  auto remoteServers = MakeAs<IQ3XRemoteStreamServerFactory, TQ3XRemoteStreamServerFactory>(
      FInterfaceProxyCommClientFactory, FConnectedUserList);
  auto filters = Make<TQ3XGenericMediaFilterFactory>(localServers, remoteServers);
  auto localList = MakeAs<IQ3XPublishedMediaFilterList, TQ3XPublishedMediaFilterListLocal>();
  auto properties = MakeAs<IQ3XPropertiesFactory, TQ3XPropertiesFactory>();
  auto names = MakeAs<IQ3XPublishedOutPutNameManager, TQ3XPublishedOutputNameManager>();
  auto remoteList = MakeAs<IQ3XPublishedMediaFilterList, TQ3XPublishedMediaFilterListRemote>(
      FSiteId, localList, FCommServiceRegistry, FInterfaceProxyCommServerFactory,
      FInterfaceProxyCommClientFactory, properties, names);
  auto connector = MakeAs<IQ3XMediaFilterConnector, TQ3XMediaFilterConnector>(localList);
  auto engine = MakeAs<IQ3XMediaGraphEngine, TQ3XMediaGraphEngine>(
      Ptr<IQ3XGenericMediaFilterFactory>(filters), connector, localList, remoteList);
  TQ3XFilterCatalogueParts parts{localServers, WeakRef(IInterfacePtr(engine)), FAppCtx};
  RegisterFilterCatalogue(Ptr<IQ3XPluggableGenericFilterFactory>(filters), parts, this);
  return engine;
}

void RegisterMediaFilterInterfaces() {
  TInterfaceTypeInfo byPass = InterfaceTypeInfo<IQ3XByPassMediaFilter>("Q3XByPassMediaFilter");
  byPass.Methods = {"SetPreviousMediaFilter(const IQ3XMediaFilterPtr& APreviousFilter)",
                    "SetReceiveEvent(TReceiveEvent AReceiveEvent)"};
  InvokeRegistry().RegisterInterface(byPass);
  TInterfaceTypeInfo limiter = InterfaceTypeInfo<IQ3XFrameRateLimiter>("Q3XFrameRateLimiter");
  limiter.Methods = {"SetFrameRate(int32_t AValue)", "GetFrameRate()"};
  InvokeRegistry().RegisterInterface(limiter);
  TInterfaceTypeInfo captureCallback = InterfaceTypeInfo<IQ3XScreenCaptureCallback>("Q3XScreenCapture");
  captureCallback.Methods = {"BeforeScreenCapture()",
                             "CaptureAreaChanged(int32_t AX, int32_t AY, int32_t AWidth, int32_t AHeight)"};
  InvokeRegistry().RegisterInterface(captureCallback);
  TInterfaceTypeInfo captureCallbacks = InterfaceTypeInfo<IQ3XScreenCaptureCallbackList>("Q3XScreenCapture");
  captureCallbacks.Methods = {"Add(const Ptr<IQ3XScreenCaptureCallback>& ACallback)"};
  InvokeRegistry().RegisterInterface(captureCallbacks);
  RegisterFileFilterTypes();
  RegisterInputMediaFilterInterfaces();
  RegisterRemoteInputInterfaces();
}

}  // namespace q3x
