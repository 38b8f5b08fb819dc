// The base of the device objects: name, id, state, last error and the
// observers (held weakly) that hear of errors.
#pragma once

#include "Common/Media/Device/Q3XDeviceIntf.h"
#include "Packages/Utils/Q3XWeakRef.h"

namespace q3x {

class TQ3XDevice : public TInterfacedObject,
                   public virtual IQ3XDeviceErrorCallback,
                   public virtual IQ3XDevice {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XDeviceErrorCallback, IQ3XDevice)
  // Assertions "f" and "i" for an empty name or id.
  TQ3XDevice(const std::string& AFriendlyName, const std::string& AID);
  ~TQ3XDevice() override;

  void SetEnabled(bool AValue) override;
  bool GetEnabled() override { return FEnabled; }
  std::string GetFriendlyName() override { return FFriendlyName; }
  TQ3XDeviceType GetDeviceType() override { return FType; }
  TQ3XDeviceError GetError() override { return FError; }
  void OpenOSProperties() override {}
  void AddDeviceObserver(const Ptr<IQ3XDeviceObserver>& ADeviceObserver) override;
  void RemoveDeviceObserver(const Ptr<IQ3XDeviceObserver>& ADeviceObserver) override;
  // Logs the error, keeps it and tells every observer still alive once.
  void DeviceError(TQ3XDeviceError ADeviceError) override;

  // The id without its "default_" prefix.
  std::string GetIdWithoutDefaultPrefix() const;

 protected:
  std::string FFriendlyName;
  std::string FId;
  bool FEnabled = false;
  TQ3XDeviceType FType = dtAudioOutputDevice;
  TQ3XDeviceError FError = deNoError;
  Ptr<IQ3XWeakRefList> FDeviceObservers;
};

}  // namespace q3x
