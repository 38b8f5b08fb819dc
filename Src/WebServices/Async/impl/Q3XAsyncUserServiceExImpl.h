// The class of IQ3XAsyncUserServiceEx: each method makes its closure calls from the
// facade's table and returns a new operation over it, not started.
#pragma once

#include "WebServices/Async/Q3XAsyncUserServiceEx.h"
#include "WebServices/Async/impl/Q3XAsyncCallWS.h"
#include "WebServices/Async/impl/Q3XAsyncUserServiceImpl.h"

namespace q3x {

class TQ3XAsyncUserServiceEx : public TQ3XAsyncUserServiceImpl, public virtual IQ3XAsyncUserServiceEx {
 public:
  Q3X_IMPLEMENTS(TQ3XAsyncUserServiceImpl, IQ3XAsyncUserServiceEx)
  Q3X_CLASS_NAME(TQ3XAsyncUserServiceEx)
  using TQ3XAsyncUserServiceImpl::TQ3XAsyncUserServiceImpl;
  Q3X_ASYNC_USER_SERVICE_EX(Q3X_ASYNC_OVERRIDE)
};

}  // namespace q3x
