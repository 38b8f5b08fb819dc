#include "WebServices/Async/impl/Q3XAsyncServiceFactoryImpl.h"

#include "Packages/Task/Q3XThreadPool.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "WebServices/Async/impl/Q3XAsyncServiceImpl.h"
#include "WebServices/Q3XWebServiceErrorFactoryImpl.h"
#include "WebServices/impl/Q3XWebServiceFactoryHelperImpl.h"

namespace q3x {

TQ3XAbstractAsyncServiceFactoryImpl::TQ3XAbstractAsyncServiceFactoryImpl(
    Ptr<IQ3XProxySettingsCache> AProxySettingsCache,
    Ptr<IQ3XProxySettingsRetrieverFactory> AProxySettingsRetrieverFactory)
    : FProxySettingsCache(std::move(AProxySettingsCache)),
      FProxySettingsRetrieverFactory(std::move(AProxySettingsRetrieverFactory)) {
  Q3X_ASSERT(FProxySettingsCache, "psc");
  Q3X_ASSERT(FProxySettingsRetrieverFactory, "rf");
}

template <class THelper>
Ptr<IQ3XAsyncWebServiceManagerHelper> TQ3XAbstractAsyncServiceFactoryImpl::CreateAsyncWSManagerHelperOf(
    TQ3XWebServiceFactoryClass AWebServiceFactoryClass) {
  Q3X_ASSERT(AWebServiceFactoryClass, "fc");
  const Ptr<IQ3XWebServiceFactory> webServiceFactory = AWebServiceFactoryClass(
      MakeAs<IQ3XWebServiceFactoryHelper, TQ3XWebServiceFactoryHelperImpl>(), FProxySettingsRetrieverFactory);
  return MakeAs<IQ3XAsyncWebServiceManagerHelper, THelper>(
      MakeAs<IQ3XWebServiceErrorFactory, TQ3XWebServiceErrorFactoryImpl>(), webServiceFactory,
      FProxySettingsCache, GetMainAsyncCallSender());
}

Ptr<IQ3XAsyncWebServiceManagerHelper> TQ3XAbstractAsyncServiceFactoryImpl::CreateAsyncWSManagerHelper(
    TQ3XWebServiceFactoryClass AWebServiceFactoryClass) {
  return CreateAsyncWSManagerHelperOf<TQ3XAsyncWebServiceManagerHelperImpl>(AWebServiceFactoryClass);
}

Ptr<IQ3XAsyncService> TQ3XAbstractAsyncServiceFactoryImpl::CreateAsyncServiceOf(
    TQ3XWebServiceFactoryClass AWebServiceFactoryClass, TQ3XAsyncServiceClass AAsyncServiceClass) {
  // Virtual: the factory without credentials makes its own kind of helper.
  const Ptr<IQ3XAsyncWebServiceManagerHelper> helper = CreateAsyncWSManagerHelper(AWebServiceFactoryClass);
  return AAsyncServiceClass(helper,
                            MakeAs<IQ3XAsyncServiceOperationFactory, TQ3XAsyncServiceOperationFactory>(
                                helper, GetWebserviceThreadPool()));
}

Ptr<IQ3XAsyncWebServiceManagerHelper>
TQ3XAbstractAsyncServiceFactoryNoCredentialsImpl::CreateAsyncWSManagerHelper(
    TQ3XWebServiceFactoryClass AWebServiceFactoryClass) {
  return CreateAsyncWSManagerHelperOf<TQ3XAsyncWebServiceManagerHelperImplEx>(AWebServiceFactoryClass);
}

void TQ3XAsyncWebServiceManagerHelperImplEx::SetUp(const std::string& /*ALogin*/,
                                                   const TQ3XSecureString& /*APassword*/,
                                                   const std::string& AQMDSAddress) {
  TQ3XAsyncWebServiceManagerHelperImpl::SetUp("", TQ3XSecureString(), AQMDSAddress);
}

void TQ3XAsyncWebServiceManagerHelperImplEx::SetUp(const Ptr<IQ3XBaseConnectInfos>& ABaseConnectInfos) {
  Q3X_ASSERT(ABaseConnectInfos, "ABaseConnectInfos");
  TQ3XAsyncWebServiceManagerHelperImpl::SetUp("", TQ3XSecureString(), ABaseConnectInfos->GetQMDSAddress());
}

}  // namespace q3x
