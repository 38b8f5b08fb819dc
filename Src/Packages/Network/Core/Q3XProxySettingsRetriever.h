// Looking up the proxy for a URL: the retriever hands out a new settings
// object per request URL; the factory makes retrievers over the configured
// settings (the HTTP client gets its retriever this way).
#pragma once

#include <string>

#include "Packages/Network/Core/Q3XProxySettings.h"

namespace q3x {

struct IQ3XProxySettingsCache;

struct IQ3XProxySettingsRetriever : virtual IInterface {
  Q3X_INTERFACE(IQ3XProxySettingsRetriever, IInterface, "{C1EEC277-5EB4-403F-8FE3-5A03AD84950C}")
  // The proxy for a request URL; the caller owns the answer.
  virtual Ptr<IQ3XProxySettings> ProxySettingsForURL(const std::string& AURL) = 0;
};

struct IQ3XProxySettingsRetrieverFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XProxySettingsRetrieverFactory, IInterface, "{FB9DD25A-8FDE-4253-8098-F2D8EC86E6E0}")
  virtual Ptr<IQ3XProxySettingsRetriever> CreateProxySettingsRetriever() = 0;
};

// A factory of retrievers over AProxySettings: each answer is active, with
// the configured host, port, login and password, only when the configured
// settings are active and usable; otherwise inactive with an empty host and
// port 0. Both arguments are required.
Ptr<IQ3XProxySettingsRetrieverFactory> CreateProxySettingsRetrieverFactory(
    const Ptr<IQ3XProxySettings>& AProxySettings, const Ptr<IQ3XProxySettingsCache>& AProxySettingsCache);

}  // namespace q3x
