// The asynchronous facade of the outside cloud storage. Its calls take the
// service request infos that SetUpService gave last before the operation
// was made.
#pragma once

#include "WebServices/Async/Q3XAsyncFacadeTable.h"
#include "WebServices/Q3XRESTEngine.h"
#include "WebServices/RESTNimbrel.h"

// X(Name, (parameters), (captures), answer, service call): see
// Q3XAsyncFacadeTable.h. LHeaders is the facade's service infos as they are
// when the method is called.
#define Q3X_ASYNC_NIMBREL_METHODS(X)                                                                    \
  X(RootItems, (const Ptr<IQ3XJX2RequestInfos>& AReqInfo, const Ptr<IJX2>& AReq),                       \
    (LHeaders = FHeaders, AReqInfo, AReq), rest::INBItems, S->RootItems(LHeaders, AReqInfo, AReq))      \
  X(GetChildren, (const Ptr<IQ3XJX2RequestInfos>& AReqInfo, const Ptr<IJX2>& AReq),                     \
    (LHeaders = FHeaders, AReqInfo, AReq), rest::INBItems, S->GetChildren(LHeaders, AReqInfo, AReq))    \
  X(CreateShare, (const Ptr<IQ3XJX2RequestInfos>& AReqInfo, const Ptr<IJX2>& AReq),                     \
    (LHeaders = FHeaders, AReqInfo, AReq), rest::INBCreateShareRes,                                     \
    S->CreateShare(LHeaders, AReqInfo, AReq))

namespace q3x {

struct IQ3XAsyncNimbrelService : virtual IQ3XAsyncService {
  Q3X_INTERFACE(IQ3XAsyncNimbrelService, IQ3XAsyncService, "{9AD6AB21-FB05-4818-B375-574E0D576C94}")
  // Keeps AHeaders as the service request infos of the operations made from
  // now on (replacing the earlier value); makes no operation.
  virtual void SetUpService(const Ptr<IQ3XJX2RequestInfos>& AHeaders) = 0;
  Q3X_ASYNC_NIMBREL_METHODS(Q3X_AF_DECLARE)
};

}  // namespace q3x
