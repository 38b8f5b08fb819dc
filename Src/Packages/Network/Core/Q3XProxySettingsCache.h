// Proxy settings kept per URL, keyed by the URL's lower-cased scheme, host
// and port ("https|host|443"; the port defaults to 80 for http and 443 for
// https). As a retriever it answers the entry of the URL's key, or nothing.
#pragma once

#include <string>

#include "Packages/Network/Core/Q3XProxySettingsRetriever.h"

namespace q3x {

struct IQ3XProxySettingsCache : virtual IInterface {
  Q3X_INTERFACE(IQ3XProxySettingsCache, IInterface, "{0C37BDF8-3B91-44B9-8872-FF7EF9E94105}")
  virtual void Clear() = 0;
  // Puts the settings under the URL's key, replacing an entry.
  virtual void Add(const std::string& AURL, const Ptr<IQ3XProxySettings>& AProxySettings) = 0;
  virtual void Remove(const std::string& AURL) = 0;
};

// A new, empty cache (it also answers IQ3XProxySettingsRetriever).
Ptr<IQ3XProxySettingsCache> CreateProxySettingsCache();
// The key of a URL in the cache.
std::string ProxySettingsCacheKey(const std::string& AURL);

}  // namespace q3x
