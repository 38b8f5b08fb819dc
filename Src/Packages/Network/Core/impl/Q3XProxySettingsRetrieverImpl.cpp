// The proxy settings retriever with its factory, the system retriever of this
// platform, the per-URL cache and the login/password requester.
#include "Packages/Network/Core/Q3XLoginPasswordRequest.h"
#include "Packages/Network/Core/Q3XProxySettingsCache.h"
#include "Packages/Network/Core/Q3XProxySettingsRetriever.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"
#include "Packages/Utils/Q3XUrlBase.h"

namespace q3x {

namespace proxy_retriever_detail {

// The desktop's proxy settings and configuration scripts are not used on
// this platform: both lookups leave the answer as it is.
class TQ3XCrossProxySettingsRetrieverImpl final : public TInterfacedObject {
 public:
  void AutoProxySettingsForURL(const Ptr<IQ3XProxySettings>&, const std::string&) {}
  void ManualProxySettingsForURL(const Ptr<IQ3XProxySettings>&, const Ptr<IQ3XProxySettings>&,
                                 const std::string&) {}
};

// Turns the configured proxy settings into the answer for one URL. ProxySettingsForURL builds a
// new object on each call and does not return null: when no proxy applies, the answer is an
// emptied object.
class TQ3XProxySettingsRetriever final : public TInterfacedObject, public IQ3XProxySettingsRetriever {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XProxySettingsRetriever)

  TQ3XProxySettingsRetriever(const Ptr<IQ3XProxySettings>& AProxySettings,
                             const Ptr<TQ3XCrossProxySettingsRetrieverImpl>& ASystemProxySettingsRetriever)
      : FProxySettings(AProxySettings), FSystemProxySettingsRetriever(ASystemProxySettingsRetriever) {
    // Both pointers are used without a further check in ProxySettingsForURL, so they must be set
    // from the start.
    Q3X_ASSERT(FProxySettings != nullptr, "cps");
    Q3X_ASSERT(FSystemProxySettingsRetriever != nullptr, "chpsh");
  }

  Ptr<IQ3XProxySettings> ProxySettingsForURL(const std::string& AURL) override {
    Ptr<IQ3XProxySettings> scratch = CreateProxySettings(nullptr, CreateSecurePasswordStore());
    // The shared settings are read once into a private copy. The steps below decide from that copy
    // and write only to result, so a lookup leaves the shared object as it was.
    FProxySettings->CopyTo(scratch);
    Ptr<IQ3XProxySettings> result = CreateProxySettings(nullptr, CreateSecurePasswordStore());
    result->SetUseSystemProxySettings(false);
    // The system flag wins over the active flag: with both set, the host and port entered by hand
    // are ignored. With neither set, no branch runs and result keeps no proxy.
    if (scratch->GetUseSystemProxySettings()) {
      FSystemProxySettingsRetriever->AutoProxySettingsForURL(result, AURL);
    } else if (scratch->GetActive()) {
      if (scratch->GetUseAutoConfigUrl()) {
        FSystemProxySettingsRetriever->ManualProxySettingsForURL(scratch, result, AURL);
      } else {
        // Only host and port are taken here; the login waits until the proxy has proved usable.
        result->SetProxy(scratch->GetProxy());
        result->SetPort(scratch->GetPort());
      }
    }
    // All paths meet here, so this one test decides for each of them. Login and password come from
    // the configured settings whichever path supplied the host, and an unusable proxy never
    // carries them.
    if (result->Usable()) {
      result->SetActive(true);
      result->SetLogin(scratch->GetLogin());
      result->SetPassword(scratch->GetPassword());
    } else {
      // An unusable proxy (a host without a port) is handed out empty.
      result->Reset();
    }
    return result;
  }

 private:
  Ptr<IQ3XProxySettings> FProxySettings;
  Ptr<TQ3XCrossProxySettingsRetrieverImpl> FSystemProxySettingsRetriever;
};

// Hands its own two pointers to each retriever it makes. All these retrievers therefore share one
// settings object, and because they read it per lookup, a change to it counts from the next call
// on.
class TQ3XProxySettingsRetrieverFactory final : public TInterfacedObject,
                                                public IQ3XProxySettingsRetrieverFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XProxySettingsRetrieverFactory)

  TQ3XProxySettingsRetrieverFactory(
      const Ptr<IQ3XProxySettings>& AProxySettings,
      const Ptr<TQ3XCrossProxySettingsRetrieverImpl>& ASystemProxySettingsRetriever)
      : FProxySettings(AProxySettings), FSystemProxySettingsRetriever(ASystemProxySettingsRetriever) {}

  Ptr<IQ3XProxySettingsRetriever> CreateProxySettingsRetriever() override {
    return MakeAs<IQ3XProxySettingsRetriever, TQ3XProxySettingsRetriever>(FProxySettings,
                                                                          FSystemProxySettingsRetriever);
  }

 private:
  Ptr<IQ3XProxySettings> FProxySettings;
  Ptr<TQ3XCrossProxySettingsRetrieverImpl> FSystemProxySettingsRetriever;
};

// Remembers settings per protocol, host and port. It offers the same lookup method as the
// retriever but computes nothing: it returns what Add stored under the key.
class TQ3XProxySettingsCache final : public TInterfacedObject,
                                     public IQ3XProxySettingsCache,
                                     public IQ3XProxySettingsRetriever {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XProxySettingsCache, IQ3XProxySettingsRetriever)

  void Clear() override { FCacheList->Clear(); }
  // A second Add for the same key replaces the first. The pointer is stored, not a copy, so later
  // changes to that object show in the cache too.
  void Add(const std::string& AURL, const Ptr<IQ3XProxySettings>& AProxySettings) override {
    Q3X_ASSERT(!AURL.empty());
    FCacheList->AddOrSetValue(ProxySettingsCacheKey(AURL), AProxySettings);
  }
  // Drops the entry for every URL with the same key, not just for this one: removing one page's
  // URL forgets its whole host and port.
  void Remove(const std::string& AURL) override {
    Q3X_ASSERT(!AURL.empty());
    FCacheList->Remove(ProxySettingsCacheKey(AURL));
  }
  // Null means nothing is stored for this key, unlike the retriever's emptied object, which means
  // no proxy. A hit returns the stored object itself, shared with other readers.
  Ptr<IQ3XProxySettings> ProxySettingsForURL(const std::string& AURL) override {
    Q3X_ASSERT(!AURL.empty());
    Ptr<IQ3XProxySettings> found;
    FCacheList->TryGetValue(ProxySettingsCacheKey(AURL), found);
    return found;
  }

 private:
  // Each method makes a single call on this dictionary and takes no lock of its own. A lookup
  // followed by an Add is thus two steps, between which another thread may store its own entry.
  IQ3XDictionaryPtr<std::string, Ptr<IQ3XProxySettings>> FCacheList =
      Make<TQ3XThreadSafeDictionary<std::string, Ptr<IQ3XProxySettings>>>();
};

}  // namespace proxy_retriever_detail

Ptr<IQ3XProxySettingsRetrieverFactory> CreateProxySettingsRetrieverFactory(
    const Ptr<IQ3XProxySettings>& AProxySettings, const Ptr<IQ3XProxySettingsCache>& AProxySettingsCache) {
  Q3X_ASSERT(AProxySettings != nullptr, "AProxySettings");
  Q3X_ASSERT(AProxySettingsCache != nullptr, "AProxySettingsCache");
  using namespace proxy_retriever_detail;
  // One system retriever is made per factory and shared by the retrievers that come from it.
  return MakeAs<IQ3XProxySettingsRetrieverFactory, TQ3XProxySettingsRetrieverFactory>(
      AProxySettings, Make<TQ3XCrossProxySettingsRetrieverImpl>());
}

Ptr<IQ3XProxySettingsCache> CreateProxySettingsCache() {
  return MakeAs<IQ3XProxySettingsCache, proxy_retriever_detail::TQ3XProxySettingsCache>();
}

std::string ProxySettingsCacheKey(const std::string& AURL) {
  TIdURI uri(AURL);
  std::string port = uri.Port();
  // An omitted port and the written default must give the same key. Protocols other than these two
  // keep an empty port, so their key ends in "|".
  if (port.empty()) {
    if (SameTextAscii(uri.Protocol(), "http")) port = "80";
    if (SameTextAscii(uri.Protocol(), "https")) port = "443";
  }
  std::string key = uri.Protocol() + "|" + uri.Host() + "|" + port;
  for (char& c : key) c = AsciiLower(c);
  return key;
}

// Asks nobody: the answer is false, and the login and password arguments stay as the caller passed
// them.
bool TQ3XLoginPasswordRequester::Request(const std::string&, std::string&, TQ3XSecureString&,
                                         const Ptr<IQ3XLoginPasswordValidator>& ALoginPasswordValidator) {
  Q3X_ASSERT(ALoginPasswordValidator != nullptr, "ALoginPasswordValidator");
  return false;
}

Ptr<IQ3XLoginPasswordRequester> CreateLoginPasswordRequester() {
  return MakeAs<IQ3XLoginPasswordRequester, TQ3XLoginPasswordRequester>(
      Ptr<IQ3XLoginPasswordRequesterPrompt>());
}

}  // namespace q3x
