#include "Common/Media/impl/Q3XBaseDeviceChooserImpl.h"

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

TQ3XBaseDeviceChooser::TQ3XBaseDeviceChooser(Ptr<IQ3XAudioVideoSettings> AAudioVideoSettings,
                                             Ptr<IQ3XDeviceChooserStrategy> ADeviceChooserStrategy)
    : FDeviceChooserStrategy(std::move(ADeviceChooserStrategy)),
      FAudioVideoSettings(std::move(AAudioVideoSettings)) {
  Q3X_ASSERT(FAudioVideoSettings != nullptr, "avs");
  Q3X_ASSERT(FDeviceChooserStrategy != nullptr, "s");
}

std::string TQ3XBaseDeviceChooser::SelectDeviceId(const std::string& ADeviceIdOrName,
                                                  const Ptr<IQztUStrUStrMap>& ADeviceList,
                                                  const std::string& ADefaultDevice) {
  LogHook()->LogInfo(this, "Before select media \"%s\" Device Id Or Name \"%s\" , default device \"%s\"",
                     {ClassName(), ADeviceIdOrName, ADefaultDevice});
  const std::string result =
      FDeviceChooserStrategy->GetDeviceIdFromListOrDefault(ADeviceIdOrName, ADeviceList, ADefaultDevice);
  std::string name;
  if (ADeviceList) ADeviceList->TryGetValue(result, name);
  LogHook()->LogInfo(this, "%s Selected device name=%s id=%s", {ClassName(), name, result});
  return result;
}

}  // namespace q3x
