/*
 * Follows one of several VP8 layers that a sender publishes and passes its samples to a single
 * output. A layer table arrives as a media description on input 0; an accepted table, a bitrate
 * limit, a CPU limit or a view size makes SelectBestLayer choose again. The choice is made under
 * FLock and only noted in a TLayerSwitch. CarryOut disconnects and connects once FLock is
 * released, while FSwitchLock keeps switches in the order they were chosen. Each switch creates a
 * layer input with a new id, and older inputs stay listed until a newer one delivers.
 */
#include <algorithm>

#include "Packages/MediaGraph/Q3XStreamServer.h"
#include "Packages/MediaGraph/Q3XSvcVp8BitrateAdjuster.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace {

// A layer table from another site: more layers than any sender publishes
// is refused before anything is read.
constexpr int32_t cMaxSvcLayers = 32;

// Builds the key of one layer's field: "bitrateVP8Layer_%d" with index 2 gives
// "bitrateVP8Layer_2".
RawByteString LayerKey(const char* APattern, int32_t AIndex) {
  return RawByteString(Format(APattern, AIndex));
}

}  // namespace

TQ3XSvcVp8VideoBitrateAdjusterMediaFilter::TQ3XSvcVp8VideoBitrateAdjusterMediaFilter(
    Ptr<IQ3XMediaSampleQueueFactory> AMediaSampleQueueFactory,
    Ptr<IQ3XMediaGraphEngine> AMediaGraphEngineClient, int32_t ASiteID)
    : FMediaSampleQueueFactory(std::move(AMediaSampleQueueFactory)),
      FMediaGraphEngineClient(std::move(AMediaGraphEngineClient)),
      FSiteID(ASiteID),
      FPropertiesFactory(Make<TQ3XPropertiesFactory>()) {
  Q3X_ASSERT(FMediaSampleQueueFactory != nullptr, "msqf");
  Q3X_ASSERT(FMediaGraphEngineClient != nullptr, "mge");
}

TQ3XSvcVp8VideoBitrateAdjusterMediaFilter::~TQ3XSvcVp8VideoBitrateAdjusterMediaFilter() {
  // No lock is taken, since no other thread may still use an object that is being destroyed.
  if (FInput) FInput->Disconnect();
  for (const Ptr<IQ3XVP8InputInfo>& input : FVP8Inputs) input->StreamClient()->Disconnect();
}

// Leaves the control input first, then the layer inputs. FFinalized makes a second call return at
// once; SelectBestLayer, AskSyncPoint and ChangeMedia test it under FLock, so no layer is
// connected again afterwards.
void TQ3XSvcVp8VideoBitrateAdjusterMediaFilter::Finalize() {
  Ptr<IQ3XConnectableStreamClient> input;
  {
    std::lock_guard g(FLock);
    if (FFinalized) return;
    FFinalized = true;
    input = FInput;
  }
  // The control input's server may be announcing a table, holding its own
  // lock while it waits for the choice: it is left before FSwitchLock is
  // taken.
  if (input) input->UnregisterAndDisconnect();
  // A switch chosen before is carried out first; none is chosen after.
  std::lock_guard s(FSwitchLock);
  TLayerSwitch layerSwitch;
  {
    std::lock_guard g(FLock);
    DisconnectAllLayers(layerSwitch);
    FLayers.clear();
    FBestLayer = -1;
  }
  CarryOut(layerSwitch);
}

bool TQ3XSvcVp8VideoBitrateAdjusterMediaFilter::IsFinalized() {
  std::lock_guard g(FLock);
  return FFinalized;
}

// The client is bound to this filter under AId, the id by which Receive later tells one layer
// connection from another.
Ptr<IQ3XConnectableStreamClient> TQ3XSvcVp8VideoBitrateAdjusterMediaFilter::NewLayerInput(int32_t AId) {
  return Query<IQ3XConnectableStreamClient>(Ptr<IQ3XStreamClient>(Make<TQ3XStreamClient>(
      AId, Ptr<IQ3XMediaStreamsReceiver>(static_cast<IQ3XMediaStreamsReceiver*>(this)))));
}

// Sets input 0 and one first layer input, which takes the current id as it is. ConnectToVP8Layer
// counts on from there.
void TQ3XSvcVp8VideoBitrateAdjusterMediaFilter::InitInput(const Ptr<IQ3XStreamClient>& AInput) {
  std::lock_guard g(FLock);
  FInput = Query<IQ3XConnectableStreamClient>(AInput);
  const int32_t id = FCurrentVP8InputId;
  auto info = MakeAs<IQ3XVP8InputInfo, TQ3XVP8InputInfo>(NewLayerInput(id), id);
  std::lock_guard l(FInputsLock);
  FVP8Inputs.push_back(info);
}

// Only notes the inputs, from the oldest at the back to the newest at the front; CarryOut
// unregisters them. They stay in FVP8Inputs, so Receive still recognises samples that are on their
// way, and one input can be noted by several switches in a row.
void TQ3XSvcVp8VideoBitrateAdjusterMediaFilter::DisconnectAllLayers(TLayerSwitch& ASwitch) {
  std::lock_guard l(FInputsLock);
  for (auto it = FVP8Inputs.rbegin(); it != FVP8Inputs.rend(); ++it)
    ASwitch.Unregister.push_back((*it)->StreamClient());
}

// Callers hold FSwitchLock but have released FLock, because the servers and the engine called here
// may hold locks of their own. An empty TLayerSwitch does nothing.
void TQ3XSvcVp8VideoBitrateAdjusterMediaFilter::CarryOut(const TLayerSwitch& ASwitch) {
  for (const Ptr<IQ3XConnectableStreamClient>& input : ASwitch.Unregister) input->UnregisterAndDisconnect();
  if (!ASwitch.Connect) return;
  // The old inputs are already unregistered here, so after a bad index the filter follows no
  // layer.
  if (!ASwitch.IndexInTable) {
    LogHook()->LogError(this, "%s.ConnectToVP8Layer Invalid idx=%d", {ClassName(), ASwitch.Index});
    return;
  }
  FMediaGraphEngineClient->ConnectAsync(ASwitch.PublishedOutput,
                                        IQ3XMediaFilterPtr(static_cast<IQ3XMediaStreamsReceiver*>(this)),
                                        ASwitch.InputId);
}

// Takes the smaller of two candidates: the largest enabled layer within the bitrate and CPU
// limits, and the smallest enabled one with enough pixels for the view. Layers run from large to
// small, so the higher index is the smaller picture. Example: layers of 921600, 230400 and 57600
// pixels at bitrates 1500, 500 and 150, a limit of 600, a view of 320x180 and no CPU restriction.
// Bitrate gives 1, pixels give 2, and 2 is taken. Returns the chosen bitrate, or 0 when finalized,
// without a client or without a table.
int32_t TQ3XSvcVp8VideoBitrateAdjusterMediaFilter::SelectBestLayer(bool& AChanged, TLayerSwitch& ASwitch) {
  // Callers hold FLock already, and ConnectToVP8Layer takes it once more, so it has to be a lock
  // that one thread can take repeatedly.
  std::lock_guard g(FLock);
  AChanged = false;
  if (FFinalized) return 0;
  Ptr<IQ3XStreamClient> output;
  {
    // The output is copied so that the calls below run without FOutputLock, which Receive holds
    // while it passes a sample on.
    std::lock_guard o(FOutputLock);
    output = FOutput;
  }
  // A stream server that cannot tell its clients is taken as followed.
  const Ptr<IQ3XLocalStreamServer> server = Query<IQ3XLocalStreamServer>(output);
  // With nobody to deliver to, the layers are let go. FBestLayer keeps its value, so AskSyncPoint
  // can connect that layer again.
  if (!output || (server && !server->HasRegisteredClient())) {
    DisconnectAllLayers(ASwitch);
    return 0;
  }
  const int32_t count = int32_t(FLayers.size());
  if (count == 0) return 0;
  // Walks from the largest layer down to the first that fits both limits. If none fits, the last
  // enabled one remains: a limit of 100 with layers of 1500, 500 and 150 still takes 150.
  int32_t byBitrate = -1;
  for (int32_t i = 0; i < count; ++i) {
    const TQ3XSvcLayerInfo& layer = FLayers[size_t(i)];
    if (!layer.Enabled) continue;
    byBitrate = i;
    if (layer.Bitrate <= FMaxBitrate && PixelCountToCPUUsageLimit(layer.PixelCount) >= FCPUUsageLimit) break;
  }
  Q3X_ASSERT(byBitrate >= 0, "brl");
  int32_t byPixels = -1;
  // Walks from the smallest layer up. A view of 640x480 has 307200 pixels and asks for 150528, so
  // 57600 is too few and 230400 is taken. If no layer is large enough, the largest enabled one
  // remains.
  for (int32_t i = count - 1; i >= 0; --i) {
    const TQ3XSvcLayerInfo& layer = FLayers[size_t(i)];
    if (!layer.Enabled) continue;
    byPixels = i;
    if (double(layer.PixelCount) >= 0.49 * double(FVisiblePixelCount)) break;
  }
  Q3X_ASSERT(byPixels >= 0, "bsl");
  const int32_t best = std::max(byBitrate, byPixels);
  // An unchanged choice leaves the running connection alone, so repeating a limit or a size costs
  // no new connection.
  if (best != FBestLayer) {
    AChanged = true;
    FBestLayer = best;
    ConnectToVP8Layer(best, ASwitch);
  }
  return FLayers[size_t(FBestLayer)].Bitrate;
}

// Notes a switch to layer AIdx even when it is the current one, which AskSyncPoint relies on. The
// caller must hand ASwitch to CarryOut after releasing FLock.
void TQ3XSvcVp8VideoBitrateAdjusterMediaFilter::ConnectToVP8Layer(int32_t AIdx, TLayerSwitch& ASwitch) {
  std::lock_guard g(FLock);
  DisconnectAllLayers(ASwitch);
  // Layer ids start at 1 because 0 is the control input. A new id for each connection separates
  // late samples of the old connection from those of the new one, even on the same layer.
  const int32_t id = std::max(FCurrentVP8InputId.load() + 1, 1);
  FCurrentVP8InputId = id;
  auto info = MakeAs<IQ3XVP8InputInfo, TQ3XVP8InputInfo>(NewLayerInput(id), id);
  {
    std::lock_guard l(FInputsLock);
    // The newest input goes to the front; Receive counts on this order when it drops what lies
    // behind the delivering input.
    FVP8Inputs.insert(FVP8Inputs.begin(), info);
  }
  ASwitch.Connect = true;
  ASwitch.InputId = id;
  ASwitch.Index = AIdx;
  ASwitch.IndexInTable = AIdx >= 0 && AIdx < int32_t(FLayers.size());
  // The name is copied now, so CarryOut need not read FLayers without FLock.
  ASwitch.PublishedOutput =
      ASwitch.IndexInTable ? FLayers[size_t(AIdx)].PublishedOutput.str() : std::string();
}

Q3XCPUUsageLimit TQ3XSvcVp8VideoBitrateAdjusterMediaFilter::GetCPUUsageLimit() {
  std::lock_guard g(FLock);
  return FCPUUsageLimit;
}

// Returns true only if the new limit leads to another layer. FSwitchLock is held from the choice
// to the end of CarryOut, so two threads cannot carry out their switches in the opposite order.
bool TQ3XSvcVp8VideoBitrateAdjusterMediaFilter::SetCPUUsageLimit(Q3XCPUUsageLimit ACPUUsageLimit) {
  std::lock_guard s(FSwitchLock);
  TLayerSwitch layerSwitch;
  bool changed;
  {
    std::lock_guard g(FLock);
    FCPUUsageLimit = ACPUUsageLimit;
    SelectBestLayer(changed, layerSwitch);
  }
  CarryOut(layerSwitch);
  if (changed)
    LogHook()->LogDebug(this, "SvcDecoder affected by SetCPUUsageLimit (%d)", {int32_t(ACPUUsageLimit)});
  return changed;
}

void TQ3XSvcVp8VideoBitrateAdjusterMediaFilter::VideoRendererSizeChanged(int32_t AWidth, int32_t AHeight) {
  Q3X_ASSERT(AWidth >= 0, "w");
  Q3X_ASSERT(AHeight >= 0, "h");
  std::lock_guard s(FSwitchLock);
  TLayerSwitch layerSwitch;
  {
    // A view of 0x0 gives 0 pixels, which the smallest enabled layer already satisfies, so that
    // layer is taken.
    std::lock_guard g(FLock);
    // Saturates: the product of two sides may not fit.
    FVisiblePixelCount = int32_t(std::min<int64_t>(int64_t(AWidth) * AHeight, INT32_MAX));
    bool changed;
    SelectBestLayer(changed, layerSwitch);
  }
  CarryOut(layerSwitch);
}

// The result can be above AMaxBitrate, since the smallest enabled layer is taken even when it
// exceeds the limit.
int32_t TQ3XSvcVp8VideoBitrateAdjusterMediaFilter::LimitBitrate(int32_t AMaxBitrate) {
  std::lock_guard s(FSwitchLock);
  TLayerSwitch layerSwitch;
  int32_t bitrate;
  {
    std::lock_guard g(FLock);
    FMaxBitrate = AMaxBitrate;
    bool changed;
    bitrate = SelectBestLayer(changed, layerSwitch);
  }
  CarryOut(layerSwitch);
  return bitrate;
}

// Answers a sync request by connecting to the current layer again through a fresh input. Nothing
// happens before a layer has been chosen.
void TQ3XSvcVp8VideoBitrateAdjusterMediaFilter::AskSyncPoint(int32_t) {
  std::lock_guard s(FSwitchLock);
  TLayerSwitch layerSwitch;
  {
    std::lock_guard g(FLock);
    if (FBestLayer >= 0 && !FFinalized) ConnectToVP8Layer(FBestLayer, layerSwitch);
  }
  CarryOut(layerSwitch);
}

Ptr<IQ3XStreamClient> TQ3XSvcVp8VideoBitrateAdjusterMediaFilter::GetOuput(int32_t AOutputId) {
  Q3X_ASSERT(AOutputId == 0, "id");
  std::lock_guard o(FOutputLock);
  return FOutput;
}

// The description goes out under FOutputLock, so no sample from Receive can reach the new output
// before it. A null output is stored and nothing is announced.
void TQ3XSvcVp8VideoBitrateAdjusterMediaFilter::SetOutput(int32_t AOutputId,
                                                          const Ptr<IQ3XStreamClient>& AOutput) {
  Q3X_ASSERT(AOutputId == 0, "id");
  std::lock_guard o(FOutputLock);
  FOutput = AOutput;
  if (!FOutput) return;
  Ptr<IQ3XProperties> description = FPropertiesFactory->CreateProperties();
  description->SetParam(RawByteString("Format"), "VP8");
  description->SetParam(RawByteString("Width"), FInputWidth);
  description->SetParam(RawByteString("Height"), FInputHeight);
  description->SetParam(RawByteString("Crypted"), true);
  FOutput->ChangeMedia(description, FMediaSampleQueueFactory->CreateMediaSampleQueue());
}

// Runs before the table is stored, so a refusal leaves the current one in use. The enabled layer
// it demands keeps the asserts in SelectBestLayer true. Disabled layers must pass the site check
// too.
bool TQ3XSvcVp8VideoBitrateAdjusterMediaFilter::TableUsable(const std::vector<TQ3XSvcLayerInfo>& ALayers) {
  // The choice needs a layer to take; the encoder always sends at least one.
  if (std::ranges::none_of(ALayers, [](const TQ3XSvcLayerInfo& ALayer) { return ALayer.Enabled; })) {
    LogHook()->LogWarning(this, "%s: layer table without an enabled layer refused", {ClassName()});
    return false;
  }
  if (FSiteID == cNoSvcSenderSite) return true;
  // Layers of another participant: following them would show someone
  // else's camera in this participant's place.
  for (size_t i = 0; i < ALayers.size(); ++i) {
    int32_t site = -1;
    const std::string name = ALayers[i].PublishedOutput.str();
    // A name from which no site can be read is refused like one of another site.
    if (!SiteOfPublishedName(name, site) || site != FSiteID) {
      LogHook()->LogWarning(this, "%s: layer table refused: layer %d is not of site %d",
                            {ClassName(), int32_t(i), FSiteID});
      return false;
    }
  }
  return true;
}

// Descriptions on layer inputs are accepted and ignored. A table is read into a local vector
// without FSwitchLock, so reading does not hold up a switch.
bool TQ3XSvcVp8VideoBitrateAdjusterMediaFilter::ChangeMedia(int32_t AInputID,
                                                            const Ptr<IQ3XProperties>& AMediaDescription,
                                                            const Ptr<IQ3XMediaSampleQueue>&) {
  Q3X_ASSERT(AInputID >= 0, "id");
  Q3X_ASSERT(AMediaDescription != nullptr, "md");
  if (AInputID != 0) return true;
  if (IsFinalized()) return true;
  if (!AMediaDescription->ContainsParam(RawByteString("Format")) ||
      AMediaDescription->GetParam(RawByteString("Format")).ToString() != "SVC_VP8") {
    LogHook()->LogWarning(this, "%s input must be SVC_VP8", {ClassName()});
    return false;
  }
  const int32_t count = AMediaDescription->GetParam(RawByteString("NbLayers")).ToInteger();
  Q3X_ASSERT(count >= 1, "l");
  if (count > cMaxSvcLayers) {
    LogHook()->LogWarning(this, "%s: layer table of %d layers refused", {ClassName(), count});
    return false;
  }
  std::vector<TQ3XSvcLayerInfo> layers(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    // SelectBestLayer needs strictly falling pixel counts to treat the higher index as the smaller
    // picture, so two layers of equal size are refused as well.
    TQ3XSvcLayerInfo& layer = layers[size_t(i)];
    layer.PublishedOutput = AMediaDescription->GetParam(LayerKey("outputVP8Layer_%d", i)).ToRawByteString();
    layer.Bitrate = AMediaDescription->GetParam(LayerKey("bitrateVP8Layer_%d", i)).ToInteger();
    layer.PixelCount = AMediaDescription->GetParam(LayerKey("pixelCountVP8Layer_%d", i)).ToInteger();
    layer.Enabled = AMediaDescription->GetParam(LayerKey("isEnabledVP8Layer_%d", i)).ToBoolean();
    // A sender's layers get smaller from the first to the last and none
    // has a negative bitrate: any other table is refused whole.
    if (layer.PixelCount <= 0 || layer.Bitrate < 0 ||
        (i > 0 && layer.PixelCount >= layers[size_t(i - 1)].PixelCount)) {
      LogHook()->LogWarning(this, "%s: layer table with layer %d out of order refused", {ClassName(), i});
      return false;
    }
  }
  std::lock_guard s(FSwitchLock);
  TLayerSwitch layerSwitch;
  {
    std::lock_guard g(FLock);
    // Tested again under the lock, because Finalize may have run since the first test.
    if (FFinalized) return true;
    if (!TableUsable(layers)) return false;
    FLayers = std::move(layers);
    // No index equals -2, so SelectBestLayer connects anew even if the new table leads to the same
    // index as the old one.
    FBestLayer = -2;
    bool changed;
    SelectBestLayer(changed, layerSwitch);
  }
  CarryOut(layerSwitch);
  return true;
}

// FOutputLock is held throughout, so samples of an old and a new layer input go out one at a time
// and SetOutput waits for them. FInputsLock is taken inside it, never the other way round.
void TQ3XSvcVp8VideoBitrateAdjusterMediaFilter::Receive(int32_t AInputID,
                                                        const Ptr<IQ3XMediaSample>& AMediaSample) {
  Q3X_ASSERT(AMediaSample != nullptr, "ms");
  Q3X_ASSERT(AInputID >= 1, "id0");
  std::lock_guard o(FOutputLock);
  if (FOutput) FOutput->Receive(AMediaSample);
  bool found = false;
  {
    std::lock_guard l(FInputsLock);
    // A delivering input makes the older ones behind it unnecessary. With ids 5, 4 and 3 listed, a
    // sample from 4 drops 3 and keeps 5, which has yet to deliver.
    for (size_t i = 0; i < FVP8Inputs.size(); ++i) {
      if (FVP8Inputs[i]->Id() != AInputID) continue;
      found = true;
      while (FVP8Inputs.size() > i + 1) FVP8Inputs.pop_back();
      break;
    }
  }
  // The sample has already been passed on; an unknown id is only logged.
  if (!found)
    LogHook()->LogWarning(this, "%s.Receive() from old input AInputID/current=%d/%d",
                          {ClassName(), AInputID, FCurrentVP8InputId.load()});
}

// An id that was dropped by Receive or never given out trips the assert.
Ptr<IQ3XStreamClient> TQ3XSvcVp8VideoBitrateAdjusterMediaFilter::GetInput(int32_t AInputID) {
  Q3X_ASSERT(AInputID >= 0, "id");
  std::lock_guard g(FLock);
  if (AInputID == 0) return FInput;
  std::lock_guard l(FInputsLock);
  for (const Ptr<IQ3XVP8InputInfo>& input : FVP8Inputs)
    if (input->Id() == AInputID) return input->StreamClient();
  Q3X_ASSERT(false, "iid");
  return nullptr;
}

int32_t TQ3XSvcVp8VideoBitrateAdjusterMediaFilter::BestLayer() {
  std::lock_guard g(FLock);
  return FBestLayer;
}

int32_t TQ3XSvcVp8VideoBitrateAdjusterMediaFilter::CurrentVP8InputId() {
  std::lock_guard g(FLock);
  return FCurrentVP8InputId;
}

// Ids come newest first, as the inputs are listed.
std::vector<int32_t> TQ3XSvcVp8VideoBitrateAdjusterMediaFilter::VP8InputIds() {
  std::lock_guard l(FInputsLock);
  std::vector<int32_t> ids;
  for (const Ptr<IQ3XVP8InputInfo>& input : FVP8Inputs) ids.push_back(input->Id());
  return ids;
}

void RegisterSvcVp8AdjusterTypes() {
  RegisterRemoteInterface<IQ3XVideoRendererSizeChangeListener>("Q3XSvcVp8BitrateAdjuster");
}

}  // namespace q3x
