// The device infos and their metadata as mapped JSON models.
#pragma once

#include <mutex>

#include "WebServices/Q3XDeviceInfos.h"
#include "WebServices/Q3XJsonMapping.h"

namespace q3x {

class TQ3XMetaDeviceInfos : public TInterfacedObject, public IQ3XMetaDeviceInfos {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMetaDeviceInfos)
  std::string GetOS() override { return FOS; }
  std::string GetLanguage() override { return FLanguage; }
  std::string GetTimezone() override { return FTimezone; }
  static auto JsonFields() {
    return std::tuple{JsonKey("os", &TQ3XMetaDeviceInfos::FOS),
                      JsonKey("language", &TQ3XMetaDeviceInfos::FLanguage),
                      JsonKey("timezone", &TQ3XMetaDeviceInfos::FTimezone)};
  }

 private:
  friend class TQ3XDeviceInfos;
  std::string FOS;
  std::string FLanguage;
  std::string FTimezone;
};

// The "metadata" key: a TQ3XMetaDeviceInfos as an object, anything else
// null; read back, an object gives a new TQ3XMetaDeviceInfos.
struct TQ3XMetaDeviceInfosConv {
  static TJson ToJSON(const Ptr<IQ3XMetaDeviceInfos>& AValue);
  static Ptr<IQ3XMetaDeviceInfos> FromJSON(const TJson& AJson);
};

class TQ3XDeviceInfos : public TInterfacedObject, public IQ3XDeviceInfos {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XDeviceInfos)
  std::string GetInstallUUID() override;
  std::string GetPlatform() override;
  std::string GetProtocolVersion() override;
  Ptr<IQ3XMetaDeviceInfos> GetMetas() override;
  std::string AsJSON() override;
  static auto JsonFields() {
    return std::tuple{JsonKey("installUid", &TQ3XDeviceInfos::FInstallUUID),
                      JsonKey("type", &TQ3XDeviceInfos::FPlatform),
                      JsonKey("protocolVersion", &TQ3XDeviceInfos::FProtocolVersion),
                      JsonKey<TQ3XMetaDeviceInfosConv>("metadata", &TQ3XDeviceInfos::FMetas)};
  }

 private:
  // One filling and writing at a time: the fields are shared.
  std::mutex FLock;
  std::string FInstallUUID;
  std::string FPlatform;
  std::string FProtocolVersion;
  Ptr<IQ3XMetaDeviceInfos> FMetas;
};

// The operating system: the distribution's name and the kernel's
// ("Debian GNU/Linux 12 (bookworm) Linux 6.1.0-18-amd64").
std::string GetOSDescription();

}  // namespace q3x
