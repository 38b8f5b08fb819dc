// The layered VP8 bitrate adjuster: of the VP8 layers a sender publishes
// (one published output per picture size and bitrate, announced as a layer
// table on the control input), it follows the one that fits the allowed
// bitrate, the CPU usage limit and the pixels the renderer shows, and
// forwards that layer's frames on its one output. It switches subscriptions
// when the choice changes and drops them all while nobody is connected to
// its output.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "Packages/MediaGraph/Q3XMediaGraphEngine.h"
#include "Packages/MediaGraph/Q3XVideoRendererSizeChangeListener.h"
#include "Packages/Network/Qos/Q3XCPUUsageManager.h"
#include "Packages/RemoteInterfaceCall/Q3XPropertiesFactory.h"
#include "Packages/RemoteInterfaceCall/Q3XRemoteInterface.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XWeakRef.h"

namespace q3x {

struct IQ3XBitrateLimiter : virtual IInterface {
  Q3X_INTERFACE(IQ3XBitrateLimiter, IInterface, "{9B2E6C14-3F7A-4D58-A1C9-E05D8B3F7A26}")
  // Stays within AMaxBitrate (kilobits per second) and returns what it uses.
  virtual int32_t LimitBitrate(int32_t AMaxBitrate) = 0;
};

struct TQ3XSvcLayerInfo {
  RawByteString PublishedOutput;
  int32_t Bitrate = 0;     // kilobits per second
  int32_t PixelCount = 0;  // pixels per picture
  bool Enabled = false;
};

struct IQ3XVP8InputInfo : virtual IInterface {
  Q3X_INTERFACE(IQ3XVP8InputInfo, IInterface, "{3D8A5F27-C619-4E4B-B2D0-7F1E9A6C4B53}")
  virtual Ptr<IQ3XConnectableStreamClient> StreamClient() = 0;
  virtual int32_t Id() = 0;
};

class TQ3XVP8InputInfo : public TInterfacedObject, public IQ3XVP8InputInfo {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XVP8InputInfo)
  TQ3XVP8InputInfo(Ptr<IQ3XConnectableStreamClient> AStreamClient, int32_t AId)
      : FStreamClient(std::move(AStreamClient)), FId(AId) {}
  Ptr<IQ3XConnectableStreamClient> StreamClient() override { return FStreamClient; }
  int32_t Id() override { return FId; }

 private:
  Ptr<IQ3XConnectableStreamClient> FStreamClient;
  int32_t FId;
};

// The adjuster's site when it is not told whose layers it follows.
inline constexpr int32_t cNoSvcSenderSite = -1;

class TQ3XSvcVp8VideoBitrateAdjusterMediaFilter : public TQ3XWeakInterfacedObject,
                                                  public IQ3XCPUUsageLimiter,
                                                  public IQ3XVideoRendererSizeChangeListener,
                                                  public IQ3XBitrateLimiter,
                                                  public IQ3XMediaStreamsSource,
                                                  public IQ3XMediaStreamsReceiver,
                                                  public IQ3XFinalizable,
                                                  public IQ3XIsFinalized {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XCPUUsageLimiter, IQ3XVideoRendererSizeChangeListener,
                 IQ3XBitrateLimiter, IQ3XMediaStreamSource, IQ3XMediaStreamsSource, IQ3XMediaStreamsReceiver,
                 IQ3XFinalizable, IQ3XIsFinalized)
  // Both required (assertions "msqf", "mge"). ASiteID, when not
  // cNoSvcSenderSite, is the site whose layers it may follow: a layer table
  // naming a published output of another site is refused.
  TQ3XSvcVp8VideoBitrateAdjusterMediaFilter(Ptr<IQ3XMediaSampleQueueFactory> AMediaSampleQueueFactory,
                                            Ptr<IQ3XMediaGraphEngine> AMediaGraphEngineClient,
                                            int32_t ASiteID = cNoSvcSenderSite);
  // Disconnects the control input and every layer input.
  ~TQ3XSvcVp8VideoBitrateAdjusterMediaFilter() override;

  // Leaves the sender for good: the control input and every layer input
  // are unregistered and disconnected, later layer tables are ignored and
  // no layer is followed again. An owner that replaces the adjuster calls
  // it, so that the old one neither lingers nor follows a layer.
  void Finalize() override;
  bool IsFinalized() override;

  // The control input; makes layer input 1.
  void InitInput(const Ptr<IQ3XStreamClient>& AInput);

  Q3XCPUUsageLimit GetCPUUsageLimit() override;
  bool SetCPUUsageLimit(Q3XCPUUsageLimit ACPUUsageLimit) override;
  void VideoRendererSizeChanged(int32_t AWidth, int32_t AHeight) override;
  int32_t LimitBitrate(int32_t AMaxBitrate) override;

  // Subscribes to the chosen layer again (a new client of the output).
  void AskSyncPoint(int32_t AOutputId) override;
  int32_t GetOutputCount() override { return 1; }
  Ptr<IQ3XStreamClient> GetOuput(int32_t AOutputId) override;
  void SetOutput(int32_t AOutputId, const Ptr<IQ3XStreamClient>& AOutput) override;

  // Input 0 takes the layer table ("SVC_VP8"); a table without an enabled
  // layer, or naming another site's layers, is refused and the old one
  // kept. The layer inputs only take frames: their descriptions are
  // accepted at once, without the adjuster's locks, since their servers
  // announce them under their own lock.
  bool ChangeMedia(int32_t AInputID, const Ptr<IQ3XProperties>& AMediaDescription,
                   const Ptr<IQ3XMediaSampleQueue>& AInitMediaSamples) override;
  void Receive(int32_t AInputID, const Ptr<IQ3XMediaSample>& AMediaSample) override;
  Ptr<IQ3XStreamClient> GetInput(int32_t AInputID) override;

  // The chosen layer (-1 none yet, -2 table just replaced) and the newest
  // layer input's id.
  int32_t BestLayer();
  int32_t CurrentVP8InputId();
  std::vector<int32_t> VP8InputIds();

 private:
  // What a choice asks of the layers' servers, decided under FLock and
  // carried out after it is left: the layer inputs to unregister, in this
  // order, then the layer output to connect the new input to.
  struct TLayerSwitch {
    std::vector<Ptr<IQ3XConnectableStreamClient>> Unregister;
    bool Connect = false;
    int32_t Index = -1;
    bool IndexInTable = false;
    std::string PublishedOutput;
    int32_t InputId = 0;
  };
  // Under FLock: the chosen layer's bitrate (0 when nothing is taken).
  int32_t SelectBestLayer(bool& AChanged, TLayerSwitch& ASwitch);
  void ConnectToVP8Layer(int32_t AIdx, TLayerSwitch& ASwitch);
  void DisconnectAllLayers(TLayerSwitch& ASwitch);
  // Outside FLock and under FSwitchLock.
  void CarryOut(const TLayerSwitch& ASwitch);
  // Under FLock: refuses (with a warning) a table the adjuster cannot follow.
  bool TableUsable(const std::vector<TQ3XSvcLayerInfo>& ALayers);
  Ptr<IQ3XConnectableStreamClient> NewLayerInput(int32_t AId);

  Ptr<IQ3XConnectableStreamClient> FInput;
  std::mutex FInputsLock;
  std::vector<Ptr<IQ3XVP8InputInfo>> FVP8Inputs;  // newest first
  std::atomic<int32_t> FCurrentVP8InputId{1};     // only grows
  Ptr<IQ3XStreamClient> FOutput;
  std::vector<TQ3XSvcLayerInfo> FLayers;
  Ptr<IQ3XMediaSampleQueueFactory> FMediaSampleQueueFactory;
  int32_t FMaxBitrate = INT32_MAX;
  int32_t FBestLayer = -1;
  bool FFinalized = false;
  Q3XCPUUsageLimit FCPUUsageLimit = cuNoLimit;
  Ptr<IQ3XMediaGraphEngine> FMediaGraphEngineClient;
  int32_t FInputWidth = 320, FInputHeight = 240;
  int32_t FVisiblePixelCount = 76800;
  int32_t FSiteID;
  // Held from a choice until its switch is carried out, so that the
  // switches reach the servers in the order they were chosen. Nothing the
  // servers call back takes it.
  std::mutex FSwitchLock;
  std::recursive_mutex FLock;
  std::mutex FOutputLock;
  Ptr<IQ3XPropertiesFactory> FPropertiesFactory;
};

// Enters the adjuster's remote interfaces in the invoke registry.
void RegisterSvcVp8AdjusterTypes();

}  // namespace q3x
