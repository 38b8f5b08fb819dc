// The async wrapper over IQ3XWorkspacemembersServiceREST.
#pragma once

#include "WebServices/Async/Q3XAsyncWorkspacemembersServiceREST.h"
#include "WebServices/Async/impl/Q3XAsyncRESTServiceImpl.h"
#include "WebServices/Q3XWorkspacemembersServiceREST.h"

namespace q3x {

// Generates the asynchronous class for the workspace members endpoints: the macro joins the class,
// its asynchronous interface, the REST interface and the endpoint table.
Q3X_ASYNC_REST_CLASS(TQ3XAsyncWorkspacemembersServiceREST, IQ3XAsyncWorkspacemembersServiceREST,
                     rest::IQ3XWorkspacemembersServiceREST, Q3X_ASYNC_WORKSPACEMEMBERS_SERVICE_REST_ENDPOINTS)

}  // namespace q3x
