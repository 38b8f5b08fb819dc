// The mechanism every async REST wrapper shares: Setup with its base-URI
// rule, and the call of an endpoint, which converts the operation's web
// service to the wrapper's REST client and forwards to the client method of
// the same name on the pool thread.
//
// Setup runs on the main thread while calls run on pool threads, so the two
// fields it replaces are guarded by a lock and a call takes them as one
// snapshot when it starts: an operation made before a Setup and run after
// it uses the later values.
#pragma once

#include <mutex>
#include <string>

#include "WebServices/Async/Q3XAsyncRESTEndpoints.h"
#include "WebServices/Async/impl/Q3XAsyncServiceImpl.h"
#include "WebServices/Q3XRESTServiceClient.h"
#include "WebServices/Q3XWebServiceResult.h"

namespace q3x {

// The answer interfaces of the endpoint tables, whichever namespace they
// are declared in (the REST API model's or the engine's).
namespace async_rest {
using namespace ::q3x;
using namespace ::q3x::rest;
}  // namespace async_rest

// The host of a server address as a URL writes it (an IPv6 address in its
// brackets), and its port, empty when the address names none.
struct TQ3XServerAddressParts {
  std::string Host;
  std::string Port;
};
TQ3XServerAddressParts SplitServerAddress(const std::string& AAddress);

// AServerURI with every "{qmds-server}" (case-sensitive) replaced by the
// host, or "host:port" when the address names a port.
std::string ExpandServerURI(const std::string& AServerURI, const std::string& AQMDSAddress);

// The fields of a wrapper and Setup; no interface of its own.
class TQ3XAsyncRESTServiceBase : public TQ3XAsyncService {
 public:
  TQ3XAsyncRESTServiceBase(Ptr<IQ3XAsyncWebServiceManagerHelper> AAsyncWSManagerHelper,
                           Ptr<IQ3XAsyncServiceOperationFactory> AOperationFactory)
      : TQ3XAsyncService(std::move(AAsyncWSManagerHelper), std::move(AOperationFactory)) {}
  Q3X_CLASS_NAME(TQ3XAsyncRESTServiceBase)

  // AConnectInfos required (assertion "ci").
  void DoSetup(const Ptr<IQ3XConnectInfos>& AConnectInfos, const Ptr<IQ3XJX2RequestInfos>& AHeaders,
               const std::string& AServerURI);

  // What one call hands to its REST client.
  struct TCallInfos {
    Ptr<IQ3XConnectInfos> ConnectInfos;
    Ptr<IQ3XJX2RequestInfos> Headers;
  };
  // Both fields as the latest Setup left them; raises EInvalidOperation
  // "Setup was not called" before the first Setup.
  TCallInfos CallInfos();

 private:
  std::mutex FFieldsLock;
  // Nil until the first Setup.
  Ptr<IQ3XJX2RequestInfos> FHeaders;
  Ptr<IQ3XConnectInfos> FConnectInfos;
};

// A wrapper over the REST client IClient with the interface IWrapper.
template <class IWrapper, class IClient>
class TQ3XAsyncRESTService : public TQ3XAsyncRESTServiceBase, public virtual IWrapper {
 public:
  Q3X_IMPLEMENTS(TQ3XAsyncRESTServiceBase, IWrapper)
  using TQ3XAsyncRESTServiceBase::TQ3XAsyncRESTServiceBase;
  using TClient = IClient;

  void Setup(const Ptr<IQ3XConnectInfos>& AConnectInfos, const Ptr<IQ3XJX2RequestInfos>& AHeaders,
             const std::string& AServerURI) override {
    DoSetup(AConnectInfos, AHeaders, AServerURI);
  }

 protected:
  // A new operation whose call runs AMethod of the operation's client. The
  // call keeps the wrapper alive until it has run, and reads its fields
  // only then.
  template <class R>
  Ptr<IQ3XAsyncServiceOperation> Forward(Ptr<R> (IClient::*AMethod)(Q3X_REST_OPERATION_PARAMS),
                                         const Ptr<IQ3XJX2RequestInfos>& AReqInfo, const Ptr<IJX2>& AReq) {
    const Ptr<TQ3XAsyncRESTServiceBase> wrapper(this);
    return CreateOperation(closure::IQ3XAsyncWSCall(
        [AReq, AReqInfo, wrapper, AMethod](const Ptr<IQ3XWebService>& AService, IInterfacePtr& AResult) {
          const Ptr<IClient> client = As<IClient>(AService);
          const TCallInfos infos = wrapper->CallInfos();
          AResult = ((*client).*AMethod)(infos.ConnectInfos, infos.Headers, AReqInfo, AReq);
        }));
  }
};

}  // namespace q3x

// The declaration of an endpoint method in a wrapper class, and its
// definition (the row's answer interface must be what the client method
// returns).
#define Q3X_ASYNC_REST_ENDPOINT_OVERRIDE(NAME, VERB, PATH, RESULT) \
  ::q3x::Ptr<::q3x::IQ3XAsyncServiceOperation> NAME(Q3X_ASYNC_REST_ENDPOINT_PARAMS) override;
#define Q3X_ASYNC_REST_ENDPOINT_DEFINITION(CLASS, NAME, RESULT)                              \
  ::q3x::Ptr<::q3x::IQ3XAsyncServiceOperation> CLASS::NAME(Q3X_ASYNC_REST_ENDPOINT_PARAMS) { \
    return Forward<::q3x::async_rest::RESULT>(&TClient::NAME, AReqInfo, AReq);               \
  }

// A wrapper class over one table.
#define Q3X_ASYNC_REST_CLASS(CLASS, INTF, CLIENT, TABLE)                   \
  class CLASS final : public ::q3x::TQ3XAsyncRESTService<INTF, CLIENT> {   \
   public:                                                                 \
    using ::q3x::TQ3XAsyncRESTService<INTF, CLIENT>::TQ3XAsyncRESTService; \
    Q3X_CLASS_NAME(CLASS)                                                  \
    TABLE(Q3X_ASYNC_REST_ENDPOINT_OVERRIDE)                                \
  };
