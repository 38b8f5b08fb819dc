// The framework root (every part of the message framework of one
// connection) and its client variant, which logs the client into the
// meeting and then reaches the server's well-known objects.
#pragma once

#include "Comm/Q3XCommFramework.h"
#include "Common/Q3XApplicationContext.h"
#include "Packages/Comm/Q3XRemotableObject.h"
#include "Packages/Comm/impl/Q3XCommEndPointImpl.h"
#include "Packages/Comm/impl/Q3XCommGatewayImpl.h"
#include "Packages/RemoteInterfaceCall/impl/Q3XRemoteCallEncodingImpl.h"

namespace q3x {

class TQ3XCommFramework : public TQ3XUserFinalizableRemotableObject, public IQ3XCommFramework {
 public:
  Q3X_IMPLEMENTS(TQ3XUserFinalizableRemotableObject, IQ3XCommFramework)
  // AApplicationContext (assertion "ac") and ARemoteGateway (assertion "rg")
  // required; ACommFrameworkDependant may be nil. Publishes the end point
  // factory as "CommEndPointFactory".
  TQ3XCommFramework(Ptr<IQ3XApplicationContext> AApplicationContext, Ptr<IQ3XCommGateway> ARemoteGateway,
                    Ptr<IQ3XCommFrameworkDependant> ACommFrameworkDependant);
  ~TQ3XCommFramework() override;

  Ptr<IQ3XCommGateway> GetGateway() override { return Ptr<IQ3XCommGateway>(FGateway); }
  Ptr<IQ3XCommReceiverList> GetReceiverList() override { return FReceiverList; }
  Ptr<IQ3XCommAddressGenerator> GetCommAddressGenerator() override { return FCommAddressGenerator; }
  Ptr<IQ3XCommEndPointFactory> GetCommEndPointFactory() override { return FCommEndPointFactory; }
  Ptr<IQ3XInterfaceProxyCommObjectList> GetProxyServerList() override { return FProxyServerList; }
  Ptr<IQ3XInterfaceProxyCommServerFactory> GetProxyServerFactory() override { return FProxyServerFactory; }
  Ptr<IQ3XInterfaceProxyCommClientFactory> GetProxyClientFactory() override { return FProxyClientFactory; }
  // The routing starts, the generator takes the site, then DoSetSiteID.
  void SetSiteID(int32_t ASiteID) override;
  // Tells the dependant CommEnded and stops the gateway.
  void Finalize() override;

 protected:
  virtual void DoSetSiteID(int32_t) {}
  // A proxy of the server object AObjId (site 0) sending with high priority.
  IInterfacePtr CreateServerObjectProxy(const TGUID& AIID, int32_t AObjId);

  Ptr<IQ3XCommReceiverList> FReceiverList;
  Ptr<IQ3XCommAddressGenerator> FCommAddressGenerator;
  Ptr<TQ3XCommAddressGenerator> FCommAddressGeneratorObj;
  Ptr<TQ3XCommGateway> FGateway;
  Ptr<IQ3XCommEndPointFactory> FCommEndPointFactory;
  Ptr<IQ3XCommFrameworkDependant> FCommFrameworkDependant;
  Ptr<IQ3XInterfaceProxyCommClientFactory> FProxyClientFactory;
  Ptr<IQ3XInterfaceProxyCommServerFactory> FProxyServerFactory;
  Ptr<IQ3XInterfaceProxyCommObjectList> FProxyServerList;
  Ptr<IQ3XInterfaceProxyCommObjectList> FProxyClientList;
  Ptr<IQ3XApplicationContext> FApplicationContext;
};

// Only the meeting server may call it: its login answers arrive through the
// auto-proxied callback, whose address other participants could guess.
class TQ3XCommFrameworkClient : public TQ3XCommFramework,
                                public IQ3XCommFrameworkClient,
                                public IQ3XCommUserAuthenticatorCallback,
                                public IQ3XNetworkInactivityCallBack,
                                public IQ3XServerCallsOnly {
 public:
  Q3X_IMPLEMENTS(TQ3XCommFramework, IQ3XCommFrameworkClient, IQ3XCommUserAuthenticatorCallback,
                 IQ3XNetworkInactivityCallBack, IQ3XServerCallsOnly)
  // Also listens to the gateway's inactivity check.
  TQ3XCommFrameworkClient(Ptr<IQ3XApplicationContext> AApplicationContext,
                          Ptr<IQ3XCommGateway> ARemoteGateway,
                          Ptr<IQ3XCommFrameworkDependant> ACommFrameworkDependant);

  Ptr<IQ3XCommServiceRegistry> GetCommServiceRegistry() override { return FCommServiceRegistry; }
  Ptr<IQ3XCommMulticastAddressManager> GetCommMulticastAddressManager() override {
    return FMulticastAddressManager;
  }
  Ptr<IQ3XCommUserManager> GetCommUserManager() override { return FUserManager; }

  // Without a positive site number only logs an error; nothing is sent.
  void Connect(const std::string& ALogin, const std::string& APassword, const std::string& ANickname,
               bool AForceConnect, const Ptr<IQ3XCommConnectionCallBack>& AConnectionCallBack) override;
  void Disconnect(int32_t ASessionID) override;
  // Both arguments are ignored: the proxies of 121, 120 and 118, then
  // CommStarted, then the connection callback.
  void AuthenticateSuccess(int32_t SessionID, const Ptr<IQ3XInMeetingRights>& AInitialRights) override;
  void AuthenticationFail(TQ3XAuthErrCode AAuthErrCode) override;
  void NetworkInactivityDetected() override;
  void Finalize() override;

 protected:
  void DoSetSiteID(int32_t ASiteID) override;

 private:
  Ptr<IQ3XCommServiceRegistry> FCommServiceRegistry;
  Ptr<IQ3XCommMulticastAddressManager> FMulticastAddressManager;
  Ptr<IQ3XCommUserManager> FUserManager;
  Ptr<IQ3XCommUserAuthenticator> FUserAuthenticator;
  Ptr<IQ3XCommConnectionCallBack> FConnectionCallBack;
  int32_t FSiteID = 0;
};

}  // namespace q3x
