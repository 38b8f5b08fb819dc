// The base of every async service factory: at each CreateAsyncService it
// builds a web-service factory of the service, a manager helper over it, an
// operation factory over that helper and the "Webservice" pool, and the
// facade over both. What the facades of one factory share is the proxy
// settings cache and the proxy settings retriever factory.
//
// The factory without credentials makes helpers that hand only the server
// address on to the web-service factory, whatever SetUp is given: its
// facades call the server anonymously (the version service, which must work
// before anyone signs in).
#pragma once

#include "Packages/Network/Core/Q3XProxySettingsCache.h"
#include "Packages/Network/Core/Q3XProxySettingsRetriever.h"
#include "Packages/Utils/Q3XClassName.h"
#include "WebServices/Async/Q3XAsyncServiceFactory.h"
#include "WebServices/Async/impl/Q3XAsyncWebServiceManagerHelperImpl.h"
#include "WebServices/Q3XWebServiceFactoryHelper.h"

namespace q3x {

// The web-service factory class of a service: a creator over a factory
// helper and a proxy settings retriever factory.
using TQ3XWebServiceFactoryClass = Ptr<IQ3XWebServiceFactory> (*)(
    const Ptr<IQ3XWebServiceFactoryHelper>& AWebServiceFactoryHelper,
    const Ptr<IQ3XProxySettingsRetrieverFactory>& AProxySettingsRetrieverFactory);
// The facade class of a service: a creator over a manager helper and an
// operation factory.
using TQ3XAsyncServiceClass =
    Ptr<IQ3XAsyncService> (*)(const Ptr<IQ3XAsyncWebServiceManagerHelper>& AAsyncWSManagerHelper,
                              const Ptr<IQ3XAsyncServiceOperationFactory>& AOperationFactory);

template <class T>
Ptr<IQ3XWebServiceFactory> WebServiceFactoryClassOf(
    const Ptr<IQ3XWebServiceFactoryHelper>& AWebServiceFactoryHelper,
    const Ptr<IQ3XProxySettingsRetrieverFactory>& AProxySettingsRetrieverFactory) {
  return MakeAs<IQ3XWebServiceFactory, T>(AWebServiceFactoryHelper, AProxySettingsRetrieverFactory);
}
template <class T>
Ptr<IQ3XAsyncService> AsyncServiceClassOf(const Ptr<IQ3XAsyncWebServiceManagerHelper>& AAsyncWSManagerHelper,
                                          const Ptr<IQ3XAsyncServiceOperationFactory>& AOperationFactory) {
  return MakeAs<IQ3XAsyncService, T>(AAsyncWSManagerHelper, AOperationFactory);
}

class TQ3XAbstractAsyncServiceFactoryImpl : public TInterfacedObject, public IQ3XAsyncServiceFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncServiceFactory)
  // Both required (assertions "psc", "rf").
  TQ3XAbstractAsyncServiceFactoryImpl(Ptr<IQ3XProxySettingsCache> AProxySettingsCache,
                                      Ptr<IQ3XProxySettingsRetrieverFactory> AProxySettingsRetrieverFactory);

  // A new helper over a new web-service factory of AWebServiceFactoryClass
  // (required, assertion "fc"), the shared proxy settings cache and the
  // main-thread async-call sender.
  virtual Ptr<IQ3XAsyncWebServiceManagerHelper> CreateAsyncWSManagerHelper(
      TQ3XWebServiceFactoryClass AWebServiceFactoryClass);
  Ptr<IQ3XAsyncService> CreateAsyncService() override = 0;
  // The facade of AAsyncServiceClass over a helper of this factory's kind
  // and an operation factory on the "Webservice" pool.
  Ptr<IQ3XAsyncService> CreateAsyncServiceOf(TQ3XWebServiceFactoryClass AWebServiceFactoryClass,
                                             TQ3XAsyncServiceClass AAsyncServiceClass);

 protected:
  // The steps of CreateAsyncWSManagerHelper with a helper of the class
  // THelper.
  template <class THelper>
  Ptr<IQ3XAsyncWebServiceManagerHelper> CreateAsyncWSManagerHelperOf(
      TQ3XWebServiceFactoryClass AWebServiceFactoryClass);

  Ptr<IQ3XProxySettingsCache> FProxySettingsCache;
  Ptr<IQ3XProxySettingsRetrieverFactory> FProxySettingsRetrieverFactory;
};

// The helper that hands only the server address on: both SetUp overloads
// call the base three-value SetUp with an empty login and password. The
// connect infos given to SetUp are read at that moment and not kept, so a
// later change of their address needs a new SetUp.
class TQ3XAsyncWebServiceManagerHelperImplEx final : public TQ3XAsyncWebServiceManagerHelperImpl {
 public:
  using TQ3XAsyncWebServiceManagerHelperImpl::TQ3XAsyncWebServiceManagerHelperImpl;
  Q3X_CLASS_NAME(TQ3XAsyncWebServiceManagerHelperImplEx)
  void SetUp(const std::string& ALogin, const TQ3XSecureString& APassword,
             const std::string& AQMDSAddress) override;
  void SetUp(const Ptr<IQ3XBaseConnectInfos>& ABaseConnectInfos) override;
};

class TQ3XAbstractAsyncServiceFactoryNoCredentialsImpl : public TQ3XAbstractAsyncServiceFactoryImpl {
 public:
  using TQ3XAbstractAsyncServiceFactoryImpl::TQ3XAbstractAsyncServiceFactoryImpl;
  // The same steps, with a TQ3XAsyncWebServiceManagerHelperImplEx.
  Ptr<IQ3XAsyncWebServiceManagerHelper> CreateAsyncWSManagerHelper(
      TQ3XWebServiceFactoryClass AWebServiceFactoryClass) override;
};

}  // namespace q3x
