#include "Common/Media/Device/impl/Q3XGatewayAudioDeviceEnumeratorImpl.h"

#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace {
TQ3XDeviceLogFlags& GatewayLogDone() {
  static TQ3XDeviceLogFlags flags;
  return flags;
}
}  // namespace

TQ3XGatewayAudioDeviceEnumerator::TQ3XGatewayAudioDeviceEnumerator(IInterfacePtr ADeviceManager,
                                                                   std::string ADeviceIn,
                                                                   std::string ADeviceOut)
    : TQ3XAudioDeviceEnumeratorBase(std::move(ADeviceManager)),
      FDeviceIn(std::move(ADeviceIn)),
      FDeviceOut(std::move(ADeviceOut)) {}

bool TQ3XGatewayAudioDeviceEnumerator::GetLogDone(TDeviceType AType) { return GatewayLogDone().Get(AType); }
void TQ3XGatewayAudioDeviceEnumerator::SetLogDone(TDeviceType AType, bool AValue) {
  GatewayLogDone().Set(AType, AValue);
}

IQ3XDictionaryPtr<std::string, std::string> TQ3XGatewayAudioDeviceEnumerator::GetDeviceNames(
    TDeviceType AType) {
  IQ3XDictionaryPtr<std::string, std::string> map = NewUStrUStrMap(false);
  LogHook()->LogInfo(this, "Audio device enumerator is restricted to config.");
  const std::string& device = AType == dtPlay ? FDeviceOut : FDeviceIn;
  if (!GetLogDone(AType)) LogHook()->LogInfo(this, "device: \"%s\" / \"%s\"", {device, device});
  // Also an empty configured name is listed.
  map->AddOrSetValue(device, device);
  SetDefault(AType, {true, device, device});
  SetLogDone(AType, true);
  return map;
}

}  // namespace q3x
