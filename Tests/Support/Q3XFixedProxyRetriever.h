// A proxy settings retriever for tests: every URL gets the same proxy on
// 127.0.0.1 (none while the port is 0), and each asked URL is recorded.
#pragma once

#include <string>
#include <vector>

#include "Packages/Network/Core/Q3XProxySettingsRetriever.h"
#include "Packages/Network/Security/Q3XSecurePasswordStore.h"

namespace q3x::test {

class TFixedProxyRetriever final : public TInterfacedObject, public IQ3XProxySettingsRetriever {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XProxySettingsRetriever)
  uint16_t Port = 0;
  std::string Login;
  std::string Password;
  std::vector<std::string> Asked;
  Ptr<IQ3XProxySettings> ProxySettingsForURL(const std::string& AURL) override {
    Asked.push_back(AURL);
    Ptr<IQ3XProxySettings> s = CreateProxySettings(nullptr, CreateSecurePasswordStore());
    s->SetActive(Port != 0);
    s->SetProxy(Port ? "127.0.0.1" : "");
    s->SetPort(Port);
    s->SetLogin(Login);
    s->SetPassword(TQ3XSecureString(std::string_view(Password)));
    return s;
  }
};

}  // namespace q3x::test
