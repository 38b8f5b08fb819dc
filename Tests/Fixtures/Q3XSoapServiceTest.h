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

// Signs the test user in process-wide, with the management server at ABase.
inline Ptr<IQ3XConnectInfos> SignInSoapTestUser(const std::string& ABase) {
  Ptr<IQ3XConnectInfos> infos = CreateConnectInfos();
  infos->SetLogin("ann@example.org");
  infos->SetPassword(TQ3XSecureString("secret"));
  infos->SetQMDSAddress(ABase);
  SetConnectInfos(infos);
  return infos;
}

// A helper authenticated as the test user, bound to the port at ABase (none
// when it is empty).
inline Ptr<IQ3XWebServiceHelper> SoapTestUserHelper(const Ptr<IQ3XWebServicePortTypeGetter>& AGetter,
                                                    const std::string& ABase) {
  auto auth = MakeAs<IQ3XWebServiceAuthentication, TQ3XSOAPHeaderWebServiceAuthentication>(
      CreateSecurePasswordStore());
  auth->SetUsername("ann@example.org");
  auth->SetPassword(TQ3XSecureString("secret"));
  Ptr<IQ3XWebServiceHelper> h = CreateSoapWebServiceHelper(auth, AGetter);
  if (!ABase.empty()) h->SetServicePort(ABase);
  return h;
}

class TSoapServiceTest : public ::testing::Test {
 protected:
  void SetUp() override { Infos = SignInSoapTestUser(Server.Url("/meet/")); }
  void TearDown() override { SetConnectInfos(nullptr); }
  Ptr<IQ3XWebServiceHelper> Helper(const Ptr<IQ3XWebServicePortTypeGetter>& AGetter, bool ABound = true) {
    return SoapTestUserHelper(AGetter, ABound ? Server.Url("/meet/") : std::string());
  }
  THttpFixture Server;
  Ptr<IQ3XConnectInfos> Infos;
};

}  // namespace q3x::test
