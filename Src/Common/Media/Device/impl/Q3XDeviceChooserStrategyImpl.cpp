#include "Common/Media/Device/impl/Q3XDeviceChooserStrategyImpl.h"

#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XInvokeRegistry.h"

namespace q3x {

void RegisterDeviceChooserInterfaces() {
  InvokeRegistry().RegisterInterface(InterfaceTypeInfo<IQ3XDeviceChooser>("Q3XDeviceChooser"));
  InvokeRegistry().RegisterInterface(
      InterfaceTypeInfo<IQ3XDeviceChooserStrategy>("Q3XDeviceChooserStrategy"));
}

namespace {
[[maybe_unused]] const bool KDeviceChooserInterfacesRegistered = (RegisterDeviceChooserInterfaces(), true);
}  // namespace

std::string DeviceIdOfName(const Ptr<IQztUStrUStrMap>& ADeviceList, const std::string& AName) {
  if (!ADeviceList->ContainsValue(AName)) return {};
  // The exact name first; the map's own value search only compares exactly,
  // so a name that the list found in other case is looked up here.
  std::string id = ADeviceList->KeyOfValue(AName);
  if (!id.empty()) return id;
  for (const auto& [key, name] : ADeviceList->ToArray())
    if (SameTextAscii(name, AName)) return key;
  return {};
}

std::string TQ3XDeviceChooserStrategy::GetDeviceIdFromListOrDefault(const std::string& ADeviceIdOrName,
                                                                    const Ptr<IQztUStrUStrMap>& ADeviceList,
                                                                    const std::string& ADefaultDevice) {
  Q3X_ASSERT(ADeviceList != nullptr, "dl");
  if (ADeviceList->ContainsKey(ADeviceIdOrName)) return ADeviceIdOrName;
  if (ADeviceList->ContainsValue(ADeviceIdOrName)) return DeviceIdOfName(ADeviceList, ADeviceIdOrName);
  // The default as it was given, also when it is a name.
  if (!ADefaultDevice.empty() &&
      (ADeviceList->ContainsKey(ADefaultDevice) || ADeviceList->ContainsValue(ADefaultDevice)))
    return ADefaultDevice;
  // The list's own order, not the order of the devices.
  const auto entries = ADeviceList->ToArray();
  if (!entries.empty()) return entries.front().first;
  return {};
}

}  // namespace q3x
