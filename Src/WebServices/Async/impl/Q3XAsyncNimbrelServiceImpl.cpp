#include "WebServices/Async/impl/Q3XAsyncNimbrelServiceImpl.h"

#include "WebServices/Q3XNimbrelWebService.h"

namespace q3x {

void TQ3XAsyncNimbrelService::SetUpService(const Ptr<IQ3XJX2RequestInfos>& AHeaders) { FHeaders = AHeaders; }

#define Q3X_AF_CLASS TQ3XAsyncNimbrelService
#define Q3X_AF_CLIENT rest::IQ3XNimbrelWebService
Q3X_ASYNC_NIMBREL_METHODS(Q3X_AF_DEFINE)
#undef Q3X_AF_CLIENT
#undef Q3X_AF_CLASS

}  // namespace q3x
