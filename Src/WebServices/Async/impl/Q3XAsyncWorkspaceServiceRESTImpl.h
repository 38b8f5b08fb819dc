// The async wrapper over IQ3XWorkspaceServiceREST.
#pragma once

#include "WebServices/Async/Q3XAsyncWorkspaceServiceREST.h"
#include "WebServices/Async/impl/Q3XAsyncRESTServiceImpl.h"
#include "WebServices/Q3XWorkspaceServiceREST.h"

namespace q3x {

// Generates the asynchronous class for the workspace endpoints from their table, which has to
// agree with the REST interface named beside it.
Q3X_ASYNC_REST_CLASS(TQ3XAsyncWorkspaceServiceREST, IQ3XAsyncWorkspaceServiceREST,
                     rest::IQ3XWorkspaceServiceREST, Q3X_ASYNC_WORKSPACE_SERVICE_REST_ENDPOINTS)

}  // namespace q3x
