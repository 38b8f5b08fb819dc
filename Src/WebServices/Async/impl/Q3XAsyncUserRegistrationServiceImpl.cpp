#include "WebServices/Async/impl/Q3XAsyncUserRegistrationServiceImpl.h"

#include "WebServices/Q3XUserRegistrationWebService.h"

namespace q3x {

#define Q3X_AF_CLASS TQ3XAsyncUserRegistrationService
#define Q3X_AF_CLIENT IQ3XUserRegistrationWebService
Q3X_ASYNC_USERREGISTRATION_METHODS(Q3X_AF_DEFINE)
#undef Q3X_AF_CLIENT
#undef Q3X_AF_CLASS

}  // namespace q3x
