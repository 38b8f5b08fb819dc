/*
 * Swaps process-wide settings for test ones and releases the cached objects on both sides, so that
 * neither the test nor later code keeps an instance from the other's settings.
 */
#include "Support/Q3XDeviceInfosSetup.h"

#include "Common/Q3XTimezoneIANASolver.h"
#include "Packages/Utils/Q3XFiles.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XSingleton.h"
#include "WebServices/impl/Q3XDeviceInfosImpl.h"

namespace q3x::test {

TDeviceInfosSetup::TDeviceInfosSetup()
    : Config(Make<TQ3XClientConfig>(Make<TQ3XRetryOpenFile>(Make<TQ3XFileSystem>()), Dir.File("Config.xml"),
                                    GetConvertDir(), MakeAs<IQ3XProxySettingsCache, TNoProxyCache>(), true)) {
  SetDeviceInfosConfig(Ptr<IQ3XBaseConfig>(Config));
  // Must be read before SetTimezoneFilePath below replaces it, since the destructor puts this
  // value back.
  FSavedTimezoneFile = TimezoneFilePath();
  Dir.Write("timezone", "Europe/Paris\n");
  SetTimezoneFilePath(Dir.File("timezone"));
  ReleaseTimezoneIANASolver();
  TQ3XSingleton<TQ3XDeviceInfos>::ReleaseInstance();
}

TDeviceInfosSetup::~TDeviceInfosSetup() {
  TQ3XSingleton<TQ3XDeviceInfos>::ReleaseInstance();
  SetDeviceInfosConfig(nullptr);
  SetTimezoneFilePath(FSavedTimezoneFile);
  ReleaseTimezoneIANASolver();
}

}  // namespace q3x::test
