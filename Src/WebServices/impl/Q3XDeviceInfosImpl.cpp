#include "WebServices/impl/Q3XDeviceInfosImpl.h"

#include <glib.h>
#include <sys/utsname.h>

#include <fstream>

#include "Client/Src/Q3XClientConfig.h"
#include "Common/Q3XConfig.h"
#include "Common/Q3XTimezoneIANASolver.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XOSTools.h"
#include "Packages/Utils/Q3XProgramVersion.h"
#include "Packages/Utils/Q3XSingleton.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace {
std::mutex gDeviceInfosConfigLock;
Ptr<IQ3XBaseConfig> gDeviceInfosConfig;

Ptr<IQ3XBaseConfig> DeviceInfosConfig() {
  {
    std::lock_guard g(gDeviceInfosConfigLock);
    if (gDeviceInfosConfig) return gDeviceInfosConfig;
  }
  return Ptr<IQ3XBaseConfig>(ClientConfig());
}

// A new random GUID as braced upper-case text.
std::string DeviceInfosNewGUID() {
  gchar* uuid = g_uuid_string_random();
  std::string text = "{" + std::string(uuid) + "}";
  g_free(uuid);
  for (char& c : text) c = g_ascii_toupper(c);
  return text;
}
}  // namespace

void SetDeviceInfosConfig(const Ptr<IQ3XBaseConfig>& AConfig) {
  std::lock_guard g(gDeviceInfosConfigLock);
  gDeviceInfosConfig = AConfig;
}

std::string GetOSDescription() {
  std::string pretty;
  std::ifstream in("/etc/os-release");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
    pretty = line.substr(12);
    if (pretty.size() >= 2 && (pretty.front() == '"' || pretty.front() == '\'') &&
        pretty.back() == pretty.front())
      pretty = pretty.substr(1, pretty.size() - 2);
    break;
  }
  struct utsname u {};
  std::string kernel;
  if (uname(&u) == 0) kernel = std::string(u.sysname) + " " + u.release;
  if (pretty.empty()) return kernel;
  return kernel.empty() ? pretty : pretty + " " + kernel;
}

TJson TQ3XMetaDeviceInfosConv::ToJSON(const Ptr<IQ3XMetaDeviceInfos>& AValue) {
  const auto* metas = AValue ? dynamic_cast<const TQ3XMetaDeviceInfos*>(AValue.get()) : nullptr;
  if (!metas) return TJson(nullptr);
  return JsonWrite(*metas);
}

Ptr<IQ3XMetaDeviceInfos> TQ3XMetaDeviceInfosConv::FromJSON(const TJson& AJson) {
  if (!AJson.is_object()) return nullptr;
  Ptr<TQ3XMetaDeviceInfos> metas = Make<TQ3XMetaDeviceInfos>();
  JsonRead(AJson, *metas);
  return Ptr<IQ3XMetaDeviceInfos>(metas);
}

std::string TQ3XDeviceInfos::GetInstallUUID() {
  const Ptr<IQ3XBaseConfig> config = DeviceInfosConfig();
  Q3X_ASSERT(config != nullptr, "client config");
  config->Lock();
  try {
    std::string id = config->GetInstallUUID();
    if (id.empty()) {
      id = DeviceInfosNewGUID();
      config->SetInstallUUID(id);
      config->Save();
    }
    config->Unlock();
    return id;
  } catch (...) {
    config->Unlock();
    throw;
  }
}

std::string TQ3XDeviceInfos::GetPlatform() { return GetPlatformName(); }

std::string TQ3XDeviceInfos::GetProtocolVersion() { return GetProgramVersion().ToString(true); }

Ptr<IQ3XMetaDeviceInfos> TQ3XDeviceInfos::GetMetas() {
  std::lock_guard g(FLock);
  return FMetas;
}

std::string TQ3XDeviceInfos::AsJSON() {
  std::string text;
  {
    std::lock_guard g(FLock);
    const std::string id = GetInstallUUID();
    FInstallUUID = id.size() >= 2 ? id.substr(1, id.size() - 2) : std::string();
    FPlatform = GetPlatform();
    FProtocolVersion = GetProtocolVersion();
    // A new metadata object each time: one handed out by GetMetas never
    // changes under its reader.
    Ptr<TQ3XMetaDeviceInfos> metas = Make<TQ3XMetaDeviceInfos>();
    metas->FOS = GetOSDescription();
    metas->FLanguage = std::string(LanguageCode(GetLanguage()));
    const Ptr<IQ3XTimezoneIANASolver> tz = GetTimezoneIANASolver();
    metas->FTimezone = tz ? tz->ID() : std::string();
    FMetas = Ptr<IQ3XMetaDeviceInfos>(metas);
    text = JsonSerialize(*this);
  }
  LogHook()->LogInfo(this, "%s:AsJSON = %s", {ClassName(), text});
  return text;
}

Ptr<IQ3XDeviceInfos> GetDeviceInfos() {
  return Ptr<IQ3XDeviceInfos>(TQ3XSingleton<TQ3XDeviceInfos>::GetInstance());
}

}  // namespace q3x
