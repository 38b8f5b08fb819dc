// The manager helper of one facade: one call at a time, each on a client
// that the web-service factory creates for it from a snapshot of the connect
// infos; a failure becomes an error object; the outcome goes to the main
// thread as a copy, through the main async-call sender.
#pragma once

#include <mutex>

#include "Packages/Network/Core/Q3XProxySettingsCache.h"
#include "Packages/Utils/Q3XAsyncCallManager.h"
#include "Packages/Utils/Q3XClassName.h"
#include "WebServices/Async/Q3XAsyncWebServiceManagerHelper.h"
#include "WebServices/Q3XWebServiceErrorFactory.h"
#include "WebServices/Q3XWebServiceFactory.h"

namespace q3x {

class TQ3XAsyncWebServiceManagerHelperImpl : public TInterfacedObject,
                                             public IQ3XAsyncCallReceiver,
                                             public IQ3XAsyncWebServiceManagerHelper {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncCallReceiver, IQ3XAsyncWebServiceManagerHelper)
  Q3X_CLASS_NAME(TQ3XAsyncWebServiceManagerHelperImpl)
  // All four required (assertions "ef", "sf", "psc", "ac"). The helper
  // starts with connect infos of its own, empty.
  TQ3XAsyncWebServiceManagerHelperImpl(Ptr<IQ3XWebServiceErrorFactory> AWebServiceErrorFactory,
                                       Ptr<IQ3XWebServiceFactory> AWebServiceFactory,
                                       Ptr<IQ3XProxySettingsCache> AProxySettingsCache,
                                       Ptr<IQ3XAsyncCallSender> AAsyncCallSender);

  // Written into the connect infos the helper reads at that moment (its
  // own, or those of the other overload); a call in progress keeps its
  // snapshot.
  void SetUp(const std::string& ALogin, const TQ3XSecureString& APassword,
             const std::string& AQMDSAddress) override;
  // The helper reads ABaseConnectInfos (required) at every later call.
  void SetUp(const Ptr<IQ3XBaseConnectInfos>& ABaseConnectInfos) override;

  // A client that cannot be created (an exception, or nil from the factory:
  // EQ3XWebServiceCreationFailed with the server address) gives the error
  // object and the call is not run; a call that raises gives the error
  // object and empties the proxy settings cache. A nil result is handed
  // over to nobody.
  void ExecuteWS(const Ptr<IQ3XAsyncWSCall>& AExecCallback,
                 const Ptr<IQ3XObserver>& AResultCallback) override;
  // Main thread: the observer and the copy the helper sent.
  void ReceiveAsyncCall(const TVariantArray& AParams) override;

 private:
  void HandOver(const IInterfacePtr& AResult, const Ptr<IQ3XObserver>& AResultCallback);

  Ptr<IQ3XWebServiceErrorFactory> FWSErrorFactory;
  Ptr<IQ3XWebServiceFactory> FWebServiceFactory;
  Ptr<IQ3XProxySettingsCache> FProxySettingsCache;
  Ptr<IQ3XAsyncCallSender> FAsyncCallSender;
  // The client of the call in progress, nil between calls.
  Ptr<IQ3XWebService> FWebService;
  // Guards the FBaseConnectInfos reference; taken after FExecuteWSLock.
  std::mutex FSettingsLock;
  // Held for the whole of one ExecuteWS: one call at a time per facade.
  std::mutex FExecuteWSLock;
  Ptr<IQ3XBaseConnectInfos> FBaseConnectInfos;
};

}  // namespace q3x
