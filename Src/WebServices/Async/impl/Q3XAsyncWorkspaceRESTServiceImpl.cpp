#include "WebServices/Async/impl/Q3XAsyncWorkspaceRESTServiceImpl.h"

#include "WebServices/Q3XWorkspaceRESTWebService.h"

namespace q3x {

namespace async_facade {

// The members of a members answer as a plain list (nil for no answer).
Ptr<IQ3XInterfaceList> MembersOf(const Ptr<IWorkspaceMembers>& AMembers) {
  return AMembers ? AMembers->GetItems() : nullptr;
}

}  // namespace async_facade

#define Q3X_AF_CLASS TQ3XAsyncWorkspaceRESTService
#define Q3X_AF_CLIENT IQ3XWorkspaceRESTWebService
Q3X_ASYNC_WORKSPACEREST_METHODS(Q3X_AF_DEFINE)
#undef Q3X_AF_CLIENT
#undef Q3X_AF_CLASS

}  // namespace q3x
