// Tests of SOAP service clients: a signed-in user on the management
// server's stand-in, and helpers bound to it (or unbound, so that no call
// can be prepared).
#pragma once

#include <gtest/gtest.h>

#include "Fixtures/Q3XHttpFixture.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/Q3XWebServiceHelper.h"
#include "WebServices/impl/Q3XSOAPHeaderWebServiceAuthenticationImpl.h"

namespace q3x::test {

class TSoapServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Infos = CreateConnectInfos();
    Infos->SetLogin("ann@example.org");
    Infos->SetPassword(TQ3XSecureString("secret"));
    Infos->SetQMDSAddress(Server.Url("/meet/"));
    SetConnectInfos(Infos);
  }
  void TearDown() override { SetConnectInfos(nullptr); }
  Ptr<IQ3XWebServiceHelper> Helper(const Ptr<IQ3XWebServicePortTypeGetter>& AGetter, bool ABound = true) {
    auto auth = MakeAs<IQ3XWebServiceAuthentication, TQ3XSOAPHeaderWebServiceAuthentication>(
        CreateSecurePasswordStore());
    auth->SetUsername("ann@example.org");
    auth->SetPassword(TQ3XSecureString("secret"));
    Ptr<IQ3XWebServiceHelper> h = CreateSoapWebServiceHelper(auth, AGetter);
    if (ABound) h->SetServicePort(Server.Url("/meet/"));
    return h;
  }
  THttpFixture Server;
  Ptr<IQ3XConnectInfos> Infos;
};

}  // namespace q3x::test
