#include "WebServices/impl/Q3XNimbrelWebServiceImpl.h"

#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/impl/RESTNimbrelImpl.h"

namespace q3x::rest {

std::span<const TRESTOperation> TQ3XNimbrelWebService::Operations() {
  static constexpr TRESTOperation Rows[] = {
      RESTOperation<TNBItems>("RootItems", "Get", "/v1/items"),
      RESTOperation<TNBItems>("GetChildren", "Get", "/v1/items/{id}/children"),
      RESTOperation<TNBCreateShareRes>("CreateShare", "Post", "/v1/sharings"),
  };
  return Rows;
}

Ptr<IQ3XJX2Response> TQ3XNimbrelWebService::Run(const TRESTOperation& AOperation, Q3X_NB_OPERATION_PARAMS) {
  const Ptr<IQ3XProxySettingsRetriever> retriever = FWebServiceHelper->GetProxySettingsRetriever();
  return AOperation.Execute(std::string(AOperation.Verb), std::string(AOperation.Path), nullptr, ASvcInfo,
                            AReqInfo, KNimbrelContentType, AReq, KNimbrelContentType, retriever);
}

Ptr<INBItems> TQ3XNimbrelWebService::RootItems(Q3X_NB_OPERATION_PARAMS) {
  return As<INBItems>(Run(Operations()[0], ASvcInfo, AReqInfo, AReq));
}

Ptr<INBItems> TQ3XNimbrelWebService::GetChildren(Q3X_NB_OPERATION_PARAMS) {
  return As<INBItems>(Run(Operations()[1], ASvcInfo, AReqInfo, AReq));
}

Ptr<INBCreateShareRes> TQ3XNimbrelWebService::CreateShare(Q3X_NB_OPERATION_PARAMS) {
  return As<INBCreateShareRes>(Run(Operations()[2], ASvcInfo, AReqInfo, AReq));
}

Ptr<IQ3XNimbrelWebService> NewQ3XNimbrelWebService(Ptr<IQ3XRESTWebServiceHelper> AWebServiceHelper) {
  return MakeAs<IQ3XNimbrelWebService, TQ3XNimbrelWebService>(std::move(AWebServiceHelper));
}

}  // namespace q3x::rest
