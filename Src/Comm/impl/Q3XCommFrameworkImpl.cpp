/*
 * Wires up the message framework for one connection: gateway, addresses, end points and the proxy
 * factories that turn interface calls into messages and back. SetSiteID comes next and gives the
 * client variant its authenticator proxy, which Connect needs. The server's answer comes back to
 * the same object, where success creates the remaining server proxies and reports to the dependant
 * and the connection callback. Finalize drops the callback and the proxies first and stops the
 * gateway last.
 */
#include "Comm/impl/Q3XCommFrameworkImpl.h"

#include "Packages/RemoteInterfaceCall/impl/Q3XInterfaceProxyCommImpl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XWeakRefImpl.h"

namespace q3x {

namespace {
constexpr const char* cCommEndPointFactoryName = "CommEndPointFactory";
}

TQ3XCommFramework::TQ3XCommFramework(Ptr<IQ3XApplicationContext> AApplicationContext,
                                     Ptr<IQ3XCommGateway> ARemoteGateway,
                                     Ptr<IQ3XCommFrameworkDependant> ACommFrameworkDependant) {
  Q3X_ASSERT(AApplicationContext, "ac");
  FApplicationContext = std::move(AApplicationContext);
  auto receivers = Make<TQ3XCommReceiverList>();
  FReceiverList = Ptr<IQ3XCommReceiverList>(receivers);
  Q3X_ASSERT(ARemoteGateway, "rg");
  FGateway = Make<TQ3XCommGateway>(FReceiverList, std::move(ARemoteGateway));
  FCommFrameworkDependant = std::move(ACommFrameworkDependant);
  FCommAddressGeneratorObj = Make<TQ3XCommAddressGenerator>();
  FCommAddressGenerator = Ptr<IQ3XCommAddressGenerator>(FCommAddressGeneratorObj);
  FCommEndPointFactory = MakeAs<IQ3XCommEndPointFactory, TQ3XCommEndPointFactory>(
      FReceiverList, Ptr<IQ3XCommGateway>(FGateway), FCommAddressGenerator);
  FApplicationContext->AddContextObject(cCommEndPointFactoryName, IInterfacePtr(FCommEndPointFactory));
  FProxyServerList = MakeAs<IQ3XInterfaceProxyCommObjectList, TQ3XInterfaceProxyCommObjectList>(
      MakeAs<IQ3XWeakRefList, TQ3XWeakRefList>());
  FProxyClientList = MakeAs<IQ3XInterfaceProxyCommObjectList, TQ3XInterfaceProxyCommObjectList>(
      MakeAs<IQ3XWeakRefList, TQ3XWeakRefList>());
  // The four factories depend on each other in a ring: client factory on serializers,
  // unserializers on client factory, server factory on unserializers, serializers on server
  // factory. So the serializers start without their server factory and InitProxyServerFactory
  // closes the ring; the creation order cannot be changed freely.
  auto serializers = Make<TQ3XInterfaceMethodSerializerFactory>(FProxyServerList);
  FProxyClientFactory = MakeAs<IQ3XInterfaceProxyCommClientFactory, TQ3XInterfaceProxyCommClientFactory>(
      FProxyClientList, FCommEndPointFactory, Ptr<IQ3XInterfaceMethodSerializerFactory>(serializers));
  auto unserializers = MakeAs<IQ3XInterfaceMethodUnSerializerFactory, TQ3XInterfaceMethodUnSerializerFactory>(
      FProxyClientList, FProxyClientFactory);
  FProxyServerFactory = MakeAs<IQ3XInterfaceProxyCommServerFactory, TQ3XInterfaceProxyCommServerFactory>(
      FProxyServerList, unserializers, FCommEndPointFactory);
  serializers->InitProxyServerFactory(FProxyServerFactory);
  SetRemoteCallType(rtInMainThread);
}

TQ3XCommFramework::~TQ3XCommFramework() {
  if (FApplicationContext) FApplicationContext->RemoveContextObject(cCommEndPointFactoryName);
}

// Gateway and generator get the number before DoSetSiteID, because the client's override creates a
// proxy there, through an end point factory built on both.
void TQ3XCommFramework::SetSiteID(int32_t ASiteID) {
  FGateway->SetLocalSiteID(ASiteID);
  FCommAddressGeneratorObj->InitSiteId(ASiteID);
  DoSetSiteID(ASiteID);
}

// CommEnded comes before the gateway is stopped, and also when the login never succeeded and
// CommStarted was not called.
void TQ3XCommFramework::Finalize() {
  TQ3XUserFinalizableRemotableObject::Finalize();
  if (FCommFrameworkDependant) FCommFrameworkDependant->CommEnded();
  FGateway->Finalize();
}

IInterfacePtr TQ3XCommFramework::CreateServerObjectProxy(const TGUID& AIID, int32_t AObjId) {
  IInterfacePtr proxy = FProxyClientFactory->CreateProxyClient(AIID, MakeCommAddress(0, AObjId), mpHigh);
  return proxy;
}

TQ3XCommFrameworkClient::TQ3XCommFrameworkClient(Ptr<IQ3XApplicationContext> AApplicationContext,
                                                 Ptr<IQ3XCommGateway> ARemoteGateway,
                                                 Ptr<IQ3XCommFrameworkDependant> ACommFrameworkDependant)
    : TQ3XCommFramework(std::move(AApplicationContext), std::move(ARemoteGateway),
                        std::move(ACommFrameworkDependant)) {
  // The gateway's once-a-second silence check reports to this framework
  // until Finalize stops it.
  FGateway->SetNetworkInactivityCallBack(Ptr<IQ3XNetworkInactivityCallBack>(this));
}

// With 0 or a negative number FSiteID and the authenticator proxy keep their earlier state. Each
// positive number creates a new authenticator proxy, replacing the one before.
void TQ3XCommFrameworkClient::DoSetSiteID(int32_t ASiteID) {
  if (ASiteID <= 0) return;
  FSiteID = ASiteID;
  FUserAuthenticator = As<IQ3XCommUserAuthenticator>(
      CreateServerObjectProxy(IQ3XCommUserAuthenticator::IID, cUserAuthenticatorObjId));
}

void TQ3XCommFrameworkClient::Connect(const std::string& ALogin, const std::string& APassword,
                                      const std::string& ANickname, bool AForceConnect,
                                      const Ptr<IQ3XCommConnectionCallBack>& AConnectionCallBack) {
  if (!FUserAuthenticator) {
    if (Q3XUtilsLogHook* log = LogHook())
      log->LogError(this, "attempt to connect commFrameWork client without userauthenticator created");
    return;
  }
  // Stored before the request goes out, so that the answer, which arrives through
  // AuthenticateSuccess or AuthenticationFail, finds it.
  FConnectionCallBack = AConnectionCallBack;
  FUserAuthenticator->AuthenticateUser(ALogin, APassword, ANickname, AForceConnect,
                                       Ptr<IQ3XCommUserAuthenticatorCallback>(this));
}

void TQ3XCommFrameworkClient::Disconnect(int32_t ASessionID) {
  if (FUserAuthenticator) FUserAuthenticator->DisconnectUser(ASessionID);
}

// The proxies are in place before CommStarted, so a dependant that calls the getters from there
// receives them rather than nil. The connection callback hears of the login after the dependant
// has been started.
void TQ3XCommFrameworkClient::AuthenticateSuccess(int32_t, const Ptr<IQ3XInMeetingRights>&) {
  FUserManager =
      As<IQ3XCommUserManager>(CreateServerObjectProxy(IQ3XCommUserManager::IID, cCommUserManagerObjId));
  FMulticastAddressManager = As<IQ3XCommMulticastAddressManager>(
      CreateServerObjectProxy(IQ3XCommMulticastAddressManager::IID, cMulticastAddressManagerObjId));
  FProxyClientFactory->SetMultiCastAddressManager(FMulticastAddressManager);
  FCommServiceRegistry = As<IQ3XCommServiceRegistry>(
      CreateServerObjectProxy(IQ3XCommServiceRegistry::IID, cCommServiceRegistryObjId));
  if (FCommFrameworkDependant) FCommFrameworkDependant->CommStarted(Ptr<IQ3XCommFramework>(this), FSiteID);
  if (FConnectionCallBack) FConnectionCallBack->AuthenticateSuccess();
}

// The authenticator proxy and the callback stay, so Connect can be tried again without another
// SetSiteID.
void TQ3XCommFrameworkClient::AuthenticationFail(TQ3XAuthErrCode AAuthErrCode) {
  if (FConnectionCallBack) FConnectionCallBack->AuthenticationFail(AAuthErrCode);
}

void TQ3XCommFrameworkClient::NetworkInactivityDetected() {
  // The local copy keeps the callback alive during the call, even if the call leads to Finalize,
  // which clears the field.
  const Ptr<IQ3XCommConnectionCallBack> callback = FConnectionCallBack;
  if (callback) callback->NetworkInactivityDetected();
}

// With the callback cleared first, an inactivity report that still arrives goes nowhere. The
// proxies are gone before the base class calls CommEnded, so the getters return nil to a dependant
// by then.
void TQ3XCommFrameworkClient::Finalize() {
  FConnectionCallBack = nullptr;
  FCommServiceRegistry = nullptr;
  FUserAuthenticator = nullptr;
  FUserManager = nullptr;
  FMulticastAddressManager = nullptr;
  TQ3XCommFramework::Finalize();
}

void InitializeCommFrameworkUnit() {
  constexpr std::string_view unit = "Q3XCommFramework";
  RegisterRemoteInterface<IQ3XCommMulticastAddressManager>(unit);
  RegisterRemoteInterface<IQ3XCommServiceRegistryChangeAware>(unit);
  RegisterRemoteInterface<IQ3XCommServiceRegistry>(unit);
  RegisterRemoteInterface<IQ3XCommUserManagerListener>(unit);
  RegisterRemoteInterface<IQ3XCommUserManager>(unit);
  InvokeRegistry().RegisterInterface(InterfaceTypeInfo<IQ3XCommUser>(unit));
  InvokeRegistry().RegisterInterface(InterfaceTypeInfo<IQ3XCommFrameworkFactory>(unit));
  InvokeRegistry().RegisterInterface(InterfaceTypeInfo<IQ3XCommFrameworkDependant>(unit));
  RegisterRemoteInterface<IQ3XCommUserAuthenticatorCallback>(unit);
  RegisterRemoteInterface<IQ3XCommUserAuthenticator>(unit);
}

}  // namespace q3x
