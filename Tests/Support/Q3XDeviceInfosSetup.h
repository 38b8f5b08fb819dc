// Device infos for one test: a fresh Config.xml in a temporary folder, a
// timezone file naming Europe/Paris in place of "/etc/timezone", and new
// device infos and local-zone solver; the previous timezone file is put
// back at the end.
#pragma once

#include <string>

#include "Client/Src/impl/Q3XClientConfigImpl.h"
#include "Packages/Network/Core/Q3XProxySettingsCache.h"
#include "Support/Q3XTempDir.h"

namespace q3x::test {

// A proxy settings cache that keeps nothing.
class TNoProxyCache : public TInterfacedObject, public IQ3XProxySettingsCache {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XProxySettingsCache)
  void Clear() override {}
  void Add(const std::string&, const Ptr<IQ3XProxySettings>&) override {}
  void Remove(const std::string&) override {}
};

class TDeviceInfosSetup {
 public:
  TDeviceInfosSetup();
  ~TDeviceInfosSetup();
  TDeviceInfosSetup(const TDeviceInfosSetup&) = delete;
  TDeviceInfosSetup& operator=(const TDeviceInfosSetup&) = delete;

  TTempDir Dir;
  Ptr<TQ3XClientConfig> Config;

 private:
  std::string FSavedTimezoneFile;
};

}  // namespace q3x::test
