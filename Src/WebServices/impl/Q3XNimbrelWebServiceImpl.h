// The class of IQ3XNimbrelWebService: one row per operation, in slot order.
#pragma once

#include <span>

#include "WebServices/Q3XNimbrelWebService.h"
#include "WebServices/impl/Q3XRESTServiceClientImpl.h"

namespace q3x::rest {

// The content and accepted type of every cloud-storage operation.
inline const std::string KNimbrelContentType = "application/json; charset=utf-8";

class TQ3XNimbrelWebService final : public TInterfacedObject, public virtual IQ3XNimbrelWebService {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XNimbrelWebService)
  explicit TQ3XNimbrelWebService(Ptr<IQ3XRESTWebServiceHelper> AWebServiceHelper)
      : FWebServiceHelper(std::move(AWebServiceHelper)) {}
  // Name, verb, path template and answer class of each operation.
  static std::span<const TRESTOperation> Operations();

  Ptr<IQ3XWebServiceHelper> GetWebServiceHelper() override { return FWebServiceHelper; }
  Ptr<INBItems> RootItems(Q3X_NB_OPERATION_PARAMS) override;
  Ptr<INBItems> GetChildren(Q3X_NB_OPERATION_PARAMS) override;
  Ptr<INBCreateShareRes> CreateShare(Q3X_NB_OPERATION_PARAMS) override;

 private:
  // The answer of AOperation's typed call, made without connect infos.
  Ptr<IQ3XJX2Response> Run(const TRESTOperation& AOperation, Q3X_NB_OPERATION_PARAMS);
  Ptr<IQ3XRESTWebServiceHelper> FWebServiceHelper;
};

}  // namespace q3x::rest
