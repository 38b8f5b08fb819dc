#include "Common/Media/Device/impl/Q3XDeviceManager.h"

#include <algorithm>

#include "Common/Media/Device/impl/Q3XDeviceChooserStrategyImpl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"

namespace q3x {

TQ3XDeviceManager::TQ3XDeviceManager(Ptr<IQ3XAudioDeviceEnumerator> AAudioDeviceEnumerator,
                                     Ptr<IQ3XVideoDeviceEnumerator> AVideoDeviceEnumerator,
                                     Ptr<IQ3XDeviceFactory> AAudioInputDeviceFactory,
                                     Ptr<IQ3XDeviceFactory> AAudioOutputDeviceFactory,
                                     Ptr<IQ3XDeviceFactory> AVideoInputDeviceFactory)
    : FAudioOutputDevices(NewStringInterfaceDictionary()),
      FAudioInputDevices(NewStringInterfaceDictionary()),
      FVideoDevices(NewStringInterfaceDictionary()),
      FAudioInputDeviceFactory(std::move(AAudioInputDeviceFactory)),
      FAudioOutputDeviceFactory(std::move(AAudioOutputDeviceFactory)),
      FVideoInputDeviceFactory(std::move(AVideoInputDeviceFactory)),
      FAudioDeviceEnumerator(std::move(AAudioDeviceEnumerator)),
      FVideoDeviceEnumerator(std::move(AVideoDeviceEnumerator)) {
  Q3X_ASSERT(FAudioDeviceEnumerator != nullptr, "ae");
  Q3X_ASSERT(FVideoDeviceEnumerator != nullptr, "ve");
  Q3X_ASSERT(FAudioInputDeviceFactory != nullptr, "ai");
  Q3X_ASSERT(FAudioOutputDeviceFactory != nullptr, "ao");
  Q3X_ASSERT(FVideoInputDeviceFactory != nullptr, "vi");
}

TQ3XDeviceManager::~TQ3XDeviceManager() {
  FAudioDeviceEnumerator.reset();
  for (const TDeviceMap& map : {FAudioOutputDevices, FAudioInputDevices, FVideoDevices}) {
    for (const auto& entry : map->ToArray()) FinalizeIntf(entry.second);
    map->Clear();
  }
}

std::vector<std::string> TQ3XDeviceManager::IdsOf(const TDeviceList& ANames) {
  std::vector<std::string> ids;
  for (const auto& entry : ANames->ToArray()) ids.push_back(entry.first);
  return ids;
}

void TQ3XDeviceManager::Synchronize(const TDeviceMap& AMap, const TDeviceList& ANames,
                                    const Ptr<IQ3XDeviceFactory>& AFactory) {
  // Removal over a snapshot of the entries, names compared by the list's rule.
  for (const auto& [name, device] : AMap->ToArray()) {
    if (ANames->ContainsValue(name)) continue;
    AMap->Remove(name);
    FinalizeIntf(device);
  }
  // Devices of the same name share one entry.
  for (const auto& [id, name] : ANames->ToArray()) {
    if (AMap->ContainsKey(name)) continue;
    const std::string key = DeviceIdOfName(ANames, name);
    AMap->Add(name, IInterfacePtr(AFactory->CreateDevice(name, key.empty() ? id : key)));
  }
}

bool TQ3XDeviceManager::Changed(const TDeviceList& ANames, const std::vector<std::string>& ALastIds) {
  const std::vector<std::string> ids = IdsOf(ANames);
  if (ids.size() != ALastIds.size()) return true;
  return std::any_of(ids.begin(), ids.end(), [&](const std::string& id) {
    return std::find(ALastIds.begin(), ALastIds.end(), id) == ALastIds.end();
  });
}

void TQ3XDeviceManager::RefreshAudioOutput() {
  FAudioOutputDevices->Clear();
  const TDeviceList names = FAudioDeviceEnumerator->GetAudioRenderersNames();
  Synchronize(FAudioOutputDevices, names, FAudioOutputDeviceFactory);
  FLastAudioOutputDevices = IdsOf(names);
}

void TQ3XDeviceManager::RefreshAudioInput() {
  FAudioInputDevices->Clear();
  const TDeviceList names = FAudioDeviceEnumerator->GetAudioInputDeviceNames();
  Synchronize(FAudioInputDevices, names, FAudioInputDeviceFactory);
  FLastAudioInputDevices = IdsOf(names);
}

void TQ3XDeviceManager::RefreshVideo() {
  // Not emptied first: a camera's object lives while its name stays listed.
  Synchronize(FVideoDevices, FVideoDeviceEnumerator->GetVideoInputDeviceNames(), FVideoInputDeviceFactory);
}

void TQ3XDeviceManager::Refresh() {
  RefreshAudioOutput();
  RefreshAudioInput();
  RefreshVideo();
}

bool TQ3XDeviceManager::CheckAudioOutputList() {
  const bool changed = Changed(FAudioDeviceEnumerator->GetAudioRenderersNames(), FLastAudioOutputDevices);
  if (changed) RefreshAudioOutput();
  return changed;
}

bool TQ3XDeviceManager::CheckAudioInputList() {
  const bool changed = Changed(FAudioDeviceEnumerator->GetAudioInputDeviceNames(), FLastAudioInputDevices);
  if (changed) RefreshAudioInput();
  return changed;
}

TQ3XDeviceManager::TDeviceMap TQ3XDeviceManager::MapOf(TQ3XDeviceType ADeviceType) const {
  switch (ADeviceType) {
    case dtAudioOutputDevice:
      return FAudioOutputDevices;
    case dtAudioInputDevice:
      return FAudioInputDevices;
    case dtVideoDevice:
      return FVideoDevices;
  }
  return nullptr;
}

bool TQ3XDeviceManager::Exists(TQ3XDeviceType ADeviceType, const std::string& ADeviceName) {
  const TDeviceMap map = MapOf(ADeviceType);
  return map && map->ContainsKey(ADeviceName);
}

Ptr<IQztList<std::string>> TQ3XDeviceManager::NamesOf(const TDeviceMap& AMap) {
  Ptr<IQztList<std::string>> names = NewThreadSafeStringList();
  for (const auto& entry : AMap->ToArray()) names->Add(entry.first);
  return names;
}

Ptr<IQztList<std::string>> TQ3XDeviceManager::GetAudioOutputDevices() { return NamesOf(FAudioOutputDevices); }
Ptr<IQztList<std::string>> TQ3XDeviceManager::GetAudioInputDevices() { return NamesOf(FAudioInputDevices); }
Ptr<IQztList<std::string>> TQ3XDeviceManager::GetVideoDevices() { return NamesOf(FVideoDevices); }

std::string TQ3XDeviceManager::GetDefaultAudioOutputDeviceID() {
  return FAudioDeviceEnumerator->GetDefaultOutputDeviceID();
}

std::string TQ3XDeviceManager::GetDefaultAudioInputDeviceID() {
  return FAudioDeviceEnumerator->GetDefaultInputDeviceID();
}

bool TQ3XDeviceManager::GetHasVideoInputDeviceID() { return FVideoDeviceEnumerator->HasInputDeviceID(); }

Ptr<IQ3XDeviceAudioOutput> TQ3XDeviceManager::GetAudioOutputDevice(const std::string& ADeviceName) {
  IInterfacePtr device;
  FAudioOutputDevices->TryGetValue(ADeviceName, device);
  return Query<IQ3XDeviceAudioOutput>(device);
}

Ptr<IQ3XDeviceAudioInput> TQ3XDeviceManager::GetAudioInputDevice(const std::string& ADeviceName) {
  IInterfacePtr device;
  FAudioInputDevices->TryGetValue(ADeviceName, device);
  return Query<IQ3XDeviceAudioInput>(device);
}

Ptr<IQ3XDeviceVideo> TQ3XDeviceManager::GetVideoDevice(const std::string& ADeviceName) {
  IInterfacePtr device;
  FVideoDevices->TryGetValue(ADeviceName, device);
  return Query<IQ3XDeviceVideo>(device);
}

}  // namespace q3x
