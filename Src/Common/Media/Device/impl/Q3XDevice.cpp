#include "Common/Media/Device/impl/Q3XDevice.h"

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XDeviceTools.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XWeakRefImpl.h"

namespace q3x {

std::string DeviceErrorName(TQ3XDeviceError AError) {
  static constexpr const char* KNames[] = {"deNoError",
                                           "deVideoCannotStart",
                                           "deCantRefreshDeviceInfos",
                                           "deNoDeviceIDForProductName",
                                           "deNoMixerIDForProductName",
                                           "deAlreadyInUse",
                                           "deAudioOutputCantPlay",
                                           "deAudioOutputNoSample",
                                           "deAudioInputCantStart",
                                           "deAudioInputCantRecord"};
  const auto i = static_cast<size_t>(AError);
  return i < std::size(KNames) ? KNames[i] : std::to_string(static_cast<int32_t>(AError));
}

TQ3XDevice::TQ3XDevice(const std::string& AFriendlyName, const std::string& AID)
    : FFriendlyName(AFriendlyName), FId(AID), FDeviceObservers(MakeAs<IQ3XWeakRefList, TQ3XWeakRefList>()) {
  Q3X_ASSERT(!FFriendlyName.empty(), "f");
  Q3X_ASSERT(!FId.empty(), "i");
}

TQ3XDevice::~TQ3XDevice() { FDeviceObservers->Clear(); }

void TQ3XDevice::SetEnabled(bool AValue) {
  if (FEnabled != AValue) FEnabled = AValue;
}

void TQ3XDevice::AddDeviceObserver(const Ptr<IQ3XDeviceObserver>& ADeviceObserver) {
  if (ADeviceObserver) FDeviceObservers->Add(IInterfacePtr(ADeviceObserver));
}

void TQ3XDevice::RemoveDeviceObserver(const Ptr<IQ3XDeviceObserver>& ADeviceObserver) {
  if (ADeviceObserver) FDeviceObservers->Remove(IInterfacePtr(ADeviceObserver));
}

void TQ3XDevice::DeviceError(TQ3XDeviceError ADeviceError) {
  LogHook()->LogWarning(this, "DeviceError ADeviceError=%s", {DeviceErrorName(ADeviceError)});
  FError = ADeviceError;
  const Ptr<IQ3XDevice> self(this);
  FDeviceObservers->Lock();
  try {
    for (int32_t i = 0; i < FDeviceObservers->Count(); ++i)
      if (Ptr<IQ3XDeviceObserver> o = FDeviceObservers->GetAs<IQ3XDeviceObserver>(i))
        o->OnError(self, FError);
  } catch (...) {
    FDeviceObservers->Unlock();
    throw;
  }
  FDeviceObservers->Unlock();
}

std::string TQ3XDevice::GetIdWithoutDefaultPrefix() const {
  return IsDefaultPrefixedDeviceName(FId) ? RemoveDefaultDevicePrefix(FId) : FId;
}

}  // namespace q3x
