// The device infos: this installation described for the server in a small
// JSON document (installation id, platform, protocol version, and the
// operating system, user-interface language and IANA time zone).
#pragma once

#include <string>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XBaseConfig;

struct IQ3XMetaDeviceInfos : virtual IInterface {
  Q3X_INTERFACE(IQ3XMetaDeviceInfos, IInterface, "{3D7E1A92-6B4C-4F08-9E25-C1A8B7D6E4F3}")
  virtual std::string GetOS() = 0;
  virtual std::string GetLanguage() = 0;
  virtual std::string GetTimezone() = 0;
};

struct IQ3XDeviceInfos : virtual IInterface {
  Q3X_INTERFACE(IQ3XDeviceInfos, IInterface, "{B85C3F14-2E9A-4D71-A6F0-7D3E9C1B5A28}")
  // The installation id kept in the configuration, made (braced, upper
  // case) and saved on first use, under the configuration's lock.
  virtual std::string GetInstallUUID() = 0;
  virtual std::string GetPlatform() = 0;
  virtual std::string GetProtocolVersion() = 0;
  // The metadata of the last AsJSON; nil before the first.
  virtual Ptr<IQ3XMetaDeviceInfos> GetMetas() = 0;
  // Refills the values, logs and returns the document; each caller gets
  // one whole document, also when several threads call at once.
  virtual std::string AsJSON() = 0;
};

// The process-wide device infos, made on first use.
Ptr<IQ3XDeviceInfos> GetDeviceInfos();

// The configuration that keeps the installation id: the program's client
// configuration unless one is set here (tests); nil goes back to it.
void SetDeviceInfosConfig(const Ptr<IQ3XBaseConfig>& AConfig);

}  // namespace q3x
