/*
 * Lists the voice engine's audio devices for one kind at a time and remembers which entry was the
 * default. The presence checks make a new list for every question, while the default getters only
 * read what the last list stored under FDefaultLock. The log flags are static, so all enumerators
 * of this class share them.
 */
#include "Common/Media/Device/impl/Q3XAudioDeviceEnumeratorImpl.h"

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XDeviceTools.h"
#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace {
TQ3XDeviceLogFlags& AudioLogDone() {
  static TQ3XDeviceLogFlags flags;
  return flags;
}
// Separate from the device flags: if the first list has no default entry, a later one that does
// still gets logged once.
TQ3XDeviceLogFlags& AudioDefaultLogDone() {
  static TQ3XDeviceLogFlags flags;
  return flags;
}
}  // namespace

TQ3XAudioDeviceEnumerator::TQ3XAudioDeviceEnumerator(Ptr<IQztVoiceEngineThread> AVoiceEngineThread,
                                                     IInterfacePtr ADeviceManager)
    : TQ3XAudioDeviceEnumeratorBase(std::move(ADeviceManager)),
      FVoiceEngineThread(std::move(AVoiceEngineThread)) {
  Q3X_ASSERT(FVoiceEngineThread != nullptr, "Assertion failure");
}

bool TQ3XAudioDeviceEnumerator::GetLogDone(TDeviceType AType) { return AudioLogDone().Get(AType); }
void TQ3XAudioDeviceEnumerator::SetLogDone(TDeviceType AType, bool AValue) {
  AudioLogDone().Set(AType, AValue);
}
bool TQ3XAudioDeviceEnumerator::GetDefaultLogDone(TDeviceType AType) {
  return AudioDefaultLogDone().Get(AType);
}
void TQ3XAudioDeviceEnumerator::SetDefaultLogDone(TDeviceType AType, bool AValue) {
  AudioDefaultLogDone().Set(AType, AValue);
}

IQ3XDictionaryPtr<std::string, std::string> TQ3XAudioDeviceEnumerator::GetDeviceNames(TDeviceType AType) {
  IQ3XDictionaryPtr<std::string, std::string> map = NewUStrUStrMap(false);
  TQ3XDefaultAudioDevice found;
  // Drops the previous default before the engine is asked, so an interrupted listing cannot leave
  // a stale one.
  SetDefault(AType, found);
  const int32_t count = FVoiceEngineThread->GetDevicesCount(AType);
  for (int32_t i = 0; i < count; ++i) {
    // Declared inside the loop so that a call which fills in nothing leaves both empty and is
    // skipped, not taken for the previous device.
    std::string name, id;
    FVoiceEngineThread->GetDeviceName(AType, i, name, id);
    if (name.empty() || id.empty()) continue;
    // With indexes 0 and 2 sharing an id, the list keeps one entry, named as at index 2.
    if (map->ContainsKey(id))
      LogHook()->LogError(this, "%s: duplicated index=%d id=%s name=%s", {ClassName(), i, id, name});
    if (!GetLogDone(AType)) LogHook()->LogInfo(this, "device: \"%s\" / \"%s\"", {id, name});
    map->AddOrSetValue(id, name);
    if (IsDefaultDeviceName(name)) {
      // Several default entries: the last one in index order wins.
      found = {true, id, name};
      if (!GetDefaultLogDone(AType)) {
        LogHook()->LogInfo(this, "device default : \"%s\" / \"%s\"", {id, name});
        SetDefaultLogDone(AType, true);
      }
    }
  }
  // Set after the loop so that the whole first list is logged, not just its first device.
  SetLogDone(AType, true);
  SetDefault(AType, found);
  return map;
}

// Searches the values because the keys are ids; as a side effect the remembered default microphone
// is renewed.
bool TQ3XAudioDeviceEnumeratorBase::IsAudioInputDevicePresent(const std::string& AFriendlyName) {
  return GetAudioInputDeviceNames()->ContainsValue(AFriendlyName);
}

bool TQ3XAudioDeviceEnumeratorBase::IsAudioRenderDevicePresent(const std::string& AFriendlyName) {
  return GetAudioRenderersNames()->ContainsValue(AFriendlyName);
}

void TQ3XAudioDeviceEnumeratorBase::SetDeviceManager(const IInterfacePtr& ADeviceManager) {
  FDeviceManager = ADeviceManager;
}

void TQ3XAudioDeviceEnumeratorBase::SetDefault(TDeviceType AType, const TQ3XDefaultAudioDevice& ADefault) {
  std::lock_guard g(FDefaultLock);
  FDefaultDevice[AType == dtRecord ? 1 : 0] = ADefault;
}

std::string TQ3XAudioDeviceEnumeratorBase::DefaultId(TDeviceType AType) {
  std::lock_guard g(FDefaultLock);
  const TQ3XDefaultAudioDevice& d = FDefaultDevice[AType == dtRecord ? 1 : 0];
  // The id is copied while the lock is still held.
  return d.Found ? d.Id : std::string();
}

}  // namespace q3x
