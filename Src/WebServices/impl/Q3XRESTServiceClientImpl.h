// The common part of the typed REST clients: the operation rows and the
// base class holding the helper.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "Packages/Network/Core/Q3XProxySettingsRetriever.h"
#include "WebServices/Q3XRESTServiceClient.h"
#include "WebServices/Q3XRESTWebServiceHelper.h"
#include "WebServices/impl/Q3XRESTEngineImpl.h"

namespace q3x::rest {

// TRestEngine::Execute<T> for one answer class T.
using TRESTExecute = Ptr<IQ3XJX2Response> (*)(const std::string&, const std::string&,
                                              const Ptr<IQ3XConnectInfos>&, const Ptr<IQ3XJX2RequestInfos>&,
                                              const Ptr<IQ3XJX2RequestInfos>&, const std::string&,
                                              const Ptr<IJX2>&, const std::string&,
                                              const Ptr<IQ3XProxySettingsRetriever>&);

// One operation of a typed client: its verb, its path template (after the
// base URI, "{name}" placeholders filled from the request infos) and the
// class of its answer with the typed call that decodes into it.
struct TRESTOperation {
  std::string_view Name;
  std::string_view Verb;
  std::string_view Path;
  TJX2ClassRef Answer;
  TRESTExecute Execute;
};

template <class T>
constexpr TRESTOperation RESTOperation(std::string_view AName, std::string_view AVerb,
                                       std::string_view APath) {
  return {AName, AVerb, APath, &T::JX2ClassInfo, &TRestEngine::Execute<T>};
}

// The content and accepted type of every operation.
inline const std::string KRESTContentType = "application/json";

// A typed client answering interface I: it holds the helper it was made
// with for its whole life and nothing else. Each operation asks the helper
// for its proxy settings retriever anew and makes one typed call with its
// row; it checks, logs and catches nothing.
template <class I>
class TQ3XRESTServiceClient : public TInterfacedObject, public virtual I {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, I)
  explicit TQ3XRESTServiceClient(Ptr<IQ3XRESTWebServiceHelper> AWebServiceHelper)
      : FWebServiceHelper(std::move(AWebServiceHelper)) {}
  Ptr<IQ3XWebServiceHelper> GetWebServiceHelper() override { return FWebServiceHelper; }

 protected:
  // The answer of AOperation's typed call as R, the interface of its class.
  template <class R>
  Ptr<R> Run(const TRESTOperation& AOperation, Q3X_REST_OPERATION_PARAMS) {
    const Ptr<IQ3XProxySettingsRetriever> retriever = FWebServiceHelper->GetProxySettingsRetriever();
    return As<R>(AOperation.Execute(std::string(AOperation.Verb), std::string(AOperation.Path), AConnectInfos,
                                    ASvcInfo, AReqInfo, KRESTContentType, AReq, KRESTContentType, retriever));
  }

 private:
  Ptr<IQ3XRESTWebServiceHelper> FWebServiceHelper;
};

// The operation NAME of a client class, made with row ROW of the class's
// Operations().
#define Q3X_REST_OPERATION_IMPL(RESULT, NAME, ROW)                                                 \
  ::q3x::Ptr<RESULT> NAME(Q3X_REST_OPERATION_PARAMS) override {                                    \
    return this->template Run<RESULT>(Operations()[ROW], AConnectInfos, ASvcInfo, AReqInfo, AReq); \
  }

}  // namespace q3x::rest
